/*
 * Runs a save dialog, makes the bytes and writes them, turning a failed write or a standard
 * exception into an error box and a false result.
 */
#include "app/output_save.hpp"

#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <memory>
#include <new>

#include "ground/output_file.hpp"

namespace lumova {

void ShowErrorBox(QWidget* parent, const QString& text) {
    QMessageBox::critical(parent, QStringLiteral("Lumova"), text);
}

QFileDialog* MakeOutputSaveDialog(QWidget* parent, const OutputKind& kind) {
    auto* dialog = new QFileDialog(parent, kind.title);
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setNameFilters({kind.filter, QStringLiteral("All files (*)")});
    dialog->setDefaultSuffix(kind.suffix);
    dialog->setSizeGripEnabled(true);
    return dialog;
}

bool SaveOutput(QWidget* parent, const OutputKind& kind,
                const std::function<std::string()>& make_bytes) {
    try {
        // The parent owns the dialog too; deleting it here takes it off the parent's children, so
        // dialogs do not pile up with each save.
        const std::unique_ptr<QFileDialog> dialog(MakeOutputSaveDialog(parent, kind));
        if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty()) return false;
        const QString name = dialog->selectedFiles().constFirst();
        // make_bytes() runs before WriteOutputFile is entered, so when it throws, no write has
        // begun.
        const OutputFileResult written =
            WriteOutputFile(QFile::encodeName(name).toStdString(), make_bytes());
        if (!written.ok()) {
            QString text = QString::fromLocal8Bit(written.message.c_str()) + u'.';
            if (!text.isEmpty()) text[0] = text[0].toUpper();  // "Cannot create OUT: ..."
            ShowErrorBox(parent, text);
            return false;
        }
        return true;
    } catch (const std::bad_alloc&) {
        // This handler has to stand before the std::exception one, which would otherwise take
        // bad_alloc as well.
        ShowErrorBox(parent, QStringLiteral("Out of memory."));
    } catch (const std::exception& failure) {
        // An OutputNotMade from make_bytes ends here, its text shown as it stands.
        ShowErrorBox(parent, QString::fromLocal8Bit(failure.what()));
    }
    return false;
}

}  // namespace lumova
