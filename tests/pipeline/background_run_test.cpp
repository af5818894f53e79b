#include "pipeline/background_run.hpp"

#include <gtest/gtest.h>

#include <cfenv>
#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <thread>

#include "outputs/node_table_csv.hpp"
#include "tests/support/test_support.hpp"

namespace lumova {
namespace {

#if defined(__x86_64__) || defined(__i386__)
unsigned short X87ControlWord() {
    unsigned short word = 0;
    __asm__ volatile("fnstcw %0" : "=m"(word));
    return word;
}

void SetX87ControlWord(unsigned short word) { __asm__ volatile("fldcw %0" : : "m"(word)); }
#else
// Without an x87 only the rounding and the flags can be set wrong; the control word reads as
// the report's.
unsigned short X87ControlWord() { return 0x037F; }
void SetX87ControlWord(unsigned short /*word*/) {}
#endif

// The calling thread's arithmetic environment set wrong for the report (precision control at 53
// bits, rounding upward, the invalid flag raised) for the object's lifetime. A thread started
// meanwhile begins with this environment, as Linux copies it to a new thread.
class WrongArithmeticEnvironment {
  public:
    WrongArithmeticEnvironment() : word_(X87ControlWord()), rounding_(std::fegetround()) {
        SetX87ControlWord(static_cast<unsigned short>((word_ & ~0x0300) | 0x0200));
        std::fesetround(FE_UPWARD);
        std::feraiseexcept(FE_INVALID);
    }
    WrongArithmeticEnvironment(const WrongArithmeticEnvironment&) = delete;
    WrongArithmeticEnvironment& operator=(const WrongArithmeticEnvironment&) = delete;
    ~WrongArithmeticEnvironment() {
        SetX87ControlWord(word_);
        std::fesetround(rounding_);
        std::feclearexcept(FE_ALL_EXCEPT);
    }

  private:
    unsigned short word_;
    int rounding_;
};

// The run computes on its own thread and sets the report's environment up there, whatever the
// starting thread had: its report, values and outcome are those of a run on a thread set up
// right.
TEST(BackgroundRun, ComputesOnItsOwnThreadInTheReportsEnvironment) {
    const std::string network = testing::SourcePath("examples/karate.txt");
    Report expected_report;
    AnalysisResults expected_results;
    const RunOutcome expected_outcome =
        RunAnalysis(network, expected_report, {}, &expected_results);

    std::thread::id computing_thread;
    unsigned short control_word = 0;
    int rounding = -1;
    int flags_after = -1;
    std::optional<BackgroundRun> run;
    {
        const WrongArithmeticEnvironment wrong;
        run.emplace(network, AnalysisOptions{}, [&] {
            computing_thread = std::this_thread::get_id();
            control_word = X87ControlWord();
            rounding = std::fegetround();
            flags_after = std::fetestexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW);
        });
        run->Wait();
    }
    EXPECT_NE(computing_thread, std::this_thread::get_id());
    EXPECT_EQ(control_word & 0x0F3F, 0x033F) << std::hex << control_word;
    EXPECT_EQ(rounding, FE_TONEAREST);
    EXPECT_EQ(flags_after, 0);
    EXPECT_TRUE(run->Finished());
    EXPECT_EQ(run->report().Lines(), expected_report.Lines());
    EXPECT_EQ(NodeTableCsv(run->results()), NodeTableCsv(expected_results));
    EXPECT_EQ(run->outcome().complete, expected_outcome.complete);
    EXPECT_FALSE(run->outcome().stopped);
}

// Stopped in its longest stage, or destroyed while it goes, the run ends within a fraction of
// a second (the bound here only catches a hang).
TEST(BackgroundRun, StopEndsTheRunSoon) {
    const testing::TempDir dir;
    const std::string network = dir.Write("caterpillar.txt", testing::CaterpillarNetwork(50000));
    const auto search_under_way = [](const BackgroundRun& run) {
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < give_up && !run.Finished()) {
            const RunProgress progress = run.Progress();
            if (progress.unit != nullptr && std::string(progress.unit) == "sources" &&
                progress.done > 0) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    };

    BackgroundRun run(network, AnalysisOptions{});
    ASSERT_TRUE(search_under_way(run));
    EXPECT_STREQ(run.Progress().stage, "the closeness centrality");
    const auto asked = std::chrono::steady_clock::now();
    run.Stop();
    run.Wait();
    const auto took = std::chrono::steady_clock::now() - asked;
    std::printf("stop to end of the run: %.1f ms\n",
                std::chrono::duration<double, std::milli>(took).count());
    EXPECT_LT(took, std::chrono::seconds(5));
    EXPECT_TRUE(run.outcome().stopped);
    EXPECT_FALSE(run.outcome().complete);

    const auto destroyed = std::chrono::steady_clock::now();
    {
        BackgroundRun abandoned(network, AnalysisOptions{});
        ASSERT_TRUE(search_under_way(abandoned));
    }
    EXPECT_LT(std::chrono::steady_clock::now() - destroyed, std::chrono::seconds(60));
}

}  // namespace
}  // namespace lumova
