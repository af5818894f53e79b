#pragma once
// The node-by-node sum of the batches' contributions, added in batch order whichever worker
// finishes first, so that the rounding of every sum is the same for any number of workers. A
// finished batch whose turn has not come waits, its vector held, in a window of at most
// `window` batches after the next one due; a worker that would start a batch past the window
// waits for the window to move. Thread-safe; no floating-point work but the additions.

#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <vector>

namespace lumova {

class BatchOrderedSum {
  public:
    // Vectors of `length` entries; batches are numbered 0, 1, ... and each finishes once.
    BatchOrderedSum(std::size_t length, std::int32_t window);

    // Waits until `batch` lies within the window; false once Stop has been called.
    bool WaitForTurn(std::int32_t batch);

    // `length` zeros for a batch to add its contribution into: a vector already added and
    // cleared when there is one, a new one otherwise.
    std::vector<double> TakeVector();

    // Hands over batch `batch`'s contribution. It is added to the sum here, after those of all
    // batches before it, or later by the call that finishes the last of them.
    void Finish(std::int32_t batch, std::vector<double> contribution);

    // Lets every waiting and later WaitForTurn return false: a worker has failed.
    void Stop();

    // The sum of the batches added so far.
    std::vector<double> TakeSum();

  private:
    std::mutex mutex_;
    std::condition_variable moved_;
    std::size_t length_;
    std::int32_t window_;
    std::int32_t next_batch_ = 0;  // the next batch to be added
    bool stopped_ = false;
    std::map<std::int32_t, std::vector<double>> waiting_;
    std::vector<std::vector<double>> spare_;
    std::vector<double> sum_;
};

}  // namespace lumova
