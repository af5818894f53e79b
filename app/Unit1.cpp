#include "app/Unit1.hpp"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFile>
#include <QFileDialog>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollBar>
#include <QShowEvent>
#include <QTimer>
#include <exception>
#include <memory>
#include <new>
#include <optional>
#include <utility>

#include "app/figure_window.hpp"
#include "app/output_save.hpp"
#include "app/progress_dialog.hpp"
#include "app/reading_warning_box.hpp"
#include "app/report_menu.hpp"
#include "ground/code_page_936.hpp"
#include "ground/output_file.hpp"
#include "outputs/degree_figure_data.hpp"
#include "outputs/json_summary.hpp"
#include "outputs/link_file_check_text.hpp"
#include "outputs/node_table_csv.hpp"
#include "pipeline/background_run.hpp"

namespace lumova {
namespace {

// The window's layout (docs/manual.md, "The window"), in pixels at 96 dots per inch: the client
// area and each child's rectangle in it. The anchors keep the distances of these rectangles to the
// anchored edges.
constexpr QSize kDesignClientSize(536, 428);

struct AnchoredRect {
    QRect design;
    bool left, top, right, bottom;
};

constexpr AnchoredRect kMemoPlace{QRect(0, 0, 536, 376), true, true, true, true};
constexpr AnchoredRect kSavePlace{QRect(128, 391, 75, 25), true, false, false, true};
constexpr AnchoredRect kClosePlace{QRect(337, 391, 75, 25), false, false, true, true};

// Where an anchored child stands in a client area of `size`: an edge anchored to the window
// keeps its design distance to that window edge; a child anchored to both opposite edges
// stretches, one anchored to the far edge only moves with it.
QRect PlaceAnchored(const AnchoredRect& place, QSize size) {
    const QRect& d = place.design;
    const int right_gap = kDesignClientSize.width() - (d.x() + d.width());
    const int bottom_gap = kDesignClientSize.height() - (d.y() + d.height());
    int x = d.x();
    int width = d.width();
    if (place.right && place.left) {
        width = std::max(0, size.width() - right_gap - x);
    } else if (place.right) {
        x = size.width() - right_gap - width;
    }
    int y = d.y();
    int height = d.height();
    if (place.bottom && place.top) {
        height = std::max(0, size.height() - bottom_gap - y);
    } else if (place.bottom) {
        y = size.height() - bottom_gap - height;
    }
    return QRect(x, y, width, height);
}

// The window's fonts (docs/manual.md, "The window"), with the nearest families a machine is
// likely to have after them: the metric-compatible Liberation fonts, then DejaVu, then whatever the
// style hint finds.
QFont WindowFont(const QStringList& families, QFont::StyleHint hint, int pixel_size) {
    QFont font;
    font.setFamilies(families);
    font.setStyleHint(hint);
    font.setPixelSize(pixel_size);
    return font;
}

QFileDialog* MakeFileDialog(QWidget* parent, const char* title, QFileDialog::FileMode mode) {
    auto* dialog = new QFileDialog(parent, QString::fromLatin1(title));
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setNameFilter(QStringLiteral("Text Files (*.txt)"));
    dialog->setFileMode(mode);
    dialog->setSizeGripEnabled(true);
    return dialog;
}

// The text box's form of a line's UTF-8 text: a NUL shown as its symbol, so that what follows
// it stays visible.
QString TextBoxText(const std::string& utf8) {
    QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    text.replace(QChar(u'\0'), QChar(0x2400));
    return text;
}

// Items of the context menu.
QAction* MakeAction(QWidget* parent, const char* name, const char* text) {
    auto* action = new QAction(QString::fromLatin1(text), parent);
    action->setObjectName(QString::fromLatin1(name));
    action->setEnabled(false);
    return action;
}

}  // namespace

QString DecodeReportLine(std::string_view line) { return TextBoxText(Cp936ToUtf8(line)); }

QString DecodeReportLines(const std::vector<std::string>& lines) {
    QString text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) text += u'\n';
        text += DecodeReportLine(lines[i]);
    }
    return text;
}

QString DecodeReportLines(const std::vector<std::string>& lines,
                          const std::vector<std::vector<NamePlace>>& utf8_names) {
    QString text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) text += u'\n';
        // A line without names is read whole, as the window always reads it: reading its parts
        // one by one could part a code-page-936 pair.
        text += i < utf8_names.size() && !utf8_names[i].empty()
                    ? TextBoxText(LineWithUtf8Names(lines[i], utf8_names[i]))
                    : DecodeReportLine(lines[i]);
    }
    return text;
}

TForm1::TForm1(const AnalysisOptions& options, WindowStart start)
    : options_(options), start_(std::move(start)) {
    setWindowTitle(QStringLiteral("Lumova 1.0"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setFont(WindowFont({"MS Sans Serif", "Liberation Sans", "DejaVu Sans"}, QFont::SansSerif, 11));
    QPalette face = palette();
    face.setColor(QPalette::Window, face.color(QPalette::Button));
    setPalette(face);
    setAutoFillBackground(true);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setFont(
        WindowFont({"Times New Roman", "Liberation Serif", "DejaVu Serif"}, QFont::Serif, 14));
    Memo1->setReadOnly(true);
    Memo1->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    Memo1->setTabChangesFocus(true);
    Memo1->setUndoRedoEnabled(false);

    Button1 = new QPushButton(QStringLiteral("Save"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2 = new QPushButton(QStringLiteral("Close"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    for (QPushButton* button : {Button1, Button2}) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    connect(Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TForm1::Button2Click);
    setTabOrder(Memo1, Button1);
    setTabOrder(Button1, Button2);

    OpenDialog1 =
        MakeFileDialog(this, "Open network data (Three columns)", QFileDialog::ExistingFile);
    OpenDialog1->setAcceptMode(QFileDialog::AcceptOpen);
    OpenDialog1->setObjectName(QStringLiteral("OpenDialog1"));
    // The save dialog lets a name that does not exist yet through ("report1" must give
    // report1.txt), and asks nothing before an existing one: the report never goes to the name
    // chosen but to that name with ".txt" appended. Qt's dialog does not check that the folder
    // exists; a name in a missing folder ends in the "Cannot create file" box.
    SaveDialog1 = MakeFileDialog(this, "Save network topology results", QFileDialog::AnyFile);
    SaveDialog1->setAcceptMode(QFileDialog::AcceptSave);
    SaveDialog1->setOption(QFileDialog::DontConfirmOverwrite);
    SaveDialog1->setObjectName(QStringLiteral("SaveDialog1"));

    // The text box's context menu: its own items, then the views of the run.
    SaveNodeTableAction = MakeAction(this, "SaveNodeTableAction", "Save node table...");
    SaveSummaryAction = MakeAction(this, "SaveSummaryAction", "Save summary...");
    DegreeFigureAction = MakeAction(this, "DegreeFigureAction", "&Degree distribution...");
    NamesAsUtf8Action = MakeAction(this, "NamesAsUtf8Action", "Show names as UTF-8");
    NamesAsCp936Action = MakeAction(this, "NamesAsCp936Action", "Show names as code page 936");
    auto* readings = new QActionGroup(this);
    for (QAction* reading : {NamesAsUtf8Action, NamesAsCp936Action}) {
        reading->setCheckable(true);
        readings->addAction(reading);
    }
    NamesAsCp936Action->setChecked(true);
    connect(SaveNodeTableAction, &QAction::triggered, this, &TForm1::SaveNodeTableClick);
    connect(SaveSummaryAction, &QAction::triggered, this, &TForm1::SaveSummaryClick);
    connect(DegreeFigureAction, &QAction::triggered, this, &TForm1::DegreeFigureClick);
    connect(NamesAsUtf8Action, &QAction::triggered, this, [this] { ShowNamesAs(true); });
    connect(NamesAsCp936Action, &QAction::triggered, this, [this] { ShowNamesAs(false); });
    Memo1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Memo1, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        const std::unique_ptr<QMenu> menu(CreateMemo1Menu());
        menu->exec(Memo1->viewport()->mapToGlobal(at));
    });

    resize(kDesignClientSize);
    // Centred already while hidden, so that the open dialog of FormCreate, which centres on
    // this window, comes up in the middle of the screen too; centred again when shown, once
    // the frame is known.
    CentreOnScreen();
    ShowReport();  // the reference block, until the run has appended its lines
    FormCreate();
}

TForm1::~TForm1() = default;

void TForm1::FormCreate() {
    hide();
    // The summary says the input's size and SHA-256; they cost one pass over its bytes.
    AnalysisOptions options = options_;
    options.describe_input = true;
    // One handler around the dialog and the run: whatever fails here ends the run silently and
    // the window shows the report as far as it got. RunAnalysis catches its own failures; this
    // is for the dialog's (memory, mostly).
    try {
        std::optional<std::string> file_name = std::exchange(start_.file, std::nullopt);
        bool ask = !file_name.has_value();
        for (;;) {
            if (ask) {
                // Back after a cancelled run: in the same folder, with nothing chosen yet.
                if (file_name) OpenDialog1->selectFile(QString());
                file_name.reset();
                if (OpenDialog1->exec() == QDialog::Accepted &&
                    !OpenDialog1->selectedFiles().isEmpty()) {
                    file_name =
                        QFile::encodeName(OpenDialog1->selectedFiles().constFirst()).toStdString();
                }
            }
            ask = true;
            // The run computes on its own thread, while this one keeps the event loop going.
            BackgroundRun run(file_name, options);
            const bool cancelled = WaitForRun(this, run);
            std::exception_ptr escaped;
            try {
                run.Wait();
            } catch (...) {
                escaped = std::current_exception();
            }
            // A cancelled run is dropped, even one that ended before it saw the request: the
            // user asked for another file.
            if (cancelled) continue;
            report_ = std::move(run.report());
            results_ = std::move(run.results());
            outcome_ = run.outcome();
            network_read_ = file_name.has_value() && !outcome_.file_unreadable && !escaped;
            break;
        }
    } catch (const std::exception&) {
    }
    names_as_utf8_ = NamesReadAsUtf8(results_.nodes);
    UpdateMenuActions(false);
    ShowReport();
}

void TForm1::Button1Click() {
    try {
        if (SaveDialog1->exec() == QDialog::Accepted && !SaveDialog1->selectedFiles().isEmpty()) {
            const QString name = SaveDialog1->selectedFiles().constFirst() + QStringLiteral(".txt");
            // Written whole or not at all: a failed save leaves a file of that name as it was.
            const OutputFileResult written =
                WriteOutputFile(QFile::encodeName(name).toStdString(), ReportFileBytes(report_));
            switch (written.error) {
                case OutputFileError::kNone:
                    break;
                case OutputFileError::kCannotCreate:
                    ShowErrorBox(
                        this, QStringLiteral("Cannot create file ") + name + QStringLiteral("."));
                    return;
                case OutputFileError::kCannotWrite:
                    ShowErrorBox(this, QStringLiteral("Stream write error."));
                    return;
            }
        }
    } catch (const std::bad_alloc&) {
        // A failure that escapes the command (memory for the file's bytes, mostly) gets the
        // error box too, and the window stays as after a failed write.
        ShowErrorBox(this, QStringLiteral("Out of memory."));
        return;
    } catch (const std::exception& failure) {
        ShowErrorBox(this, QString::fromLocal8Bit(failure.what()));
        return;
    }
    RequestProgramEnd();
}

void TForm1::Button2Click() { RequestProgramEnd(); }

void TForm1::SaveNodeTableClick() {
    if (!SaveNodeTableAction->isEnabled()) return;
    SaveOutput(this,
               {QStringLiteral("Save node table"), QStringLiteral("CSV files (*.csv)"),
                QStringLiteral("csv")},
               [this] { return NodeTableCsv(results_); });
}

void TForm1::SaveSummaryClick() {
    if (!SaveSummaryAction->isEnabled()) return;
    SaveOutput(this,
               {QStringLiteral("Save summary"), QStringLiteral("JSON files (*.json)"),
                QStringLiteral("json")},
               [this] { return JsonSummary(results_, outcome_, "lumova", LUMOVA_VERSION); });
}

void TForm1::DegreeFigureClick() {
    UpdateMenuActions(true);
    if (!DegreeFigureAction->isEnabled()) return;
    std::optional<DegreeFigureData> data = CollectDegreeFigureData(results_);
    if (data) FigureWindow::Open(this, std::move(*data), figure_module_->draw);
}

QMenu* TForm1::CreateMemo1Menu() {
    UpdateMenuActions(true);
    return CreateReportMenu(Memo1, {SaveNodeTableAction, SaveSummaryAction, DegreeFigureAction,
                                    NamesAsUtf8Action, NamesAsCp936Action});
}

void TForm1::UpdateMenuActions(bool load_figure_module) {
    SaveNodeTableAction->setEnabled(network_read_);
    SaveSummaryAction->setEnabled(network_read_);
    // The classes exist from the degree-classes stage on; the module is loaded only once a
    // figure could be drawn, so that a window that never shows one loads no cairo.
    const bool have_classes = network_read_ && results_.degree_classes.has_value();
    if (have_classes && load_figure_module && !figure_module_) {
        figure_module_ =
            LoadDegreeFigureModule(start_.figure_module.empty() ? DegreeFigureModuleBesideProgram()
                                                                : start_.figure_module);
    }
    DegreeFigureAction->setEnabled(have_classes && figure_module_ &&
                                   figure_module_->draw != nullptr &&
                                   CollectDegreeFigureData(results_).has_value());
    const bool two_readings = NamesReadAsUtf8(results_.nodes);
    NamesAsUtf8Action->setEnabled(two_readings);
    NamesAsCp936Action->setEnabled(two_readings);
    (names_as_utf8_ ? NamesAsUtf8Action : NamesAsCp936Action)->setChecked(true);
}

void TForm1::closeEvent(QCloseEvent* event) {
    event->accept();
    RequestProgramEnd();
}

void TForm1::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Memo1->setGeometry(PlaceAnchored(kMemoPlace, event->size()));
    Button1->setGeometry(PlaceAnchored(kSavePlace, event->size()));
    Button2->setGeometry(PlaceAnchored(kClosePlace, event->size()));
}

void TForm1::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!shown_) {
        CentreOnScreen();
        // Once the report is there to see, beside it: a word on a file the rules probably do
        // not read as it means.
        QTimer::singleShot(0, this, [this] { ShowReadingWarningOnce(); });
    }
    shown_ = true;
}

void TForm1::ShowReadingWarningOnce() {
    if (!network_read_ || !results_.input_check) return;
    const std::string warning = LinkFileWarning(*results_.input_check, results_.file_name);
    // The file's name is bytes: UTF-8 when it reads as such, code page 936 otherwise.
    const std::string text = IsValidUtf8(warning) ? warning : Cp936ToUtf8(warning);
    reading_warning_ = ShowReadingWarning(
        this, QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

void TForm1::CentreOnScreen() {
    if (const QScreen* where = screen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(where->availableGeometry().center());
        move(frame.topLeft());
    }
}

// The names' reading: as code page 936, like every other byte of the report, unless every name
// is UTF-8 (and one is not ASCII). The report's own texts are code page 936 whatever the names
// are, so a line that shows both is read in parts: the lines that name nodes are rebuilt from
// the run's rankings and names (ReportNamePlaces), which says byte for byte where each name
// stands, and only those bytes are read as UTF-8. A line that cannot be rebuilt so is read
// whole as code page 936: a label is never read in the names' code.
void TForm1::ShowReport() {
    const std::vector<std::string>& lines = report_.Lines();
    Memo1->setPlainText(names_as_utf8_ ? DecodeReportLines(lines, ReportNamePlaces(lines, results_))
                                       : DecodeReportLines(lines));
}

void TForm1::ShowNamesAs(bool utf8) {
    if (utf8 == names_as_utf8_) return;
    names_as_utf8_ = utf8;
    const int across = Memo1->horizontalScrollBar()->value();
    const int down = Memo1->verticalScrollBar()->value();
    ShowReport();
    Memo1->horizontalScrollBar()->setValue(across);
    Memo1->verticalScrollBar()->setValue(down);
}

void TForm1::RequestProgramEnd() {
    emit ProgramEndRequested();
    QCoreApplication::quit();
}

}  // namespace lumova
