#pragma once
// The progress of a BackgroundRun while the window waits for it: WaitForRun keeps the window's
// thread in an event loop until the run ends, and shows the modal ProgressDialog only when the
// run has lasted kProgressDialogDelay, so a small network ends before anything is shown. The
// dialog says the stage, the counted work (a bar, or a busy bar while the stage is not
// counted) and the time left, in the words of ground/progress_text, refreshed a few times a
// second; Cancel (or Escape, or the title-bar button) asks the run to stop.

#include <QDialog>
#include <chrono>

#include "ground/progress_text.hpp"
#include "pipeline/background_run.hpp"

class QLabel;
class QProgressBar;
class QPushButton;

namespace lumova {

inline constexpr std::chrono::milliseconds kProgressDialogDelay{500};
inline constexpr std::chrono::milliseconds kProgressRefresh{250};

class ProgressDialog : public QDialog {
    Q_OBJECT

  public:
    explicit ProgressDialog(QWidget* parent);

    // Shows `progress` as it stands at `now`.
    void ShowProgress(const RunProgress& progress, std::chrono::steady_clock::time_point now);

    QLabel* stage_label = nullptr;
    QProgressBar* bar = nullptr;
    QLabel* count_label = nullptr;
    QLabel* time_label = nullptr;
    QPushButton* cancel_button = nullptr;

  private:
    TimeLeftEstimate time_left_;
};

// Waits in an event loop until `run` has finished, showing the progress dialog over `parent`
// once the run has lasted kProgressDialogDelay. True when the user cancelled: the run was then
// asked to stop. Returns once the computing thread is done; the caller then calls Wait.
bool WaitForRun(QWidget* parent, BackgroundRun& run);

}  // namespace lumova
