/*
 * Flattens the run's summary tree into one list by a depth-first walk, turning each value into
 * text as it is met, then adds the reasons for the node columns that could not be given. The
 * figures therefore keep the order of the summary's members, with the absent columns last. An
 * object adds no entry of its own and only lengthens the path of what it holds.
 */
#include "outputs/network_figures.hpp"

#include <string>
#include <utility>

#include "outputs/node_columns.hpp"
#include "outputs/summary_values.hpp"

namespace lumova {
namespace {

// Adds the values of `object` and of the objects in it, keyed by their path from the
// summary's top; the lists are not network-wide figures, and a null is none (its reason
// beside it is).
void AddFigures(const SummaryValue& object, const std::string& path,
                std::vector<NetworkFigure>& figures) {
    for (const SummaryValue& value : object.members) {
        const std::string key = path + value.key;
        switch (value.kind) {
            case SummaryValue::Kind::kObject:
                // The dot is joined on here, on the way down, so a top-level key, whose path is
                // empty, gets no leading dot.
                AddFigures(value, key + ".", figures);
                break;
            case SummaryValue::Kind::kBoolean:
                figures.push_back({key, FigureType::kBoolean, value.boolean ? "true" : "false"});
                break;
            case SummaryValue::Kind::kInteger:
                figures.push_back({key, FigureType::kLong, std::to_string(value.integer)});
                break;
            case SummaryValue::Kind::kUnsigned:
                figures.push_back({key, FigureType::kLong, std::to_string(value.unsigned_integer)});
                break;
            case SummaryValue::Kind::kReal:
                // The digits are the summary's own text; formatting the number again here could
                // make the two differ.
                figures.push_back({key, FigureType::kDouble, value.text});
                break;
            case SummaryValue::Kind::kString:
                figures.push_back({key, FigureType::kString, value.text});
                break;
            case SummaryValue::Kind::kNull:
            case SummaryValue::Kind::kArray:
                break;
        }
    }
}

}  // namespace

std::vector<NetworkFigure> CollectNetworkFigures(const AnalysisResults& results,
                                                 const RunOutcome& outcome,
                                                 std::string_view program,
                                                 std::string_view version) {
    std::vector<NetworkFigure> figures;
    AddFigures(SummaryOfRun(results, outcome, program, version), "", figures);
    // The loop's range is a member of a temporary, which keeps the whole temporary alive until the
    // loop ends.
    for (const AbsentColumn& absent : CollectNodeColumns(results, outcome).absent) {
        figures.push_back(
            {"absent_columns." + std::string(absent.name), FigureType::kString, absent.reason});
    }
    return figures;
}

}  // namespace lumova
