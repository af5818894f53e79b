// lumova: the window program. Start-up in its fixed order: the arithmetic environment and the
// decimal symbol first, then the application object, then the main window, whose creation runs
// the analysis while it is hidden; the event loop then shows it.

#include <QApplication>

#include "app/Unit1.hpp"
#include "ground/start_up.hpp"

int main(int argc, char** argv) {
    lumova::StartUp();
    // QApplication sets the process locale from the environment. The separator has been read
    // already, and the number format's digits do not depend on the process locale.
    QApplication application(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(lumova::kProgramName));

    lumova::TForm1 Form1;
    Form1.show();
    return QApplication::exec();
}
