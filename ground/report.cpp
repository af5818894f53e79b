#include "ground/report.hpp"

#include <utility>

#include "ground/arithmetic_environment.hpp"

namespace lumova {
namespace {

// The label of a refused line (its text up to the first "=" or ": "), so that a failure can
// say where the run ended without quoting a value that is NAN or INF.
std::string LabelOf(std::string_view line) {
    // The separator that ends first wins and is kept: "a: b=1" gives "a: ", "a=b: 1" gives "a=",
    // and a line with neither is returned whole.
    std::size_t end = line.size();
    const std::size_t equals = line.find('=');
    const std::size_t colon = line.find(": ");
    if (equals != std::string_view::npos) end = equals + 1;
    if (colon != std::string_view::npos && colon + 2 < end) end = colon + 2;
    return std::string(line.substr(0, end));
}

// Throws for a line formed with a fault, or met by one pending on the calling thread. The
// label is made only for a refused line: a ranking appends one line a node.
void RefuseIfFaulted(std::string_view line, ArithmeticFault formed_with) {
    const ArithmeticFault fault =
        formed_with != ArithmeticFault::kNone ? formed_with : PendingArithmeticFault();
    if (fault != ArithmeticFault::kNone) throw ArithmeticFailure(fault, LabelOf(line));
}

}  // namespace

const std::vector<std::string>& ReferenceBlock() {
    static const std::vector<std::string> block = {
        "References:",
        "1. User manual guide",
        "Lumova developers (2026). Lumova 1.0 user manual. Lumova documentation, docs/manual.md.",
        "2. Network type detection",
        ("Lumova developers (2026). Network type detection: dispersion indices and distribution "
         "fits. Lumova methods notes, docs/methods.md, sections 1-6."),
        "docs/methods.md",
        "3. Node centrality calculation ",
        ("Lumova developers (2026). Node centralities: degree, closeness and betweenness. Lumova "
         "methods notes, docs/methods.md, sections 7-9."),
        "docs/methods.md",
    };
    return block;
}

Report::Report() {
    for (const std::string& line : ReferenceBlock()) AppendUnchecked(line);
}

void Report::AppendUnchecked(std::string_view line) {
    bytes_ += line;
    ends_.push_back(bytes_.size());
    bytes_ += "\r\n";
}

void Report::Append(std::string_view line) {
    RefuseIfFaulted(line, ArithmeticFault::kNone);
    AppendUnchecked(line);
}

void Report::Append(std::string_view line, ArithmeticFault formed_with) {
    RefuseIfFaulted(line, formed_with);
    AppendUnchecked(line);
}

void Report::AppendJoined(std::string_view joined, std::span<const std::uint32_t> lengths,
                          ArithmeticFault formed_with) {
    if (lengths.empty()) return;
    RefuseIfFaulted(joined.substr(0, lengths.front()), formed_with);
    std::size_t at = 0;
    for (const std::uint32_t length : lengths) {
        AppendUnchecked(joined.substr(at, length));
        at += length;
    }
}

void Report::Reserve(std::size_t lines, std::size_t bytes) {
    ends_.reserve(ends_.size() + lines);
    bytes_.reserve(bytes_.size() + bytes + 2 * lines);
}

std::string_view Report::Line(std::size_t index) const {
    const std::size_t start = index == 0 ? 0 : ends_[index - 1] + 2;
    return std::string_view(bytes_).substr(start, ends_[index] - start);
}

std::vector<std::string> Report::Lines() const {
    std::vector<std::string> lines;
    lines.reserve(ends_.size());
    for (std::size_t i = 0; i < ends_.size(); ++i) lines.emplace_back(Line(i));
    return lines;
}

std::string ReportFileBytes(const Report& report) { return std::string(report.FileBytes()); }

}  // namespace lumova
