#include "ground/run_control.hpp"

namespace lumova {

void RunControl::EnterStage(const char* stage) {
    const std::lock_guard<std::mutex> lock(mutex_);
    progress_.stage = stage;
    progress_.unit = nullptr;
    progress_.total = 0;
    progress_.stage_started = std::chrono::steady_clock::now();
    progress_.count_started = progress_.stage_started;
    done_.store(0, std::memory_order_relaxed);
}

void RunControl::StartCount(const char* unit, std::int64_t total) {
    const std::lock_guard<std::mutex> lock(mutex_);
    progress_.unit = unit;
    progress_.total = total;
    progress_.count_started = std::chrono::steady_clock::now();
    done_.store(0, std::memory_order_relaxed);
}

RunProgress RunControl::Progress() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    RunProgress progress = progress_;
    progress.done = done_.load(std::memory_order_relaxed);
    // A worker's last steps of a count may be seen before the count's reset is: never more
    // than the whole.
    if (progress.total > 0 && progress.done > progress.total) progress.done = progress.total;
    if (progress.total == 0) progress.done = 0;
    return progress;
}

}  // namespace lumova
