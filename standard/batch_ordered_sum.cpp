/*
 * Finish parks each contribution under its batch number, then adds those now due and advances
 * next_batch_, which is what releases the workers held in WaitForTurn. One mutex guards the parked
 * vectors, the spares and the sum.
 */
#include "standard/batch_ordered_sum.hpp"

#include <utility>

namespace lumova {

// A window below 1 would hold back even the batch that is due, and nothing would ever move.
BatchOrderedSum::BatchOrderedSum(std::size_t length, std::int32_t window)
    : length_(length), window_(window < 1 ? 1 : window), sum_(length, 0.0) {}

bool BatchOrderedSum::WaitForTurn(std::int32_t batch) {
    std::unique_lock lock(mutex_);
    // With a window of 4 and batch 2 due, batches up to 5 pass and 6 waits.
    moved_.wait(lock, [&] { return stopped_ || batch - next_batch_ < window_; });
    return !stopped_;
}

std::vector<double> BatchOrderedSum::TakeVector() {
    {
        const std::lock_guard lock(mutex_);
        if (!spare_.empty()) {
            std::vector<double> spare = std::move(spare_.back());
            spare_.pop_back();
            return spare;
        }
    }
    // Allocated outside the lock, so other workers are not held up meanwhile.
    return std::vector<double>(length_, 0.0);
}

void BatchOrderedSum::Finish(std::int32_t batch, std::vector<double> contribution) {
    const std::lock_guard lock(mutex_);
    waiting_.emplace(batch, std::move(contribution));
    bool moved = false;
    // If 1 and 2 are parked when 0 finishes, this call adds all three.
    for (auto due = waiting_.find(next_batch_); due != waiting_.end();
         due = waiting_.find(next_batch_)) {
        std::vector<double>& added = due->second;
        for (std::size_t v = 0; v < length_; ++v) {
            sum_[v] += added[v];
            // Cleared here because TakeVector hands spares out as zeros.
            added[v] = 0.0;
        }
        spare_.push_back(std::move(added));
        waiting_.erase(due);
        ++next_batch_;
        moved = true;
    }
    if (moved) moved_.notify_all();
}

void BatchOrderedSum::Stop() {
    {
        const std::lock_guard lock(mutex_);
        stopped_ = true;
    }
    moved_.notify_all();
}

std::vector<double> BatchOrderedSum::TakeSum() {
    const std::lock_guard lock(mutex_);
    // Leaves the member moved from, so no Finish may follow.
    return std::move(sum_);
}

}  // namespace lumova
