#include "ground/run_control.hpp"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ground/progress_text.hpp"

namespace lumova {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;
using std::chrono::seconds;

TEST(RunControl, StopIsSeenByTheChecksFromAnyThread) {
    RunControl control;
    EXPECT_NO_THROW(control.ThrowIfStopped());
    // A null control means nobody can ask for a stop, so the free check passes.
    EXPECT_NO_THROW(ThrowIfStopped(nullptr));
    // Joining here makes the request happen before the checks below, which therefore need no
    // waiting or retry.
    std::thread([&] { control.RequestStop(); }).join();
    EXPECT_TRUE(control.StopRequested());
    EXPECT_THROW(control.ThrowIfStopped(), RunStopped);
    EXPECT_THROW(ThrowIfStopped(&control), RunStopped);
}

TEST(RunControl, ProgressFollowsTheStageAndItsCount) {
    RunControl control;
    EXPECT_EQ(control.Progress().stage, nullptr);
    control.EnterStage("the closeness centrality");
    EXPECT_EQ(control.Progress().total, 0);
    control.StartCount("sources", 100);
    std::vector<std::thread> workers;
    workers.reserve(4);
    for (int w = 0; w < 4; ++w) {
        workers.emplace_back([&] {
            // Four workers with ten steps of 2 each make 80; a count that lost an update between
            // threads would fall short.
            for (int k = 0; k < 10; ++k) control.Advance(2);
        });
    }
    for (std::thread& worker : workers) worker.join();
    RunProgress progress = control.Progress();
    EXPECT_STREQ(progress.stage, "the closeness centrality");
    EXPECT_STREQ(progress.unit, "sources");
    EXPECT_EQ(progress.done, 80);
    EXPECT_EQ(progress.total, 100);
    // A late step of a worker never shows more than the whole.
    control.Advance(50);
    // 80 + 50 is 130, reported as 100.
    EXPECT_EQ(control.Progress().done, 100);
    // A new stage starts uncounted.
    control.EnterStage("the betweenness centrality");
    progress = control.Progress();
    EXPECT_EQ(progress.unit, nullptr);
    EXPECT_EQ(progress.done, 0);
    EXPECT_EQ(progress.total, 0);
}

// ---- The test's hold ----

// Holds at a stage's entry, then at a point of the next stage's count: the run waits there until
// released, while its progress says where it is; at the count every thread that counts waits
// too, so the count stands still near the point.
TEST(RunHold, HoldsAtTheStageAndAtTheCountUntilReleased) {
    const auto hold =
        std::make_shared<RunHold>("the network file reader;the closeness centrality@30");
    RunControl control;
    control.SetHold(hold);
    std::atomic<bool> reader_entered{false};
    std::thread run([&] {
        control.EnterStage("the network file reader");
        reader_entered = true;
        control.EnterStage("the closeness centrality");
        control.StartCount("sources", 100);
        std::vector<std::thread> workers;
        workers.reserve(4);
        for (int w = 0; w < 4; ++w) {
            workers.emplace_back([&] {
                for (int k = 0; k < 10; ++k) control.Advance(2);
            });
        }
        for (std::thread& worker : workers) worker.join();
    });
    ASSERT_TRUE(hold->WaitUntilHeld());
    EXPECT_STREQ(control.Progress().stage, "the network file reader");
    EXPECT_FALSE(reader_entered);
    hold->Release();

    ASSERT_TRUE(hold->WaitUntilHeld());
    RunProgress progress = control.Progress();
    EXPECT_STREQ(progress.stage, "the closeness centrality");
    // The step that reached 30, and at most one step of each other worker after it.
    EXPECT_GE(progress.done, 30);
    EXPECT_LE(progress.done, 31 + 3 * 2);
    hold->Release();
    run.join();
    EXPECT_EQ(control.Progress().done, 80);
    // Every point was held once: nothing more to wait for once the hold is closed.
    hold->Close();
    EXPECT_FALSE(hold->WaitUntilHeld());
}

// A thread that counts while another is held waits for the release too.
TEST(RunHold, OtherThreadsThatCountWaitWhileHeld) {
    const auto hold = std::make_shared<RunHold>("the tail test@5");
    RunControl control;
    control.SetHold(hold);
    control.EnterStage("the tail test");
    control.StartCount("replicates", 100);
    std::thread first([&] { control.Advance(5); });
    ASSERT_TRUE(hold->WaitUntilHeld());
    std::atomic<bool> second_done{false};
    std::thread second([&] {
        control.Advance(1);
        second_done = true;
    });
    while (control.Progress().done < 6) std::this_thread::yield();
    EXPECT_FALSE(second_done);
    hold->Release();
    first.join();
    second.join();
    EXPECT_TRUE(second_done);
}

// A stop ends a hold at once; the run's next check throws, with the count where it was held.
TEST(RunHold, AStopEndsTheHold) {
    const auto hold = std::make_shared<RunHold>("the closeness centrality@10");
    RunControl control;
    control.SetHold(hold);
    bool stopped = false;
    std::thread run([&] {
        try {
            control.EnterStage("the closeness centrality");
            control.StartCount("sources", 100);
            for (int k = 0; k < 100; ++k) {
                control.Advance(1);
                control.ThrowIfStopped();
            }
        } catch (const RunStopped&) {
            stopped = true;
        }
    });
    ASSERT_TRUE(hold->WaitUntilHeld());
    control.RequestStop();
    run.join();
    EXPECT_TRUE(stopped);
    EXPECT_EQ(control.Progress().done, 10);
}

// Through a descriptor, as for a program started by a test: each hold says where it is, and a
// byte, or the channel's end, lets the run go on.
TEST(RunHold, AChannelSaysWhereAndReleases) {
    int channel[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, channel), 0);
    const auto hold =
        std::make_shared<RunHold>("the adjacency matrix;the degree centrality@2;x@y", channel[1]);
    RunControl control;
    control.SetHold(hold);
    std::thread run([&] {
        control.EnterStage("the adjacency matrix");
        control.EnterStage("the degree centrality");
        control.StartCount("nodes", 3);
        control.Advance(3);
        control.EnterStage("x@y");
    });
    const auto read_line = [&] {
        std::string line;
        char byte = 0;
        while (::read(channel[0], &byte, 1) == 1 && byte != '\n') line += byte;
        return line;
    };
    EXPECT_EQ(read_line(), "held at the adjacency matrix");
    ASSERT_EQ(::write(channel[0], "g", 1), 1);
    EXPECT_EQ(read_line(), "held at the degree centrality@2");
    ASSERT_EQ(::write(channel[0], "g", 1), 1);
    // A count that is no number is part of the stage's name.
    EXPECT_EQ(read_line(), "held at x@y");
    ::close(channel[0]);
    run.join();
    ::close(channel[1]);
}

// The hold for new runs reaches only the controls made while it is set.
TEST(RunHold, ForNewRunsReachesTheControlsMadeMeanwhile) {
    const auto hold = std::make_shared<RunHold>("the tail test");
    RunControl before;
    SetHoldForNewRuns(hold);
    RunControl during;
    SetHoldForNewRuns(nullptr);
    RunControl after;
    before.EnterStage("the tail test");
    after.EnterStage("the tail test");
    std::thread run([&] { during.EnterStage("the tail test"); });
    EXPECT_TRUE(hold->WaitUntilHeld());
    hold->Release();
    run.join();
}

TEST(ProgressText, DurationsAndCounts) {
    const struct {
        Clock::duration duration;
        const char* text;
    } durations[] = {
        {milliseconds(0), "0 s"},
        {milliseconds(999), "0 s"},
        {seconds(42), "42 s"},
        {seconds(60), "1 min 00 s"},
        {seconds(185), "3 min 05 s"},
        {seconds(3599), "59 min 59 s"},
        {seconds(3600 + 180), "1 h 03 min"},
        {seconds(-5), "0 s"},
    };
    // Parts are cut, not rounded: 999 ms is still 0 s, and 3,780 s reads 1 h 03 min with no
    // seconds. A negative duration reads as zero.
    for (const auto& c : durations) EXPECT_EQ(DurationText(c.duration), c.text);
    const struct {
        std::int64_t count;
        const char* text;
    } counts[] = {
        {0, "0"}, {999, "999"}, {1000, "1,000"}, {1234567, "1,234,567"}, {-4500, "-4,500"}};
    for (const auto& c : counts) EXPECT_EQ(GroupedCount(c.count), c.text);
}

TEST(ProgressText, LinesOfCountedAndUncountedStages) {
    const Clock::time_point start{};
    RunProgress progress;
    EXPECT_EQ(ProgressLine(progress, start, std::nullopt), "starting");
    progress.stage = "the power-law fit";
    // Without a unit only the stage's name shows, less its leading article; the 3 s are not
    // mentioned.
    EXPECT_EQ(ProgressLine(progress, start + seconds(3), std::nullopt), "power-law fit");
    progress.stage = "the closeness centrality";
    progress.unit = "sources";
    progress.total = 100000;
    progress.done = 12800;
    progress.count_started = start;
    // 12,800 of 100,000 is 12.8%, cut to 12.
    EXPECT_EQ(ProgressLine(progress, start + seconds(3), std::nullopt),
              "closeness centrality: 12,800 of 100,000 sources (12%), 3 s elapsed");
    EXPECT_EQ(ProgressLine(progress, start + seconds(3), seconds(21)),
              "closeness centrality: 12,800 of 100,000 sources (12%), 3 s elapsed, about 21 s "
              "left");
}

TEST(TimeLeftEstimate, PaceIsTakenOnceAFiftiethIsDone) {
    const Clock::time_point start{};
    RunProgress progress;
    progress.stage = "the closeness centrality";
    progress.unit = "sources";
    progress.total = 1000;
    progress.count_started = start;
    TimeLeftEstimate estimate;
    // The first steps are slow (start-up): no estimate from them.
    progress.done = 10;
    EXPECT_FALSE(estimate.Update(progress, start + seconds(5)));
    // A fiftieth done: the reference point, but no pace yet.
    progress.done = 20;
    EXPECT_FALSE(estimate.Update(progress, start + seconds(6)));
    // 80 steps in 8 s from there: 10 steps a second, 900 left.
    progress.done = 100;
    // Taken from the start of the count instead, 100 steps in 14 s would give 126 s.
    const auto left = estimate.Update(progress, start + seconds(14));
    ASSERT_TRUE(left);
    EXPECT_EQ(std::chrono::duration_cast<seconds>(*left).count(), 90);
    progress.done = 1000;
    EXPECT_EQ(estimate.Update(progress, start + seconds(100)), Clock::duration::zero());
    // Another stage starts the estimate again.
    progress.stage = "the standard measures";
    progress.done = 100;
    // 100 of 1,000 is well past a fiftieth, but this first update of the new stage can only set
    // its reference point.
    EXPECT_FALSE(estimate.Update(progress, start + seconds(101)));
}

}  // namespace
}  // namespace lumova
