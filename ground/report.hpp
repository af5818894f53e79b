#pragma once
// The Report: the append-only list of byte-string lines that a run produces, opened by the
// nine-line reference block. Append refuses a line while a floating-point fault is pending on
// the calling thread (it throws ArithmeticFailure instead), so a value that met a fault never
// reaches the report. Lines are bytes: node names as the file spelled them, and the three
// non-ASCII literals as code-page-936 pairs.

#include <string>
#include <string_view>
#include <vector>

#include "ground/arithmetic_environment.hpp"

namespace lumova {

// The code-page-936 byte pairs of the three non-ASCII characters of the report's labels.
inline constexpr std::string_view kLambda = "\xA6\xCB";
inline constexpr std::string_view kAlpha = "\xA6\xC1";
inline constexpr std::string_view kGreaterOrEqual = "\xA1\xDD";

// The nine lines every report begins with.
const std::vector<std::string>& ReferenceBlock();

class Report {
  public:
    Report();

    // Adds one line at the end; no argument adds an empty line.
    void Append(std::string_view line = {});

    // Adds the line of a value computed earlier: refused, like a line met by a pending fault,
    // when `formed_with` (the fault pending when the value was formed) is a fault.
    void Append(std::string_view line, ArithmeticFault formed_with);
    // The same, keeping the line's own string.
    void AppendOwned(std::string&& line, ArithmeticFault formed_with);

    const std::vector<std::string>& Lines() const { return lines_; }

  private:
    std::vector<std::string> lines_;
};

// The report file's bytes: every line followed by CR LF, nothing else.
std::string ReportFileBytes(const Report& report);

}  // namespace lumova
