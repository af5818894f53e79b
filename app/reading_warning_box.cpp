/*
 * Builds a non-modal warning dialog and remembers, from one run to the next, a request not to see
 * it again. ShowReadingWarning consults the stored flag before it builds a box, and dismissing a
 * box with its check box ticked sets that flag.
 */
#include "app/reading_warning_box.hpp"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QStyle>
#include <QVBoxLayout>

namespace lumova {
namespace {

// The program's settings: the user's own configuration file of Lumova.
QSettings ProgramSettings() {
    return QSettings(QStringLiteral("Lumova"), QStringLiteral("Lumova"));
}

constexpr const char* kHiddenKey = "warnings/reading_hidden";

}  // namespace

ReadingWarningBox::ReadingWarningBox(QWidget* parent, const QString& warning) : QDialog(parent) {
    setObjectName(QStringLiteral("ReadingWarningBox"));
    setWindowTitle(QStringLiteral("Lumova"));
    setModal(false);
    // The box frees itself once closed, so a pointer kept by the caller dangles after that.
    setAttribute(Qt::WA_DeleteOnClose);

    auto* icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
    auto* text = new QLabel(warning, this);
    text->setObjectName(QStringLiteral("WarningText"));
    text->setWordWrap(true);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    text->setMinimumWidth(360);
    DontShowAgain = new QCheckBox(QStringLiteral("Don't show again"), this);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    OkButton = buttons->button(QDialogButtonBox::Ok);

    auto* row = new QHBoxLayout;
    row->addWidget(icon, 0, Qt::AlignTop);
    row->addWidget(text, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(DontShowAgain);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &ReadingWarningBox::Close);
    // Escape and the title bar's close button reject the dialog without going through Close, so
    // the tick is saved here too; accept() does not emit rejected.
    connect(this, &QDialog::rejected, this, [this] {
        if (DontShowAgain->isChecked()) ProgramSettings().setValue(kHiddenKey, true);
    });
}

void ReadingWarningBox::Close() {
    // Unticked, nothing is written: the key is never set to false here.
    if (DontShowAgain->isChecked()) ProgramSettings().setValue(kHiddenKey, true);
    accept();
}

// A missing key reads as false, so warnings show by default.
bool ReadingWarningBox::Hidden() { return ProgramSettings().value(kHiddenKey, false).toBool(); }

ReadingWarningBox* ShowReadingWarning(QWidget* parent, const QString& warning) {
    // Callers must expect null.
    if (warning.isEmpty() || ReadingWarningBox::Hidden()) return nullptr;
    auto* box = new ReadingWarningBox(parent, warning);
    box->show();
    return box;
}

}  // namespace lumova
