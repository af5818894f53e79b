/*
 * Builds a progress line from a snapshot of the run: stage name, counted work, elapsed time and,
 * when it is known, the time left. The text functions keep no state; the estimate does, so one
 * TimeLeftEstimate has to be fed successive snapshots, and its result is passed on to ProgressLine
 * or ProgressTimeText. A snapshot without a positive total or a unit yields the stage name alone.
 */
#include "ground/progress_text.hpp"

#include <algorithm>
#include <cstdio>
#include <string_view>

namespace lumova {
namespace {

constexpr std::string_view kArticle = "the ";

// The pace is measured from the moment this share of the count was done.
constexpr std::int64_t kReferenceShare = 50;

}  // namespace

std::string ProgressStageText(const RunProgress& progress) {
    if (progress.stage == nullptr) return "starting";
    std::string_view stage = progress.stage;
    if (stage.substr(0, kArticle.size()) == kArticle) stage.remove_prefix(kArticle.size());
    return std::string(stage);
}

std::string ProgressCountText(const RunProgress& progress) {
    if (progress.total <= 0 || progress.unit == nullptr) return {};
    // Integer division rounds down, so 199 of 200 shows 99% and 100% appears only once done
    // reaches total.
    const std::int64_t percent = progress.done * 100 / progress.total;
    return GroupedCount(progress.done) + " of " + GroupedCount(progress.total) + " " +
           progress.unit + " (" + std::to_string(percent) + "%)";
}

std::optional<std::chrono::steady_clock::duration> TimeLeftEstimate::Update(
    const RunProgress& progress, std::chrono::steady_clock::time_point now) {
    // Stages are compared by pointer, not by text. The start time also tells apart two counts that
    // run under the same stage.
    if (progress.stage != stage_ || progress.count_started != count_started_) {
        stage_ = progress.stage;
        count_started_ = progress.count_started;
        have_reference_ = false;
    }
    if (progress.total <= 0) return std::nullopt;
    if (!have_reference_) {
        // With a total of 100,000 the reference is taken at the first update that sees 2,000 or
        // more done; until then there is no estimate.
        if (progress.done * kReferenceShare < progress.total) return std::nullopt;
        have_reference_ = true;
        reference_done_ = progress.done;
        reference_time_ = now;
    }
    const std::int64_t steps = progress.done - reference_done_;
    const std::chrono::steady_clock::duration taken = now - reference_time_;
    // Tested before the steps, so that a finished count gives zero even when this very update took
    // the reference and no step has passed since.
    if (progress.done >= progress.total) return std::chrono::steady_clock::duration::zero();
    // Without a step there is no pace to divide by, and under half a second the pace would be too
    // rough to show.
    if (steps <= 0 || taken < std::chrono::milliseconds(500)) return std::nullopt;
    // Reference at 2,000, now 12,000 done 5 s later: 0.5 ms a step, so the 88,000 steps left of
    // 100,000 take about 44 s. Floating point keeps the fraction of a tick that an integer
    // division would drop.
    const long double per_step = static_cast<long double>(taken.count()) / steps;
    return std::chrono::steady_clock::duration(static_cast<std::chrono::steady_clock::rep>(
        per_step * static_cast<long double>(progress.total - progress.done)));
}

std::string ProgressTimeText(const RunProgress& progress, std::chrono::steady_clock::time_point now,
                             std::optional<std::chrono::steady_clock::duration> left) {
    // The same test as in ProgressCountText, which lets ProgressLine check the count text alone
    // for both.
    if (progress.total <= 0 || progress.unit == nullptr) return {};
    std::string text = DurationText(now - progress.count_started) + " elapsed";
    if (left) text += ", about " + DurationText(*left) + " left";
    return text;
}

std::string ProgressLine(const RunProgress& progress, std::chrono::steady_clock::time_point now,
                         std::optional<std::chrono::steady_clock::duration> left) {
    std::string line = ProgressStageText(progress);
    const std::string count = ProgressCountText(progress);
    if (!count.empty()) line += ": " + count + ", " + ProgressTimeText(progress, now, left);
    return line;
}

std::string DurationText(std::chrono::steady_clock::duration duration) {
    // A negative duration, such as a `now` taken before the count started, shows as "0 s".
    const std::int64_t seconds = std::max<std::int64_t>(
        0, std::chrono::duration_cast<std::chrono::seconds>(duration).count());
    char text[64];
    if (seconds < 60) {
        std::snprintf(text, sizeof text, "%lld s", static_cast<long long>(seconds));
    } else if (seconds < 3600) {
        std::snprintf(text, sizeof text, "%lld min %02lld s", static_cast<long long>(seconds / 60),
                      static_cast<long long>(seconds % 60));
    } else {
        // Seconds are dropped from an hour up: 7,384 s is 2 h with 184 s over, shown as "2 h 03
        // min".
        std::snprintf(text, sizeof text, "%lld h %02lld min",
                      static_cast<long long>(seconds / 3600),
                      static_cast<long long>(seconds % 3600 / 60));
    }
    return text;
}

std::string GroupedCount(std::int64_t count) {
    const bool negative = count < 0;
    // The sign is set aside so that it does not count as a digit; otherwise -123 would become
    // "-,123".
    std::string digits = std::to_string(negative ? -count : count);
    // Works from the right, so an insertion does not shift the places still to come: 1234567 gets
    // commas at 4, then at 1. The index is signed because it drops to zero or below, at once for
    // three digits or fewer.
    for (std::ptrdiff_t at = static_cast<std::ptrdiff_t>(digits.size()) - 3; at > 0; at -= 3) {
        digits.insert(static_cast<std::size_t>(at), ",");
    }
    return negative ? "-" + digits : digits;
}

}  // namespace lumova
