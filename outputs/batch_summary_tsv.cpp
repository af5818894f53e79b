/*
 * Writes the header and the lines of a tab-separated table with one line a file. BatchSummaryLine
 * renders the run with JsonSummary, parses that text again and picks its cells by path through
 * NumberAt and VerdictAt, then adds how the run ended. Cells are matched to kColumns by position
 * alone, so a column added, removed or moved there needs the same change in BatchSummaryLine, in
 * the count of empty cells as well.
 */
#include "outputs/batch_summary_tsv.hpp"

#include <rapidjson/document.h>

#include <vector>

#include "outputs/json_summary.hpp"

namespace lumova {
namespace {

constexpr const char* kColumns[] = {"file",
                                    "nodes",
                                    "links",
                                    "aggregation_index",
                                    "variation_coefficient_h",
                                    "binomial",
                                    "poisson",
                                    "exponential",
                                    "power_law",
                                    "power_law_alpha",
                                    "power_law_xmin",
                                    "ended_early",
                                    "why",
                                    "status"};

// Keeps a text within one cell of one line. The backslash is doubled so that the escapes can be
// undone: a tab becomes \t, while a backslash followed by t becomes \\t.
std::string Escaped(std::string_view text) {
    std::string escaped;
    for (const char c : text) {
        switch (c) {
            case '\t':
                escaped += "\\t";
                break;
            case '\n':
                escaped += "\\n";
                break;
            case '\r':
                escaped += "\\r";
                break;
            case '\\':
                escaped += "\\\\";
                break;
            default:
                escaped += c;
        }
    }
    return escaped;
}

// Gives null for a value that is not an object as well as for a missing key, so a path that runs
// into a JSON null ends quietly in an empty cell.
const rapidjson::Value* Member(const rapidjson::Value& object, const char* key) {
    if (!object.IsObject()) return nullptr;
    const auto found = object.FindMember(key);
    return found == object.MemberEnd() ? nullptr : &found->value;
}

// A number as the summary wrote it (read as text, so that no digit changes); empty for null.
std::string NumberAt(const rapidjson::Value& root, std::initializer_list<const char*> path) {
    const rapidjson::Value* value = &root;
    for (const char* key : path) {
        value = Member(*value, key);
        if (value == nullptr) return {};
    }
    // The parse flag in BatchSummaryLine turns numbers into strings; a JSON null stays null and
    // gives the empty text.
    return value->IsString() ? std::string(value->GetString(), value->GetStringLength())
                             : std::string();
}

std::string VerdictAt(const rapidjson::Value& root, std::initializer_list<const char*> path,
                      const char* if_true, const char* if_false) {
    const rapidjson::Value* value = &root;
    for (const char* key : path) {
        value = Member(*value, key);
        if (value == nullptr) return {};
    }
    // A verdict that was not reached stays empty, so that it cannot be taken for a false one.
    if (!value->IsBool()) return {};
    return value->GetBool() ? if_true : if_false;
}

}  // namespace

std::string BatchSummaryHeader() {
    std::string header;
    for (const char* column : kColumns) {
        if (!header.empty()) header += '\t';
        header += column;
    }
    return header + "\n";
}

std::string BatchSummaryLine(std::string_view file, const AnalysisResults& results,
                             const RunOutcome& outcome, int status) {
    std::vector<std::string> cells;
    cells.push_back(Escaped(file));
    if (outcome.file_unreadable || outcome.out_of_memory) {
        // The file's name and ten empty cells, from nodes to power_law_xmin, so that the last
        // three cells keep their columns: 11 + 3 = 14.
        cells.resize(11);
    } else {
        const std::string json = JsonSummary(results, outcome, "lumova-report", "");
        rapidjson::Document doc;
        // Numbers kept as strings do not pass through a double, so 2.50 in the JSON is 2.50 in the
        // table.
        doc.Parse<rapidjson::kParseNumbersAsStringsFlag>(json.c_str(), json.size());
        cells.push_back(NumberAt(doc, {"global_properties", "node_count"}));
        cells.push_back(NumberAt(doc, {"global_properties", "link_count"}));
        cells.push_back(
            VerdictAt(doc, {"network_type", "aggregation_index_complex"}, "complex", "random"));
        cells.push_back(VerdictAt(doc, {"network_type", "h_complex"}, "complex", "random"));
        // The order of these names is that of the four fit columns.
        for (const char* fit : {"binomial", "poisson", "exponential", "power_law"}) {
            cells.push_back(VerdictAt(doc, {"network_type", fit, "fits"}, "fits", "does not fit"));
        }
        cells.push_back(NumberAt(doc, {"network_type", "power_law", "alpha"}));
        cells.push_back(NumberAt(doc, {"network_type", "power_law", "xmin"}));
    }
    // The column asks whether the run ended early, the reverse of complete.
    cells.push_back(outcome.complete ? "no" : "yes");
    cells.push_back(Escaped(outcome.failure));
    cells.push_back(std::to_string(status));
    std::string line;
    for (const std::string& cell : cells) {
        // The address test matters when the first cell is empty: line is then still empty at the
        // second cell, which needs its tab all the same.
        if (!line.empty() || &cell != &cells.front()) line += '\t';
        line += cell;
    }
    return line + "\n";
}

}  // namespace lumova
