// The report text box's context menu: the views of the run it saves (the node table and the
// summary, byte for byte what lumova-report writes for the same file), the degree figure's
// window and its three files, the items that have nothing to show, and the names' two readings.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/Unit1.hpp"
#include "app/figure_window.hpp"
#include "tests/app/window_test_support.hpp"
#include "tests/support/test_support.hpp"

namespace lumova {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

// A window on `path` (none: the open dialog cancelled), made as the program makes it and
// shown; counts the requests to end the program.
struct ShownWindow {
    explicit ShownWindow(const std::optional<std::string>& path, WindowStart start = {}) {
        if (start.figure_module.empty()) start.figure_module = LUMOVA_FIGURE_MODULE;
        ChooseFile(path);
        form = std::make_unique<TForm1>(AnalysisOptions{}, start);
        QObject::connect(form.get(), &TForm1::ProgramEndRequested, [this] { ++end_requests; });
        form->show();
    }
    std::unique_ptr<TForm1> form;
    int end_requests = 0;
};

// Triggers `action` (or clicks `button`) and answers the save dialog it opens with `name`.
void SaveAs(const std::function<void()>& trigger, const fs::path& name) {
    AnswerNextDialog<QFileDialog>([name](QFileDialog& dialog) {
        TypeFileName(dialog, QString::fromStdString(name.string()));
    });
    trigger();
}

// lumova-report's output for `arguments` (its standard output goes nowhere).
std::string ReportProgramOutput(const TempDir& dir, const std::string& arguments,
                                const fs::path& output) {
    const std::string command =
        std::string(LUMOVA_REPORT_PROGRAM) + " " + arguments + " -o /dev/null 2>/dev/null";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    (void)dir;
    return testing::ReadFileBytes(output.string());
}

// The menu's items as shown: their text without the mnemonic and shortcut, "-" for a separator.
std::vector<std::string> MenuItems(QMenu& menu) {
    std::vector<std::string> items;
    for (const QAction* action : menu.actions()) {
        QString text = action->isSeparator() ? QStringLiteral("-") : action->text();
        text = text.section(u'\t', 0, 0).remove(u'&');
        items.push_back(text.toStdString());
    }
    return items;
}

TEST(WindowMenu, StandardItemsThenTheViewsAndTheReadings) {
    ShownWindow window(testing::SourcePath("examples/karate.txt"));
    const std::unique_ptr<QMenu> menu(window.form->CreateMemo1Menu());
    const std::vector<std::string> items = MenuItems(*menu);
    for (const char* editing : {"Undo", "Redo", "Cut", "Paste", "Delete"}) {
        EXPECT_EQ(std::find(items.begin(), items.end(), editing), items.end()) << editing;
    }
    const std::vector<std::string> ours = {"Copy",
                                           "-",
                                           "Select All",
                                           "-",
                                           "Save node table...",
                                           "Save summary...",
                                           "Degree distribution...",
                                           "-",
                                           "Show names as UTF-8",
                                           "Show names as code page 936"};
    EXPECT_EQ(items, ours);
}

// Each item is enabled only when the run has its values: a file read, the degree classes
// reached, the figure module found, names that read two ways.
TEST(WindowMenu, ItemsWithoutValuesAreDisabled) {
    const TempDir dir;
    struct Case {
        const char* what;
        std::optional<std::string> path;
        std::string module;
        bool views, figure;
    };
    const bool built = LUMOVA_FIGURE_BUILT != 0;
    const Case cases[] = {
        {"a whole run", testing::SourcePath("examples/karate.txt"), "", true, built},
        {"no file chosen", std::nullopt, "", false, false},
        {"a run that ended before the degree classes", dir.Write("empty.txt", ""), "", true, false},
        {"no figure module", testing::SourcePath("examples/karate.txt"),
         (dir.path() / "missing" / "lumova-figure.so").string(), true, false},
    };
    for (const Case& c : cases) {
        ShownWindow window(c.path, {std::nullopt, c.module});
        const std::unique_ptr<QMenu> menu(window.form->CreateMemo1Menu());
        EXPECT_EQ(window.form->SaveNodeTableAction->isEnabled(), c.views) << c.what;
        EXPECT_EQ(window.form->SaveSummaryAction->isEnabled(), c.views) << c.what;
        EXPECT_EQ(window.form->DegreeFigureAction->isEnabled(), c.figure) << c.what;
        // Names of ASCII alone read the same either way.
        EXPECT_FALSE(window.form->NamesAsUtf8Action->isEnabled()) << c.what;
        EXPECT_TRUE(window.form->NamesAsCp936Action->isChecked()) << c.what;
    }
}

class WindowViews : public ::testing::Test {
  protected:
    TempDir dir;
    std::string network =
        dir.Write("karate.txt", testing::ReadFileBytes(testing::SourcePath("examples/karate.txt")));
};

TEST_F(WindowViews, SavesAreTheViewsOfTheRunAndKeepTheWindow) {
    ShownWindow window(network);
    const std::string file = window.form->results().file_name;
    SaveAs([&] { window.form->SaveNodeTableAction->trigger(); }, dir.path() / "nodes");
    SaveAs([&] { window.form->SaveSummaryAction->trigger(); }, dir.path() / "summary");
    EXPECT_EQ(window.end_requests, 0);
    EXPECT_TRUE(window.form->isVisible());

    // The default suffixes, and the bytes lumova-report writes for the same file; the summary
    // names its program.
    EXPECT_EQ(testing::ReadFileBytes((dir.path() / "nodes.csv").string()),
              ReportProgramOutput(dir, file + " --nodes " + (dir.path() / "r.csv").string(),
                                  dir.path() / "r.csv"));
    std::string expected_summary = ReportProgramOutput(
        dir, file + " --json " + (dir.path() / "r.json").string(), dir.path() / "r.json");
    const std::string program_key = "\"program\": \"lumova-report\"";
    ASSERT_NE(expected_summary.find(program_key), std::string::npos);
    expected_summary.replace(expected_summary.find(program_key), program_key.size(),
                             "\"program\": \"lumova\"");
    EXPECT_EQ(testing::ReadFileBytes((dir.path() / "summary.json").string()), expected_summary);
}

TEST_F(WindowViews, FailedSaveShowsTheErrorBoxAndKeepsTheWindow) {
    ShownWindow window(network);
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    AnswerNextDialog<QFileDialog>([&](QFileDialog& dialog) {
        AnswerNextDialog<QMessageBox>([&](QMessageBox& box) {
            text = box.text();
            icon = box.icon();
            box.button(QMessageBox::Ok)->click();
        });
        TypeFileName(dialog, QString::fromStdString((dir.path() / "nowhere" / "t.csv").string()));
    });
    window.form->SaveNodeTableAction->trigger();
    EXPECT_TRUE(text.startsWith(QStringLiteral("Cannot create "))) << text.toStdString();
    EXPECT_EQ(icon, QMessageBox::Critical);
    EXPECT_FALSE(fs::exists(dir.path() / "nowhere"));
    EXPECT_EQ(window.end_requests, 0);
    EXPECT_TRUE(window.form->isVisible());
}

TEST_F(WindowViews, FigureWindowShowsTheFigureAndSavesItsThreeFiles) {
    if (LUMOVA_FIGURE_BUILT == 0) GTEST_SKIP() << "built without the degree figure";
    ShownWindow window(network);
    const std::unique_ptr<QMenu> menu(window.form->CreateMemo1Menu());
    ASSERT_TRUE(window.form->DegreeFigureAction->isEnabled());
    window.form->DegreeFigureAction->trigger();
    auto* figure = window.form->findChild<FigureWindow*>();
    ASSERT_NE(figure, nullptr);
    EXPECT_TRUE(figure->isVisible());
    EXPECT_FALSE(figure->picture->pixmap().isNull());

    struct Case {
        QPushButton* button;
        const char* name;
        std::string starts;
    };
    const Case cases[] = {
        {figure->save_svg, "figure.svg", "<?xml"},
        {figure->save_pdf, "figure.pdf", "%PDF-"},
        {figure->save_png, "figure.png", "\x89PNG\r\n\x1A\n"},
    };
    for (const Case& c : cases) {
        // Named without the extension: the dialog adds it.
        const fs::path chosen = (dir.path() / c.name).replace_extension();
        SaveAs([&] { QTest::mouseClick(c.button, Qt::LeftButton); }, chosen);
        const std::string bytes = testing::ReadFileBytes((dir.path() / c.name).string());
        EXPECT_EQ(bytes.substr(0, c.starts.size()), c.starts) << c.name;
    }
    EXPECT_NE(testing::ReadFileBytes((dir.path() / "figure.svg").string()).find("<svg"),
              std::string::npos);
    EXPECT_EQ(window.end_requests, 0);
    QTest::mouseClick(figure->close_button, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(window.form->findChild<FigureWindow*>(), nullptr);
}

// The karate network with every name spelled in UTF-8: "节点" before its number, and node 11
// as "λ and α     ≥", which holds a sentence's word and the row's gap.
std::string Utf8Karate() {
    std::istringstream file(testing::ReadFileBytes(testing::SourcePath("examples/karate.txt")));
    const auto rename = [](const std::string& name) {
        return name == "11" ? std::string("\xCE\xBB and \xCE\xB1     \xE2\x89\xA5")
                            : "\xE8\x8A\x82\xE7\x82\xB9" + name;
    };
    std::string bytes;
    for (std::string line; std::getline(file, line);) {
        const std::size_t first = line.find(',');
        const std::size_t second = line.find(',', first + 1);
        bytes += rename(line.substr(0, first)) + "," +
                 rename(line.substr(first + 1, second - first - 1)) + line.substr(second) + "\n";
    }
    return bytes;
}

TEST_F(WindowViews, Utf8NamesShowAsUtf8AndTheLabelsStay) {
    const std::string utf8 = dir.Write("utf8.txt", Utf8Karate());
    ShownWindow window(utf8);
    TForm1& form = *window.form;
    const std::vector<std::string> lines = RunOn(utf8);
    ASSERT_EQ(form.report().Lines(), lines);
    EXPECT_TRUE(form.NamesShownAsUtf8());
    const QString as_utf8 = form.Memo1->toPlainText();
    for (const char* shown : {
             "\nPoisson distribution λ:=",
             "\nExponential distribution λ(Exponential distri.: F(x)=1-e^(-λx), x≥0; x: node "
             "degree):=",
             "\nPower law α:=",
             "\n1     节点33     17\n",
             "     λ and α     ≥     ",
             "\nIn terms of degree centrality, 节点33 and 节点0, etc., are the most crucial nodes "
             "in the network.\n",
         }) {
        EXPECT_TRUE(as_utf8.contains(QString::fromUtf8(shown))) << shown;
    }
    EXPECT_FALSE(as_utf8.contains(QChar(0xFFFD)));

    // The menu offers the other reading, which is the window's reading of every other file.
    const std::unique_ptr<QMenu> menu(form.CreateMemo1Menu());
    EXPECT_TRUE(form.NamesAsUtf8Action->isEnabled());
    EXPECT_TRUE(form.NamesAsUtf8Action->isChecked());
    form.NamesAsCp936Action->trigger();
    EXPECT_FALSE(form.NamesShownAsUtf8());
    EXPECT_EQ(form.Memo1->toPlainText(), DecodeReportLines(lines));
    form.NamesAsUtf8Action->trigger();
    EXPECT_EQ(form.Memo1->toPlainText(), as_utf8);

    // Save keeps the report's bytes, whichever reading is shown.
    SaveAs([&] { QTest::mouseClick(form.Button1, Qt::LeftButton); }, dir.path() / "saved");
    EXPECT_EQ(testing::ReadFileBytes((dir.path() / "saved.txt").string()), FileBytesOf(lines));
    EXPECT_EQ(window.end_requests, 1);
}

TEST_F(WindowViews, NamesInCodePage936ShowAsToday) {
    // 你 in code page 936, which is no UTF-8.
    const std::string gbk = dir.Write("gbk.txt", "\xC4\xE3,b,x\nb,c,x\nc,\xC4\xE3,x\nc,d,x\n");
    ShownWindow window(gbk);
    const std::unique_ptr<QMenu> menu(window.form->CreateMemo1Menu());
    EXPECT_FALSE(window.form->NamesShownAsUtf8());
    EXPECT_FALSE(window.form->NamesAsUtf8Action->isEnabled());
    EXPECT_EQ(window.form->Memo1->toPlainText(), DecodeReportLines(RunOn(gbk)));
    EXPECT_TRUE(window.form->Memo1->toPlainText().contains(QString::fromUtf8("     你     ")));
}

}  // namespace
}  // namespace lumova
