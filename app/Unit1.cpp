#include "app/Unit1.hpp"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QShowEvent>
#include <exception>
#include <new>
#include <optional>

#include "ground/code_page_936.hpp"
#include "ground/output_file.hpp"

namespace lumova {
namespace {

// The window as designed, in pixels at 96 dots per inch: the client area and each child's
// rectangle in it. The anchors keep the distances of these rectangles to the anchored edges.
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

// The fonts of the design, with the nearest families this machine is likely to have after
// them: the metric-compatible Liberation fonts, then DejaVu, then whatever the style hint finds.
QFont DesignFont(const QStringList& families, QFont::StyleHint hint, int pixel_size) {
    QFont font;
    font.setFamilies(families);
    font.setStyleHint(hint);
    font.setPixelSize(pixel_size);
    return font;
}

// The standard error box: error icon, OK, the program's name as its title.
void ShowErrorBox(QWidget* parent, const QString& text) {
    QMessageBox::critical(parent, QString::fromLatin1(kProgramName), text);
}

QFileDialog* MakeFileDialog(QWidget* parent, const char* title, QFileDialog::FileMode mode) {
    auto* dialog = new QFileDialog(parent, QString::fromLatin1(title));
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setNameFilter(QStringLiteral("Text Files (*.txt)"));
    dialog->setFileMode(mode);
    dialog->setSizeGripEnabled(true);
    return dialog;
}

}  // namespace

QString DecodeReportLine(std::string_view line) {
    const std::string utf8 = Cp936ToUtf8(line);
    QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    // A NUL shown as its symbol, so that what follows it stays visible in the text box.
    text.replace(QChar(u'\0'), QChar(0x2400));
    return text;
}

QString DecodeReportLines(const std::vector<std::string>& lines) {
    QString text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) text += u'\n';
        text += DecodeReportLine(lines[i]);
    }
    return text;
}

TForm1::TForm1(const AnalysisOptions& options) : options_(options) {
    setWindowTitle(QStringLiteral("Lumova 1.0"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setFont(DesignFont({"MS Sans Serif", "Liberation Sans", "DejaVu Sans"}, QFont::SansSerif, 11));
    QPalette face = palette();
    face.setColor(QPalette::Window, face.color(QPalette::Button));
    setPalette(face);
    setAutoFillBackground(true);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setFont(
        DesignFont({"Times New Roman", "Liberation Serif", "DejaVu Serif"}, QFont::Serif, 14));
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
    // One handler around the dialog and the run: whatever fails here ends the run silently and
    // the window shows the report as far as it got. RunAnalysis catches its own failures; this
    // is for the dialog's (memory, mostly).
    try {
        std::optional<std::string> file_name;
        if (OpenDialog1->exec() == QDialog::Accepted && !OpenDialog1->selectedFiles().isEmpty()) {
            file_name = QFile::encodeName(OpenDialog1->selectedFiles().constFirst()).toStdString();
        }
        RunAnalysis(file_name, report_, options_);
    } catch (const std::exception&) {
    }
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
    if (!shown_) CentreOnScreen();
    shown_ = true;
}

void TForm1::CentreOnScreen() {
    if (const QScreen* where = screen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(where->availableGeometry().center());
        move(frame.topLeft());
    }
}

void TForm1::ShowReport() { Memo1->setPlainText(DecodeReportLines(report_.Lines())); }

void TForm1::RequestProgramEnd() {
    emit ProgramEndRequested();
    QCoreApplication::quit();
}

}  // namespace lumova
