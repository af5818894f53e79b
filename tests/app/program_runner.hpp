#pragma once
// lumova-report run as a user runs it, through the shell: its exit status and what it wrote on
// standard output and standard error.

#include <string>

#include "tests/support/test_support.hpp"

namespace lumova::testing {

struct ProgramResult {
    int status = -1;
    std::string out;
    std::string err;
};

// `arguments` as the shell reads them; standard input reads `input`. The captures are files
// in `dir`.
ProgramResult RunReportProgram(const TempDir& dir, const std::string& arguments,
                               const std::string& input = "/dev/null");

// The lines of `text` that begin with `prefix`.
int LinesStartingWith(const std::string& text, const std::string& prefix);

}  // namespace lumova::testing
