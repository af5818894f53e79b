// Whole runs: the node table and the JSON summary of each network against its own report.
// Every number the views hold must read back as the binary64 of the value the report's line
// shows, and give the line's text in the report's format; every value the report holds no
// line for must be missing from the views.

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <charconv>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ground/number_format.hpp"
#include "ground/real80.hpp"
#include "ground/report.hpp"
#include "outputs/json_summary.hpp"
#include "outputs/node_table_csv.hpp"
#include "pipeline/run_analysis.hpp"
#include "tests/outputs/json_test_support.hpp"
#include "tests/outputs/outputs_test_support.hpp"
#include "tests/support/test_support.hpp"

namespace lumova {
namespace {

using Lines = std::vector<std::string>;
using testing::Find;

// One analysis with its report, its results and the two views made from those same results, so
// that a difference between them lies in the writing of the outputs and not in two runs having
// computed differently.
struct RunViews {
    Lines lines;  // after the reference block
    RunOutcome outcome;
    AnalysisResults results;
    std::string csv;
    std::string json;
};

// The views are formed after RunAnalysis has returned, since both read the results it fills, and
// the JSON summary also takes the outcome to tell where the run ended. The report itself is local:
// what outlives it is the copy of its lines.
RunViews RunWithViews(const std::string& path) {
    RunViews run;
    Report report;
    AnalysisOptions options;
    // CheckViews compares input/bytes with the file's size, and a run collects the facts about its
    // input on request, not by default.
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
        // Searching backward from position 0 can match at position 0 alone, so this tests for a
        // prefix without scanning the line. The first matching line wins: "Total number of
        // nodes=34" under the label "Total number of nodes=" gives "34".
        if (line.rfind(label, 0) == 0) return line.substr(label.size());
    }
    // No line and a line with nothing after its label are different answers: the second gives an
    // empty string, which the callers treat as a line that is there.
    return std::nullopt;
}

// The line after the one that starts with `label`.
std::optional<std::string> LineAfter(const Lines& lines, std::string_view label) {
    // Adding on the left keeps the bound right for an empty report, where size() - 1 would wrap
    // round. A label on the last line is not looked at, as nothing follows it.
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        if (lines[i].rfind(label, 0) == 0) return lines[i + 1];
    }
    return std::nullopt;
}

// The match is by prefix, so a verdict may be asked for by its opening words, as is done for "Node
// degrees are power-law distributed".
bool HasLine(const Lines& lines, std::string_view start) {
    return LineValue(lines, start).has_value();
}

// A view's number `text` against the report's `shown`, for the 80-bit `value` that the line
// was formed from: the text reads back as value's binary64, and cut to 15 digits as the report
// cuts its numbers it gives the report's text - also where value is not a binary64 and lies
// so near a 15-digit rounding point that the binary64's shortest decimal would fall on the
// other side (the report shows 0.000757575540099114 where the binary64's 18 digits end in
// ...1134999).
void ExpectSameNumber(std::string_view text, Real80 value, const std::string& shown) {
    // A failed ASSERT leaves this function but not its caller, so the remaining numbers of the run
    // are still compared.
    double read = 0;
    const auto parsed = std::from_chars(text.data(), text.data() + text.size(), read);
    // The number must take up the whole text: for "1.5x" the pointer would stop at the x and the
    // check would fail, where the value alone would pass.
    ASSERT_EQ(parsed.ptr, text.data() + text.size()) << text;
    // The comparison is exact on purpose. The cast rounds the 80-bit value to binary64, and a view
    // that wrote too few digits would read back as a neighbouring number.
    EXPECT_EQ(read, static_cast<double>(value)) << text;
    // This ties `value` itself to the report's line, so that the other two checks measure the view
    // against the number the report really printed.
    EXPECT_EQ(FormatReal(value, '.'), shown) << text;
    Real80 read_wide = 0;
    FromChars(text.data(), text.data() + text.size(), read_wide);
    EXPECT_EQ(FormatReal(read_wide, '.'), shown) << text;
}

// Writes two lower-case digits for each byte, the high half first, so \xC4 becomes "c4".
std::string Hex(std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (const char byte : bytes) {
        // Where char is signed, \xC4 is negative and shifting it would give a negative index into
        // the digits. The cast makes it 196, so the index is 12, the digit c.
        hex += kDigits[static_cast<unsigned char>(byte) >> 4];
        hex += kDigits[static_cast<unsigned char>(byte) & 0x0F];
    }
    return hex;
}

// The same summary comes in twice: `doc` has typed values and answers what is null, a number or a
// boolean, while `raw` holds the numbers as strings and so keeps the digits as they were written.
void CheckSectionsOneAndTwo(const RunViews& run, const rapidjson::Document& doc,
                            const rapidjson::Document& raw) {
    const std::string lambda(kLambda);
    using Read = std::function<Real80(const AnalysisResults&)>;
    // A row joins a JSON path to the label of the report line with the same value. The readers
    // dereference optional stages, so a reader may be called only once its line has been found;
    // for a stage the run did not reach there is nothing to dereference.
    const struct {
        const char* path;
        std::string label;
        Read value;  // the 80-bit value the line shows; none for a count
    } values[] = {
        {"global_properties/node_count", "Total number of nodes=", nullptr},
        {"global_properties/link_count", "Total number of links=", nullptr},
        {"global_properties/mean_degree", "Clustering coefficient of network: ",
         [](const AnalysisResults& r) { return r.global_properties->MeanDegree.value; }},
        {"global_properties/mean_link_density", "Mean link density of network: ",
         [](const AnalysisResults& r) { return r.global_properties->MeanLinkDensity.value; }},
        {"global_properties/connectance", "Connectance of network: ",
         [](const AnalysisResults& r) { return r.global_properties->Connectance.value; }},
        {"network_type/skewness", "Skewness of degree distribution: ",
         [](const AnalysisResults& r) { return r.dispersion->Skewness.value; }},
        {"network_type/aggregation_index", "Aggregation index of network: ",
         [](const AnalysisResults& r) { return r.dispersion->AggregationIndex.value; }},
        {"network_type/variation_coefficient_h", "Variation coefficient H of network: ",
         [](const AnalysisResults& r) { return r.dispersion->VariationCoefficient.value; }},
        {"network_type/entropy_e", "Entropy E of network: ",
         [](const AnalysisResults& r) { return r.dispersion->Entropy.value; }},
        {"network_type/binomial/chi_square", "Binomial distribution Chi-square:=",
         [](const AnalysisResults& r) { return r.binomial->ChiSquare.value; }},
        {"network_type/binomial/p",
         "Binomial p:=", [](const AnalysisResults& r) { return r.binomial->P.value; }},
        {"network_type/poisson/chi_square", "Poisson distribution Chi-square:=",
         [](const AnalysisResults& r) { return r.poisson->ChiSquare.value; }},
        {"network_type/poisson/lambda", "Poisson distribution " + lambda + ":=",
         [](const AnalysisResults& r) { return r.poisson->Rate; }},
        {"network_type/exponential/chi_square", "Exponential distribution Chi-square:=",
         [](const AnalysisResults& r) { return r.exponential->ChiSquare.value; }},
        {"network_type/exponential/lambda",
         "Exponential distribution " + lambda + "(Exponential distri.: F(x)=1-e^(-" + lambda +
             "x), x" + std::string(kGreaterOrEqual) + "0; x: node degree):=",
         [](const AnalysisResults& r) { return r.exponential->Rate.value; }},
        {"network_type/power_law/d",
         "Power law distribution Kolmogorov-Smirnov goodness-of-fit statistic D:=",
         [](const AnalysisResults& r) { return r.power_law->PowerLawD; }},
        {"network_type/power_law/alpha", "Power law " + std::string(kAlpha) + ":=",
         [](const AnalysisResults& r) { return r.power_law->PowerLawAlpha; }},
        {"network_type/power_law/xmin", "Power law xmin:=", nullptr},
    };
    for (const auto& value : values) {
        SCOPED_TRACE(value.path);
        // A value the run lacks must still be a member that holds null, so a path that is not
        // found fails here before null is considered.
        const rapidjson::Value* number = Find(doc, value.path);
        ASSERT_NE(number, nullptr);
        const std::optional<std::string> shown = LineValue(run.lines, value.label);
        // The report decides what is expected. When a run ends before "Connectance of network: ",
        // that line is absent, the summary must hold null, and the reader is passed over.
        if (!shown) {
            EXPECT_TRUE(number->IsNull());
            continue;
        }
        ASSERT_TRUE(number->IsNumber());
        // The text is taken from `raw` because `doc` has already turned the number into a double,
        // which no longer tells how many digits were written.
        const std::string text = Find(raw, value.path)->GetString();
        // Rows without a reader are the two counts and xmin. Their text must equal the line's
        // character for character, with no conversion between.
        if (value.value) {
            ExpectSameNumber(text, value.value(run.results), *shown);
        } else {
            EXPECT_EQ(text, *shown);
        }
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
    // Gives three answers: true or false when the line after `label` is a verdict, and nothing
    // when the label is missing, is the last line, or is followed by some other line. The last
    // case keeps a value without a verdict from counting as "not complex".
    const auto complex_after = [&](const char* label) -> std::optional<bool> {
        const std::optional<std::string> next = LineAfter(run.lines, label);
        if (!next || next->rfind("It is likely a", 0) != 0) return std::nullopt;
        return *next == "It is likely a complex network.";
    };
    // The value's line tells whether the fit was judged, and the verdict's line tells the result.
    // With "Binomial p:=" present but no line saying the degrees are binomially distributed, the
    // answer is false; without "Binomial p:=" it is nothing, and null is expected.
    const auto fit_shown = [&](const std::string& value_label,
                               const char* verdict_line) -> std::optional<bool> {
        if (!HasLine(run.lines, value_label)) return std::nullopt;
        return HasLine(run.lines, verdict_line);
    };
    expect_verdict("network_type/aggregation_index_complex",
                   complex_after("Aggregation index of network: "));
    // The verdict on H stands below the entropy's line in the report, so it is looked up by that
    // label and not by the variation coefficient's.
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

// The three parts stay as printed text, so ranks and degrees can be compared without a conversion
// that might hide a difference in format.
struct ReportRow {
    std::string rank;
    std::string name;
    std::string value;
};

// The rows of the block under `column_heading`: none when the report ends before them.
std::vector<ReportRow> BlockRows(const Lines& lines, std::string_view column_heading) {
    std::vector<ReportRow> rows;
    // When the heading is missing, i stops at the size and the ++i below moves it one past, so the
    // row loop does not start and the result is empty.
    std::size_t i = 0;
    while (i < lines.size() && lines[i] != column_heading) ++i;
    constexpr std::string_view kGap = "     ";
    for (++i; i < lines.size() && !lines[i].empty(); ++i) {
        const std::string& line = lines[i];
        // The rank ends at the first gap and the value begins after the last one, so a name may
        // itself hold five blanks. In "1     x     y     3" the gaps found are at 1 and 13, and
        // the name is the 7 characters from 6, "x     y".
        const std::size_t first = line.find(kGap);
        const std::size_t last = line.rfind(kGap);
        rows.push_back({line.substr(0, first),
                        line.substr(first + kGap.size(), last - first - kGap.size()),
                        line.substr(last + kGap.size())});
    }
    return rows;
}

void CheckCentralities(const RunViews& run, const rapidjson::Document& doc,
                       const rapidjson::Document& raw) {
    const auto records = testing::ParseCsv(run.csv);
    const std::int32_t node_count = run.results.nodes.NodeCount();
    // The extra record is the header. It takes index 0, and as nodes are numbered from 1, a node's
    // number is also the index of its record.
    ASSERT_EQ(records.size(), static_cast<std::size_t>(node_count) + 1);
    // The loop below reads columns up to 6 without a bound check, so the width of the records is
    // asserted first.
    for (std::size_t row = 1; row < records.size(); ++row) ASSERT_EQ(records[row].size(), 7u);

    const struct {
        const char* key;
        const char* heading;
        // A reference into run.results, not a copy: the table must not outlive `run`.
        const std::optional<CentralityRanking>& ranking;
        std::size_t value_column;  // of the node table
        std::size_t rank_column;
    } blocks[] = {
        {"degree", "Rank     Node     Degree centrality", run.results.degree_centrality, 1, 4},
        {"closeness", "Rank     Node     Closeness centrality", run.results.closeness, 2, 5},
        {"betweenness", "Rank     Node     Betweenness centrality", run.results.betweenness, 3, 6},
    };
    for (const auto& block : blocks) {
        SCOPED_TRACE(block.key);
        const std::vector<ReportRow> rows = BlockRows(run.lines, block.heading);
        const std::string key = std::string("centralities/") + block.key;
        if (rows.empty()) {
            EXPECT_TRUE(Find(doc, key)->IsNull());
            for (std::size_t row = 1; row < records.size(); ++row) {
                EXPECT_EQ(records[row][block.rank_column], "") << row;
                // The degree column is exempt from the blank check, because a node's degree can be
                // known although the run ended before the degree ranking.
                if (block.value_column != 1) {
                    EXPECT_EQ(records[row][block.value_column], "") << row;
                }
            }
            continue;
        }
        ASSERT_EQ(rows.size(), static_cast<std::size_t>(node_count));
        // Rows in the report mean that the stage was reached; asserting it first guards the
        // dereference below.
        ASSERT_TRUE(block.ranking.has_value());
        const CentralityRanking& ranking = *block.ranking;
        for (std::size_t r = 1; r <= rows.size(); ++r) {
            const ReportRow& row = rows[r - 1];
            SCOPED_TRACE("rank " + row.rank);
            // The row's node by its name: the node table lists the nodes in node order.
            const std::int32_t node = ranking.RankOrder[r];
            // RankOrder and RankedValues count from 1 while `rows` counts from 0, hence rows[r -
            // 1] beside RankOrder[r]. Comparing names here makes sure that record and row speak of
            // the same node before their numbers are compared.
            ASSERT_EQ(run.results.nodes.Name(node), row.name);
            const std::vector<std::string>& record = records[node];
            EXPECT_EQ(record[0], row.name);
            EXPECT_EQ(record[block.rank_column], row.rank);
            if (block.value_column == 1) {
                EXPECT_EQ(record[1], row.value);  // the degree, a whole number
            } else {
                ExpectSameNumber(record[block.value_column], ranking.RankedValues[r], row.value);
            }
        }
        const rapidjson::Value& top = *Find(doc, key);
        ASSERT_TRUE(top.IsArray());
        // The summary lists at most ten nodes: 34 rows give 10 entries, 8 rows give 8.
        ASSERT_EQ(top.Size(), std::min<std::size_t>(rows.size(), 10));
        for (rapidjson::SizeType r = 0; r < top.Size(); ++r) {
            const rapidjson::Value& entry = top[r];
            EXPECT_EQ(std::to_string(entry["rank"].GetInt()), rows[r].rank);
            // An entry carries its name either as a string or as the hex of its bytes, the form
            // for bytes that are not valid UTF-8, such as code page 936 names. Either way the
            // report's exact bytes must come back.
            if (entry.HasMember("node_hex")) {
                EXPECT_EQ(entry["node_hex"].GetString(), Hex(rows[r].name));
            } else {
                // The length is passed along because a JSON string may hold a zero byte, at which
                // a plain C string would end.
                EXPECT_EQ(std::string(entry["node"].GetString(), entry["node"].GetStringLength()),
                          rows[r].name);
            }
            // Here r counts from 0, as the JSON array does, so the ranking is read at r + 1: entry
            // 0 of the degrees is "centralities/degree/0/value" against RankedValues[1].
            ExpectSameNumber(Find(raw, key + "/" + std::to_string(r) + "/value")->GetString(),
                             ranking.RankedValues[r + 1], rows[r].value);
        }
    }
}

// The file at `path` must still hold the bytes the run read, since its size is taken again here.
// An ASSERT that fails in one of the helpers ends that helper, and the checks after it still run.
void CheckViews(const RunViews& run, const std::string& path) {
    const rapidjson::Document doc = testing::ParseJson(run.json);
    const rapidjson::Document raw = testing::ParseJson(run.json, true);
    ASSERT_TRUE(doc.IsObject());
    CheckSectionsOneAndTwo(run, doc, raw);
    CheckCentralities(run, doc, raw);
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
        // A run that ended early would have fewer lines, and the checks would then accept nulls in
        // their place. Asserting completeness keeps the real networks from passing with little
        // compared.
        ASSERT_TRUE(run.outcome.complete) << run.outcome.failure;
        CheckViews(run, path);
    }
}

// The runs end at different stages, so the views are checked with different parts missing. The
// last case completes, and its names hold quotes, semicolons and bytes that are not UTF-8, which
// both formats must carry unharmed.
TEST(ViewsOfRuns, RunsThatEndEarlyAndOddNames) {
    const struct {
        const char* name;
        std::string bytes;
        const char* stage;  // where the run ends; null when it is complete
    } cases[] = {
        {"no links", "", "the global properties"},
        {"one node", "a,a,x\n", "the global properties"},
        {"a triangle: equal degrees", "a,b,1\nb,c,1\nc,a,1\n", "the dispersion indices"},
        {"a node linked only to itself",
         "a,b,1\na,c,1\na,d,1\na,e,1\nb,c,1\nd,f,1\nf,g,1\ng,h,1\nz,z,1\n",
         "the closeness centrality"},
        {"code-page-936 and hostile names",
         "\xC4\xE3,\xBA\xC3,1\n\xC4\xE3,\"q\",1\n\xC4\xE3,x\"y,1\n\xC4\xE3,a;b,1\n"
         "\xBA\xC3,a;b,1\nx\"y,w,1\n\"q\",v,1\nv,u,1\nu,t,1\n",
         nullptr},
    };
    testing::TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one file name, so a case has to be checked to its end before the next
        // one writes its bytes.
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
        // files.size() grows with each push, which gives the names summary0.json to summary4.json
        // and keeps one summary from overwriting another.
        files.push_back(dir.Write("summary" + std::to_string(files.size()) + ".json",
                                  RunWithViews(testing::SourcePath(network)).json));
    }
    // A run whose file cannot be read also yields a summary, nearly without values, and the schema
    // has to accept that one too.
    files.push_back(
        dir.Write("unreadable.json", RunWithViews((dir.path() / "missing.txt").string()).json));
    std::string printed;
    // One call checks the whole list, and what the checker printed is shown when its status is not
    // 0.
    EXPECT_EQ(testing::SchemaCheckStatus(files, &printed), 0) << printed;
}

}  // namespace
}  // namespace lumova
