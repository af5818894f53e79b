#pragma once
// RunControl: how the program that started a long run follows it and stops it. The run says
// which stage it is in and, in the stages whose work can be counted (the bytes of the file,
// the sources of the all-pairs searches, the tail test's replicates), how much of it is done;
// the program reads that from any thread (a timer, a progress line) and may ask the run to stop
// at any moment, from any thread or from a signal handler. The run looks at the request at
// short intervals (between stages, between blocks of the file, at every level of every
// search) and then throws RunStopped, which ends it like a failure but is none: nothing of a
// stopped run is meant to be kept.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <exception>
#include <mutex>

namespace lumova {

// Thrown by the run's checks once a stop was asked for. Not a RunFailure: the run's handler
// catches it on its own and says the run was stopped.
class RunStopped : public std::exception {
  public:
    const char* what() const noexcept override { return "the run was stopped"; }
};

// What the program sees of the run at one moment.
struct RunProgress {
    const char* stage = nullptr;  // "the closeness centrality"; none before the run starts
    const char* unit = nullptr;   // "sources", "bytes", "replicates"; none when not counted
    std::int64_t done = 0;        // counted steps done of `total`
    std::int64_t total = 0;       // 0 when the stage is not counted
    // When the stage and its count began: the elapsed time of the count and, from it, the
    // time left.
    std::chrono::steady_clock::time_point stage_started{};
    std::chrono::steady_clock::time_point count_started{};
};

class RunControl {
  public:
    RunControl() = default;
    RunControl(const RunControl&) = delete;
    RunControl& operator=(const RunControl&) = delete;

    // Asks the run to stop. Safe in a signal handler: one lock-free atomic store.
    void RequestStop() noexcept { stop_.store(true, std::memory_order_relaxed); }
    bool StopRequested() const noexcept { return stop_.load(std::memory_order_relaxed); }
    // Throws RunStopped when a stop was asked for.
    void ThrowIfStopped() const {
        if (StopRequested()) throw RunStopped();
    }

    // The run's side. `stage` and `unit` are string literals: they are kept as pointers.
    void EnterStage(const char* stage);
    // Starts counting the current stage's work: `total` steps of `unit`.
    void StartCount(const char* unit, std::int64_t total);
    // Adds `steps` to the count; any worker thread may call it.
    void Advance(std::int64_t steps) noexcept { done_.fetch_add(steps, std::memory_order_relaxed); }

    // The program's side.
    RunProgress Progress() const;

  private:
    std::atomic<bool> stop_{false};
    std::atomic<std::int64_t> done_{0};
    mutable std::mutex mutex_;  // guards the fields below
    RunProgress progress_;
};

static_assert(std::atomic<bool>::is_always_lock_free,
              "RequestStop must be callable from a signal handler");

// The checks the stages make; a run without a control is never stopped.
inline void ThrowIfStopped(const RunControl* control) {
    if (control != nullptr) control->ThrowIfStopped();
}
inline void EnterStage(RunControl* control, const char* stage) {
    if (control != nullptr) control->EnterStage(stage);
}
inline void StartCount(RunControl* control, const char* unit, std::int64_t total) {
    if (control != nullptr) control->StartCount(unit, total);
}
inline void Advance(RunControl* control, std::int64_t steps) {
    if (control != nullptr) control->Advance(steps);
}

}  // namespace lumova
