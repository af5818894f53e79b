#include "ground/worker_threads.hpp"

#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cfenv>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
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
        if (errno != EINVAL) break;
    }
    const unsigned processors = std::thread::hardware_concurrency();
    return processors > 0 ? processors : 1;
}

namespace {

// The threads that run workers 1 and up, kept from one RunWorkers to the next: a report runs
// the search and three rankings on every CPU, and starting and joining fifteen threads took
// about a millisecond each time, a tenth of the stages around the search of a network of
// 10,000 nodes. One caller at a time has them (Take); a call made while they are busy, from
// another thread or from inside a worker, starts threads of its own instead, as every call
// once did. A kept thread takes the caller's floating-point environment and signal mask for
// each call, which is what a thread started by the caller would have inherited.
class WorkerPool {
  public:
    // The pool of this process. A child made by fork has none of its parent's threads: it
    // starts a pool of its own, and the parent's is left as it was copied.
    static WorkerPool& OfThisProcess() {
        WorkerPool* current = pool_.load();
        const pid_t process = ::getpid();
        if (current == nullptr || current->process_ != process) {
            // The pool lives as long as the process, never destroyed: a worker still waiting when
            // the process ends is ended with it, and no worker outlives what it waits on.
            auto* fresh = new WorkerPool(process);  // NOLINT(cppcoreguidelines-owning-memory)
            if (pool_.compare_exchange_strong(current, fresh)) {
                static const bool registered = [] {
                    pthread_atfork(&WorkerPool::RetireBeforeFork, nullptr, nullptr);
                    return true;
                }();
                static_cast<void>(registered);
                return *fresh;
            }
            delete fresh;  // NOLINT(cppcoreguidelines-owning-memory)
            return *current;
        }
        return *current;
    }

    unsigned ThreadCount() {
        const std::lock_guard<std::mutex> lock(mutex_);
        return static_cast<unsigned>(threads_.size());
    }

    // Takes the pool for the calling thread's call, or says it is taken. An atomic flag, not a
    // mutex: a worker of the call, the caller itself among them, may ask again.
    bool Take() { return !taken_.exchange(true); }
    void Give() { taken_ = false; }

    // Starts the kept threads a call of `count` workers uses that are not there yet. Only
    // between Take and Give.
    void Start(unsigned count) {
        const std::lock_guard<std::mutex> lock(mutex_);
        StartLocked(count);
    }

    // Runs work(1) .. work(count - 1) on the kept threads (starting those missing) while the
    // caller runs work(0), and waits for them. Only between Take and Give.
    void Run(unsigned count, const std::function<void(unsigned)>& work) {
        CallerState state;
        std::fegetenv(&state.environment);
        pthread_sigmask(SIG_SETMASK, nullptr, &state.signals);
        std::unique_lock<std::mutex> lock(mutex_);
        StartLocked(count);
        job_ = &work;
        state_ = &state;
        job_workers_ = std::min(count, static_cast<unsigned>(threads_.size() + 1));
        busy_ = job_workers_ - 1;
        ++generation_;
        lock.unlock();
        wake_.notify_all();
        work(0);
        lock.lock();
        done_.wait(lock, [this] { return busy_ == 0; });
        job_ = nullptr;
        state_ = nullptr;
    }

  private:
    struct CallerState {
        fenv_t environment;
        sigset_t signals;
    };

    explicit WorkerPool(pid_t process) : process_(process) {}

    void StartLocked(unsigned count) {
        while (threads_.size() + 1 < count) {
            try {
                const auto index = static_cast<unsigned>(threads_.size() + 1);
                threads_.emplace_back(&WorkerPool::Serve, this, index, generation_);
            } catch (const std::system_error&) {
                break;  // fewer workers share the same items
            }
        }
    }

    // A process that forks while the kept threads wait would be one of many threads: its
    // child may then start none of its own (the thread sanitizer refuses to) and, strictly, may
    // call nothing but what a signal handler may. So the threads end and are joined before
    // every fork, unless a call has them, and the next call starts them again.
    static void RetireBeforeFork() {
        WorkerPool* const pool = pool_.load();
        if (pool == nullptr || pool->process_ != ::getpid() || !pool->Take()) return;
        {
            const std::lock_guard<std::mutex> lock(pool->mutex_);
            pool->retiring_ = true;
            ++pool->generation_;
        }
        pool->wake_.notify_all();
        for (std::thread& thread : pool->threads_) thread.join();
        pool->threads_.clear();
        pool->retiring_ = false;
        pool->Give();
    }

    void Serve(unsigned index, std::uint64_t seen) {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            wake_.wait(lock, [&] { return generation_ != seen; });
            seen = generation_;
            if (retiring_) return;
            if (index >= job_workers_) continue;
            const std::function<void(unsigned)>& work = *job_;
            const CallerState& state = *state_;
            lock.unlock();
            std::fesetenv(&state.environment);
            pthread_sigmask(SIG_SETMASK, &state.signals, nullptr);
            work(index);
            lock.lock();
            if (--busy_ == 0) done_.notify_one();
        }
    }

    static inline std::atomic<WorkerPool*> pool_{nullptr};
    const pid_t process_;
    std::atomic<bool> taken_{false};
    std::vector<std::thread> threads_;  // workers 1 .. size(), joined only before a fork
    std::mutex mutex_;                  // guards what follows
    std::condition_variable wake_;
    std::condition_variable done_;
    std::uint64_t generation_ = 0;  // one more for every call
    const std::function<void(unsigned)>* job_ = nullptr;
    const CallerState* state_ = nullptr;
    unsigned job_workers_ = 0;  // the call's workers: the caller and kept threads 1 .. this - 1
    unsigned busy_ = 0;         // kept threads still in the call's work
    bool retiring_ = false;     // the threads are to end
};

}  // namespace

unsigned KeptWorkerThreads() { return WorkerPool::OfThisProcess().ThreadCount(); }

WorkersStarting::WorkersStarting(unsigned count) {
    if (count <= 1) return;
    try {
        thread_ = std::thread([count] {
            WorkerPool& pool = WorkerPool::OfThisProcess();
            if (!pool.Take()) return;
            pool.Start(count);
            pool.Give();
        });
    } catch (const std::system_error&) {
        // The first RunWorkers starts them instead.
    }
}

void WorkersStarting::Wait() {
    if (thread_.joinable()) thread_.join();
}

void RunWorkers(unsigned count, const std::function<void(unsigned worker)>& work) {
    if (count == 0) count = 1;
    std::vector<std::exception_ptr> failures(count);
    auto guarded = [&](unsigned worker) {
        try {
            work(worker);
        } catch (...) {
            failures[worker] = std::current_exception();
        }
    };

    if (count == 1) {
        guarded(0);
    } else if (WorkerPool& pool = WorkerPool::OfThisProcess(); pool.Take()) {
        pool.Run(count, guarded);  // guarded lets no exception out
        pool.Give();
    } else {
        std::vector<std::thread> threads;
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
    }
    for (const std::exception_ptr& failure : failures) {
        if (failure) std::rethrow_exception(failure);
    }
}

}  // namespace lumova
