/*
 * Builds one shell command line around the program, runs it, and reads the two capture files back
 * into strings, so that a test compares a run's status and bytes directly. The capture names are
 * shared with the folder count, which leaves them out; the last two helpers build expected bytes
 * and count matching lines.
 */
#include "tests/app/program_runner.hpp"

#include <sys/wait.h>

#include <cstdlib>
#include <sstream>

#include "ground/report.hpp"

namespace lumova::testing {
namespace {

constexpr const char* kCapturedOut = "program.out";
constexpr const char* kCapturedErr = "program.err";

}  // namespace

ProgramResult RunReportProgram(const TempDir& dir, const std::string& arguments,
                               const std::string& input, const std::string& prefix) {
    const std::string out = (dir.path() / kCapturedOut).string();
    const std::string err = (dir.path() / kCapturedErr).string();
    const std::string command = prefix + std::string(LUMOVA_REPORT_PROGRAM) + " " + arguments +
                                " >" + out + " 2>" + err + " <" + input;
    const int raw = std::system(command.c_str());
    ProgramResult result;
    // std::system returns a wait status, so the exit code is taken only after a normal exit.
    // Otherwise the result is -1, outside the 0 to 255 of an exit code.
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    result.out = ReadFileBytes(out);
    result.err = ReadFileBytes(err);
    return result;
}

std::size_t EntriesBesideTheCaptures(const std::filesystem::path& folder) {
    std::size_t entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name != kCapturedOut && name != kCapturedErr) ++entries;
    }
    return entries;
}

std::string ReferenceBlockBytes() {
    std::string bytes;
    for (const std::string& line : ReferenceBlock()) bytes += line + "\r\n";
    return bytes;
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
