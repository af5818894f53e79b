/*
 * Publishes a run's progress and lets a test freeze the run at chosen points. Entering a stage
 * resets the count, then asks the hold whether the awaited point lies in this stage's count; the
 * answer lands in count_held_, which decides whether Advance calls in here. The hold works through
 * its points in order, with next_ marking the awaited one, and the run's threads and the test
 * share its state through one mutex and condition variable. RunControl's own mutex is released
 * before the hold may wait, so Progress still answers while the run stands still.
 */
#include "ground/run_control.hpp"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <utility>

namespace lumova {
namespace {

// A held run looks at the stop this often: RequestStop may come from a signal handler, which
// cannot wake it.
constexpr std::chrono::milliseconds kLookAtStop(10);

std::mutex new_runs_mutex;
std::shared_ptr<RunHold> hold_for_new_runs;  // guarded by new_runs_mutex

// LUMOVA_TEST_HOLD_AT and LUMOVA_TEST_HOLD_FD, read once: none when unset.
std::shared_ptr<RunHold> HoldFromEnvironment() {
    // One object serves every control that falls back to the environment, so a point used up by
    // one run is not held again by the next.
    static const std::shared_ptr<RunHold> hold = []() -> std::shared_ptr<RunHold> {
        const char* points = std::getenv("LUMOVA_TEST_HOLD_AT");
        if (points == nullptr || *points == '\0') return nullptr;
        int descriptor = -1;
        if (const char* text = std::getenv("LUMOVA_TEST_HOLD_FD")) {
            const std::string_view digits = text;
            int parsed = -1;
            const auto [end, error] =
                std::from_chars(digits.data(), digits.data() + digits.size(), parsed);
            // The whole text must be a number from 0 up: "3" gives descriptor 3, while "3x" or
            // "-2" leaves -1, a hold without a channel.
            if (error == std::errc() && end == digits.data() + digits.size() && parsed >= 0) {
                descriptor = parsed;
            }
        }
        return std::make_shared<RunHold>(points, descriptor);
    }();
    return hold;
}

void WriteAllTo(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t written = ::write(fd, text.data(), text.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return;
        text.remove_prefix(static_cast<std::size_t>(written));
    }
}

}  // namespace

RunControl::RunControl() {
    const std::lock_guard<std::mutex> lock(new_runs_mutex);
    hold_ = hold_for_new_runs != nullptr ? hold_for_new_runs : HoldFromEnvironment();
}

void RunControl::EnterStage(const char* stage) {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        progress_.stage = stage;
        progress_.unit = nullptr;
        progress_.total = 0;
        progress_.stage_started = std::chrono::steady_clock::now();
        progress_.count_started = progress_.stage_started;
        done_.store(0, std::memory_order_relaxed);
    }
    if (hold_ != nullptr) {
        // Cleared before the call, which may wait for long, so that the previous stage's answer
        // does not outlive its stage.
        count_held_.store(false, std::memory_order_relaxed);
        count_held_.store(hold_->StageEntered(stage, *this), std::memory_order_relaxed);
    }
}

void RunControl::StartCount(const char* unit, std::int64_t total) {
    const std::lock_guard<std::mutex> lock(mutex_);
    progress_.unit = unit;
    progress_.total = total;
    progress_.count_started = std::chrono::steady_clock::now();
    done_.store(0, std::memory_order_relaxed);
}

void RunControl::CountAtHold(std::int64_t before, std::int64_t after) noexcept {
    // Workers may store this out of order; a late true only sends Advance here once more.
    count_held_.store(hold_->CountAdvanced(before, after, *this), std::memory_order_relaxed);
}

RunProgress RunControl::Progress() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    RunProgress progress = progress_;
    progress.done = done_.load(std::memory_order_relaxed);
    // A worker's last steps of a count may be seen before the count's reset is: never more
    // than the whole.
    if (progress.total > 0 && progress.done > progress.total) progress.done = progress.total;
    // Steps advanced in a stage without a total are not shown.
    if (progress.total == 0) progress.done = 0;
    return progress;
}

RunHold::RunHold(std::string_view points, int descriptor) : descriptor_(descriptor) {
    while (!points.empty()) {
        const std::size_t end = points.find(';');
        std::string_view item = points.substr(0, end);
        // For "a;;b@64" the loop sees "a", an empty item that is skipped, and "b@64"; with no ";"
        // left, the rest is the last item.
        points.remove_prefix(end == std::string_view::npos ? points.size() : end + 1);
        if (item.empty()) continue;
        Point point;
        const std::size_t at = item.rfind('@');
        if (at != std::string_view::npos) {
            const std::string_view digits = item.substr(at + 1);
            std::int64_t steps = 0;
            const auto [last, error] =
                std::from_chars(digits.data(), digits.data() + digits.size(), steps);
            // Only a positive whole number after the last "@" is a step count: "b@64" becomes
            // stage "b" with 64 steps, but "b@0" stays a stage name as it stands.
            if (error == std::errc() && last == digits.data() + digits.size() && steps > 0) {
                point.steps = steps;
                item = item.substr(0, at);
            }
        }
        point.stage = item;
        points_.push_back(std::move(point));
    }
}

bool RunHold::WaitUntilHeld() {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return holds_ > holds_seen_ || closed_; });
    // Counting holds, rather than looking at held_, reports one that began and ended before this
    // call. Holds not yet seen are still returned after Close, one a call, before the first false.
    if (holds_ == holds_seen_) return false;
    ++holds_seen_;
    return true;
}

void RunHold::Release() {
    const std::lock_guard<std::mutex> lock(mutex_);
    held_ = false;
    changed_.notify_all();
}

void RunHold::Close() {
    const std::lock_guard<std::mutex> lock(mutex_);
    closed_ = true;
    held_ = false;
    changed_.notify_all();
}

bool RunHold::StageEntered(const char* stage, const RunControl& control) {
    std::unique_lock<std::mutex> lock(mutex_);
    stage_ = stage;
    // next_ moves only when a point is held, so a point whose stage does not come up keeps every
    // later point from holding.
    if (!closed_ && next_ < points_.size() && points_[next_].stage == stage_ &&
        points_[next_].steps == 0) {
        HoldHere(lock, control);
    }
    return NextPointCounts();
}

bool RunHold::CountAdvanced(std::int64_t before, std::int64_t after, const RunControl& control) {
    std::unique_lock<std::mutex> lock(mutex_);
    // Advance's fetch_add gives each thread its own range, so a single one crosses the point: for
    // 64, the steps from 60 to 70 do, those from 70 to 80 do not.
    if (NextPointCounts() && before < points_[next_].steps && points_[next_].steps <= after) {
        HoldHere(lock, control);
    } else {
        WaitWhileHeld(lock, control, before);
    }
    return NextPointCounts() || held_;
}

bool RunHold::NextPointCounts() const {
    return !closed_ && next_ < points_.size() && points_[next_].stage == stage_ &&
           points_[next_].steps > 0;
}

void RunHold::HoldHere(std::unique_lock<std::mutex>& lock, const RunControl& control) {
    // Taking the point before waiting makes it hold once; the reference stays good because points_
    // does not change after construction.
    const Point& point = points_[next_++];
    held_ = true;
    ++holds_;
    changed_.notify_all();
    if (descriptor_ >= 0) {
        std::string line = "held at " + point.stage;
        if (point.steps > 0) line += "@" + std::to_string(point.steps);
        WriteAllTo(descriptor_, line + "\n");
    }
    while (held_ && !closed_ && !control.StopRequested()) {
        if (descriptor_ < 0) {
            changed_.wait_for(lock, kLookAtStop);
            continue;
        }
        // The mutex is free during the poll, so Release, Close and the other workers can get in; a
        // Release is noticed when the poll returns.
        lock.unlock();
        pollfd wait{descriptor_, POLLIN, 0};
        bool go_on = false;
        if (::poll(&wait, 1, static_cast<int>(kLookAtStop.count())) > 0) {
            char byte = 0;
            // A byte, the channel's end or its failure: the run goes on rather than hang.
            go_on = ::read(descriptor_, &byte, 1) >= 0 || (errno != EINTR && errno != EAGAIN);
        }
        lock.lock();
        if (go_on) held_ = false;
    }
    // A stop or Close can end the loop too, and the workers in WaitWhileHeld must be woken in each
    // case.
    held_ = false;
    changed_.notify_all();
}

void RunHold::WaitWhileHeld(std::unique_lock<std::mutex>& lock, const RunControl& control,
                            std::int64_t before) {
    // Steps from `before` on come after the point's: the thread whose steps reached it may not
    // have taken it yet, and this one waits for that hold too.
    const auto reached_unheld = [&] { return NextPointCounts() && before >= points_[next_].steps; };
    // With a point at 64, a worker counting from 70 may get the mutex before the one that went
    // from 60 to 70; it waits here until that one has taken the point and been let go.
    while ((held_ || reached_unheld()) && !closed_ && !control.StopRequested()) {
        changed_.wait_for(lock, kLookAtStop);
    }
}

void SetHoldForNewRuns(std::shared_ptr<RunHold> hold) {
    // Controls already made keep the hold they took; a null one sends later controls back to the
    // environment's.
    const std::lock_guard<std::mutex> lock(new_runs_mutex);
    hold_for_new_runs = std::move(hold);
}

}  // namespace lumova
