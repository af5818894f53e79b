#pragma once
// The worker threads of the all-pairs search, and how many there are by default: the CPUs this
// process may run on (its affinity mask, so a run confined by taskset or a container's cpuset
// uses what it was given). The calling thread is one of the workers, and every other has
// finished its work before RunWorkers returns; the threads themselves are kept for the next
// call. A worker's exception is rethrown on the calling thread once all have stopped.

#include <functional>
#include <thread>

namespace lumova {

// The CPUs in this process's affinity mask; the processor count when the mask cannot be read;
// at least 1.
unsigned DefaultThreadCount();

// Calls work(0) on the calling thread and work(1) .. work(count - 1) on threads of their own,
// each with the caller's floating-point environment and signal mask, waits for them all, then
// rethrows the first exception that a worker let out, if any. A thread that the system refuses
// to start is left out: `work` must share its items dynamically, so that any number of workers
// finishes them.
void RunWorkers(unsigned count, const std::function<void(unsigned worker)>& work);

// The threads the pool of this process keeps now for workers 1 and up (none in a child made by
// fork until it runs workers of its own): their stacks and the allocator's pools are mapped
// already, so that a worker on one of them takes no more than its working memory.
unsigned KeptWorkerThreads();

// Starts, on a thread of its own, the threads a RunWorkers of `count` workers keeps, where
// they are not there yet, so that the first such call does not wait for them (fifteen threads
// take about a millisecond to start). A RunWorkers before Wait may find them busy starting,
// and start threads of its own.
class WorkersStarting {
  public:
    explicit WorkersStarting(unsigned count);
    WorkersStarting(const WorkersStarting&) = delete;
    WorkersStarting& operator=(const WorkersStarting&) = delete;
    ~WorkersStarting() { Wait(); }

    void Wait();

  private:
    std::thread thread_;
};

}  // namespace lumova
