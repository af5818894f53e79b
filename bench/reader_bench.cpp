// Reading speed of the network file reader (without and with the input's size and SHA-256) and
// of the node table on a 1,000,000-line file.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "bench/bench_networks.hpp"
#include "network/network_file_reader.hpp"
#include "network/node_table.hpp"

namespace {

const std::string& MillionLineFile() {
    static const std::string path = [] {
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
        if (facts.ByteCount != static_cast<std::uint64_t>(bytes) || facts.Sha256.size() != 64) {
            state.SkipWithError("wrong facts");
        }
        benchmark::DoNotOptimize(table.records.data());
    }
    state.SetBytesProcessed(state.iterations() * bytes);
    state.SetItemsProcessed(state.iterations() * 1000000);
}
BENCHMARK(BM_ReadNetworkFileWithFacts)->Unit(benchmark::kMillisecond);

void BM_BuildNodeTable(benchmark::State& state) {
    const lumova::LinkTable table = lumova::ReadNetworkFile(MillionLineFile());
    for (auto _ : state) {
        const lumova::NodeTable nodes = lumova::BuildNodeTable(table);
        if (nodes.NodeCount() != 100000) state.SkipWithError("wrong node count");
    }
    state.SetItemsProcessed(state.iterations() * 1000000);
}
BENCHMARK(BM_BuildNodeTable)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    std::filesystem::remove(MillionLineFile());
    return 0;
}
