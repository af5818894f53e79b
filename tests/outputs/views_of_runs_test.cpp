// Whole runs: the node table and the JSON summary of each network against its own report.
// Every value the views hold must show, in the report's number format, as the report shows it;
// every value the report holds no line for must be missing from the views.

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <charconv>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ground/number_format.hpp"
#include "ground/report.hpp"
#include "outputs/json_summary.hpp"
#include "outputs/node_table_csv.hpp"
#include "pipeline/run_analysis.hpp"
#include "tests/outputs/json_test_support.hpp"
#include "tests/outputs/outputs_test_support.hpp"
#include "tests/test_support.hpp"

namespace lumova {
namespace {

using Lines = std::vector<std::string>;
using testing::Find;

struct RunViews {
    Lines lines;  // after the reference block
    RunOutcome outcome;
    AnalysisResults results;
    std::string csv;
    std::string json;
};

RunViews RunWithViews(const std::string& path) {
    RunViews run;
    Report report;
    AnalysisOptions options;
    options.describe_input = true;
    run.outcome = RunAnalysis(path, report, options, &run.results);
    run.lines = testing::LinesAfterReferenceBlock(report);
    run.csv = NodeTableCsv(run.results);
    run.json = JsonSummary(run.results, run.outcome, "lumova-report", "1.0.0");
    return run;
}

// The text after `label` on the line that starts with it, or nothing when no line does.
std::optional<std::string> LineValue(const Lines& lines, std::string_view label) {
    for (const std::string& line : lines) {
        if (line.rfind(label, 0) == 0) return line.substr(label.size());
    }
    return std::nullopt;
}

// The line after the one that starts with `label`.
std::optional<std::string> LineAfter(const Lines& lines, std::string_view label) {
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        if (lines[i].rfind(label, 0) == 0) return lines[i + 1];
    }
    return std::nullopt;
}

bool HasLine(const Lines& lines, std::string_view start) {
    return LineValue(lines, start).has_value();
}

// A JSON number in the report's format: rounded to binary64 it has lost no digit the report
// shows, except at a rounding boundary of the 16th digit (reported by the test when met).
std::string ReportForm(const rapidjson::Value& number) {
    if (number.IsInt64()) return FormatInteger(number.GetInt64());
    return FormatReal(static_cast<long double>(number.GetDouble()), '.');
}

std::string Hex(std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (const char byte : bytes) {
        hex += kDigits[static_cast<unsigned char>(byte) >> 4];
        hex += kDigits[static_cast<unsigned char>(byte) & 0x0F];
    }
    return hex;
}

void CheckSectionsOneAndTwo(const RunViews& run, const rapidjson::Document& doc) {
    const std::string lambda(kLambda);
    const struct {
        const char* path;
        std::string label;
    } values[] = {
        {"global_properties/node_count", "Total number of nodes="},
        {"global_properties/link_count", "Total number of links="},
        {"global_properties/mean_degree", "Clustering coefficient of network: "},
        {"global_properties/mean_link_density", "Mean link density of network: "},
        {"global_properties/connectance", "Connectance of network: "},
        {"network_type/skewness", "Skewness of degree distribution: "},
        {"network_type/aggregation_index", "Aggregation index of network: "},
        {"network_type/variation_coefficient_h", "Variation coefficient H of network: "},
        {"network_type/entropy_e", "Entropy E of network: "},
        {"network_type/binomial/chi_square", "Binomial distribution Chi-square:="},
        {"network_type/binomial/p", "Binomial p:="},
        {"network_type/poisson/chi_square", "Poisson distribution Chi-square:="},
        {"network_type/poisson/lambda", "Poisson distribution " + lambda + ":="},
        {"network_type/exponential/chi_square", "Exponential distribution Chi-square:="},
        {"network_type/exponential/lambda",
         "Exponential distribution " + lambda + "(Exponential distri.: F(x)=1-e^(-" + lambda +
             "x), x" + std::string(kGreaterOrEqual) + "0; x: node degree):="},
        {"network_type/power_law/d",
         "Power law distribution Kolmogorov-Smirnov goodness-of-fit statistic D:="},
        {"network_type/power_law/alpha", "Power law " + std::string(kAlpha) + ":="},
        {"network_type/power_law/xmin", "Power law xmin:="},
    };
    for (const auto& value : values) {
        SCOPED_TRACE(value.path);
        const rapidjson::Value* number = Find(doc, value.path);
        ASSERT_NE(number, nullptr);
        const std::optional<std::string> shown = LineValue(run.lines, value.label);
        if (!shown) {
            EXPECT_TRUE(number->IsNull());
            continue;
        }
        ASSERT_TRUE(number->IsNumber());
        EXPECT_EQ(ReportForm(*number), *shown);
    }

    // Each verdict: null when its value has no line, else true exactly when its line says so.
    const auto expect_verdict = [&](const char* path, std::optional<bool> shown) {
        const rapidjson::Value* verdict = Find(doc, path);
        ASSERT_NE(verdict, nullptr) << path;
        if (!shown) {
            EXPECT_TRUE(verdict->IsNull()) << path;
        } else {
            ASSERT_TRUE(verdict->IsBool()) << path;
            EXPECT_EQ(verdict->GetBool(), *shown) << path;
        }
    };
    const auto complex_after = [&](const char* label) -> std::optional<bool> {
        const std::optional<std::string> next = LineAfter(run.lines, label);
        if (!next || next->rfind("It is likely a", 0) != 0) return std::nullopt;
        return *next == "It is likely a complex network.";
    };
    const auto fit_shown = [&](const std::string& value_label,
                               const char* verdict_line) -> std::optional<bool> {
        if (!HasLine(run.lines, value_label)) return std::nullopt;
        return HasLine(run.lines, verdict_line);
    };
    expect_verdict("network_type/aggregation_index_complex",
                   complex_after("Aggregation index of network: "));
    expect_verdict("network_type/h_complex", complex_after("Entropy E of network: "));
    expect_verdict("network_type/binomial/fits",
                   fit_shown("Binomial p:=", "Node degrees are binomially distributed. "));
    expect_verdict(
        "network_type/poisson/fits",
        fit_shown("Poisson distribution Chi-square:=", "Node degrees are Poisson distributed. "));
    expect_verdict("network_type/exponential/fits",
                   fit_shown("Exponential distribution Chi-square:=",
                             "Node degrees are exponentially distributed."));
    expect_verdict("network_type/power_law/fits",
                   fit_shown("Power law xmin:=", "Node degrees are power-law distributed"));
}

struct ReportRow {
    std::string rank;
    std::string name;
    std::string value;
};

// The rows of the block under `column_heading`: none when the report ends before them.
std::vector<ReportRow> BlockRows(const Lines& lines, std::string_view column_heading) {
    std::vector<ReportRow> rows;
    std::size_t i = 0;
    while (i < lines.size() && lines[i] != column_heading) ++i;
    constexpr std::string_view kGap = "     ";
    for (++i; i < lines.size() && !lines[i].empty(); ++i) {
        const std::string& line = lines[i];
        const std::size_t first = line.find(kGap);
        const std::size_t last = line.rfind(kGap);
        rows.push_back({line.substr(0, first),
                        line.substr(first + kGap.size(), last - first - kGap.size()),
                        line.substr(last + kGap.size())});
    }
    return rows;
}

void CheckCentralities(const RunViews& run, const rapidjson::Document& doc) {
    const auto records = testing::ParseCsv(run.csv);
    const std::int32_t node_count = run.results.nodes.NodeCount();
    ASSERT_EQ(records.size(), static_cast<std::size_t>(node_count) + 1);
    std::map<std::string, const std::vector<std::string>*> by_name;
    for (std::size_t row = 1; row < records.size(); ++row) {
        ASSERT_EQ(records[row].size(), 7u);
        by_name[records[row][0]] = &records[row];
    }
    ASSERT_EQ(by_name.size(), records.size() - 1) << "a name read back differently";

    const struct {
        const char* key;
        const char* heading;
        std::size_t value_column;  // of the node table
        std::size_t rank_column;
    } blocks[] = {
        {"degree", "Rank     Node     Degree centrality", 1, 4},
        {"closeness", "Rank     Node     Closeness centrality", 2, 5},
        {"betweenness", "Rank     Node     Betweenness centrality", 3, 6},
    };
    for (const auto& block : blocks) {
        SCOPED_TRACE(block.key);
        const std::vector<ReportRow> rows = BlockRows(run.lines, block.heading);
        const rapidjson::Value& top = *Find(doc, std::string("centralities/") + block.key);
        if (rows.empty()) {
            EXPECT_TRUE(top.IsNull());
            for (std::size_t row = 1; row < records.size(); ++row) {
                EXPECT_EQ(records[row][block.rank_column], "") << row;
                if (block.value_column != 1) {
                    EXPECT_EQ(records[row][block.value_column], "") << row;
                }
            }
            continue;
        }
        ASSERT_EQ(rows.size(), static_cast<std::size_t>(node_count));
        for (const ReportRow& row : rows) {
            SCOPED_TRACE("rank " + row.rank);
            const auto found = by_name.find(row.name);
            ASSERT_NE(found, by_name.end());
            const std::vector<std::string>& record = *found->second;
            EXPECT_EQ(record[block.rank_column], row.rank);
            const std::string& cell = record[block.value_column];
            if (block.value_column == 1) {
                EXPECT_EQ(cell, row.value);  // the degree, a whole number
                continue;
            }
            double value = 0;
            const auto parsed = std::from_chars(cell.data(), cell.data() + cell.size(), value);
            ASSERT_EQ(parsed.ptr, cell.data() + cell.size()) << cell;
            EXPECT_EQ(FormatReal(static_cast<long double>(value), '.'), row.value) << cell;
        }
        ASSERT_TRUE(top.IsArray());
        ASSERT_EQ(top.Size(), std::min<std::size_t>(rows.size(), 10));
        for (rapidjson::SizeType r = 0; r < top.Size(); ++r) {
            const rapidjson::Value& entry = top[r];
            EXPECT_EQ(std::to_string(entry["rank"].GetInt()), rows[r].rank);
            if (entry.HasMember("node_hex")) {
                EXPECT_EQ(entry["node_hex"].GetString(), Hex(rows[r].name));
            } else {
                EXPECT_EQ(std::string(entry["node"].GetString(), entry["node"].GetStringLength()),
                          rows[r].name);
            }
            EXPECT_EQ(ReportForm(entry["value"]), rows[r].value);
        }
    }
}

void CheckViews(const RunViews& run, const std::string& path) {
    const rapidjson::Document doc = testing::ParseJson(run.json);
    ASSERT_TRUE(doc.IsObject());
    CheckSectionsOneAndTwo(run, doc);
    CheckCentralities(run, doc);
    testing::ExpectNullsExplained(doc);

    EXPECT_EQ(Find(doc, "input/bytes")->GetUint64(), testing::ReadFileBytes(path).size());
    EXPECT_EQ(Find(doc, "input/lines_read")->GetInt64(), run.results.lines_read);
    const rapidjson::Value& ended = doc["ended_early"];
    if (run.outcome.complete) {
        EXPECT_TRUE(ended.IsNull());
    } else {
        ASSERT_TRUE(ended.IsObject());
        EXPECT_EQ(ended["fault"].GetString(), run.outcome.fault);
        EXPECT_EQ(ended["stage"].GetString(), run.outcome.stage);
    }
}

const char* const kNetworks[] = {
    "examples/karate.txt",
    "tests/data/euroroad.txt",
    "tests/data/red_chamber_characters.txt",
    "tests/data/yeast_protein.txt",
    "tests/data/minnesota_roads.txt",
};

TEST(ViewsOfRuns, RealNetworks) {
    for (const char* network : kNetworks) {
        SCOPED_TRACE(network);
        const std::string path = testing::SourcePath(network);
        const RunViews run = RunWithViews(path);
        ASSERT_TRUE(run.outcome.complete) << run.outcome.failure;
        CheckViews(run, path);
    }
}

TEST(ViewsOfRuns, RunsThatEndEarlyAndOddNames) {
    const struct {
        const char* name;
        std::string bytes;
        const char* stage;  // where the run ends; null when it is complete
    } cases[] = {
        {"no links", "", "the global properties"},
        {"one node", "a,a,x\n", "the global properties"},
        {"a triangle: equal degrees", "a,b\nb,c\nc,a\n", "the dispersion indices"},
        {"a node linked only to itself", "a,b\na,c\na,d\na,e\nb,c\nd,f\nf,g\ng,h\nz,z\n",
         "the closeness centrality"},
        {"code-page-936 and hostile names",
         "\xC4\xE3,\xBA\xC3\n\xC4\xE3,\"q\"\n\xC4\xE3,x\"y\n\xBA\xC3,a;b\nx\"y,w\n\"q\",v\n"
         "v,u\nu,t\n",
         nullptr},
    };
    testing::TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.Write("network.txt", c.bytes);
        const RunViews run = RunWithViews(path);
        if (c.stage == nullptr) {
            EXPECT_TRUE(run.outcome.complete) << run.outcome.failure;
        } else {
            EXPECT_FALSE(run.outcome.complete);
            EXPECT_EQ(run.outcome.stage, c.stage) << run.outcome.failure;
        }
        CheckViews(run, path);
    }
}

TEST(ViewsOfRuns, SummariesOfRealRunsMatchTheSchema) {
    testing::TempDir dir;
    std::vector<std::string> files;
    for (const char* network : kNetworks) {
        files.push_back(dir.Write("summary" + std::to_string(files.size()) + ".json",
                                  RunWithViews(testing::SourcePath(network)).json));
    }
    files.push_back(
        dir.Write("unreadable.json", RunWithViews((dir.path() / "missing.txt").string()).json));
    std::string printed;
    EXPECT_EQ(testing::SchemaCheckStatus(files, &printed), 0) << printed;
}

}  // namespace
}  // namespace lumova
