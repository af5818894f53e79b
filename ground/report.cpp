#include "ground/report.hpp"

#include <utility>

#include "ground/arithmetic_environment.hpp"

namespace lumova {
namespace {

// The label of a refused line (its text up to the first "=" or ": "), so that a failure can
// say where the run ended without quoting a value that is NAN or INF.
std::string LabelOf(std::string_view line) {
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

Report::Report() : lines_(ReferenceBlock()) {}

void Report::Append(std::string_view line) {
    RefuseIfFaulted(line, ArithmeticFault::kNone);
    lines_.emplace_back(line);
}

void Report::Append(std::string_view line, ArithmeticFault formed_with) {
    RefuseIfFaulted(line, formed_with);
    lines_.emplace_back(line);
}

void Report::AppendOwned(std::string&& line, ArithmeticFault formed_with) {
    RefuseIfFaulted(line, formed_with);
    lines_.push_back(std::move(line));
}

std::string ReportFileBytes(const Report& report) {
    std::size_t size = 0;
    for (const std::string& line : report.Lines()) size += line.size() + 2;
    std::string bytes;
    bytes.reserve(size);
    for (const std::string& line : report.Lines()) {
        bytes += line;
        bytes += "\r\n";
    }
    return bytes;
}

}  // namespace lumova
