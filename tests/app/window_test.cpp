// The window through its real dialogs, buttons and file writes, on Qt's offscreen platform.
// A modal dialog is answered from a timer that finds it once it is up, fills it and closes it,
// so the answer runs inside the dialog's own event loop, as a person's would.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/Unit1.hpp"
#include "ground/number_format.hpp"
#include "ground/start_up.hpp"
#include "tests/app/window_test_support.hpp"
#include "tests/support/test_support.hpp"

// Failure messages show texts as text.
void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace lumova {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

TEST(WindowDecoding, CodePage936AndUnreadableBytes) {
    struct Case {
        const char* name;
        std::string bytes;
        QString shown;
    };
    const Case cases[] = {
        {"plain ASCII", "Total number of nodes=34", QStringLiteral("Total number of nodes=34")},
        {"the three labels' pairs", "\xA6\xCB \xA6\xC1 \xA1\xDD", QString::fromUtf8("λ α ≥")},
        {"a two-byte name", "\xC4\xE3\xBA\xC3,x", QString::fromUtf8("你好,x")},
        {"the single-byte euro", "\x80", QString::fromUtf8("€")},
        {"a byte that is no lead",
         "a\xFF"
         "b",
         QString::fromUtf8("a\uFFFDb")},
        {"a lead before an ASCII byte", "a\x81 b", QString::fromUtf8("a\uFFFD b")},
        {"a lead at the end", "ab\x81", QString::fromUtf8("ab\uFFFD")},
        {"a NUL keeps what follows", std::string("a\0b", 3), QString::fromUtf8("a\u2400b")},
        {"empty", "", QString()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DecodeReportLine(c.bytes), c.shown) << c.name;
    }
    EXPECT_EQ(DecodeReportLines({"a", "", "\xA6\xCB"}), QString::fromUtf8("a\n\nλ"));
}

TEST(WindowStartUp, ChosenFileIsRunWhileTheWindowIsHidden) {
    const std::string network = testing::SourcePath("examples/karate.txt");
    bool anything_shown = true;
    QString title;
    AnswerNextDialog<QFileDialog>([&](QFileDialog& dialog) {
        title = dialog.windowTitle();
        anything_shown = false;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (widget != &dialog && widget->isVisible()) anything_shown = true;
        }
        TypeFileName(dialog, QString::fromStdString(network));
    });
    auto form = std::make_unique<TForm1>();
    EXPECT_EQ(title, QStringLiteral("Open network data (Three columns)"));
    EXPECT_FALSE(anything_shown) << "a window was visible beside the open dialog";
    EXPECT_FALSE(form->isVisible());

    const std::vector<std::string> expected = RunOn(network);
    EXPECT_EQ(form->report().Lines(), expected);
    EXPECT_EQ(form->Memo1->toPlainText(), DecodeReportLines(expected));
    EXPECT_TRUE(
        form->Memo1->toPlainText().contains(QStringLiteral("\nTotal number of nodes=34\n")));

    form->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    EXPECT_EQ(form->Memo1->horizontalScrollBar()->value(), 0);
    EXPECT_EQ(form->Memo1->verticalScrollBar()->value(), 0);
}

TEST(WindowStartUp, CancelShowsTheReferenceBlockAndTheEmptyRun) {
    Window window(std::nullopt);
    EXPECT_FALSE(window.visible_after_creation);
    std::vector<std::string> expected = ReferenceBlock();
    for (const char* line : {"", "I. Global properties of network", "", "Total number of nodes=1",
                             "Total number of links=0", "", "Clustering coefficient of network: 0",
                             "Mean link density of network: 0"}) {
        expected.emplace_back(line);
    }
    EXPECT_EQ(window.form->report().Lines(), expected);
    const QStringList shown = window.form->Memo1->toPlainText().split(u'\n');
    ASSERT_EQ(shown.size(), 17);
    EXPECT_EQ(shown[0], QStringLiteral("References:"));
    EXPECT_EQ(shown[6], QStringLiteral("3. Node centrality calculation "));
    EXPECT_EQ(shown[9], QString());
    EXPECT_EQ(shown[16], QStringLiteral("Mean link density of network: 0"));
}

TEST(WindowStartUp, NamesShowDecodedAndAreSavedAsTheirBytes) {
    TempDir dir;
    // A name in code page 936 and one with a byte that does not decode.
    const std::string network = dir.Write("names.txt", "\xC4\xE3,b\xFF,x\n\xC4\xE3,c,x\n");
    Window window(network);
    const QString text = window.form->Memo1->toPlainText();
    EXPECT_TRUE(text.contains(QStringLiteral("Total number of nodes=3")));
    EXPECT_EQ(text, DecodeReportLines(RunOn(network)));

    AnswerNextDialog<QFileDialog>([&](QFileDialog& dialog) {
        TypeFileName(dialog, QString::fromStdString((dir.path() / "saved").string()));
    });
    QTest::mouseClick(window.form->Button1, Qt::LeftButton);
    EXPECT_EQ(testing::ReadFileBytes((dir.path() / "saved.txt").string()),
              FileBytesOf(RunOn(network)));
}

TEST(WindowLayout, SettingsOfTheWindowAndItsParts) {
    Window window(std::nullopt);
    TForm1& form = *window.form;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Lumova 1.0"));
    EXPECT_EQ(form.size(), QSize(536, 428));
    EXPECT_EQ(form.frameGeometry().center(), form.screen()->availableGeometry().center());
    EXPECT_TRUE(form.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(form.minimumSize(), QSize(0, 0));
    EXPECT_EQ(form.maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));

    EXPECT_EQ(form.Memo1->geometry(), QRect(0, 0, 536, 376));
    EXPECT_TRUE(form.Memo1->isReadOnly());
    EXPECT_EQ(form.Memo1->lineWrapMode(), QPlainTextEdit::NoWrap);
    EXPECT_EQ(form.Memo1->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(form.Memo1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(form.Memo1->font().pixelSize(), 14);
    EXPECT_EQ(QFontInfo(form.Memo1->font()).styleHint(), QFont::Serif);

    EXPECT_EQ(form.Button1->text(), QStringLiteral("Save"));
    EXPECT_EQ(form.Button1->geometry(), QRect(128, 391, 75, 25));
    EXPECT_EQ(form.Button2->text(), QStringLiteral("Close"));
    EXPECT_EQ(form.Button2->geometry(), QRect(337, 391, 75, 25));
    for (QPushButton* button : {form.Button1, form.Button2}) {
        EXPECT_EQ(button->font().pixelSize(), 11);
        EXPECT_EQ(QFontInfo(button->font()).styleHint(), QFont::SansSerif);
        EXPECT_FALSE(button->isDefault());
        EXPECT_FALSE(button->autoDefault());
    }
    // The window's fonts (docs/manual.md, "The window"), or the nearest this machine has.
    EXPECT_TRUE(QStringList({"Times New Roman", "Liberation Serif", "DejaVu Serif"})
                    .contains(QFontInfo(form.Memo1->font()).family()))
        << QFontInfo(form.Memo1->font()).family().toStdString();
    EXPECT_TRUE(QStringList({"MS Sans Serif", "Liberation Sans", "DejaVu Sans"})
                    .contains(QFontInfo(form.Button1->font()).family()))
        << QFontInfo(form.Button1->font()).family().toStdString();

    // Tab order: the text box, Save, Close, and round again (the widgets that Tab stops at,
    // in the window's focus chain).
    std::vector<QWidget*> tab_stops;
    for (QWidget* w = form.Memo1->nextInFocusChain(); tab_stops.size() < 3;
         w = w->nextInFocusChain()) {
        if (w->focusPolicy() & Qt::TabFocus && w->isVisibleTo(&form)) tab_stops.push_back(w);
    }
    EXPECT_EQ(tab_stops, (std::vector<QWidget*>{form.Button1, form.Button2, form.Memo1}));

    struct DialogCase {
        QFileDialog* dialog;
        QString title;
        QFileDialog::AcceptMode accept_mode;
        QFileDialog::FileMode file_mode;
        bool confirms_overwrite;
    };
    const DialogCase dialogs[] = {
        {form.OpenDialog1, QStringLiteral("Open network data (Three columns)"),
         QFileDialog::AcceptOpen, QFileDialog::ExistingFile, true},
        {form.SaveDialog1, QStringLiteral("Save network topology results"), QFileDialog::AcceptSave,
         QFileDialog::AnyFile, false},
    };
    for (const DialogCase& c : dialogs) {
        EXPECT_EQ(c.dialog->windowTitle(), c.title);
        EXPECT_EQ(c.dialog->nameFilters(), QStringList{QStringLiteral("Text Files (*.txt)")});
        EXPECT_EQ(c.dialog->acceptMode(), c.accept_mode);
        EXPECT_EQ(c.dialog->fileMode(), c.file_mode);
        EXPECT_TRUE(c.dialog->testOption(QFileDialog::DontUseNativeDialog));
        EXPECT_EQ(c.dialog->testOption(QFileDialog::DontConfirmOverwrite), !c.confirms_overwrite);
        EXPECT_TRUE(c.dialog->isSizeGripEnabled());
        EXPECT_TRUE(c.dialog->defaultSuffix().isEmpty());
    }
}

TEST(WindowLayout, ResizingKeepsTheAnchors) {
    Window window(std::nullopt);
    TForm1& form = *window.form;
    struct Case {
        QSize size;
        QRect memo, save, close;
    };
    const Case cases[] = {
        {{800, 600}, {0, 0, 800, 548}, {128, 563, 75, 25}, {601, 563, 75, 25}},
        {{536, 428}, {0, 0, 536, 376}, {128, 391, 75, 25}, {337, 391, 75, 25}},
        {{400, 300}, {0, 0, 400, 248}, {128, 263, 75, 25}, {201, 263, 75, 25}},
        {{700, 428}, {0, 0, 700, 376}, {128, 391, 75, 25}, {501, 391, 75, 25}},
    };
    for (const Case& c : cases) {
        form.resize(c.size);
        QApplication::processEvents();
        EXPECT_EQ(form.size(), c.size);
        EXPECT_EQ(form.Memo1->geometry(), c.memo) << c.size.width() << "x" << c.size.height();
        EXPECT_EQ(form.Button1->geometry(), c.save) << c.size.width() << "x" << c.size.height();
        EXPECT_EQ(form.Button2->geometry(), c.close) << c.size.width() << "x" << c.size.height();
    }
}

class WindowSave : public ::testing::Test {
  protected:
    // Clicks Save and answers the save dialog with `name` (none: Cancel).
    void Save(Window& window, const std::optional<fs::path>& name) {
        AnswerNextDialog<QFileDialog>([name](QFileDialog& dialog) {
            if (name) {
                TypeFileName(dialog, QString::fromStdString(name->string()));
            } else {
                dialog.reject();
            }
        });
        QTest::mouseClick(window.form->Button1, Qt::LeftButton);
    }

    TempDir dir;
    const std::string network = testing::SourcePath("examples/karate.txt");
};

TEST_F(WindowSave, ExistingTextFileGetsTheReportBesideIt) {
    const std::string untouched = "keep me\n";
    dir.Write("out.txt", untouched);
    // A longer file of the target name: it must be emptied, not overwritten in part.
    dir.Write("out.txt.txt", std::string(100000, 'x'));
    Window window(network);
    Save(window, dir.path() / "out.txt");

    const std::string saved = testing::ReadFileBytes((dir.path() / "out.txt.txt").string());
    EXPECT_EQ(saved, ReportFileBytes(window.form->report()));
    EXPECT_EQ(saved, FileBytesOf(RunOn(network)));
    EXPECT_EQ(saved.rfind("References:\r\n", 0), 0u) << "no byte-order mark or header";
    EXPECT_EQ(saved.substr(saved.size() - 2), "\r\n");
    EXPECT_EQ(testing::ReadFileBytes((dir.path() / "out.txt").string()), untouched);
    EXPECT_EQ(window.end_requests, 1);
}

TEST_F(WindowSave, NameWithoutExtensionGetsTxt) {
    Window window(std::nullopt);
    Save(window, dir.path() / "report1");
    EXPECT_FALSE(fs::exists(dir.path() / "report1"));
    EXPECT_EQ(testing::ReadFileBytes((dir.path() / "report1.txt").string()),
              FileBytesOf(RunOn(std::nullopt)));
    EXPECT_EQ(window.end_requests, 1);
}

TEST_F(WindowSave, CancelEndsWithoutWriting) {
    Window window(network);
    Save(window, std::nullopt);
    EXPECT_TRUE(fs::is_empty(dir.path()));
    EXPECT_EQ(window.end_requests, 1);
}

struct ErrorBox {
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    int boxes = 0;
};

void RecordNextErrorBox(ErrorBox& box) {
    AnswerNextDialog<QMessageBox>([&box](QMessageBox& shown) {
        ++box.boxes;
        box.title = shown.windowTitle();
        box.text = shown.text();
        box.icon = shown.icon();
        QAbstractButton* ok = shown.button(QMessageBox::Ok);
        ASSERT_NE(ok, nullptr);
        ok->click();
    });
}

TEST_F(WindowSave, FailuresShowTheErrorBoxAndTheWindowStays) {
    fs::create_directory(dir.path() / "folder.txt");
    fs::create_symlink(dir.path() / "missing" / "file", dir.path() / "dangling.txt");
    fs::create_symlink("/dev/full", dir.path() / "full.txt");
    struct Case {
        const char* what;
        fs::path chosen;
        QString text;
    };
    const auto full_name = [&](const char* name) {
        return QString::fromStdString((dir.path() / name).string());
    };
    const Case cases[] = {
        {"a folder of that name", dir.path() / "folder",
         "Cannot create file " + full_name("folder.txt") + "."},
        {"a folder that does not exist", dir.path() / "nowhere" / "report",
         "Cannot create file " + full_name("nowhere/report.txt") + "."},
        {"a link into a missing folder", dir.path() / "dangling",
         "Cannot create file " + full_name("dangling.txt") + "."},
        {"a full disk", dir.path() / "full", QStringLiteral("Stream write error.")},
    };
    Window window(network);
    for (const Case& c : cases) {
        ErrorBox box;
        RecordNextErrorBox(box);  // waits while the save dialog is up, then answers the box
        Save(window, c.chosen);
        EXPECT_EQ(box.boxes, 1) << c.what;
        EXPECT_EQ(box.title, QStringLiteral("Lumova")) << c.what;
        EXPECT_EQ(box.text, c.text) << c.what;
        EXPECT_EQ(box.icon, QMessageBox::Critical) << c.what;
        EXPECT_EQ(window.end_requests, 0) << c.what;
        EXPECT_TRUE(window.form->isVisible()) << c.what;
    }
    // The user may still close the program.
    QTest::mouseClick(window.form->Button2, Qt::LeftButton);
    EXPECT_EQ(window.end_requests, 1);
}

// A save that fails halfway (here at a file-size limit) leaves the file of that name as it was,
// and nothing beside it.
TEST_F(WindowSave, FailedWriteKeepsTheExistingFile) {
    const std::string old_report = "the report saved before\r\n";
    const std::string kept = dir.Write("kept.txt", old_report);
    Window window(network);
    ASSERT_GT(ReportFileBytes(window.form->report()).size(), 1024u);

    rlimit previous_limit{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &previous_limit), 0);
    const rlimit small{1024, previous_limit.rlim_max};
    // Ignored, SIGXFSZ turns into a failed write() instead of ending the tests.
    const auto previous_handler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    ErrorBox box;
    RecordNextErrorBox(box);
    Save(window, dir.path() / "kept");
    ::setrlimit(RLIMIT_FSIZE, &previous_limit);
    std::signal(SIGXFSZ, previous_handler);

    EXPECT_EQ(box.boxes, 1);
    EXPECT_EQ(box.text, QStringLiteral("Stream write error."));
    EXPECT_EQ(window.end_requests, 0);
    EXPECT_EQ(testing::ReadFileBytes(kept), old_report);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir.path())) {
        names.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(names, std::vector<std::string>{"kept.txt"});
}

TEST_F(WindowSave, ReadOnlyFolderShowsTheErrorBox) {
    if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
    const fs::path folder = dir.path() / "locked";
    fs::create_directory(folder);
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    Window window(std::nullopt);
    ErrorBox box;
    RecordNextErrorBox(box);
    Save(window, folder / "report");
    EXPECT_EQ(box.text, QString::fromStdString("Cannot create file " +
                                               (folder / "report.txt").string() + "."));
    EXPECT_EQ(window.end_requests, 0);
}

TEST(WindowClose, CloseButtonAndTitleBarEndTheProgram) {
    Window by_button(std::nullopt);
    QTest::mouseClick(by_button.form->Button2, Qt::LeftButton);
    EXPECT_EQ(by_button.end_requests, 1);

    Window by_title_bar(std::nullopt);
    EXPECT_TRUE(by_title_bar.form->close());
    EXPECT_EQ(by_title_bar.end_requests, 1);
}

// Sets the process locale (LC_ALL) for its lifetime and puts back the one it found.
class ProcessLocale {
  public:
    ProcessLocale() : previous_(std::setlocale(LC_ALL, nullptr)) {}
    ProcessLocale(const ProcessLocale&) = delete;
    ProcessLocale& operator=(const ProcessLocale&) = delete;
    ~ProcessLocale() { std::setlocale(LC_ALL, previous_.c_str()); }

    // The system's de_DE.UTF-8 if it has one, else one compiled into `dir` from the locale
    // sources (Debian package locales). False when neither can be had.
    bool UseCommaLocale(const TempDir& dir) {
        if (std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr) return true;
        const std::string command = "localedef -i de_DE -f UTF-8 " +
                                    (dir.path() / "de_DE.UTF-8").string() +
                                    " >/dev/null 2>&1";  // warns with status 1, yet writes it
        (void)std::system(command.c_str());
        ::setenv("LOCPATH", dir.path().c_str(), 1);
        const bool loaded = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
        ::unsetenv("LOCPATH");
        return loaded;
    }

    bool Use(const char* name) { return std::setlocale(LC_ALL, name) != nullptr; }

  private:
    std::string previous_;
};

// QApplication sets the process locale from the environment; the report's digits must not
// follow it (the separator is read once at start-up and passed on explicitly). With a comma as
// the process locale's decimal point, the run and the window give the report of the "C"
// locale, byte for byte.
TEST(WindowStartUp, NumberDigitsIgnoreTheProcessLocale) {
    const std::string network = testing::SourcePath("examples/karate.txt");
    TempDir dir;
    ProcessLocale locale;
    ASSERT_TRUE(locale.Use("C"));
    const std::vector<std::string> expected = RunOn(network);
    // The numbers compared have a fractional part, written with the separator of start-up.
    ASSERT_NE(
        FileBytesOf(expected).find(std::string("Connectance of network: 0") + DecimalSeparator()),
        std::string::npos);

    if (!locale.UseCommaLocale(dir)) {
        GTEST_SKIP() << "localedef or the locale sources (Debian package locales) are missing";
    }
    ASSERT_STREQ(std::localeconv()->decimal_point, ",");
    EXPECT_EQ(RunOn(network), expected);
    Window window(network);
    EXPECT_EQ(window.form->report().Lines(), expected);
    EXPECT_EQ(window.form->Memo1->toPlainText(), DecodeReportLines(expected));
}

}  // namespace
}  // namespace lumova

// Qt keeps its runtime files in XDG_RUNTIME_DIR and warns when that is unset or not a private
// folder; every run of the tests gets a fresh one of its own (mode 0700), removed at the end.
class PrivateRuntimeDir {
  public:
    PrivateRuntimeDir() {
        std::string name =
            (std::filesystem::temp_directory_path() / "lumova-runtime-XXXXXX").string();
        if (::mkdtemp(name.data()) != nullptr) {
            path_ = name;
            ::setenv("XDG_RUNTIME_DIR", name.c_str(), 1);
        }
    }
    PrivateRuntimeDir(const PrivateRuntimeDir&) = delete;
    PrivateRuntimeDir& operator=(const PrivateRuntimeDir&) = delete;
    ~PrivateRuntimeDir() {
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }

  private:
    std::filesystem::path path_;
};

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    const PrivateRuntimeDir runtime_dir;  // outlives the application
    // Headless unless the caller chose a platform (QT_QPA_PLATFORM=xcb to watch the tests).
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // The offscreen platform says at every window that it cannot do what a window manager
    // does; that is no news to these tests.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& message) {
        if (!message.startsWith(QStringLiteral("This plugin does not support"))) {
            std::fprintf(stderr, "%s\n", qPrintable(message));
        }
    });
    lumova::StartUp();
    QApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
