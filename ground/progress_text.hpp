#pragma once
// The words a program shows for a run's progress, the same on a terminal, in a log and in the
// window's progress dialog: the stage, the counted work done of all, the time the count has
// taken and the time it will still take at the pace so far. The all-pairs searches do one
// fixed amount of work per source and the tail test per replicate, so that pace is an honest
// estimate once the first batches are behind.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "ground/run_control.hpp"

namespace lumova {

// "the closeness centrality" -> "closeness centrality"; "starting" before the first stage.
std::string ProgressStageText(const RunProgress& progress);

// "12,800 of 100,000 sources (12%)"; empty when the stage is not counted.
std::string ProgressCountText(const RunProgress& progress);

// The time a count will still take, at the pace it has kept since a fiftieth of it was done:
// the first steps also pay for the workers' start-up, and while the first batches are under way
// the steps done lag behind the work done. Fed every progress the program shows; a new stage or
// count starts the estimate again.
class TimeLeftEstimate {
  public:
    std::optional<std::chrono::steady_clock::duration> Update(
        const RunProgress& progress, std::chrono::steady_clock::time_point now);

  private:
    const char* stage_ = nullptr;
    std::chrono::steady_clock::time_point count_started_{};
    bool have_reference_ = false;
    std::int64_t reference_done_ = 0;
    std::chrono::steady_clock::time_point reference_time_{};
};

// "3 s elapsed, about 21 s left"; "3 s elapsed" while the time left is not known; empty when
// the stage is not counted.
std::string ProgressTimeText(const RunProgress& progress, std::chrono::steady_clock::time_point now,
                             std::optional<std::chrono::steady_clock::duration> left);

// The three above joined: "closeness centrality: 12,800 of 100,000 sources (12%), 3 s
// elapsed, about 21 s left".
std::string ProgressLine(const RunProgress& progress, std::chrono::steady_clock::time_point now,
                         std::optional<std::chrono::steady_clock::duration> left);

// "0 s", "42 s", "3 min 05 s", "2 h 03 min": whole seconds, rounded down.
std::string DurationText(std::chrono::steady_clock::duration duration);

// 1234567 -> "1,234,567".
std::string GroupedCount(std::int64_t count);

}  // namespace lumova
