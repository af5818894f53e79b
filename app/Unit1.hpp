#pragma once
// TForm1, the main window: a shell over the run. Its creation ends with FormCreate, which asks
// for the network file in the open dialog and runs the analysis while the window is still
// hidden; the window then shows the report, decoded from code page 936, in a read-only text
// box. Save writes the report file's bytes under the chosen name with ".txt" appended and ends
// the program; Close and the title-bar button end it. Only a Save whose file cannot be created
// or written stops short of the end: it shows the error box and the window stays.

#include <QWidget>
#include <string>
#include <string_view>
#include <vector>

#include "ground/report.hpp"
#include "pipeline/run_analysis.hpp"

class QCloseEvent;
class QFileDialog;
class QPlainTextEdit;
class QPushButton;
class QResizeEvent;
class QShowEvent;
class QString;

namespace lumova {

// The program's name, the title of its error boxes.
inline constexpr const char* kProgramName = "Lumova";

// The text-box form of one report line: code page 936 decoded, a byte that does not decode
// (and a lead byte without its trail) as U+FFFD, a NUL byte as U+2400 so that what follows it
// stays visible.
QString DecodeReportLine(std::string_view line);

// The text box's whole text: the decoded lines joined by line feeds.
QString DecodeReportLines(const std::vector<std::string>& lines);

class TForm1 : public QWidget {
    Q_OBJECT

  public:
    // Builds the window hidden with the reference block in its text box, then runs FormCreate.
    explicit TForm1(const AnalysisOptions& options = {});
    ~TForm1() override;

    const Report& report() const { return report_; }

    QPlainTextEdit* Memo1 = nullptr;
    QPushButton* Button1 = nullptr;  // Save
    QPushButton* Button2 = nullptr;  // Close
    QFileDialog* OpenDialog1 = nullptr;
    QFileDialog* SaveDialog1 = nullptr;

  public slots:
    void Button1Click();
    void Button2Click();

  signals:
    // Save, Close or the title-bar button asked the program to end; the application's event
    // loop, when one runs, stops after the current event.
    void ProgramEndRequested();

  protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    // The creation handler: the open dialog, then the run, all while the window is hidden.
    void FormCreate();
    void CentreOnScreen();
    void ShowReport();
    void RequestProgramEnd();

    AnalysisOptions options_;
    Report report_;
    bool shown_ = false;
};

}  // namespace lumova
