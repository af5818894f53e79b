/*
 * Checks two things: that DefaultThreadCount follows the CPU affinity mask as it narrows, and that
 * RunWorkers calls its function once per worker index. The RunWorkers tests read their results
 * right after it returns or throws, so they also depend on it having waited for its workers.
 */
#include "centrality/worker_threads.hpp"

#include <gtest/gtest.h>
#include <sched.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

namespace lumova {
namespace {

TEST(DefaultThreadCount, FollowsTheAffinityMask) {
    cpu_set_t original;
    ASSERT_EQ(sched_getaffinity(0, sizeof original, &original), 0);
    const int available = CPU_COUNT(&original);
    EXPECT_EQ(DefaultThreadCount(), static_cast<unsigned>(available));

    // Confined to one (then two) of the CPUs it was given, as taskset would.
    cpu_set_t confined;
    // The mask grows across the passes, so the expected count is 1, then 2; a machine offering one
    // CPU ends after the first.
    CPU_ZERO(&confined);
    int kept = 0;
    for (int cpu = 0; cpu < CPU_SETSIZE && kept < 2; ++cpu) {
        if (!CPU_ISSET(cpu, &original)) continue;
        CPU_SET(cpu, &confined);
        ++kept;
        ASSERT_EQ(sched_setaffinity(0, sizeof confined, &confined), 0);
        EXPECT_EQ(DefaultThreadCount(), static_cast<unsigned>(kept));
    }
    // The mask stays with the calling thread, so later tests would otherwise inherit the narrowed
    // one.
    ASSERT_EQ(sched_setaffinity(0, sizeof original, &original), 0);
}

TEST(RunWorkers, EveryWorkerOnceWithTheCallerAsWorkerZero) {
    const std::thread::id caller = std::this_thread::get_id();
    std::vector<std::atomic<int>> calls(6);
    std::thread::id worker_zero;
    RunWorkers(6, [&](unsigned worker) {
        ++calls[worker];
        if (worker == 0) worker_zero = std::this_thread::get_id();
    });
    for (const std::atomic<int>& count : calls) EXPECT_EQ(count.load(), 1);
    EXPECT_EQ(worker_zero, caller);
}

TEST(RunWorkers, ExceptionOfAWorkerReachesTheCallerAfterAllHaveStopped) {
    std::atomic<int> finished{0};
    EXPECT_THROW(RunWorkers(4,
                            [&](unsigned worker) {
                                // Worker 2 throws before counting itself, so 4 workers leave 3.
                                if (worker == 2) throw std::runtime_error("worker 2");
                                ++finished;
                            }),
                 std::runtime_error);
    EXPECT_EQ(finished.load(), 3);
}

}  // namespace
}  // namespace lumova
