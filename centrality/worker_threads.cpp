/*
 * Sizes a set of workers from the CPUs the calling thread may run on, and runs one callable on
 * that many threads. Failures are collected per worker while the threads run and are looked at
 * only after the joins, so the callable and the local state the threads refer to outlive every
 * started thread.
 */
#include "centrality/worker_threads.hpp"

#include <sched.h>

#include <cerrno>
#include <exception>
#include <system_error>
#include <thread>
#include <vector>

namespace lumova {

unsigned DefaultThreadCount() {
    // The mask may be wider than the default cpu_set_t on very large machines: widen until the
    // kernel accepts it.
    for (int cpus = 1024; cpus <= 1 << 20; cpus *= 2) {
        cpu_set_t* set = CPU_ALLOC(cpus);
        if (set == nullptr) break;
        const std::size_t size = CPU_ALLOC_SIZE(cpus);
        CPU_ZERO_S(size, set);
        const bool read = sched_getaffinity(0, size, set) == 0;
        const int count = read ? CPU_COUNT_S(size, set) : 0;
        CPU_FREE(set);
        if (read) {
            if (count > 0) return static_cast<unsigned>(count);
            break;
        }
        // EINVAL is the kernel's answer to a mask that is too small, so only that error is worth
        // doubling for: 1024, then 2048, up to 1048576.
        if (errno != EINVAL) break;
    }
    const unsigned processors = std::thread::hardware_concurrency();
    return processors > 0 ? processors : 1;
}

void RunWorkers(unsigned count, const std::function<void(unsigned worker)>& work) {
    if (count == 0) count = 1;
    std::vector<std::exception_ptr> failures(count);
    // An exception leaving a thread's function would end the process through std::terminate. Each
    // worker writes only its own slot, so no lock is needed.
    auto guarded = [&](unsigned worker) {
        try {
            work(worker);
        } catch (...) {
            failures[worker] = std::current_exception();
        }
    };

    std::vector<std::thread> threads;
    // Count is at least 1 here, so the unsigned subtraction cannot wrap.
    threads.reserve(count - 1);
    for (unsigned worker = 1; worker < count; ++worker) {
        try {
            threads.emplace_back(guarded, worker);
        } catch (const std::system_error&) {
            break;  // fewer workers share the same items
        }
    }
    guarded(0);
    for (std::thread& thread : threads) thread.join();
    // The order is by worker number, not by time: if workers 1 and 3 both threw, 1 is rethrown and
    // 3 is dropped.
    for (const std::exception_ptr& failure : failures) {
        if (failure) std::rethrow_exception(failure);
    }
}

}  // namespace lumova
