#pragma once
// The Report: the append-only list of byte-string lines that a run produces, opened by the
// nine-line reference block. Append refuses a line while a floating-point fault is pending on
// the calling thread (it throws ArithmeticFailure instead), so a value that met a fault never
// reaches the report. Lines are bytes: node names as the file spelled them, and the three
// non-ASCII literals as code-page-936 pairs.

#include <cstddef>
#include <cstdint>
#include <span>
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

    // Adds the lines laid end to end in `joined`, line i being `lengths[i]` bytes long, in
    // order: all of them refused, with the first one's label, where Append would refuse the
    // first. Nothing but their appending happens between them, so no fault can arise there.
    void AppendJoined(std::string_view joined, std::span<const std::uint32_t> lengths,
                      ArithmeticFault formed_with);

    // Room for `lines` more lines of `bytes` bytes in all (their line ends not counted), so
    // that a report of a large network grows once rather than through every doubling: each
    // doubling copies what is there into memory touched for the first time.
    void Reserve(std::size_t lines, std::size_t bytes);

    std::size_t LineCount() const { return ends_.size(); }
    // Line `index` (0 for the first), without its line end.
    std::string_view Line(std::size_t index) const;
    // A copy of every line.
    std::vector<std::string> Lines() const;

    // The report file's bytes: every line followed by CR LF, nothing else. Valid until the
    // report next changes.
    std::string_view FileBytes() const { return bytes_; }

  private:
    void AppendUnchecked(std::string_view line);

    // The lines as the file holds them, each followed by CR LF: the report is written far more
    // often than it is read line by line, and a string a line cost a large network a heap
    // block a line, made, moved and freed.
    std::string bytes_;
    std::vector<std::size_t> ends_;  // where each line's CR LF starts in bytes_
};

// The report file's bytes, copied.
std::string ReportFileBytes(const Report& report);

}  // namespace lumova
