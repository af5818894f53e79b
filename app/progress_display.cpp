#include "app/progress_display.hpp"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string_view>

#include "app/stop_signals.hpp"

namespace lumova {
namespace {

// A status line is redrawn this often; a log looks at the run this often.
constexpr std::chrono::milliseconds kStatusPeriod(200);
constexpr std::chrono::milliseconds kLogPeriod(100);
// A log names a stage once it has gone on this long: most stages take a few milliseconds.
constexpr std::chrono::milliseconds kStageLasts(200);
// ... and says how far a counted stage is this often.
constexpr std::chrono::seconds kLogEvery(5);
// How long Abandon waits for a line being written.
constexpr std::chrono::milliseconds kAbandonWait(100);

constexpr std::string_view kEraseLine = "\r\033[K";
constexpr std::string_view kLogPrefix = "lumova-report: ";

void WriteAllTo(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t written = ::write(fd, text.data(), text.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return;
        text.remove_prefix(static_cast<std::size_t>(written));
    }
}

}  // namespace

ProgressDisplay::ProgressDisplay(const RunControl& control, ProgressStyle style, int fd)
    : control_(control), style_(style), fd_(fd) {}

void ProgressDisplay::Start() {
    thread_ = StartThreadWithoutStopSignals([this] { Run(); });
}

void ProgressDisplay::Finish() {
    {
        const std::lock_guard<std::mutex> lock(state_mutex_);
        finishing_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
    const std::lock_guard<std::timed_mutex> lock(output_mutex_);
    if (shown_) WriteAllTo(fd_, kEraseLine);
    shown_ = false;
}

void ProgressDisplay::Abandon() noexcept {
    // A writer stuck on a full pipe keeps the lock: then nothing more is written here either.
    if (!output_mutex_.try_lock_for(kAbandonWait)) return;
    if (shown_) WriteAllTo(fd_, kEraseLine);
    shown_ = false;
    // The lock is kept: the drawing thread writes nothing more before the process ends.
}

void ProgressDisplay::Run() {
    const std::chrono::milliseconds period =
        style_ == ProgressStyle::kStatusLine ? kStatusPeriod : kLogPeriod;
    std::unique_lock<std::mutex> lock(state_mutex_);
    while (!wake_.wait_for(lock, period, [this] { return finishing_; })) {
        lock.unlock();
        Show(control_.Progress(), Clock::now());
        lock.lock();
    }
}

void ProgressDisplay::Show(const RunProgress& progress, Clock::time_point now) {
    // Fed every progress, so that its pace is the pace between the moments shown.
    const std::optional<Clock::duration> left = time_left_.Update(progress, now);
    if (progress.stage == nullptr) return;
    if (style_ == ProgressStyle::kStatusLine) {
        const std::string line = FitToTerminal(ProgressLine(progress, now, left));
        if (line != drawn_) Write("\r" + line + "\033[K");
        drawn_ = line;
        return;
    }
    const bool new_stage =
        progress.stage != logged_stage_ || progress.stage_started != logged_stage_started_;
    if (new_stage ? now - progress.stage_started < kStageLasts
                  : progress.total == 0 || now - logged_at_ < kLogEvery) {
        return;
    }
    Write(std::string(kLogPrefix) + ProgressLine(progress, now, left) + "\n");
    logged_stage_ = progress.stage;
    logged_stage_started_ = progress.stage_started;
    logged_at_ = now;
}

void ProgressDisplay::Write(const std::string& text) {
    const std::lock_guard<std::timed_mutex> lock(output_mutex_);
    WriteAllTo(fd_, text);
    if (style_ == ProgressStyle::kStatusLine) shown_ = true;
}

// A status line longer than the terminal is wide would wrap, and the carriage return would
// then redraw only its last row: it is cut to the width, less the column the cursor stays in.
std::string ProgressDisplay::FitToTerminal(std::string line) const {
    winsize size{};
    if (::ioctl(fd_, TIOCGWINSZ, &size) == 0 && size.ws_col > 1 && line.size() >= size.ws_col) {
        line.resize(size.ws_col - 1U);
    }
    return line;
}

}  // namespace lumova
