#pragma once
// Where the node names stand in the report's lines, for a view that reads the names in
// another code than the report's own text. The report's labels are code page 936 (the pairs
// of λ, α and ≥), while a network file may spell its names in UTF-8; a line that holds both
// can only be shown right when each part is read in its own code. The places are not guessed
// from the line's bytes (a name may hold blanks, " and ", digits or bytes that look like a
// label's pair): each line that names nodes is rebuilt from the run's values, the ranking of
// its block and the names of the node table, exactly as the centrality block wrote it, and a
// line is given places only when it equals that rebuilt line byte for byte. Every other line,
// and a line of a block that the report holds only in part, has none, and is read whole in
// code page 936. Cost: one pass over the lines, each compared once.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "network/node_table.hpp"
#include "pipeline/analysis_results.hpp"

namespace lumova {

// A name's bytes within a line: [begin, begin + size).
struct NamePlace {
    std::size_t begin = 0;
    std::size_t size = 0;
};

// For each of `lines` (the report of the run whose values are `results`), its names in order
// of place; empty for a line that names no node.
std::vector<std::vector<NamePlace>> ReportNamePlaces(const std::vector<std::string>& lines,
                                                     const AnalysisResults& results);

// Whether the names read best as UTF-8: every name is well-formed UTF-8 and at least one holds
// a byte above 0x7F (names of ASCII alone read the same in either code).
bool NamesReadAsUtf8(const NodeTable& nodes);

// Whether any name holds a byte above 0x7F, so that its two readings may differ.
bool NamesHoldNonAscii(const NodeTable& nodes);

// The UTF-8 text of one line with its names read as UTF-8 (they are copied as they are) and
// the bytes around them read as code page 936 (Cp936ToUtf8). Without places this is
// Cp936ToUtf8(line).
std::string LineWithUtf8Names(std::string_view line, const std::vector<NamePlace>& names);

}  // namespace lumova
