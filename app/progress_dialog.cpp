#include "app/progress_dialog.hpp"

#include <QEventLoop>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace lumova {
namespace {

// The bar's steps: a count of any size (the bytes of a large file) shown in thousandths.
constexpr int kBarSteps = 1000;

// How often the waiting loop looks whether the computing thread is done: short beside the
// dialog's delay, so a small network's window comes up as soon as its report is made.
constexpr std::chrono::milliseconds kFinishedPoll{5};

// An empty label keeps its line, so that the dialog does not change its height with the stage.
QString LabelText(const std::string& text) {
    return text.empty() ? QStringLiteral("\u00A0") : QString::fromStdString(text);
}

}  // namespace

ProgressDialog::ProgressDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("ProgressDialog"));
    setWindowTitle(QStringLiteral("Lumova"));
    setModal(true);
    stage_label = new QLabel(this);
    bar = new QProgressBar(this);
    bar->setTextVisible(false);
    count_label = new QLabel(this);
    time_label = new QLabel(this);
    cancel_button = new QPushButton(QStringLiteral("Cancel"), this);
    connect(cancel_button, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cancel_button);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(stage_label);
    layout->addWidget(bar);
    layout->addWidget(count_label);
    layout->addWidget(time_label);
    layout->addLayout(buttons);
    setMinimumWidth(380);
}

void ProgressDialog::ShowProgress(const RunProgress& progress,
                                  std::chrono::steady_clock::time_point now) {
    stage_label->setText(QStringLiteral("Analysing: ") +
                         QString::fromStdString(ProgressStageText(progress)));
    if (progress.total > 0 && progress.unit != nullptr) {
        bar->setRange(0, kBarSteps);
        bar->setValue(static_cast<int>(progress.done * kBarSteps / progress.total));
    } else {
        bar->setRange(0, 0);  // busy: the stage's work is not counted
    }
    count_label->setText(LabelText(ProgressCountText(progress)));
    time_label->setText(
        LabelText(ProgressTimeText(progress, now, time_left_.Update(progress, now))));
}

bool WaitForRun(QWidget* parent, BackgroundRun& run) {
    if (run.Finished()) return false;
    bool cancelled = false;
    QEventLoop loop;
    ProgressDialog dialog(parent);
    QObject::connect(&dialog, &QDialog::rejected, [&] {
        cancelled = true;
        run.Stop();
    });
    const auto refresh = [&] {
        if (!cancelled) dialog.ShowProgress(run.Progress(), std::chrono::steady_clock::now());
    };

    QTimer finished_poll;
    QObject::connect(&finished_poll, &QTimer::timeout, [&] {
        if (run.Finished()) loop.quit();
    });
    finished_poll.start(kFinishedPoll);

    QTimer refresh_timer;
    QObject::connect(&refresh_timer, &QTimer::timeout, refresh);
    QTimer show_timer;
    show_timer.setSingleShot(true);
    QObject::connect(&show_timer, &QTimer::timeout, [&] {
        if (cancelled || run.Finished()) return;
        refresh();
        dialog.show();
        refresh_timer.start(kProgressRefresh);
    });
    show_timer.start(kProgressDialogDelay);

    loop.exec();
    refresh_timer.stop();
    dialog.hide();
    return cancelled;
}

}  // namespace lumova
