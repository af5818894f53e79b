#pragma once
// The run's summary as typed values: a tree of objects, arrays and values in the order and
// with the keys of the JSON summary (docs/json-summary.schema.json), built once from the
// run's results. The JSON summary (outputs/json_summary) writes it as it is, and the GraphML
// and GEXF files take their network-wide figures from it (outputs/network_figures), so that
// they cannot disagree: the same digits, the same reasons. Reals are held as their digits,
// ShortestRoundTrip of the value rounded to binary64 (AppendValueText for the report's
// values); strings are UTF-8. A value the run does not have is a null with
// "<key>_null_reason" beside it, a string that was not UTF-8 has "<key>_hex" beside it.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "pipeline/analysis_results.hpp"
#include "pipeline/run_analysis.hpp"

namespace lumova {

struct SummaryValue {
    enum class Kind { kNull, kBoolean, kInteger, kUnsigned, kReal, kString, kObject, kArray };

    Kind kind = Kind::kNull;
    std::string key;  // its name in the object that holds it; empty in an array
    bool boolean = false;
    std::int64_t integer = 0;
    std::uint64_t unsigned_integer = 0;
    std::string text;                   // a real's digits, or a string's UTF-8 bytes
    std::vector<SummaryValue> members;  // an object's or an array's, in order
};

// The summary of a run, an object; `program` and `version` name what made it.
SummaryValue SummaryOfRun(const AnalysisResults& results, const RunOutcome& outcome,
                          std::string_view program, std::string_view version);

}  // namespace lumova
