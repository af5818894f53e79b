#include "outputs/network_figures.hpp"

#include <rapidjson/reader.h>

#include <array>
#include <string_view>
#include <utility>

#include "outputs/json_summary.hpp"
#include "outputs/node_columns.hpp"

namespace lumova {
namespace {

// The summary's keys whose numbers are whole by their nature (docs/json-summary.schema.json
// gives them as integers); every other number is a real, also when its digits are whole.
bool IsWholeKey(std::string_view key) {
    static constexpr std::array<std::string_view, 15> kWholeKeys{
        "bytes",      "lines_read",      "thread_count",
        "node_count", "link_count",      "n",
        "xmin",       "component_count", "largest_component_size",
        "diameter",   "triangle_count",  "simple_link_count",
        "n_tail",     "bootstrap",       "seed"};
    for (const std::string_view whole : kWholeKeys) {
        if (key == whole) return true;
    }
    return false;
}

// Reads the summary as events: numbers come as their text (kParseNumbersAsStringsFlag), so
// that their digits stay the summary's.
class FlatteningHandler
    : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, FlatteningHandler> {
  public:
    explicit FlatteningHandler(std::vector<NetworkFigure>& figures) : figures_(figures) {}

    bool StartObject() {
        if (array_depth_ == 0 && started_) path_.push_back(key_);
        started_ = true;
        return true;
    }
    bool EndObject(rapidjson::SizeType /*members*/) {
        if (array_depth_ == 0 && !path_.empty()) path_.pop_back();
        return true;
    }
    bool StartArray() {
        ++array_depth_;
        return true;
    }
    bool EndArray(rapidjson::SizeType /*elements*/) {
        --array_depth_;
        return true;
    }
    bool Key(const char* text, rapidjson::SizeType length, bool /*copy*/) {
        key_.assign(text, length);
        return true;
    }
    bool Bool(bool value) { return Add(FigureType::kBoolean, value ? "true" : "false"); }
    bool String(const char* text, rapidjson::SizeType length, bool /*copy*/) {
        return Add(FigureType::kString, std::string_view(text, length));
    }
    bool RawNumber(const char* text, rapidjson::SizeType length, bool /*copy*/) {
        return Add(IsWholeKey(key_) ? FigureType::kLong : FigureType::kDouble,
                   std::string_view(text, length));
    }
    // A null has its reason beside it, and is no figure.
    bool Default() { return true; }

  private:
    bool Add(FigureType type, std::string_view text) {
        if (array_depth_ != 0) return true;  // the lists are not network-wide figures
        std::string key;
        for (const std::string& part : path_) key += part + ".";
        key += key_;
        figures_.push_back({std::move(key), type, std::string(text)});
        return true;
    }

    std::vector<NetworkFigure>& figures_;
    std::vector<std::string> path_;
    std::string key_;
    int array_depth_ = 0;
    bool started_ = false;
};

}  // namespace

std::vector<NetworkFigure> CollectNetworkFigures(const AnalysisResults& results,
                                                 const RunOutcome& outcome,
                                                 std::string_view program,
                                                 std::string_view version) {
    const std::string summary = JsonSummary(results, outcome, program, version);
    std::vector<NetworkFigure> figures;
    FlatteningHandler handler(figures);
    rapidjson::Reader reader;
    rapidjson::StringStream stream(summary.c_str());
    reader.Parse<rapidjson::kParseNumbersAsStringsFlag>(stream, handler);
    for (const AbsentColumn& absent : CollectNodeColumns(results, outcome).absent) {
        figures.push_back(
            {"absent_columns." + std::string(absent.name), FigureType::kString, absent.reason});
    }
    return figures;
}

}  // namespace lumova
