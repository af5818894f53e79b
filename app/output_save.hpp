#pragma once
// Saving one of the views beside the report (the node table, the summary, the figure) from the
// window: a save dialog of its own, the bytes made once a name is chosen, and the file written
// whole or not at all (ground/output_file). A failure shows the error box with the reason and
// leaves the window as it was; unlike the report's Save, nothing here ends the program.

#include <QString>
#include <functional>
#include <stdexcept>
#include <string>

class QFileDialog;
class QWidget;

namespace lumova {

struct OutputKind {
    QString title;   // "Save node table"
    QString filter;  // "CSV files (*.csv)"
    QString suffix;  // "csv": added to a name chosen without one
};

// The save dialog of `kind`, as the window shows it: the program's own dialog, asking before
// it replaces an existing file.
QFileDialog* MakeOutputSaveDialog(QWidget* parent, const OutputKind& kind);

// Why the bytes could not be made; its text goes into the error box.
class OutputNotMade : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Asks for a name in the save dialog of `kind`, then writes `make_bytes()` there. True when a
// file was written; false when the dialog was cancelled or the save failed (the error box has
// then been shown).
bool SaveOutput(QWidget* parent, const OutputKind& kind,
                const std::function<std::string()>& make_bytes);

// The error box of the window's program: error icon, OK, "Lumova" as its title.
void ShowErrorBox(QWidget* parent, const QString& text);

}  // namespace lumova
