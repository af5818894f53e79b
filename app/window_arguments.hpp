#pragma once
// The window program's command line, once Qt has taken its own options (-platform, -style and
// the others) out of it: an optional FILE, which the window analyses without asking for it in
// the open dialog, and --help. Anything else that starts with "-" is a usage error; "--" ends
// the options, so that a FILE may start with "-".

#include <optional>
#include <string>
#include <vector>

namespace lumova {

inline constexpr const char* kWindowUsage =
    "Usage: lumova [FILE]\n"
    "Opens the Lumova window with the report of the network in FILE (one link a line:\n"
    "name,name,third field). FILE skips the open dialog; without it the window asks for the\n"
    "file first. A run that lasts shows its progress, and Cancel there brings back the open\n"
    "dialog.\n"
    "\n"
    "  --help             show this text\n"
    "\n"
    "Qt's own options (-platform NAME, -style NAME, ...) are taken as Qt takes them.\n"
    "Exit status: 0 when the window was closed, 2 for wrong usage.\n";

struct WindowArguments {
    enum class Action { kRun, kHelp, kUsageError };
    Action action = Action::kRun;
    std::optional<std::string> file;
    std::string error;  // for kUsageError: "unknown option -x"
};

// `arguments` without the program's name.
WindowArguments ParseWindowArguments(const std::vector<std::string>& arguments);

}  // namespace lumova
