/*
 * Tests the JSON text that JsonSummary builds from an AnalysisResults and a RunOutcome. A typical
 * test takes a hand-made fixture, changes a few fields to mimic one kind of run, turns it into
 * text through Summary, parses that text and looks values up by path. Numbers are compared as the
 * digits written, through NumberText or ParseJson's text mode; verdicts, names and reasons are
 * read from an ordinary parse. One rule runs through the tests: a value that cannot be given is
 * null, with its reason in a companion key, which ExpectNullsExplained checks for a whole
 * document.
 */
#include "outputs/json_summary.hpp"

#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "ground/real80.hpp"
#include "tests/outputs/json_test_support.hpp"
#include "tests/outputs/outputs_test_support.hpp"

namespace lumova {
namespace {

using testing::CompleteResults;
using testing::Find;
using testing::HandRanking;
using testing::ParseJson;
using testing::ResultsWithNodes;

// Expected for values the run never got to show, as opposed to a fault's own words, which stand
// where the run stopped.
constexpr const char* kEnded = "the run ended before this value";

// A default RunOutcome stands for a run that reached its end: EndedEarlySaysWhereAndWhy expects
// ended_early to be null for it. Tests of a failed optional stage copy it and add only that
// stage's failure text.
const RunOutcome kComplete{};

// Fixes the program name and version, which InputAndSettings reads back, so that tests vary only
// the results and the outcome.
std::string Summary(const AnalysisResults& results, const RunOutcome& outcome = kComplete) {
    return JsonSummary(results, outcome, "lumova-report", "1.0.0");
}

// The raw text of the number at `path`, as the summary spells it.
std::string NumberText(const std::string& summary, std::string_view path) {
    // Keeping numbers as text lets a test see the spelling itself; parsed to a double, 0.1 and
    // 0.10000000000000001 would compare equal.
    const rapidjson::Document raw = ParseJson(summary, true);
    const rapidjson::Value* value = Find(raw, path);
    // A missing or null value gives a message instead of a crash, so the caller's EXPECT_EQ fails
    // and shows the path. In this mode numbers and JSON strings both arrive as strings, so the
    // path has to be one that holds a number.
    if (value == nullptr || !value->IsString()) return "(not a number: " + std::string(path) + ")";
    return value->GetString();
}

// Pins the exact spelling of counts and reals. The figures fit a network of 3 nodes and 2 links:
// mean degree 2*2/3 = 1.3333333333333333, connectance 2/3 = 0.6666666666666666.
TEST(JsonSummary, RealsWithTheirShortestDigits) {
    AnalysisResults results = CompleteResults();
    // A double whose Grisu2 digits (a JSON writer's usual Double()) run one longer than the
    // shortest: 0.8484986924587961.
    results.dispersion->Skewness.value = 0x1.b26e6bad9e5b6p-1L;
    const std::string summary = Summary(results);
    struct Case {
        const char* path;
        const char* text;
    };
    // Whole reals are expected without a decimal point (-1, not -1.0) and small ones with a
    // two-digit exponent (1e-05). Array indices in a path count from 0, so closeness/2 is the
    // third row.
    const Case cases[] = {
        {"global_properties/node_count", "3"},
        {"global_properties/link_count", "2"},
        {"global_properties/mean_degree", "1.3333333333333333"},
        {"global_properties/connectance", "0.6666666666666666"},
        {"network_type/skewness", "0.848498692458796"},
        {"network_type/entropy_e", "-1"},
        {"network_type/binomial/p", "0.1"},
        {"network_type/binomial/chi_square", "1e-05"},
        {"network_type/exponential/chi_square", "20.09"},
        {"network_type/power_law/threshold", "0.94"},
        {"network_type/power_law/n", "3"},
        {"centralities/degree/0/value", "2"},
        {"centralities/closeness/0/value", "0.3333333333333333"},
        {"centralities/closeness/2/value", "1e-05"},
    };
    for (const Case& c : cases) EXPECT_EQ(NumberText(summary, c.path), c.text) << c.path;
    testing::ExpectNullsExplained(ParseJson(summary));
}

TEST(JsonSummary, VerdictsAreJudgedOnThe80BitValues) {
    // The report judges the 80-bit values: a statistic just above 20.09 does not fit although
    // its binary64 form is 20.09, and an index just above 1 is complex although it reads 1.
    AnalysisResults results = CompleteResults();
    // The second argument only gives the direction of the step. Near 20.09 neighbouring 80-bit
    // values lie 2^-59 apart but doubles 2^-48 apart, so one step up vanishes when the value is
    // rounded to binary64.
    results.binomial->ChiSquare.value = NextAfter(20.09L, 21.0L);
    // This gives 1 + 2^-63, which rounds to exactly 1 as a double.
    results.dispersion->AggregationIndex.value = NextAfter(1.0L, 2.0L);
    // The largest double is about 1.8e308, while the 80-bit format reaches about 1.2e4932, so this
    // value is finite here and carries no fault.
    results.poisson->ChiSquare.value = 1e400L;  // clean, but no binary64 holds it
    const std::string summary = Summary(results);
    const rapidjson::Document doc = ParseJson(summary);

    EXPECT_EQ(NumberText(summary, "network_type/binomial/chi_square"), "20.09");
    // The binomial and the exponential statistic both read 20.09 in the summary, yet only the
    // second fits. That shows both that the verdict is taken before rounding and that the limit
    // itself still counts as a fit.
    EXPECT_FALSE(Find(doc, "network_type/binomial/fits")->GetBool());
    EXPECT_TRUE(Find(doc, "network_type/exponential/fits")->GetBool());  // exactly 20.09L
    EXPECT_EQ(NumberText(summary, "network_type/aggregation_index"), "1");
    EXPECT_TRUE(Find(doc, "network_type/aggregation_index_complex")->GetBool());
    EXPECT_FALSE(Find(doc, "network_type/h_complex")->GetBool());
    EXPECT_TRUE(Find(doc, "network_type/power_law/fits")->GetBool());

    EXPECT_TRUE(Find(doc, "network_type/poisson/chi_square")->IsNull());
    EXPECT_STREQ(Find(doc, "network_type/poisson/chi_square_null_reason")->GetString(),
                 "beyond the range of a 64-bit double");
    // Here the number is null but the verdict is not: the 80-bit statistic exists and can be
    // judged. A statistic lost to a fault makes the verdict null as well, as the next test shows.
    EXPECT_FALSE(Find(doc, "network_type/poisson/fits")->GetBool());
    testing::ExpectNullsExplained(doc);
}

// Each case marks a fault in a complete result and resets the stages after it, as a run stopped
// there would leave them. The stages follow one another as global properties, dispersion,
// binomial, Poisson, exponential, power law, degree, closeness, betweenness. Summary gets the
// default outcome throughout, so the reasons have to come from the results alone.
TEST(JsonSummary, MissingValuesAreNullWithTheirReason) {
    struct Case {
        const char* name;
        // Changes the fresh results it is given in place, setting the fault flags and dropping the
        // later stages.
        std::function<void(AnalysisResults&)> cut;
        // Each path's reason; a path not listed holds a value unless a stage before it is cut.
        std::vector<std::pair<const char*, const char*>> reasons;
    };
    // Leaves only the global properties. A case whose fault lies in the dispersion indices has to
    // save them first and put them back afterwards.
    const auto cut_after_global = [](AnalysisResults& r) {
        r.dispersion.reset();
        r.binomial.reset();
        r.poisson.reset();
        r.exponential.reset();
        r.power_law.reset();
        r.degree_centrality.reset();
        r.closeness.reset();
        r.betweenness.reset();
    };
    // Keeps the global properties, the dispersion indices and the binomial fit, so the fault can
    // be set in the binomial block before the call.
    const auto cut_after_binomial = [](AnalysisResults& r) {
        r.poisson.reset();
        r.exponential.reset();
        r.power_law.reset();
        r.degree_centrality.reset();
        r.closeness.reset();
        r.betweenness.reset();
    };
    const std::vector<Case> cases = {
        {"one node: the connectance divides 0 by 0",
         [&](AnalysisResults& r) {
             // Only the flag is set and the fixture keeps its three nodes, so the summary has to
             // go by the fault and not by the number stored beside it.
             r.global_properties->Connectance.fault = ArithmeticFault::kInvalidOperation;
             cut_after_global(r);
         },
         {{"global_properties/connectance", "invalid floating-point operation"},
          {"network_type/skewness", kEnded},
          {"network_type/aggregation_index_complex", kEnded},
          {"network_type/binomial/p", kEnded},
          {"network_type/power_law/xmin", kEnded},
          {"centralities/degree", kEnded},
          {"centralities/betweenness", kEnded}}},
        {"equal degrees: the skewness divides by zero",
         [&](AnalysisResults& r) {
             // All four indices carry the fault, but only the skewness, the first of them, reports
             // division by zero. The others count as never reached, since the run would have
             // stopped at the first.
             for (FormedReal* value :
                  {&r.dispersion->Skewness, &r.dispersion->AggregationIndex,
                   &r.dispersion->VariationCoefficient, &r.dispersion->Entropy}) {
                 value->fault = ArithmeticFault::kDivisionByZero;
             }
             // A copy is needed because cut_after_global resets the dispersion indices together
             // with everything after them.
             const DispersionIndices dispersion = *r.dispersion;
             cut_after_global(r);
             r.dispersion = dispersion;
         },
         {{"network_type/skewness", "division by zero"},
          {"network_type/aggregation_index", kEnded},
          {"network_type/aggregation_index_complex", kEnded},
          {"network_type/variation_coefficient_h", kEnded},
          {"network_type/h_complex", kEnded},
          {"network_type/exponential/lambda", kEnded}}},
        {"a fault met by the variance, which has no line, leaves all indices unshown",
         [&](AnalysisResults& r) {
             // The skewness has its own fault flag here, just as in the case before, yet its
             // reason is that the run ended. The variance failed earlier and has no key of its own
             // to carry the overflow, so none of the indices names it.
             r.dispersion->Variance.fault = ArithmeticFault::kOverflow;
             r.dispersion->Skewness.fault = ArithmeticFault::kOverflow;
             r.dispersion->AggregationIndex.fault = ArithmeticFault::kOverflow;
             r.dispersion->VariationCoefficient.fault = ArithmeticFault::kOverflow;
             r.dispersion->Entropy.fault = ArithmeticFault::kOverflow;
             const DispersionIndices dispersion = *r.dispersion;
             cut_after_global(r);
             r.dispersion = dispersion;
         },
         {{"network_type/skewness", kEnded}, {"network_type/entropy_e", kEnded}}},
        {"only the entropy met a fault: the verdict on H follows its line",
         [&](AnalysisResults& r) {
             // The indices before the entropy stay clean. The verdict h_complex is null too,
             // because it comes after the entropy at which the run stopped.
             r.dispersion->Entropy.fault = ArithmeticFault::kOverflow;
             const DispersionIndices dispersion = *r.dispersion;
             cut_after_global(r);
             r.dispersion = dispersion;
         },
         {{"network_type/entropy_e", "floating-point overflow"},
          {"network_type/h_complex", kEnded}}},
        {"one occupied class: p is 0/0 and no line of the block is shown",
         [&](AnalysisResults& r) {
             // Both p and the chi-square are marked, and p comes first, so p gets the fault's
             // words while the chi-square and the verdict get the general reason.
             r.binomial->P.fault = ArithmeticFault::kInvalidOperation;
             r.binomial->ChiSquare.fault = ArithmeticFault::kInvalidOperation;
             cut_after_binomial(r);
         },
         {{"network_type/binomial/p", "invalid floating-point operation"},
          {"network_type/binomial/chi_square", kEnded},
          {"network_type/binomial/fits", kEnded},
          {"network_type/poisson/chi_square", kEnded}}},
        {"a fault met by the binomial chi-square takes p's line too",
         [&](AnalysisResults& r) {
             // The flag of p stays clear, yet p is expected to be null: the lines of this block
             // appear together or not at all. The fault's words go to the chi-square, the value
             // that met it.
             r.binomial->ChiSquare.fault = ArithmeticFault::kOverflow;
             cut_after_binomial(r);
         },
         {{"network_type/binomial/chi_square", "floating-point overflow"},
          {"network_type/binomial/p", kEnded},
          {"network_type/binomial/fits", kEnded}}},
        {"a fault met by the exponential λ takes the chi-square's line too",
         [&](AnalysisResults& r) {
             // The chi-square of this fit has no fault of its own but is withheld along with λ,
             // and the verdict with it.
             r.exponential->Rate.fault = ArithmeticFault::kOverflow;
             r.power_law.reset();
             r.degree_centrality.reset();
             r.closeness.reset();
             r.betweenness.reset();
         },
         {{"network_type/exponential/lambda", "floating-point overflow"},
          {"network_type/exponential/chi_square", kEnded},
          {"network_type/exponential/fits", kEnded},
          {"network_type/power_law/d", kEnded}}},
        {"all degrees equal: the power-law fit divides by xmin = 0",
         [&](AnalysisResults& r) {
             // FitFault speaks for the whole fit, so d, alpha, n and xmin all give the same words.
             // The threshold is marked too, but since the fit failed before it, it only reports
             // that the run ended.
             r.power_law->FitFault = ArithmeticFault::kDivisionByZero;
             r.power_law->Threshold.fault = ArithmeticFault::kDivisionByZero;
             r.degree_centrality.reset();
             r.closeness.reset();
             r.betweenness.reset();
         },
         {{"network_type/power_law/d", "division by zero"},
          {"network_type/power_law/alpha", "division by zero"},
          {"network_type/power_law/n", "division by zero"},
          {"network_type/power_law/xmin", "division by zero"},
          {"network_type/power_law/threshold", kEnded},
          {"network_type/power_law/fits", kEnded},
          {"centralities/degree", kEnded}}},
        {"a fault met by the threshold: D is shown, the lines after it are not",
         [&](AnalysisResults& r) {
             // FitFault stays clear here, so D keeps its value and is not listed. Compared with
             // the case before, alpha and xmin now report the end of the run, because they come
             // after the threshold.
             r.power_law->Threshold.fault = ArithmeticFault::kDivisionByZero;
             r.degree_centrality.reset();
             r.closeness.reset();
             r.betweenness.reset();
         },
         {{"network_type/power_law/threshold", "division by zero"},
          {"network_type/power_law/fits", kEnded},
          {"network_type/power_law/alpha", kEnded},
          {"network_type/power_law/xmin", kEnded}}},
        {"a node linked only to itself: its closeness is 1/0",
         [](AnalysisResults& r) {
             // The fault belongs to the list of values as a whole, so the null replaces the entire
             // closeness array; an empty array would hide the reason. The degree ranking before it
             // is left alone.
             r.closeness->ValuesFault = ArithmeticFault::kDivisionByZero;
             r.closeness->RankedValues.clear();
             r.closeness->RankOrder.clear();
             r.betweenness.reset();
         },
         {{"centralities/closeness", "division by zero"}, {"centralities/betweenness", kEnded}}},
        {"a degree beyond double range overflows in the ranking",
         [](AnalysisResults& r) {
             // The ranking's data stay in place and only the flag is set, yet the whole array has
             // to be null.
             r.degree_centrality->RankingFault = ArithmeticFault::kOverflow;
             r.closeness.reset();
             r.betweenness.reset();
         },
         {{"centralities/degree", "floating-point overflow"},
          {"centralities/closeness", kEnded},
          {"centralities/betweenness", kEnded}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh results for each case keep one cut from carrying over into the next.
        AnalysisResults results = CompleteResults();
        c.cut(results);
        const rapidjson::Document doc = ParseJson(Summary(results));
        // Only the listed paths are checked for an exact reason. The call after this loop checks
        // that every other null in the document has some reason.
        for (const auto& [path, reason] : c.reasons) {
            const rapidjson::Value* value = Find(doc, path);
            // An assertion rather than an expectation, since the pointer is used right after it.
            // When it fails it leaves the whole test, so the remaining cases do not run.
            ASSERT_NE(value, nullptr) << path;
            EXPECT_TRUE(value->IsNull()) << path;
            const rapidjson::Value* why = Find(doc, std::string(path) + "_null_reason");
            ASSERT_NE(why, nullptr) << path;
            EXPECT_STREQ(why->GetString(), reason) << path;
        }
        testing::ExpectNullsExplained(doc);
    }
}

// A name that is valid UTF-8 appears unchanged and without node_hex. Other bytes are read as code
// page 936 and converted, with the original bytes kept in node_hex so that nothing is lost.
TEST(JsonSummary, NodeNamesAsUtf8WithTheBytesBesideThoseThatAreNot) {
    struct Case {
        std::string bytes;
        std::string text;  // as UTF-8
        const char* hex;   // null: no node_hex
    };
    // In the first case C4 would start a two-byte UTF-8 sequence, but E3 cannot continue one, so
    // the name is taken as code page 936. The name with control bytes passes its length, 9,
    // because a plain literal would end at the NUL.
    const std::vector<Case> cases = {
        {"\xC4\xE3\xBA\xC3", "\xE4\xBD\xA0\xE5\xA5\xBD", "c4e3bac3"},  // 你好 in code page 936
        {"\xE4\xBD\xA0\xE5\xA5\xBD", "\xE4\xBD\xA0\xE5\xA5\xBD", nullptr},  // 你好 in UTF-8
        {"caf\xC3\xA9", "caf\xC3\xA9", nullptr},
        {std::string("nul\0ctl\x01\x1F", 9), std::string("nul\0ctl\x01\x1F", 9), nullptr},
        {"quote\"back\\slash", "quote\"back\\slash", nullptr},
        {"", "", nullptr},
    };
    std::vector<std::string> names;
    // Nodes are numbered from 1, so slot 0 is a filler here and in the values below.
    std::vector<std::int32_t> order = {0};
    for (const Case& c : cases) {
        names.push_back(c.bytes);
        // The size before the push is the next node number: 1 for the first name, 2 for the
        // second. Row i of the ranking therefore belongs to case i.
        order.push_back(static_cast<std::int32_t>(order.size()));
    }
    AnalysisResults results = ResultsWithNodes(names);
    // All values are equal, so the rows follow the given order alone.
    results.degree_centrality = HandRanking(std::vector<Real80>(names.size() + 1, 1), order);
    const std::string summary = Summary(results);

    // Control bytes reach the text only as escapes: pretty printing adds LF and blanks alone.
    for (const char byte : summary) {
        // Where char is signed, bytes from 0x80 up are negative and would count as control bytes
        // without the cast; the converted names are full of them.
        if (static_cast<unsigned char>(byte) < 0x20) {
            EXPECT_EQ(byte, '\n');
        }
    }
    // The escapes are expected with upper-case hex digits, while node_hex below uses lower case.
    EXPECT_NE(summary.find(R"("nul\u0000ctl\u0001\u001F")"), std::string::npos) << summary;

    const rapidjson::Document doc = ParseJson(summary);
    const rapidjson::Value& rows = *Find(doc, "centralities/degree");
    // Guards the indexing below, which would run past the end if rows were missing.
    ASSERT_EQ(rows.Size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const rapidjson::Value& row = rows[static_cast<rapidjson::SizeType>(i)];
        // The length is passed because one name contains a NUL; built from the pointer alone it
        // would stop at "nul".
        EXPECT_EQ(std::string(row["node"].GetString(), row["node"].GetStringLength()),
                  cases[i].text)
            << i;
        // For a name already in UTF-8 the key is left out altogether, not set to null, so no
        // reason is needed beside it.
        if (cases[i].hex == nullptr) {
            EXPECT_FALSE(row.HasMember("node_hex")) << i;
        } else {
            // Indexing a RapidJSON object by a missing key trips its own assertion, so the member
            // is checked first.
            ASSERT_TRUE(row.HasMember("node_hex")) << i;
            EXPECT_STREQ(row["node_hex"].GetString(), cases[i].hex);
        }
    }
}

// The node counts lie below, at and above the limit of ten rows: 3 gives 3 rows, 10 gives 10 and
// 12 still gives 10.
TEST(JsonSummary, TheFirstTenRanks) {
    for (const int node_count : {3, 10, 12}) {
        SCOPED_TRACE(node_count);
        std::vector<std::string> names;
        std::vector<Real80> values = {0};
        std::vector<std::int32_t> order = {0};
        for (int v = 1; v <= node_count; ++v) {
            names.push_back("n" + std::to_string(v));
            // Values fall as node numbers rise, while the order puts the highest number first.
            // With 12 nodes row 0 is node 12 with 1/12, the smallest value, so the test passes
            // only if the summary follows the given order and does not sort by value.
            values.push_back(1.0L / v);
            order.push_back(node_count + 1 - v);  // the last node ranks first
        }
        AnalysisResults results = ResultsWithNodes(names);
        results.closeness = HandRanking(values, order);
        const std::string summary = Summary(results);
        const rapidjson::Document doc = ParseJson(summary);
        const rapidjson::Value& rows = *Find(doc, "centralities/closeness");
        ASSERT_EQ(static_cast<int>(rows.Size()), std::min(node_count, 10));
        for (rapidjson::SizeType i = 0; i < rows.Size(); ++i) {
            // Rows count from 0 but ranks from 1, hence the shift past the filler in slot 0.
            const int node = order[i + 1];
            EXPECT_EQ(rows[i]["rank"].GetInt(), static_cast<int>(i) + 1);
            EXPECT_EQ(rows[i]["node"].GetString(), "n" + std::to_string(node));
            const std::string text =
                NumberText(summary, "centralities/closeness/" + std::to_string(i) + "/value");
            // Reading the digits back has to give exactly the double nearest to the 80-bit value,
            // so shortening them may not lose a bit.
            EXPECT_EQ(std::strtod(text.c_str(), nullptr), static_cast<double>(1.0L / node)) << text;
        }
    }
}

// Covers the facts about the input file and the settings, first when they are known, then the two
// reasons for their absence, then a file name that is not UTF-8.
TEST(JsonSummary, InputAndSettings) {
    AnalysisResults described = CompleteResults();
    // A byte count and a made-up digest of 64 characters, the length of a SHA-256 in hex. They are
    // only carried through and need not match a real file.
    described.input = InputFacts{17, std::string(64, 'a')};
    described.decimal_separator = ',';
    const rapidjson::Document doc = ParseJson(Summary(described));
    EXPECT_STREQ(doc["program"].GetString(), "lumova-report");
    EXPECT_STREQ(doc["version"].GetString(), "1.0.0");
    EXPECT_STREQ(Find(doc, "input/file")->GetString(), "path.txt");
    EXPECT_EQ(Find(doc, "input/bytes")->GetUint64(), 17u);
    EXPECT_EQ(Find(doc, "input/sha256")->GetString(), std::string(64, 'a'));
    EXPECT_EQ(Find(doc, "input/lines_read")->GetInt64(), 2);
    EXPECT_EQ(doc["thread_count"].GetUint(), 4u);
    EXPECT_STREQ(doc["decimal_symbol"].GetString(), ",");

    struct Case {
        const char* name;
        bool input_read;
        const char* reason;
    };
    // The measured facts are absent in both cases; input_read alone decides which reason is given.
    for (const Case& c : {Case{"not asked for", true, "not measured in this run"},
                          Case{"unreadable", false, "the input was not read"}}) {
        SCOPED_TRACE(c.name);
        AnalysisResults results = CompleteResults();
        results.input_read = c.input_read;
        const rapidjson::Document plain = ParseJson(Summary(results));
        EXPECT_TRUE(Find(plain, "input/bytes")->IsNull());
        EXPECT_STREQ(Find(plain, "input/bytes_null_reason")->GetString(), c.reason);
        EXPECT_TRUE(Find(plain, "input/sha256")->IsNull());
        testing::ExpectNullsExplained(plain);
    }

    // File names follow the same rule as node names: B1 ED becomes E8 A1 A8. The hex form covers
    // the whole name, the plain ASCII part included.
    AnalysisResults odd_name;
    odd_name.file_name = "net\xB1\xED.txt";  // 表 in code page 936
    const rapidjson::Document odd = ParseJson(Summary(odd_name));
    EXPECT_STREQ(Find(odd, "input/file")->GetString(), "net\xE8\xA1\xA8.txt");
    EXPECT_STREQ(Find(odd, "input/file_hex")->GetString(), "6e6574b1ed2e747874");
}

TEST(JsonSummary, EndedEarlySaysWhereAndWhy) {
    // This null is the one that needs no reason beside it, since it means that the run was
    // complete.
    EXPECT_TRUE(ParseJson(Summary(CompleteResults()))["ended_early"].IsNull());

    RunOutcome fault;
    fault.complete = false;
    fault.failure = "division by zero in the Poisson fit";
    fault.fault = "division by zero";
    fault.stage = "the Poisson fit";
    fault.before_line = "Poisson distribution \xA6\xCB:=";  // λ as the report writes it
    // The results are still complete here, so everything under ended_early has to come from the
    // outcome.
    const rapidjson::Document doc = ParseJson(Summary(CompleteResults(), fault));
    const rapidjson::Value& ended = doc["ended_early"];
    EXPECT_FALSE(ended["file_unreadable"].GetBool());
    EXPECT_STREQ(ended["fault"].GetString(), "division by zero");
    EXPECT_STREQ(ended["stage"].GetString(), "the Poisson fit");
    // The report's λ is A6 CB, which is not valid UTF-8. The text therefore shows CE BB, and the
    // hex key keeps the whole line as the report wrote it.
    EXPECT_STREQ(ended["before_line"].GetString(), "Poisson distribution \xCE\xBB:=");
    EXPECT_STREQ(ended["before_line_hex"].GetString(),
                 "506f6973736f6e20646973747269627574696f6e20a6cb3a3d");

    RunOutcome unreadable;
    unreadable.complete = false;
    unreadable.file_unreadable = true;
    unreadable.failure = "cannot open missing.txt: No such file or directory";
    const rapidjson::Document none = ParseJson(Summary(AnalysisResults{}, unreadable));
    EXPECT_TRUE(none["ended_early"]["file_unreadable"].GetBool());
    EXPECT_STREQ(none["ended_early"]["failure"].GetString(), unreadable.failure.c_str());
    EXPECT_STREQ(none["ended_early"]["fault"].GetString(), "");
}

// Walks through the reasons for a missing block in turn: not requested, requested but failed,
// requested with neither a failure nor a result. Then it fills the block and checks its figures.
TEST(JsonSummary, StandardMeasuresWhenAskedForAndWhyNotOtherwise) {
    AnalysisResults results = CompleteResults();
    const auto reason = [](const rapidjson::Document& doc) {
        const rapidjson::Value* why = Find(doc, "standard_measures_null_reason");
        return why != nullptr && why->IsString() ? std::string(why->GetString()) : "";
    };
    const rapidjson::Document not_asked = ParseJson(Summary(results));
    EXPECT_TRUE(Find(not_asked, "standard_measures")->IsNull());
    EXPECT_EQ(reason(not_asked), "not asked for (--standard-measures)");

    results.standard_measures_requested = true;
    // Only the optional measures failed, so the outcome still counts as complete.
    RunOutcome out_of_memory = kComplete;
    out_of_memory.standard_measures_failure = "out of memory in the standard measures";
    EXPECT_EQ(reason(ParseJson(Summary(results, out_of_memory))),
              "out of memory in the standard measures");
    EXPECT_EQ(reason(ParseJson(Summary(results))), "the network was not built");

    // The reference points into results, so the lines below fill the block that Summary will read.
    // The degree assortativity is not set, and the test expects its default to come out as null.
    StandardMeasures& m = results.standard_measures.emplace();
    m.component_count = 2;
    m.largest_component_size = 3;
    m.diameter = 2;
    m.average_shortest_path_length = 4.0 / 3.0;
    m.average_clustering = 0.1;
    m.transitivity = 0.6;
    m.density = 1.0 / 3.0;
    m.triangle_count = 1;
    m.simple_link_count = 5;
    // Text mode changes numbers only; nulls stay null, so this one document serves for both the
    // digits and the check of the reasons.
    const rapidjson::Document asked = ParseJson(Summary(results), true);
    const struct {
        const char* key;
        const char* text;
    } expected[] = {
        {"component_count", "2"},
        {"largest_component_size", "3"},
        {"diameter", "2"},
        {"average_shortest_path_length", "1.3333333333333333"},
        {"average_clustering", "0.1"},
        {"transitivity", "0.6"},
        {"density", "0.3333333333333333"},
        {"triangle_count", "1"},
        {"simple_link_count", "5"},
    };
    for (const auto& e : expected) {
        const rapidjson::Value* value = Find(asked, std::string("standard_measures/") + e.key);
        ASSERT_NE(value, nullptr) << e.key;
        // In text mode a number is a string, so this fails when the value is null and guards the
        // GetString below.
        ASSERT_TRUE(value->IsString()) << e.key;
        EXPECT_EQ(std::string(value->GetString()), e.text) << e.key;
    }
    // r is 0/0 here: null, with its reason.
    EXPECT_TRUE(Find(asked, "standard_measures/degree_assortativity")->IsNull());
    testing::ExpectNullsExplained(asked);
}

// Takes one result through the states of the tail test: not asked for, not computed, out of
// memory, judged, a fit that ran off, too small to judge and no fit. Later steps build on the
// changes of earlier ones, so their order matters.
TEST(JsonSummary, TailTestWhenAskedForAndWhyNotOtherwise) {
    AnalysisResults results = CompleteResults();
    // Parses the summary anew on each call and returns a copy, because the pointers die with the
    // local document. A value that is present gives "(not null)", so it cannot pass for a missing
    // reason.
    const auto reason = [](const std::string& summary, const std::string& key) {
        const rapidjson::Document doc = ParseJson(summary);
        const rapidjson::Value* value = Find(doc, key);
        const rapidjson::Value* why = Find(doc, key + "_null_reason");
        if (value == nullptr || !value->IsNull()) return std::string("(not null)");
        return why != nullptr && why->IsString() ? std::string(why->GetString()) : "";
    };
    EXPECT_EQ(reason(Summary(results), "tail"), "not asked for (--tail-test)");
    results.tail_test_requested = true;
    EXPECT_EQ(reason(Summary(results), "tail"), "the degrees were not computed");
    RunOutcome out_of_memory = kComplete;
    out_of_memory.tail_test_failure = "out of memory in the tail test";
    // The same results gave another reason just above; a recorded failure takes precedence over
    // the missing degrees.
    EXPECT_EQ(reason(Summary(results, out_of_memory), "tail"), "out of memory in the tail test");

    // Judged: every figure, the alternatives in order, the verdict.
    results.tail = testing::HandTailTest();
    const std::string judged = Summary(results);
    const struct {
        const char* path;
        const char* text;
    } expected[] = {
        {"tail/xmin", "5"},
        {"tail/alpha", "2.5"},
        {"tail/alpha_standard_error", "0.125"},
        {"tail/n_tail", "300"},
        {"tail/n", "1000"},
        {"tail/d", "0.03125"},
        {"tail/p_value", "0.42"},
        {"tail/bootstrap", "1000"},
        {"tail/seed", "7"},
        {"tail/alternatives/0/parameters/mu", "-1.5"},
        {"tail/alternatives/0/parameters/sigma", "2.25"},
        {"tail/alternatives/0/log_likelihood_ratio", "-0.75"},
        {"tail/alternatives/0/normalised_ratio", "-0.5"},
        {"tail/alternatives/1/parameters/lambda", "0.25"},
        {"tail/alternatives/2/p_value", "0.00115"},
        {"tail/alternatives/3/parameters/alpha", "2.5"},
        {"tail/alternatives/3/parameters/lambda", "0"},
        {"tail/alternatives/3/p_value", "1"},
    };
    for (const auto& e : expected) EXPECT_EQ(NumberText(judged, e.path), e.text) << e.path;
    const rapidjson::Document doc = ParseJson(judged);
    const char* names[] = {"log_normal", "exponential", "poisson", "power_law_cutoff"};
    ASSERT_EQ(Find(doc, "tail/alternatives")->Size(), 4u);
    for (unsigned i = 0; i < 4; ++i) {
        const std::string at = "tail/alternatives/" + std::to_string(i);
        EXPECT_STREQ(Find(doc, at + "/name")->GetString(), names[i]);
        // Only the last alternative, the power law with a cutoff, is nested. That is why its
        // normalised ratio is null, with a reason naming the test used instead.
        EXPECT_EQ(Find(doc, at + "/nested")->GetBool(), i == 3);
    }
    EXPECT_EQ(reason(judged, "tail/alternatives/3/normalised_ratio"),
              "nested: judged by the chi-square of 2(l_cutoff - l_pl)");
    EXPECT_STREQ(Find(doc, "tail/verdict")->GetString(), results.tail->verdict.c_str());
    testing::ExpectNullsExplained(doc);

    // A log-normal fit that ran off toward the power law: words in place of its parameters, the
    // comparison's figures as before.
    results.tail->alternatives.front().runs_off = true;
    const std::string run_off = Summary(results);
    EXPECT_EQ(reason(run_off, "tail/alternatives/0/parameters"), kRunsOffWords);
    EXPECT_EQ(NumberText(run_off, "tail/alternatives/0/log_likelihood_ratio"), "-0.75");
    EXPECT_EQ(NumberText(run_off, "tail/alternatives/1/parameters/lambda"), "0.25");
    // Put back so that the flag does not reach the steps below.
    results.tail->alternatives.front().runs_off = false;

    // Too small to judge: the fit without a p or alternatives.
    results.tail->bootstrap.reset();
    results.tail->alternatives.clear();
    results.tail->verdict = "tail too small to judge (n_tail = 300)";
    const std::string small = Summary(results);
    EXPECT_EQ(NumberText(small, "tail/xmin"), "5");
    EXPECT_EQ(reason(small, "tail/p_value"), "tail too small to judge (n_tail below 50)");
    EXPECT_EQ(reason(small, "tail/alternatives"), "tail too small to judge (n_tail below 50)");
    // The number of bootstrap rounds survives the reset above, so it is held apart from the
    // bootstrap's result.
    EXPECT_EQ(NumberText(small, "tail/bootstrap"), "1000");

    // No fit: every figure of the fit null for the same reason, n still there.
    results.tail->fit.reset();
    const std::string none = Summary(results);
    for (const char* key :
         {"xmin", "alpha", "alpha_standard_error", "n_tail", "d", "p_value", "alternatives"}) {
        EXPECT_EQ(reason(none, std::string("tail/") + key),
                  "fewer than three distinct degrees: no tail to fit")
            << key;
    }
    EXPECT_EQ(NumberText(none, "tail/n"), "1000");
    testing::ExpectNullsExplained(ParseJson(none));
}

// Checks how the summary describes the reading of the input: first with the default reader, then
// with every option set, then with no facts about the input at all.
TEST(JsonSummary, TheReaderAndItsOptions) {
    AnalysisResults plain = CompleteResults();
    plain.input = InputFacts{17, std::string(64, 'a'), false};
    const rapidjson::Document by_rules = ParseJson(Summary(plain));
    EXPECT_STREQ(Find(by_rules, "input/reader/format")->GetString(), "links");
    EXPECT_FALSE(Find(by_rules, "input/reader/chosen")->GetBool());
    EXPECT_FALSE(Find(by_rules, "input/reader/header")->GetBool());
    EXPECT_TRUE(Find(by_rules, "input/reader/comment")->IsNull());
    EXPECT_STREQ(Find(by_rules, "input/reader/comment_null_reason")->GetString(),
                 "not asked for (--comment)");
    EXPECT_FALSE(Find(by_rules, "input/reader/inflated")->GetBool());

    // Copied from plain so that input is already filled; inflated is set through it a few lines
    // below.
    AnalysisResults chosen = plain;
    chosen.reader.format = LinkFormat::kTsv;
    chosen.reader.chosen = true;
    chosen.reader.header = true;
    chosen.reader.comment = '%';
    chosen.input->inflated = true;
    const rapidjson::Document by_choice = ParseJson(Summary(chosen));
    EXPECT_STREQ(Find(by_choice, "input/reader/format")->GetString(), "tsv");
    EXPECT_TRUE(Find(by_choice, "input/reader/chosen")->GetBool());
    EXPECT_TRUE(Find(by_choice, "input/reader/header")->GetBool());
    EXPECT_STREQ(Find(by_choice, "input/reader/comment")->GetString(), "%");
    EXPECT_TRUE(Find(by_choice, "input/reader/inflated")->GetBool());

    // Whether the input was inflated is a fact of its reading, unknown when it was not read.
    const rapidjson::Document unread = ParseJson(Summary(CompleteResults()));
    EXPECT_TRUE(Find(unread, "input/reader/inflated")->IsNull());
}

// Compares a complete run with one that read nothing, so that readers of the summary can rely on
// the same keys either way. KeyPaths treats arrays as leaves and skips the companion keys, so a
// ranking and the null in its place count as the same key.
TEST(JsonSummary, KeysAreTheSameWhateverTheRunReached) {
    const std::set<std::string> complete = testing::KeyPaths(ParseJson(Summary(CompleteResults())));
    RunOutcome unreadable;
    unreadable.complete = false;
    unreadable.file_unreadable = true;
    const std::set<std::string> nothing =
        testing::KeyPaths(ParseJson(Summary(AnalysisResults{}, unreadable)));
    // The ending's own keys aside, every key of a complete run is there when nothing was read.
    std::set<std::string> without_ending;
    for (const std::string& path : nothing) {
        // A match at position 0 means that the path starts with the prefix. The slash matters:
        // ended_early itself stays in the set, since a complete run has that key too, as a null.
        if (path.rfind("ended_early/", 0) != 0) without_ending.insert(path);
    }
    // Equality works both ways: a key missing from the empty run fails the test, and so does an
    // extra one. The standard measures and the tail test are null in the complete run, so the keys
    // inside them are not covered here.
    EXPECT_EQ(without_ending, complete);
}

}  // namespace
}  // namespace lumova
