// The search's workers in a whole run under an address-space limit, which counts every mapping
// whether or not it is ever used: the threads started ahead for the centralities, their stacks
// and the allocator's pools, the arenas of the search's arrays. A run that fits on one worker
// must fit with every CPU asked for, on the workers that fit beside it.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "ground/worker_threads.hpp"
#include "network/adjacency_matrix.hpp"
#include "pipeline/run_analysis.hpp"
#include "search/search_workers.hpp"
#include "search/source_batch_search.hpp"
#include "tests/support/random_networks.hpp"
#include "tests/support/test_support.hpp"

namespace lumova {
namespace {

#if defined(LUMOVA_SANITIZED)
TEST(SearchWorkersInARun, EveryCpuAskedForFitsWhereOneWorkerDoes) {
    GTEST_SKIP() << "an address-space limit leaves the sanitizers' shadow memory no room";
}
#else
using testing::MappedBytes;

enum RunEnd {
    kSame = 0,
    kOtherLines = 1,
    kFailed = 2,
    kNoLimit = 3,
    kOutOfMemory = 4,
    kTooManyThreads = 5,
};

// The run on `threads` threads in a child process whose address space may grow by `room`
// beyond what it has mapped when it starts, and how it ended: kSame when it made the lines
// expected and keeps fewer than `threads_kept_at_most` threads for later runs.
int RunUnderLimit(const std::string& network, unsigned threads, std::uint64_t room,
                  const std::vector<std::string>& expected, unsigned threads_kept_at_most) {
    const pid_t child = ::fork();
    if (child < 0) return -1;
    if (child == 0) {
        const rlim_t limit = MappedBytes() + room;
        const rlimit address_space{limit, limit};
        if (::setrlimit(RLIMIT_AS, &address_space) != 0) ::_exit(kNoLimit);
        try {
            AnalysisOptions options;
            options.thread_count = threads;
            RunOutcome outcome;
            const std::vector<std::string> lines =
                testing::AnalysisLines(network, options, &outcome);
            if (outcome.out_of_memory) ::_exit(kOutOfMemory);
            if (!outcome.complete || lines != expected) ::_exit(kOtherLines);
            ::_exit(KeptWorkerThreads() < threads_kept_at_most ? kSame : kTooManyThreads);
        } catch (...) {
            ::_exit(kFailed);
        }
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

// Grown by preferential attachment, shallow, so that the search would take the wide kernel; on
// 10,000 nodes the centralities' rows run on as many threads as are asked for.
TEST(SearchWorkersInARun, EveryCpuAskedForFitsWhereOneWorkerDoes) {
    const std::int32_t n = 10000;
    std::string network;
    for (const auto& [a, b] : testing::PreferentialAttachment(n, 5, 3)) {
        network += "n" + std::to_string(a) + ",n" + std::to_string(b) + ",1\n";
    }
    AnalysisOptions one_thread;
    one_thread.thread_count = 1;
    const std::vector<std::string> expected = testing::AnalysisLines(network, one_thread);
    ASSERT_GT(expected.size(), static_cast<std::size_t>(3 * n));  // the three blocks are there

    // The least room a run on one thread needs, to 4 MiB.
    const std::uint64_t step = std::uint64_t{4} << 20;
    std::uint64_t fails = 0;
    std::uint64_t runs = std::uint64_t{4} << 30;
    ASSERT_EQ(RunUnderLimit(network, 1, runs, expected, 1), kSame);
    while (runs - fails > step) {
        const std::uint64_t middle = fails + (runs - fails) / 2;
        (RunUnderLimit(network, 1, middle, expected, 1) == kSame ? runs : fails) = middle;
    }

    // Room for three more workers of the wide kernel, each with its thread: the fifteen threads
    // beyond the caller's of sixteen would need twice as much for their mappings alone.
    const std::int64_t worker =
        SearchWorkerBytes(SearchKernel::kWide, n) + kWorkerMappingBytes + kThreadMappingBytes;
    const std::uint64_t room = runs + 3 * static_cast<std::uint64_t>(worker) * 5 / 4;
    ASSERT_LT(2 * (room - runs), 15 * static_cast<std::uint64_t>(kThreadMappingBytes));
    EXPECT_EQ(RunUnderLimit(network, 16, room, expected, 5), kSame)
        << "1: other lines, 2: the run failed, 3: no limit set, 4: out of memory, 5: more "
           "threads kept than workers fit";
}
#endif

}  // namespace
}  // namespace lumova
