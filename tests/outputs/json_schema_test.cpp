// The published schema, docs/json-summary.schema.json, against summaries of every shape, and
// against summaries broken on purpose: the schema must be strict enough to refuse them.

#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <functional>
#include <string>
#include <vector>

#include "outputs/json_summary.hpp"
#include "tests/outputs/json_test_support.hpp"
#include "tests/outputs/outputs_test_support.hpp"
#include "tests/support/test_support.hpp"

namespace lumova {
namespace {

using testing::CompleteResults;

// Program name and version are fixed, so two summaries differ only through the results and the
// outcome. Without an outcome the default one is used.
std::string Summary(const AnalysisResults& results, const RunOutcome& outcome = {}) {
    return JsonSummary(results, outcome, "lumova-report", "1.0.0");
}

// The failure text is put together from the fault and the stage: "the Poisson fit" gives "division
// by zero in the Poisson fit". The fault is the same for every stage, and before_line may be empty
// or hold bytes that are not UTF-8.
RunOutcome EndedIn(const char* stage, const char* before_line) {
    RunOutcome outcome;
    outcome.complete = false;
    outcome.failure = std::string("division by zero in ") + stage;
    outcome.fault = "division by zero";
    outcome.stage = stage;
    outcome.before_line = before_line;
    return outcome;
}

TEST(JsonSummarySchema, AcceptsSummariesOfEveryShape) {
    AnalysisResults described = CompleteResults();
    described.input = InputFacts{123, std::string(64, '0')};
    // 0xB1 cannot begin a UTF-8 character, so the schema meets a file name that has to be
    // converted.
    described.file_name = "\xB1\xED.txt";

    AnalysisResults cp936_names = testing::ResultsWithNodes({"\xC4\xE3", "\xBA\xC3", "ok"});
    // Nodes are numbered from 1, so the leading 0 in each list fills index 0. Node 2 has the
    // largest value, 2, and comes first; nodes 1 and 3 tie at 1 and follow in the order of their
    // numbers.
    cp936_names.degree_centrality = testing::HandRanking({0, 1, 2, 1}, {0, 2, 1, 3});

    AnalysisResults closeness_fault = CompleteResults();
    // Two kinds of missing result in one summary: closeness is there but carries a fault, while
    // betweenness is not there at all.
    closeness_fault.closeness->ValuesFault = ArithmeticFault::kDivisionByZero;
    closeness_fault.betweenness.reset();

    AnalysisResults one_node = testing::ResultsWithNodes({"a"});
    one_node.totals = NetworkTotals{1, 1};
    // The division by zero in the last value goes with the ending this case gets below, which
    // stops before the connectance line.
    one_node.global_properties =
        GlobalProperties{{0, 1}, {1}, {1}, {0, ArithmeticFault::kDivisionByZero}};

    AnalysisResults huge = CompleteResults();
    // A double ends near 1.8e308, so this value exists only where long double has a wider range,
    // as on x86 with 80-bit reals.
    huge.poisson->ChiSquare.value = 1e400L;

    // Asked for: a connected path has an average distance but every link joins degrees 1 and
    // 2, so r is a real number; asked for but missing; one without connected pairs.
    AnalysisResults standard = CompleteResults();
    standard.standard_measures_requested = true;
    StandardMeasures& measures = standard.standard_measures.emplace();
    measures.component_count = 1;
    // The path has three nodes, whose pairs lie 1, 1 and 2 links apart: 4 / 3 on average.
    measures.average_shortest_path_length = 4.0 / 3.0;
    measures.degree_assortativity = -1.0;
    AnalysisResults standard_missing = CompleteResults();
    standard_missing.standard_measures_requested = true;
    AnalysisResults standard_undefined = CompleteResults();
    standard_undefined.standard_measures_requested = true;
    // The measures are present but left at their defaults, unlike the case before, where they were
    // asked for and there is no object at all.
    standard_undefined.standard_measures.emplace();

    // The tail test: judged (its log-normal fitted, and run off), too small to judge, without
    // a fit, and failed.
    AnalysisResults tail = CompleteResults();
    tail.tail_test_requested = true;
    tail.tail = testing::HandTailTest();
    AnalysisResults tail_run_off = tail;
    tail_run_off.tail->alternatives.front().runs_off = true;
    // The tail cases are copied from one another, so the order counts: this one loses its
    // bootstrap and alternatives, and tail_unfitted, copied from it afterwards, lacks those as
    // well as the fit.
    AnalysisResults tail_small = tail;
    tail_small.tail->bootstrap.reset();
    tail_small.tail->alternatives.clear();
    AnalysisResults tail_unfitted = tail_small;
    tail_unfitted.tail->fit.reset();
    AnalysisResults tail_failed = CompleteResults();
    tail_failed.tail_test_requested = true;
    RunOutcome out_of_memory;
    // Only the tail test failed: the outcome is not marked as incomplete, and the results it goes
    // with are otherwise full.
    out_of_memory.tail_test_failure = "out of memory in the tail test";

    // A chosen reader: its format, header and comment, its input inflated.
    AnalysisResults chosen_reader = CompleteResults();
    chosen_reader.reader.format = LinkFormat::kCsv;
    chosen_reader.reader.chosen = true;
    chosen_reader.reader.header = true;
    chosen_reader.reader.comment = '#';
    chosen_reader.input = InputFacts{40, std::string(64, 'f'), true};

    // Goes with empty results below, as nothing was read. The failure text repeats the file name's
    // bytes, so it is not UTF-8 either.
    RunOutcome unreadable;
    unreadable.complete = false;
    unreadable.file_unreadable = true;
    unreadable.failure = "cannot open \xB1\xED.txt";

    const std::vector<std::pair<std::string, std::string>> summaries = {
        {"complete", Summary(CompleteResults())},
        {"described input, code-page-936 file name", Summary(described)},
        {"code-page-936 node names",
         Summary(cp936_names, EndedIn("the Poisson fit", "Poisson distribution \xA6\xCB:="))},
        {"closeness fault", Summary(closeness_fault, EndedIn("the closeness centrality", ""))},
        {"one node",
         Summary(one_node, EndedIn("the global properties", "Connectance of network: "))},
        {"beyond binary64", Summary(huge)},
        {"unreadable", Summary(AnalysisResults{}, unreadable)},
        {"standard measures", Summary(standard)},
        {"standard measures missing", Summary(standard_missing)},
        {"standard measures without pairs or r", Summary(standard_undefined)},
        {"tail test", Summary(tail)},
        {"tail test, the log-normal run off", Summary(tail_run_off)},
        {"tail too small to judge", Summary(tail_small)},
        {"tail without a fit", Summary(tail_unfitted)},
        {"tail test out of memory", Summary(tail_failed, out_of_memory)},
        {"a chosen reader", Summary(chosen_reader)},
    };
    testing::TempDir dir;
    std::vector<std::string> files;
    for (std::size_t i = 0; i < summaries.size(); ++i) {
        // The files are numbered by place in the list, starting from 0: summary3.json is the
        // "closeness fault" case.
        files.push_back(dir.Write("summary" + std::to_string(i) + ".json", summaries[i].second));
    }
    std::string printed;
    // One call checks all the files, and status 0 is expected for them together; the printed text
    // is shown if it is anything else.
    EXPECT_EQ(testing::SchemaCheckStatus(files, &printed), 0) << printed;
}

std::string Serialise(const rapidjson::Document& doc) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    doc.Accept(writer);
    return std::string(buffer.GetString(), buffer.GetSize());
}

// Every edit starts from the same accepted kind of summary and breaks one rule, so that a refusal
// can be put down to that rule.
TEST(JsonSummarySchema, RefusesBrokenSummaries) {
    using Edit = std::function<void(rapidjson::Document&)>;
    // Find returns a pointer to const, and the cast is allowed because the document itself is not
    // const. The result is not tested for null, so each path must exist in the summary built
    // below. A number in a path is an array index, counted from 0.
    const auto member = [](rapidjson::Document& doc, const char* path) -> rapidjson::Value& {
        return *const_cast<rapidjson::Value*>(testing::Find(doc, path));
    };
    const std::vector<std::pair<const char*, Edit>> edits = {
        {"a key missing",
         [&](rapidjson::Document& doc) {
             member(doc, "network_type/poisson").RemoveMember("lambda");
         }},
        {"a key the shape has not",
         [&](rapidjson::Document& doc) {
             // The document's own allocator is passed because RapidJSON keeps the member table in
             // memory that must live as long as the document.
             member(doc, "global_properties").AddMember("clustering", 1, doc.GetAllocator());
         }},
        {"a null without its reason",
         [&](rapidjson::Document& doc) { member(doc, "global_properties/connectance").SetNull(); }},
        {"a reason beside a value",
         [&](rapidjson::Document& doc) {
             // The connectance keeps its number, so value and reason stand side by side; the case
             // before has neither.
             member(doc, "global_properties")
                 .AddMember("connectance_null_reason", "why", doc.GetAllocator());
         }},
        {"a number as a string",
         [&](rapidjson::Document& doc) { member(doc, "network_type/skewness").SetString("3"); }},
        {"an upper-case hex digit",
         [&](rapidjson::Document& doc) {
             member(doc, "input").AddMember("file_hex", "6E", doc.GetAllocator());
         }},
        {"two characters for the decimal symbol",
         [&](rapidjson::Document& doc) { member(doc, "decimal_symbol").SetString(",,"); }},
        {"a tail without its verdict",
         [&](rapidjson::Document& doc) { member(doc, "tail").RemoveMember("verdict"); }},
        {"a p-value above 1",
         [&](rapidjson::Document& doc) { member(doc, "tail/p_value").SetDouble(1.5); }},
        {"an alternative the test has not",
         [&](rapidjson::Document& doc) {
             // RapidJSON stores a string literal by reference without copying it, which is fine
             // here because literals last for the whole program.
             member(doc, "tail/alternatives/1/name").SetString("weibull");
         }},
        {"a parameter its alternative has not",
         [&](rapidjson::Document& doc) {
             member(doc, "tail/alternatives/0/parameters")
                 .AddMember("lambda", 1, doc.GetAllocator());
         }},
        {"a normalised ratio for the nested alternative",
         [&](rapidjson::Document& doc) {
             // Two changes make this one breach. A ratio set while its null reason stayed would
             // already be refused as a reason beside a value, so the reason is removed first.
             rapidjson::Value& cutoff = member(doc, "tail/alternatives/3");
             cutoff.RemoveMember("normalised_ratio_null_reason");
             cutoff["normalised_ratio"].SetDouble(0.5);
         }},
        {"three alternatives",
         [&](rapidjson::Document& doc) { member(doc, "tail/alternatives").PopBack(); }},
        {"a format no reader has",
         [&](rapidjson::Document& doc) { member(doc, "input/reader/format").SetString("xml"); }},
        {"a reader without its comment",
         [&](rapidjson::Document& doc) { member(doc, "input/reader").RemoveMember("comment"); }},
        {"an input without its reader",
         [&](rapidjson::Document& doc) { member(doc, "input").RemoveMember("reader"); }},
        {"an ending without its stage",
         [&](rapidjson::Document& doc) {
             // Builds an ending with every key but the stage. The final assignment moves it into
             // the document and leaves ended null, so it must come after the last AddMember.
             rapidjson::Value ended(rapidjson::kObjectType);
             ended.AddMember("file_unreadable", false, doc.GetAllocator());
             ended.AddMember("failure", "", doc.GetAllocator());
             ended.AddMember("fault", "", doc.GetAllocator());
             ended.AddMember("before_line", "", doc.GetAllocator());
             member(doc, "ended_early") = ended;
         }},
    };
    // Full results with a tail test, because many of the edits reach into the tail object and its
    // list of four alternatives.
    AnalysisResults with_tail = CompleteResults();
    with_tail.tail_test_requested = true;
    with_tail.tail = testing::HandTailTest();
    const std::string summary = Summary(with_tail);
    testing::TempDir dir;
    for (const auto& [name, edit] : edits) {
        SCOPED_TRACE(name);
        // Parsed anew for each edit, so that no change carries over into the next case.
        rapidjson::Document doc = testing::ParseJson(summary);
        edit(doc);
        std::string printed;
        // Exactly 1 is expected, not just any status but 0, so a checker that stops with some
        // other status fails the test instead of passing for a refusal.
        EXPECT_EQ(testing::SchemaCheckStatus({dir.Write("broken.json", Serialise(doc))}, &printed),
                  1)
            << printed;
    }
}

}  // namespace
}  // namespace lumova
