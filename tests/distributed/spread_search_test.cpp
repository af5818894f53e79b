// The search spread over the processes of an MPI run: how the batches are dealt out, and
// lumova-report under mpirun (four processes on this machine, over TCP on the loopback
// interface) against the same program run alone, byte for byte, and when a process is lost.
#include "distributed/spread_search.hpp"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <string>
#include <vector>

#include "tests/support/test_support.hpp"

namespace lumova {
namespace {

struct DealCase {
    const char* name;
    std::int32_t batch_count;
    std::vector<std::int32_t> workers;
};

class BatchDeal : public ::testing::TestWithParam<DealCase> {};

// Every batch falls to exactly one process, and each process's share follows its workers
// within one round; a batch left out or searched twice would change the counters.
TEST_P(BatchDeal, EveryBatchOnceSharedByWorkers) {
    const DealCase& c = GetParam();
    std::vector<int> owners(static_cast<std::size_t>(c.batch_count), 0);
    const std::int64_t round = std::accumulate(c.workers.begin(), c.workers.end(), std::int64_t{0});
    for (int rank = 0; rank < static_cast<int>(c.workers.size()); ++rank) {
        const std::vector<std::int32_t> mine = BatchesOfProcess(c.batch_count, c.workers, rank);
        for (std::size_t i = 0; i < mine.size(); ++i) {
            ASSERT_GE(mine[i], 0);
            ASSERT_LT(mine[i], c.batch_count);
            if (i > 0) {
                EXPECT_LT(mine[i - 1], mine[i]);
            }
            ++owners[static_cast<std::size_t>(mine[i])];
        }
        const double fair = static_cast<double>(c.batch_count) *
                            c.workers[static_cast<std::size_t>(rank)] / static_cast<double>(round);
        EXPECT_LE(std::abs(static_cast<double>(mine.size()) - fair),
                  c.workers[static_cast<std::size_t>(rank)])
            << "process " << rank;
    }
    for (std::int32_t b = 0; b < c.batch_count; ++b) EXPECT_EQ(owners[b], 1) << "batch " << b;
}

INSTANTIATE_TEST_SUITE_P(Deals, BatchDeal,
                         ::testing::Values(DealCase{"one_process", 10, {3}},
                                           DealCase{"fewer_batches_than_workers", 3, {4, 4, 4, 4}},
                                           DealCase{"no_batch", 0, {2, 2}},
                                           DealCase{"equal", 1563, {15, 15, 15, 15}},
                                           DealCase{"unequal", 391, {1, 7, 2, 5}}),
                         [](const ::testing::TestParamInfo<DealCase>& info) {
                             return info.param.name;
                         });

struct CommandRun {
    int status = -1;
    std::string err;
};

CommandRun RunCommand(const testing::TempDir& dir, const std::string& command,
                      const std::string& out = "/dev/null") {
    const std::string err = (dir.path() / "stderr").string();
    const int raw = std::system((command + " >" + out + " 2>" + err + " </dev/null").c_str());
    return CommandRun{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, testing::ReadFileBytes(err)};
}

// mpirun refuses to start as root unless both of its variables allow it, which only a
// throwaway machine such as CI's should set: as root without them the runs are skipped, not
// failed.
bool MpirunRefusesRoot() {
    return ::geteuid() == 0 && (std::getenv("OMPI_ALLOW_RUN_AS_ROOT") == nullptr ||
                                std::getenv("OMPI_ALLOW_RUN_AS_ROOT_CONFIRM") == nullptr);
}

constexpr const char* kRootSkip =
    "mpirun does not run as root without OMPI_ALLOW_RUN_AS_ROOT and "
    "OMPI_ALLOW_RUN_AS_ROOT_CONFIRM";

// Four processes on this machine, over TCP on the loopback interface only; the timeout ends
// a run that would hang.
std::string FourProcesses() {
    return std::string("timeout 120 ") + LUMOVA_MPIEXEC +
           " -np 4 --oversubscribe --bind-to none --mca btl tcp,self"
           " --mca btl_tcp_if_include lo --mca oob_tcp_if_include lo ";
}

// A seeded network of 100,000 nodes: 50,000 pairs and 2,000 random links among them, so many
// small pieces that the search over every pair stays quick while the counters span every
// node number.
std::filesystem::path WriteSparseNetwork(const testing::TempDir& dir) {
    std::filesystem::path path = dir.path() / "sparse-100000.txt";
    std::ofstream out(path, std::ios::binary);
    std::uint64_t state = 12345;
    const auto next = [&state] {
        state += 0x9e3779b97f4a7c15ULL;
        std::uint64_t z = state;
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    };
    constexpr std::uint64_t kNodes = 100000;
    // Every node named once first, in order, so that the network has all 100,000 of them.
    for (std::uint64_t v = 1; v + 1 <= kNodes; v += 2) out << v << "," << v + 1 << ",1\n";
    for (int k = 0; k < 2000; ++k) {
        out << 1 + next() % kNodes << "," << 1 + next() % kNodes << ",1\n";
    }
    return path;
}

struct NetworkCase {
    const char* name;
    const char* path;  // empty: the seeded network above
};

class FourProcessRun : public ::testing::TestWithParam<NetworkCase> {};

// The report, the node table with the standard measures and the JSON summary of four
// processes are the bytes of one. The report goes to standard output, which mpirun passes on
// from process 0.
TEST_P(FourProcessRun, SameBytesAsOneProcess) {
    if (MpirunRefusesRoot()) GTEST_SKIP() << kRootSkip;
    const testing::TempDir dir;
    const std::string input =
        GetParam().path[0] == '\0' ? WriteSparseNetwork(dir).string() : GetParam().path;
    if (!std::filesystem::exists(input)) GTEST_SKIP() << "no " << input;
    const auto outputs = [&](const std::string& tag) {
        const std::string base = (dir.path() / tag).string();
        return " " + input + " --threads 2 --standard-measures --nodes " + base + ".csv --json " +
               base + ".json";
    };
    const auto report = [&](const std::string& tag) {
        return (dir.path() / tag).string() + ".txt";
    };
    const CommandRun one =
        RunCommand(dir, std::string(LUMOVA_REPORT_PROGRAM) + outputs("one"), report("one"));
    ASSERT_EQ(one.status, 0) << one.err;
    const CommandRun four =
        RunCommand(dir, FourProcesses() + std::string(LUMOVA_REPORT_PROGRAM) + outputs("four"),
                   report("four"));
    ASSERT_EQ(four.status, 0) << four.err;
    for (const char* extension : {".txt", ".csv", ".json"}) {
        const std::string one_bytes =
            testing::ReadFileBytes((dir.path() / ("one" + std::string(extension))).string());
        ASSERT_FALSE(one_bytes.empty()) << extension;
        EXPECT_TRUE(one_bytes == testing::ReadFileBytes(
                                     (dir.path() / ("four" + std::string(extension))).string()))
            << extension << " differs";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Networks, FourProcessRun,
    ::testing::Values(NetworkCase{"karate", LUMOVA_SOURCE_DIR "/examples/karate.txt"},
                      NetworkCase{"euroroad", LUMOVA_SOURCE_DIR "/tests/data/euroroad.txt"},
                      NetworkCase{"red_chamber",
                                  LUMOVA_SOURCE_DIR "/tests/data/red_chamber_characters.txt"},
                      NetworkCase{"as_oregon", LUMOVA_SHARED_CORPUS "/as_oregon_20000102.txt"},
                      NetworkCase{"ca_grqc", LUMOVA_SHARED_CORPUS "/ca_grqc.txt"},
                      NetworkCase{"sparse_100000", ""}),
    [](const ::testing::TestParamInfo<NetworkCase>& info) { return info.param.name; });

// Processes on a kernel narrower than process 0's (as on a processor without AVX2) search each
// of its batches of 256 sources as four of 64: the same bytes again.
TEST(MixedKernels, NarrowerProcessesGiveTheSameBytes) {
    if (MpirunRefusesRoot()) GTEST_SKIP() << kRootSkip;
    const testing::TempDir dir;
    const std::string input = LUMOVA_SHARED_CORPUS "/ca_grqc.txt";
    if (!std::filesystem::exists(input)) GTEST_SKIP() << "no " << input;
    const std::string arguments = " " + input + " --threads 2 --nodes ";
    const std::string one = (dir.path() / "one").string();
    const std::string mixed = (dir.path() / "mixed").string();
    ASSERT_EQ(
        RunCommand(dir, LUMOVA_REPORT_PROGRAM + arguments + one + ".csv", one + ".txt").status, 0);
    // mpirun's first process keeps the processor's widest kernel; the other three are asked for
    // the plain one.
    std::string four = FourProcesses();
    four.replace(four.find(" -np 4 "), 7, " ");
    const CommandRun run = RunCommand(dir,
                                      four + "-np 1 " + LUMOVA_REPORT_PROGRAM + arguments + mixed +
                                          ".csv : -np 3 -x " + "LUMOVA_SEARCH_KERNEL=plain " +
                                          LUMOVA_REPORT_PROGRAM + arguments + mixed + ".csv",
                                      mixed + ".txt");
    ASSERT_EQ(run.status, 0) << run.err;
    for (const char* extension : {".txt", ".csv"}) {
        EXPECT_TRUE(testing::ReadFileBytes(one + extension) ==
                    testing::ReadFileBytes(mixed + extension))
            << extension << " differs";
    }
}

// A process that dies in the middle of the search ends the run: mpirun ends within the timeout
// with a status other than 0, naming the lost process, and the report file that existed before
// stays as it was, with no temporary file beside it and no node table.
TEST(LostProcess, EndsTheRunAndWritesNothing) {
    if (MpirunRefusesRoot()) GTEST_SKIP() << kRootSkip;
    const testing::TempDir dir;
    const std::string input = WriteSparseNetwork(dir).string();
    const std::filesystem::path report = dir.path() / "report.txt";
    { std::ofstream(report, std::ios::binary) << "earlier report\n"; }
    const CommandRun run = RunCommand(
        dir, "LUMOVA_TEST_LOSE_PROCESS=1 " + FourProcesses() + "-x LUMOVA_TEST_LOSE_PROCESS " +
                 LUMOVA_REPORT_PROGRAM + " " + input + " --threads 2 --nodes " +
                 (dir.path() / "nodes.csv").string() + " -o " + report.string());
    EXPECT_NE(run.status, 0) << run.err;
    EXPECT_NE(run.status, 124) << "the run hung: " << run.err;
    // mpirun names the process that failed first. What the others say as they are ended is not
    // waited for: mpirun may have stopped passing their output on by then.
    EXPECT_NE(run.err.find("exited with non-zero status"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("Process name: [["), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("],1]"), std::string::npos) << run.err;
    // Process 0, ended by mpirun, says so in one line, not that and a plain stop beside it.
    EXPECT_EQ(run.err.find("lumova-report: stopped"), std::string::npos) << run.err;
    EXPECT_EQ(testing::ReadFileBytes(report.string()), "earlier report\n");
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        left.push_back(entry.path().filename().string());
    }
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"report.txt", "sparse-100000.txt", "stderr"}));
}

}  // namespace
}  // namespace lumova
