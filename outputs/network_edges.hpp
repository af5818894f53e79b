#pragma once
// The run's links as the GraphML and GEXF files write them: each line of the file in order, its
// two node numbers and its label as XML text.

#include <cstdint>
#include <string>

#include "outputs/xml_name_text.hpp"
#include "pipeline/analysis_results.hpp"

namespace lumova {

// Calls visit(line, a, b, label) for every line kept in `results` (1-based line, node numbers,
// the XmlNameText of its third field; empty text when the format has no third field).
template <typename Visit>
void ForEachEdge(const AnalysisResults& results, Visit&& visit) {
    if (!results.link_pairs) return;
    std::int64_t line = 0;
    results.link_pairs->ForEach([&](std::int32_t a, std::int32_t b) {
        ++line;
        const bool labelled = results.link_labels && line <= results.link_labels->Count();
        visit(line, a, b, labelled ? XmlNameOf(results.link_labels->Label(line)) : XmlNameText{});
    });
}

// "n7", "e12".
inline std::string NumberedId(char prefix, std::int64_t number) {
    return prefix + std::to_string(number);
}

}  // namespace lumova
