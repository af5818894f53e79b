#include "ground/worker_threads.hpp"

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cfenv>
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
    CPU_ZERO(&confined);
    int kept = 0;
    for (int cpu = 0; cpu < CPU_SETSIZE && kept < 2; ++cpu) {
        if (!CPU_ISSET(cpu, &original)) continue;
        CPU_SET(cpu, &confined);
        ++kept;
        ASSERT_EQ(sched_setaffinity(0, sizeof confined, &confined), 0);
        EXPECT_EQ(DefaultThreadCount(), static_cast<unsigned>(kept));
    }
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
                                if (worker == 2) throw std::runtime_error("worker 2");
                                ++finished;
                            }),
                 std::runtime_error);
    EXPECT_EQ(finished.load(), 3);
}

// The threads are kept from one call to the next; each call's workers must still start as
// threads of the caller would: with its rounding mode and exception flags.
TEST(RunWorkers, WorkersTakeTheCallersFloatingPointEnvironmentOnEveryCall) {
    const int original = std::fegetround();
    for (const int mode : {FE_UPWARD, FE_DOWNWARD, FE_TONEAREST}) {
        ASSERT_EQ(std::fesetround(mode), 0);
        std::feclearexcept(FE_ALL_EXCEPT);
        if (mode == FE_DOWNWARD) std::feraiseexcept(FE_INEXACT);
        std::vector<int> modes(6, -1);
        std::vector<int> inexact(6, -1);
        RunWorkers(6, [&](unsigned worker) {
            modes[worker] = std::fegetround();
            inexact[worker] = std::fetestexcept(FE_INEXACT) != 0 ? 1 : 0;
            std::fesetround(FE_TOWARDZERO);  // left behind for the next call to undo
            std::feraiseexcept(FE_INEXACT);
        });
        ASSERT_EQ(std::fesetround(mode), 0);
        for (unsigned worker = 1; worker < 6; ++worker) {
            EXPECT_EQ(modes[worker], mode) << "worker " << worker;
            EXPECT_EQ(inexact[worker], mode == FE_DOWNWARD ? 1 : 0) << "worker " << worker;
        }
    }
    std::fesetround(original);
    std::feclearexcept(FE_ALL_EXCEPT);
}

// While one call has the kept threads, a call from inside a worker and calls from other threads
// get workers of their own, and every call sees each of its workers once.
TEST(RunWorkers, CallsFromWorkersAndFromOtherThreadsAllFinish) {
    std::atomic<int> inner_calls{0};
    RunWorkers(4, [&](unsigned) { RunWorkers(3, [&](unsigned) { ++inner_calls; }); });
    EXPECT_EQ(inner_calls.load(), 12);

    std::vector<std::atomic<int>> calls(std::size_t{4} * 5);
    std::vector<std::thread> callers;
    for (unsigned caller = 0; caller < 4; ++caller) {
        callers.emplace_back([&calls, caller] {
            for (int round = 0; round < 50; ++round) {
                RunWorkers(5, [&](unsigned worker) { ++calls[std::size_t{caller} * 5 + worker]; });
            }
        });
    }
    for (std::thread& caller : callers) caller.join();
    for (const std::atomic<int>& count : calls) EXPECT_EQ(count.load(), 50);
}

// Forks a child that ends at once: the pool's kept threads end before it.
void RetireTheKeptThreads() {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) ::_exit(0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
}

// The kept threads end before a fork, so that the process forks as one thread (a child of a
// process of many may, strictly, call only what a signal handler may, and the thread sanitizer
// refuses it new threads); the child starts workers of its own, and the parent's next call
// starts its threads again. The pool counts its own threads: the process's count would take in
// threads still ending and those of a sanitizer or an emulator.
TEST(RunWorkers, ThreadsEndBeforeAForkAndBothSidesRunWorkersAfter) {
    RunWorkers(4, [](unsigned) {});
    ASSERT_GE(KeptWorkerThreads(), 3u);  // the parent's threads exist
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::alarm(20);  // a child waiting for threads it lacks ends by the alarm, not never
        const bool none_kept = KeptWorkerThreads() == 0;
        std::atomic<int> calls{0};
        RunWorkers(4, [&](unsigned) { ++calls; });
        RunWorkers(4, [&](unsigned) { ++calls; });
        ::_exit(none_kept && calls.load() == 8 && KeptWorkerThreads() == 3 ? 0 : 1);
    }
    EXPECT_EQ(KeptWorkerThreads(), 0u);  // the kept ones ended before it
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the child ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);

    std::atomic<int> calls{0};
    RunWorkers(4, [&](unsigned) { ++calls; });
    EXPECT_EQ(calls.load(), 4);
    EXPECT_EQ(KeptWorkerThreads(), 3u);
}

// The threads started ahead are the ones the next call keeps: once they are there, a call of
// as many workers starts none; a call made while threads are starting still has its workers.
TEST(WorkersStarting, StartsTheThreadsTheNextCallKeeps) {
    RetireTheKeptThreads();
    ASSERT_EQ(KeptWorkerThreads(), 0u);

    WorkersStarting(6).Wait();
    EXPECT_EQ(KeptWorkerThreads(), 5u);
    std::atomic<int> calls{0};
    RunWorkers(6, [&](unsigned) { ++calls; });
    EXPECT_EQ(calls.load(), 6);
    EXPECT_EQ(KeptWorkerThreads(), 5u);

    {
        const WorkersStarting starting(9);
        RunWorkers(3, [&](unsigned) { ++calls; });
    }
    EXPECT_EQ(calls.load(), 9);
    // Started ahead, or left to the next call when this one had the pool first.
    const unsigned kept = KeptWorkerThreads();
    EXPECT_TRUE(kept == 5 || kept == 8) << kept << " threads kept";
}

}  // namespace
}  // namespace lumova
