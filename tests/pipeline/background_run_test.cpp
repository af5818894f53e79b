#include "pipeline/background_run.hpp"

#include <gtest/gtest.h>

#include <cfenv>
#include <memory>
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

// Stopped in the search, or destroyed while it goes, the run ends (a stop not heeded would
// leave it held for good).
TEST(BackgroundRun, StopEndsTheRun) {
    const testing::TempDir dir;
    const std::string network = dir.Write("caterpillar.txt", testing::CaterpillarNetwork(500));
    // The run makes its own control: the hold reaches it as one made while the hold is set.
    const auto hold_in_the_search = [] {
        auto hold = std::make_shared<RunHold>("the closeness centrality@1");
        SetHoldForNewRuns(hold);
        return hold;
    };

    std::shared_ptr<RunHold> hold = hold_in_the_search();
    BackgroundRun run(network, AnalysisOptions{});
    SetHoldForNewRuns(nullptr);
    ASSERT_TRUE(hold->WaitUntilHeld());
    const RunProgress progress = run.Progress();
    EXPECT_STREQ(progress.stage, "the closeness centrality");
    EXPECT_STREQ(progress.unit, "sources");
    EXPECT_FALSE(run.Finished());
    run.Stop();
    run.Wait();
    EXPECT_TRUE(run.outcome().stopped);
    EXPECT_FALSE(run.outcome().complete);

    hold = hold_in_the_search();
    {
        BackgroundRun abandoned(network, AnalysisOptions{});
        SetHoldForNewRuns(nullptr);
        ASSERT_TRUE(hold->WaitUntilHeld());
    }
}

}  // namespace
}  // namespace lumova
