#pragma once
// TForm1, the main window: a shell over the run. Its creation ends with FormCreate, which asks
// for the network file in the open dialog (or takes the one given on the command line) and
// runs the analysis while the window is still hidden, on a thread of its own: the window's
// thread keeps its event loop and shows the progress dialog when the run lasts, whose Cancel
// stops the run and asks for a file again. The window then shows the report, decoded from code
// page 936 (names in UTF-8 when they all are), in a read-only text box. Save writes the report
// file's bytes under the chosen name with ".txt" appended and ends the program; Close and the
// title-bar button end it. Only a Save whose file cannot be created or written stops short of
// the end: it shows the error box and the window stays. The text box's context menu saves the
// node table and the summary of the run and opens its degree figure, none of which ends the
// program.

#include <QDialog>
#include <QPointer>
#include <QWidget>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ground/report.hpp"
#include "outputs/degree_figure_module.hpp"
#include "outputs/report_name_places.hpp"
#include "pipeline/analysis_results.hpp"
#include "pipeline/run_analysis.hpp"

class QAction;
class QCloseEvent;
class QMenu;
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

// The same with the names at `utf8_names` (one entry a line, outputs/report_name_places) read
// as UTF-8 and the rest of their lines as code page 936.
QString DecodeReportLines(const std::vector<std::string>& lines,
                          const std::vector<std::vector<NamePlace>>& utf8_names);

// How the window starts, besides the run's options.
struct WindowStart {
    // The file named on the command line: analysed without the open dialog.
    std::optional<std::string> file;
    // The figure module; empty: lumova-figure.so beside the program.
    std::string figure_module;
};

class TForm1 : public QWidget {
    Q_OBJECT

  public:
    // Builds the window hidden with the reference block in its text box, then runs FormCreate.
    explicit TForm1(const AnalysisOptions& options = {}, WindowStart start = {});
    ~TForm1() override;

    const Report& report() const { return report_; }
    // The values of the run the report shows, and how it ended.
    const AnalysisResults& results() const { return results_; }
    const RunOutcome& outcome() const { return outcome_; }
    bool NamesShownAsUtf8() const { return names_as_utf8_; }
    // The box of the warning on the file's reading while it is open; none once closed, and
    // when there was nothing to warn of.
    QDialog* ReadingWarning() const { return reading_warning_; }

    // The text box's context menu as it opens now (the caller owns it).
    QMenu* CreateMemo1Menu();

    QPlainTextEdit* Memo1 = nullptr;
    QPushButton* Button1 = nullptr;  // Save
    QPushButton* Button2 = nullptr;  // Close
    QFileDialog* OpenDialog1 = nullptr;
    QFileDialog* SaveDialog1 = nullptr;
    // The context menu's own items.
    QAction* SaveNodeTableAction = nullptr;
    QAction* SaveSummaryAction = nullptr;
    QAction* DegreeFigureAction = nullptr;
    QAction* NamesAsUtf8Action = nullptr;
    QAction* NamesAsCp936Action = nullptr;

  public slots:
    void Button1Click();
    void Button2Click();
    void SaveNodeTableClick();
    void SaveSummaryClick();
    void DegreeFigureClick();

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
    void ShowNamesAs(bool utf8);
    void RequestProgramEnd();
    // Enables the context menu's items whose values exist. The figure module is loaded, when
    // `load_figure_module`, the first time a figure could be drawn: a window whose menu never
    // opens loads no cairo.
    void UpdateMenuActions(bool load_figure_module);
    void ShowReadingWarningOnce();

    AnalysisOptions options_;
    WindowStart start_;
    Report report_;
    AnalysisResults results_;
    RunOutcome outcome_;
    bool network_read_ = false;  // a file was chosen and read
    bool names_as_utf8_ = false;
    std::optional<DegreeFigureModule> figure_module_;
    bool shown_ = false;
    // The box of the warning on the file's reading, while it is open (it deletes itself).
    QPointer<QDialog> reading_warning_;
};

}  // namespace lumova
