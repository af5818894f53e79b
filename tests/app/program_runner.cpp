/*
 * Runs the report program through the shell with its three streams redirected, reads both captures
 * back, and counts the lines of such a text by their prefix.
 */
#include "tests/app/program_runner.hpp"

#include <sys/wait.h>

#include <cstdlib>
#include <sstream>

namespace lumova::testing {

ProgramResult RunReportProgram(const TempDir& dir, const std::string& arguments,
                               const std::string& input) {
    // The capture names are fixed, so a second run in the same folder overwrites the first one's
    // files.
    const std::string out = (dir.path() / "program.out").string();
    const std::string err = (dir.path() / "program.err").string();
    const std::string command = std::string(LUMOVA_REPORT_PROGRAM) + " " + arguments + " >" + out +
                                " 2>" + err + " <" + input;
    const int raw = std::system(command.c_str());
    ProgramResult result;
    // Without a normal exit there is no status to read, and -1 stands for that.
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    result.out = ReadFileBytes(out);
    result.err = ReadFileBytes(err);
    return result;
}

int LinesStartingWith(const std::string& text, const std::string& prefix) {
    std::istringstream lines(text);
    int count = 0;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind(prefix, 0) == 0) ++count;
    }
    return count;
}

}  // namespace lumova::testing
