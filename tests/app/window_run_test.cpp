// The window's run: on a thread of its own, the progress dialog for a run that lasts and none
// for a small one, Cancel back to the open dialog, and the command line's FILE.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QEvent>
#include <QFileDialog>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/Unit1.hpp"
#include "app/progress_dialog.hpp"
#include "app/window_arguments.hpp"
#include "ground/run_control.hpp"
#include "tests/app/window_test_support.hpp"
#include "tests/support/test_support.hpp"

namespace lumova {
namespace {

using Clock = std::chrono::steady_clock;
using testing::TempDir;

double Milliseconds(Clock::duration duration) {
    return std::chrono::duration<double, std::milli>(duration).count();
}

// Counts the widgets of type Shown that are shown while it lives.
template <typename Shown>
class ShowCounter : public QObject {
  public:
    ShowCounter() { QApplication::instance()->installEventFilter(this); }
    int count = 0;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && qobject_cast<Shown*>(watched) != nullptr) ++count;
        return false;
    }
};

// The report of a run on no file, as after Cancel in the open dialog.
std::vector<std::string> NoFileReport() { return RunOn(std::nullopt); }

// What the progress dialog showed, and how soon the open dialog came back after Cancel.
struct CancelledRun {
    QString title, stage, count, time;
    Clock::duration shown_after{}, back_after{};
    bool counted = false;
};

// Answers the progress dialog once it shows: waits for its counted progress, presses Cancel,
// and answers the open dialog that comes back with `next` (none: Cancel).
void CancelWhenShown(CancelledRun& seen, Clock::time_point started,
                     const std::optional<std::string>& next) {
    AnswerNextDialog<ProgressDialog>([&seen, started, next](ProgressDialog& dialog) {
        seen.shown_after = Clock::now() - started;
        seen.title = dialog.windowTitle();
        // The search, held (WindowProgress below): counted, with the time it has taken.
        seen.counted = QTest::qWaitFor(
            [&] {
                return dialog.bar->maximum() > 0 &&
                       dialog.stage_label->text().contains(QStringLiteral("closeness")) &&
                       !dialog.time_label->text().isEmpty();
            },
            kPatienceMs);
        seen.stage = dialog.stage_label->text();
        seen.count = dialog.count_label->text();
        seen.time = dialog.time_label->text();
        const Clock::time_point cancelled = Clock::now();
        AnswerNextDialog<QFileDialog>([&seen, cancelled, next](QFileDialog& open) {
            seen.back_after = Clock::now() - cancelled;
            if (next) {
                // The file of the cancelled run is still marked in the list, in a dialog whose
                // folder is not yet listed again; a person's typing unmarks it, setting the
                // name box's text does not.
                if (auto* list = open.findChild<QAbstractItemView*>(QStringLiteral("listView"))) {
                    list->selectionModel()->clearSelection();
                }
                TypeFileName(open, QString::fromStdString(*next));
            } else {
                open.reject();
            }
        });
        QTest::mouseClick(dialog.cancel_button, Qt::LeftButton);
    });
}

void ExpectProgressShownAndCancelled(const CancelledRun& seen) {
    std::printf("progress dialog shown after %.0f ms; open dialog back %.0f ms after Cancel\n",
                Milliseconds(seen.shown_after), Milliseconds(seen.back_after));
    EXPECT_EQ(seen.title, QStringLiteral("Lumova"));
    EXPECT_GE(seen.shown_after, std::chrono::milliseconds(450));
    EXPECT_TRUE(seen.counted) << "the bar never counted";
    EXPECT_TRUE(seen.stage.startsWith(QStringLiteral("Analysing: "))) << seen.stage.toStdString();
    EXPECT_TRUE(seen.count.contains(QStringLiteral(" of "))) << seen.count.toStdString();
    EXPECT_TRUE(seen.time.contains(QStringLiteral("elapsed"))) << seen.time.toStdString();
    // Only a hang fails here: the stop takes a fraction of a second.
    EXPECT_GT(seen.back_after, Clock::duration::zero()) << "the open dialog did not come back";
    EXPECT_LT(seen.back_after, std::chrono::seconds(5));
}

// The runs made during a test hold in the search until the dialog is cancelled, so that they
// last longer than the dialog's delay on any machine; karate's run, after the hold was met
// once, goes through.
class WindowProgress : public ::testing::Test {
  protected:
    WindowProgress() { SetHoldForNewRuns(hold); }
    ~WindowProgress() override {
        SetHoldForNewRuns(nullptr);
        hold->Close();
    }
    TempDir dir;
    const std::string karate = testing::SourcePath("examples/karate.txt");
    const std::string slow = dir.Write("caterpillar.txt", testing::CaterpillarNetwork(500));
    const std::shared_ptr<RunHold> hold = std::make_shared<RunHold>("the closeness centrality@64");
};

TEST_F(WindowProgress, SmallNetworkShowsNoProgressDialog) {
    hold->Close();
    const ShowCounter<ProgressDialog> progress_dialogs;
    ChooseFile(karate);
    const TForm1 form;
    EXPECT_EQ(progress_dialogs.count, 0);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.report().Lines(), RunOn(karate));
}

TEST_F(WindowProgress, CancelStopsTheRunAndAsksForAnotherFile) {
    CancelledRun seen;
    ChooseFile(slow);
    const Clock::time_point started = Clock::now();
    CancelWhenShown(seen, started, karate);
    const TForm1 form;
    ExpectProgressShownAndCancelled(seen);
    EXPECT_EQ(form.report().Lines(), RunOn(karate));
    EXPECT_EQ(form.results().nodes.NodeCount(), 34);
}

TEST_F(WindowProgress, FileArgumentSkipsTheOpenDialog) {
    {
        const ShowCounter<QFileDialog> file_dialogs;
        const TForm1 form({}, {karate, {}});
        EXPECT_EQ(file_dialogs.count, 0);
        EXPECT_EQ(form.report().Lines(), RunOn(karate));
        EXPECT_EQ(form.Memo1->toPlainText(), DecodeReportLines(RunOn(karate)));
    }
    {
        // A file that cannot be read: the reference block alone, as for the headless program.
        const TForm1 form({}, {(dir.path() / "missing.txt").string(), {}});
        EXPECT_EQ(form.report().Lines(), ReferenceBlock());
    }
    // Cancelled, the run of the command line's file brings the open dialog, whose Cancel then
    // does what it always does.
    CancelledRun seen;
    const Clock::time_point started = Clock::now();
    CancelWhenShown(seen, started, std::nullopt);
    const TForm1 form({}, {slow, {}});
    ExpectProgressShownAndCancelled(seen);
    EXPECT_EQ(form.report().Lines(), NoFileReport());
    EXPECT_EQ(form.Memo1->toPlainText(), DecodeReportLines(NoFileReport()));
}

TEST(WindowArguments, FileHelpAndWrongUsage) {
    using Action = WindowArguments::Action;
    struct Case {
        std::vector<std::string> arguments;
        Action action;
        std::optional<std::string> file;
        std::string error;
    };
    const Case cases[] = {
        {{}, Action::kRun, std::nullopt, ""},
        {{"net.txt"}, Action::kRun, "net.txt", ""},
        {{"--help"}, Action::kHelp, std::nullopt, ""},
        {{"net.txt", "--help"}, Action::kHelp, std::nullopt, ""},
        {{"--", "-net.txt"}, Action::kRun, "-net.txt", ""},
        {{"--", "--help"}, Action::kRun, "--help", ""},
        {{"-"}, Action::kRun, "-", ""},
        {{"--bogus"}, Action::kUsageError, std::nullopt, "unknown option --bogus"},
        {{"-x", "net.txt"}, Action::kUsageError, std::nullopt, "unknown option -x"},
        {{"a.txt", "b.txt"}, Action::kUsageError, std::nullopt, "at most one FILE may be given"},
    };
    for (const Case& c : cases) {
        const WindowArguments parsed = ParseWindowArguments(c.arguments);
        const std::string shown = ::testing::PrintToString(c.arguments);
        EXPECT_EQ(parsed.action, c.action) << shown;
        EXPECT_EQ(parsed.file, c.file) << shown;
        EXPECT_EQ(parsed.error, c.error) << shown;
    }
}

struct ProgramResult {
    int status = -1;
    std::string out, err;
};

ProgramResult RunWindowProgram(const TempDir& dir, const std::string& arguments) {
    const std::string out = (dir.path() / "stdout").string();
    const std::string err = (dir.path() / "stderr").string();
    const std::string command = std::string(LUMOVA_WINDOW_PROGRAM) + " " + arguments + " >" + out +
                                " 2>" + err + " </dev/null";
    const int raw = std::system(command.c_str());
    ProgramResult result;
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    result.out = testing::ReadFileBytes(out);
    result.err = testing::ReadFileBytes(err);
    return result;
}

// The program's own answers, which come before any window: Qt's options are taken by Qt, and
// the rest are the program's.
TEST(WindowProgram, HelpAndWrongUsage) {
    const TempDir dir;
    const ProgramResult help = RunWindowProgram(dir, "--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind("Usage: lumova [FILE]\n", 0), 0u) << help.out;
    EXPECT_NE(help.out.find("FILE skips the open dialog"), std::string::npos);
    EXPECT_TRUE(help.err.empty()) << help.err;

    struct Case {
        const char* arguments;
        const char* message;
    };
    const Case cases[] = {
        {"-platform offscreen --bogus", "lumova: unknown option --bogus\n"},
        {"-platform offscreen a.txt b.txt", "lumova: at most one FILE may be given\n"},
    };
    for (const Case& c : cases) {
        const ProgramResult wrong = RunWindowProgram(dir, c.arguments);
        EXPECT_EQ(wrong.status, 2) << c.arguments;
        EXPECT_EQ(wrong.err.rfind(c.message, 0), 0u) << wrong.err;
        EXPECT_TRUE(wrong.out.empty()) << wrong.out;
    }
}

}  // namespace
}  // namespace lumova
