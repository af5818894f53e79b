#include "standard/batch_ordered_sum.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace lumova {
namespace {

// 1 + 2^-53 rounds back to 1, so the sum of these three depends on the order: 1 first, each
// small one is lost; the two small ones first, they add up to 2^-52 and stay.
constexpr double kTiny = 0x1p-53;

std::vector<double> Filled(BatchOrderedSum& sum, double value) {
    std::vector<double> contribution = sum.TakeVector();
    EXPECT_EQ(contribution, std::vector<double>(2, 0.0));
    contribution[1] = value;
    return contribution;
}

TEST(BatchOrderedSum, AddsInBatchOrderWhateverOrderTheyFinish) {
    BatchOrderedSum sum(2, 4);
    sum.Finish(1, Filled(sum, kTiny));
    sum.Finish(2, Filled(sum, kTiny));
    sum.Finish(0, Filled(sum, 1.0));
    EXPECT_EQ(sum.TakeSum(), (std::vector<double>{0.0, 1.0}));

    BatchOrderedSum reversed(2, 4);
    reversed.Finish(2, Filled(reversed, 1.0));
    reversed.Finish(1, Filled(reversed, kTiny));
    reversed.Finish(0, Filled(reversed, kTiny));
    EXPECT_EQ(reversed.TakeSum(), (std::vector<double>{0.0, 1.0 + 2 * kTiny}));
}

// A vector handed back is cleared before it is handed out again.
TEST(BatchOrderedSum, VectorsComeBackCleared) {
    BatchOrderedSum sum(2, 1);
    for (std::int32_t batch = 0; batch < 5; ++batch) sum.Finish(batch, Filled(sum, 1.0));
    EXPECT_EQ(sum.TakeSum(), (std::vector<double>{0.0, 5.0}));
}

TEST(BatchOrderedSum, ABatchPastTheWindowWaitsForTheDueOne) {
    BatchOrderedSum sum(2, 2);
    EXPECT_TRUE(sum.WaitForTurn(1));  // within the window: no wait
    std::atomic<bool> started{false};
    std::thread later([&] {
        EXPECT_TRUE(sum.WaitForTurn(2));
        started = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(started);
    sum.Finish(1, Filled(sum, 1.0));  // not the due batch: the window stays
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(started);
    sum.Finish(0, Filled(sum, 1.0));
    later.join();
    EXPECT_TRUE(started);
}

TEST(BatchOrderedSum, StopReleasesTheWaitingWorkers) {
    BatchOrderedSum sum(2, 1);
    std::atomic<int> refused{0};
    std::vector<std::thread> waiting;
    for (std::int32_t batch = 1; batch <= 3; ++batch) {
        waiting.emplace_back([&, batch] {
            if (!sum.WaitForTurn(batch)) ++refused;
        });
    }
    sum.Stop();
    for (std::thread& thread : waiting) thread.join();
    EXPECT_EQ(refused.load(), 3);
    EXPECT_FALSE(sum.WaitForTurn(0));
}

}  // namespace
}  // namespace lumova
