#pragma once
// The window's word on a file the link rules probably do not read as it means: the same
// warning lumova-report says on standard error, in a small box of its own beside the main
// window once the report is shown. It is not modal (the report stays usable) and has a "Don't
// show again" choice, kept in the program's settings; the main window is not changed by it.

#include <QDialog>

class QCheckBox;
class QPushButton;
class QString;

namespace lumova {

class ReadingWarningBox : public QDialog {
    Q_OBJECT

  public:
    ReadingWarningBox(QWidget* parent, const QString& warning);

    QCheckBox* DontShowAgain = nullptr;
    QPushButton* OkButton = nullptr;

    // Whether the user chose "Don't show again" in an earlier box.
    static bool Hidden();

  private:
    void Close();
};

// Shows `warning` in a box unless it is empty or the boxes are hidden; returns the box, or none.
ReadingWarningBox* ShowReadingWarning(QWidget* parent, const QString& warning);

}  // namespace lumova
