#pragma once
// lumova-report run as a user runs it, through the shell: its exit status and what it wrote on
// standard output and standard error.

#include <cstddef>
#include <filesystem>
#include <string>

#include "tests/support/test_support.hpp"

namespace lumova::testing {

struct ProgramResult {
    int status = -1;
    std::string out;
    std::string err;
};

// `arguments` as the shell reads them; standard input reads `input`; `prefix` goes before the
// program on the shell's line (a limit, a trap, the environment). The captures are two files
// in `dir`.
ProgramResult RunReportProgram(const TempDir& dir, const std::string& arguments,
                               const std::string& input = "/dev/null",
                               const std::string& prefix = {});

// The entries of `folder` other than RunReportProgram's two captures: what the runs left there.
std::size_t EntriesBesideTheCaptures(const std::filesystem::path& folder);

// The reference block as the program writes it, each line ended by CR LF: all that a run that
// cannot read its network writes.
std::string ReferenceBlockBytes();

// The lines of `text` that begin with `prefix`.
int LinesStartingWith(const std::string& text, const std::string& prefix);

}  // namespace lumova::testing
