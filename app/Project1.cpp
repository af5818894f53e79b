// lumova: the window program. Start-up in its fixed order: the arithmetic environment and the
// decimal symbol first, then the application object, then the main window, whose creation runs
// the analysis while it is hidden; the event loop then shows it. `lumova FILE` analyses FILE
// without the open dialog (app/window_arguments.hpp).

#include <QApplication>
#include <cstdio>
#include <string>
#include <vector>

#include "app/Unit1.hpp"
#include "app/window_arguments.hpp"
#include "ground/start_up.hpp"

namespace {

std::vector<std::string> ArgumentsOf(int argc, char** argv) {
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
    return arguments;
}

}  // namespace

int main(int argc, char** argv) {
    // --help needs no display: it is answered before Qt looks for one.
    if (lumova::ParseWindowArguments(ArgumentsOf(argc, argv)).action ==
        lumova::WindowArguments::Action::kHelp) {
        std::fputs(lumova::kWindowUsage, stdout);
        return 0;
    }
    lumova::StartUp();
    // QApplication sets the process locale from the environment. The separator has been read
    // already, and the number format's digits do not depend on the process locale.
    // It also takes its own options (-platform, -style, ...) out of argc and argv; what is left
    // is the program's.
    QApplication application(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(lumova::kProgramName));
    const lumova::WindowArguments arguments = lumova::ParseWindowArguments(ArgumentsOf(argc, argv));
    if (arguments.action == lumova::WindowArguments::Action::kUsageError) {
        std::fprintf(stderr, "lumova: %s\nTry 'lumova --help'.\n", arguments.error.c_str());
        return 2;
    }

    lumova::TForm1 Form1({}, {arguments.file, {}});
    Form1.show();
    return QApplication::exec();
}
