// Reading speed of the network file reader (without and with the input's size and SHA-256) and
// of the node table on a 1,000,000-line file; the numbered reading the run does, alone and
// watched by the link file's check (what an ordinary run pays for its warning), and the chosen
// readers of the same links as CSV and gzip-compressed.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "bench/bench_networks.hpp"
#include "network/link_file_check.hpp"
#include "network/link_readers.hpp"
#include "network/network_file_reader.hpp"
#include "network/node_table.hpp"
#include "tests/support/edge_list_shapes.hpp"

namespace {

// The static local is set by the first call alone, so the benchmarks share one file and later
// calls just return its path. Each caller asks for it before its timed loop, which keeps the
// building out of the figures.
const std::string& MillionLineFile() {
    static const std::string path = [] {
        // The process number in the name keeps two runs at the same time from writing or removing
        // each other's files.
        const auto file = std::filesystem::temp_directory_path() /
                          ("lumova-bench-" + std::to_string(::getpid()) + ".txt");
        std::ofstream out(file, std::ios::binary);
        out << lumova::bench::NetworkFileBytes(lumova::bench::RandomLinks(100000, 1000000, 1));
        return file.string();
    }();
    return path;
}

void BM_ReadNetworkFile(benchmark::State& state) {
    const std::string& path = MillionLineFile();
    const auto bytes = static_cast<std::int64_t>(std::filesystem::file_size(path));
    for (auto _ : state) {
        const lumova::LinkTable table = lumova::ReadNetworkFile(path);
        if (table.LinkCount() != 1000000) state.SkipWithError("wrong line count");
        benchmark::DoNotOptimize(table.records.data());
    }
    state.SetBytesProcessed(state.iterations() * bytes);
    state.SetItemsProcessed(state.iterations() * 1000000);
}
BENCHMARK(BM_ReadNetworkFile)->Unit(benchmark::kMillisecond);

// The same read with the facts of the input: what hashing every byte adds.
void BM_ReadNetworkFileWithFacts(benchmark::State& state) {
    const std::string& path = MillionLineFile();
    const auto bytes = static_cast<std::int64_t>(std::filesystem::file_size(path));
    for (auto _ : state) {
        lumova::InputFacts facts;
        const lumova::LinkTable table = lumova::ReadNetworkFile(path, &facts);
        if (table.LinkCount() != 1000000) state.SkipWithError("wrong line count");
        // A SHA-256 is 32 bytes, so 64 characters when written in hexadecimal.
        if (facts.byte_count != static_cast<std::uint64_t>(bytes) || facts.sha256.size() != 64) {
            state.SkipWithError("wrong facts");
        }
        benchmark::DoNotOptimize(table.records.data());
    }
    state.SetBytesProcessed(state.iterations() * bytes);
    state.SetItemsProcessed(state.iterations() * 1000000);
}
BENCHMARK(BM_ReadNetworkFileWithFacts)->Unit(benchmark::kMillisecond);

void BM_BuildNodeTable(benchmark::State& state) {
    // Read once, ahead of the loop, so that the time is the node table's alone.
    const lumova::LinkTable table = lumova::ReadNetworkFile(MillionLineFile());
    for (auto _ : state) {
        const lumova::NodeTable nodes = lumova::BuildNodeTable(table);
        // The 1,000,000 links have 2,000,000 ends, 20 a node on average, and the seed is fixed:
        // each of the 100,000 nodes is expected to occur.
        if (nodes.NodeCount() != 100000) state.SkipWithError("wrong node count");
    }
    // The items are links, not nodes, so this rate compares with the readers' rates.
    state.SetItemsProcessed(state.iterations() * 1000000);
}
BENCHMARK(BM_BuildNodeTable)->Unit(benchmark::kMillisecond);

// A copy of the million-line file made by `make` from its bytes, beside it.
std::string DerivedFile(const char* suffix, std::string (*make)(const std::string&)) {
    // The suffix alone tells the copies apart, so each `make` needs its own. A copy that exists is
    // used again, since the library may call a benchmark function several times while it settles
    // the iteration count.
    std::string path = MillionLineFile() + suffix;
    if (!std::filesystem::exists(path)) {
        std::ifstream in(MillionLineFile(), std::ios::binary);
        // The extra parentheses keep this from being parsed as a function declaration.
        const std::string bytes((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
        // The temporary stream closes at the end of this statement, so the file is complete before
        // its path is returned.
        std::ofstream(path, std::ios::binary) << make(bytes);
    }
    return path;
}

// Both names of every line in quotes: the most the CSV reader has to do a line.
std::string Quoted(const std::string& bytes) {
    std::string quoted;
    // Four quotes are added a line, and the shortest line, such as "n1,n2,1" with its LF, has 8
    // bytes: growth is at most half, and the string never reallocates.
    quoted.reserve(bytes.size() + bytes.size() / 2);
    std::size_t at = 0;
    while (at < bytes.size()) {
        // Relies on an LF after every line, the last included: without one `end` would be npos,
        // and `end + 1` would wrap to 0 and start over.
        const std::size_t end = bytes.find('\n', at);
        const std::string_view line(bytes.data() + at, end - at);
        const std::size_t first = line.find(',');
        // For n1,n22,1 the commas are at 2 and 6: the names are substr(0, 2) and substr(3, 3), and
        // the rest from 6 on, ",1", keeps its comma, giving "n1","n22",1.
        const std::size_t second = line.find(',', first + 1);
        quoted += '"';
        quoted += line.substr(0, first);
        quoted += "\",\"";
        quoted += line.substr(first + 1, second - first - 1);
        quoted += '"';
        quoted += line.substr(second);
        quoted += '\n';
        at = end + 1;
    }
    return quoted;
}

std::string Compressed(const std::string& bytes) { return lumova::testing::GzipBytes(bytes); }

void ReadNumbered(benchmark::State& state, const std::string& path,
                  const lumova::ReaderChoice& reader, bool watched) {
    // The plain file's size, whichever `path` is read, so that the byte rates of the quoted and
    // compressed copies compare directly with the plain one.
    const auto bytes = static_cast<std::int64_t>(std::filesystem::file_size(MillionLineFile()));
    for (auto _ : state) {
        // A new checker each round, so that no round carries over what an earlier one saw.
        lumova::LinkFileChecker checker;
        const lumova::NumberedLinks links = lumova::ReadChosenLinks(
            path, false, reader, nullptr, nullptr, watched ? &checker : nullptr);
        if (links.LinkCount() != 1000000) state.SkipWithError("wrong line count");
        // Finishing the findings falls inside the timed loop, so the watched figure includes it.
        if (watched && !checker.FinishFindings(links.nodes).findings.empty()) {
            state.SkipWithError("the check found something");
        }
    }
    state.SetBytesProcessed(state.iterations() * bytes);
    state.SetItemsProcessed(state.iterations() * 1000000);
}

void BM_ReadNumberedLinks(benchmark::State& state) {
    ReadNumbered(state, MillionLineFile(), {}, false);
}
BENCHMARK(BM_ReadNumberedLinks)->Unit(benchmark::kMillisecond);

void BM_ReadNumberedLinksWatchedByTheCheck(benchmark::State& state) {
    ReadNumbered(state, MillionLineFile(), {}, true);
}
BENCHMARK(BM_ReadNumberedLinksWatchedByTheCheck)->Unit(benchmark::kMillisecond);

void BM_ReadQuotedCsv(benchmark::State& state) {
    lumova::ReaderChoice csv;
    csv.format = lumova::LinkFormat::kCsv;
    csv.chosen = true;
    // The copy is made while the arguments are evaluated, before the timed loop starts.
    ReadNumbered(state, DerivedFile(".csv", Quoted), csv, false);
}
BENCHMARK(BM_ReadQuotedCsv)->Unit(benchmark::kMillisecond);

void BM_ReadGzipCompressed(benchmark::State& state) {
    lumova::ReaderChoice links;
    links.chosen = true;
    ReadNumbered(state, DerivedFile(".gz", Compressed), links, false);
}
BENCHMARK(BM_ReadGzipCompressed)->Unit(benchmark::kMillisecond);

}  // namespace

// Written out in place of BENCHMARK_MAIN() because the shared files can go only after the last
// benchmark has run.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    for (const char* suffix : {"", ".csv", ".gz"})
        std::filesystem::remove(MillionLineFile() + suffix);
    return 0;
}
