/*
 * Reads the arguments once, left to right: the first --help or error settles the result, and
 * otherwise it is a run with the optional FILE.
 */
#include "app/window_arguments.hpp"

#include <utility>

namespace lumova {
namespace {

WindowArguments UsageError(std::string message) {
    WindowArguments error;
    error.action = WindowArguments::Action::kUsageError;
    error.error = std::move(message);
    return error;
}

}  // namespace

WindowArguments ParseWindowArguments(const std::vector<std::string>& arguments) {
    std::optional<std::string> file;
    bool options_ended = false;
    for (const std::string& argument : arguments) {
        if (!options_ended && argument == "--help") {
            WindowArguments help;
            help.action = WindowArguments::Action::kHelp;
            return help;
        }
        if (!options_ended && argument == "--") {
            options_ended = true;
            continue;
        }
        // A lone "-" has size 1, so it passes on as a FILE.
        if (!options_ended && argument.size() > 1 && argument[0] == '-') {
            return UsageError("unknown option " + argument);
        }
        // After "--", even "--help" lands here and counts as a FILE.
        if (file) return UsageError("at most one FILE may be given");
        file = argument;
    }
    WindowArguments run;
    run.file = std::move(file);
    return run;
}

}  // namespace lumova
