#pragma once
// lumova-report FILE --check: FILE read by the link file's rules, its account on standard
// output, no analysis.

#include <string>

namespace lumova {

// The status the check found nothing to say of, and the one it did.
inline constexpr int kCheckFoundNothing = 0;
inline constexpr int kCheckFoundSomething = 3;

// Prints the account of `file` (standard input when `standard_input`) and returns the exit
// status: 0 or 3 by what was found, 1 when the file cannot be read or the account written.
int RunCheckCommand(const std::string& file, bool standard_input);

}  // namespace lumova
