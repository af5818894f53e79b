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
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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

class RunHold;

class RunControl {
  public:
    // Holds at the points of the hold set by SetHoldForNewRuns, or else of LUMOVA_TEST_HOLD_AT
    // (RunHold below); a program's run holds nowhere.
    RunControl();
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
    void Advance(std::int64_t steps) noexcept {
        const std::int64_t before = done_.fetch_add(steps, std::memory_order_relaxed);
        if (count_held_.load(std::memory_order_relaxed)) CountAtHold(before, before + steps);
    }

    // The program's side.
    RunProgress Progress() const;

    // A test's: the run holds at `hold`'s points. Set before the run starts.
    void SetHold(std::shared_ptr<RunHold> hold) { hold_ = std::move(hold); }

  private:
    void CountAtHold(std::int64_t before, std::int64_t after) noexcept;

    std::atomic<bool> stop_{false};
    std::atomic<std::int64_t> done_{0};
    // Whether the current stage's count has a point to hold at, or the run is held: only then
    // does Advance look further.
    std::atomic<bool> count_held_{false};
    std::shared_ptr<RunHold> hold_;
    mutable std::mutex mutex_;  // guards the fields below
    RunProgress progress_;
};

// A test's hold on a run: the run waits at named points until the test lets it go on or asks
// it to stop, so that a test sees a stage under way, and stops it there, however quick the
// machine. A point is a stage's name, held as the stage is entered ("the standard measures"),
// or a stage's name and a number of steps, held once the stage's count has done that many
// ("the closeness centrality@64"): the thread whose steps reach it waits, and so does every
// other thread that counts steps meanwhile, so the count stands still. The points hold once
// each, in the order given; a point the run passes while waiting for an earlier one is not
// held. A run's own program never holds: the hold exists only when a test sets one, in the
// process (SetHoldForNewRuns, RunControl::SetHold) or for a program it starts
// (LUMOVA_TEST_HOLD_AT, docs/develop.md).
class RunHold {
  public:
    // `points` separated by ";". `descriptor`, when not -1, is a channel to the test in another
    // process: each hold writes "held at POINT\n" to it, and a byte read from it (or its end)
    // lets the run go on.
    explicit RunHold(std::string_view points, int descriptor = -1);
    RunHold(const RunHold&) = delete;
    RunHold& operator=(const RunHold&) = delete;

    // The test's side. Waits until the run holds at its next point (true) or Close was called
    // (false).
    bool WaitUntilHeld();
    // Lets the held run go on.
    void Release();
    // Holds no more: a held run goes on, and so does every wait.
    void Close();

    // The run's side, from its RunControl. The hold ends early once a stop is asked for; the
    // run's next check then throws.
    // As a stage is entered: holds there if it is the next point; true when a point of the
    // stage waits for its count.
    bool StageEntered(const char* stage, const RunControl& control);
    // As the count goes from `before` to `after` steps; true while the stage's count still has
    // a point to reach.
    bool CountAdvanced(std::int64_t before, std::int64_t after, const RunControl& control);

  private:
    struct Point {
        std::string stage;
        std::int64_t steps = 0;  // 0: as the stage is entered
    };
    bool NextPointCounts() const;
    void HoldHere(std::unique_lock<std::mutex>& lock, const RunControl& control);
    void WaitWhileHeld(std::unique_lock<std::mutex>& lock, const RunControl& control,
                       std::int64_t before);

    std::vector<Point> points_;
    const int descriptor_;
    std::mutex mutex_;  // guards the fields below
    std::condition_variable changed_;
    std::size_t next_ = 0;  // the next point of points_
    std::string stage_;     // the stage the run is in
    bool held_ = false;
    bool closed_ = false;
    std::size_t holds_ = 0, holds_seen_ = 0;  // held so far; of them, returned by WaitUntilHeld
};

// The hold of every RunControl made from now on (none: nullptr), for a test whose run makes
// its own control (the window's, BackgroundRun's).
void SetHoldForNewRuns(std::shared_ptr<RunHold> hold);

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
