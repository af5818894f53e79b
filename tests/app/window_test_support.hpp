#pragma once
// What the window's tests share: answering the modal dialogs from a timer, as a person would,
// the window made as the program makes it, and the run it is compared with.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QObject>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/Unit1.hpp"

namespace lumova {

// Long enough for a dialog to show, or a run to reach what a test waits for, on a loaded
// machine: past it the test fails instead of hanging.
inline constexpr int kPatienceMs = 60000;

// Runs `answer` on the next modal dialog of type Dialog once it is shown. Gives up after the
// patience (the test then fails on what it expected the answer to do).
template <typename Dialog>
void AnswerNextDialog(std::function<void(Dialog&)> answer) {
    auto* poll = new QTimer;
    auto tries = std::make_shared<int>(0);
    QObject::connect(poll, &QTimer::timeout, [poll, tries, answer] {
        auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        if (dialog != nullptr && dialog->isVisible()) {
            poll->stop();
            poll->deleteLater();
            answer(*dialog);
        } else if (++*tries > kPatienceMs / 10) {
            poll->stop();
            poll->deleteLater();
            ADD_FAILURE() << "no dialog appeared";
        }
    });
    poll->start(10);
}

// Puts `name` into the file dialog's name box and presses Enter, as a person would.
inline void TypeFileName(QFileDialog& dialog, const QString& name) {
    auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(edit, nullptr);
    // The whole name at once, as pasted: typed letter by letter, every "/" would send the
    // dialog to that folder while it is still listing the one before.
    edit->setText(name);
    QTest::keyClick(edit, Qt::Key_Return);
    // A name the dialog refuses leaves it open; close it so that the test goes on and fails on
    // its own checks rather than hanging.
    if (dialog.isVisible()) {
        ADD_FAILURE() << "the dialog refused " << name.toStdString();
        dialog.reject();
    }
}

inline void ChooseFile(const std::optional<std::string>& path) {
    AnswerNextDialog<QFileDialog>([path](QFileDialog& dialog) {
        if (path) {
            TypeFileName(dialog, QString::fromStdString(*path));
        } else {
            dialog.reject();
        }
    });
}

// A window made as the program makes it, its open dialog answered with `path` (none: Cancel),
// then shown as the event loop would show it. Counts the requests to end the program.
struct Window {
    explicit Window(const std::optional<std::string>& path) {
        ChooseFile(path);
        form = std::make_unique<TForm1>();
        QObject::connect(form.get(), &TForm1::ProgramEndRequested, [this] { ++end_requests; });
        visible_after_creation = form->isVisible();
        form->show();
    }
    std::unique_ptr<TForm1> form;
    bool visible_after_creation = true;
    int end_requests = 0;
};

inline std::vector<std::string> RunOn(const std::optional<std::string>& path) {
    Report report;
    RunAnalysis(path, report);
    return report.Lines();
}

inline std::string FileBytesOf(const std::vector<std::string>& lines) {
    std::string bytes;
    for (const std::string& line : lines) bytes += line + "\r\n";
    return bytes;
}

}  // namespace lumova
