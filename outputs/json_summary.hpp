#pragma once
// The JSON summary: one UTF-8 JSON object (RFC 8259) with the run's input, sections I and II,
// the first ten ranks of each centrality and, for a run that ended early, where and why. Its
// shape is docs/json-summary.schema.json. Reals are ShortestRoundTrip of the value rounded to
// binary64; verdicts are judged on the 80-bit values, as the report judges them. A value the
// report holds no line for (its stage not reached, or formed after the fault that ended the
// run) and a value with no finite binary64 form is null, with "<key>_null_reason" beside it;
// every key of the shape is present whatever the run reached. Byte strings that are not UTF-8
// (node names, the file name, line labels) are read as code page 936, with "<key>_hex" beside
// them holding the bytes. Cost: a few hundred values, whatever the number of nodes.

#include <string>
#include <string_view>

#include "pipeline/analysis_results.hpp"
#include "pipeline/run_analysis.hpp"

namespace lumova {

std::string JsonSummary(const AnalysisResults& results, const RunOutcome& outcome,
                        std::string_view program, std::string_view version);

}  // namespace lumova
