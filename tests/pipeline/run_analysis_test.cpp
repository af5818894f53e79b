/*
 * Runs RunAnalysis on tiny networks and compares three things it gives back: the report's text
 * lines, the outcome (complete, stopped, unreadable or failed, and where) and the optional results
 * of its stages. The inputs are chosen so that the arithmetic breaks down at a known stage, which
 * shows what is kept from before that point. Options that ask for more (input facts, links,
 * standard measures, tail test) are checked to fill the results while the report's lines stay the
 * same. The stop tests drive a run on a second thread through a RunControl and a RunHold: hold at
 * a named point, request the stop, then join.
 */
#include "pipeline/run_analysis.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "ground/run_failure.hpp"
#include "tests/support/test_support.hpp"

namespace lumova {
namespace {

using Lines = std::vector<std::string>;

// The report after the reference block when no link was read. The node total is 1 even with no
// links, and the connectance line is absent because the run ends while forming it.
const Lines kEmptyRun = {
    "",
    "I. Global properties of network",
    "",
    "Total number of nodes=1",
    "Total number of links=0",
    "",
    "Clustering coefficient of network: 0",
    "Mean link density of network: 0",
};

// A new Report already holds the reference block before any run, so later tests count on nine
// lines as the untouched state. The trailing space in the third heading is part of the expected
// text.
TEST(RunAnalysis, ReportOpensWithTheReferenceBlock) {
    Report report;
    ASSERT_EQ(report.Lines().size(), 9u);
    EXPECT_EQ(report.Lines()[0], "References:");
    EXPECT_EQ(report.Lines()[1], "1. User manual guide");
    EXPECT_EQ(report.Lines()[3], "2. Network type detection");
    EXPECT_EQ(report.Lines()[6], "3. Node centrality calculation ");
    // An entry is one line without its line break; a break inside an entry would shift the indices
    // the other tests rely on.
    for (const std::string& line : report.Lines()) {
        EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos);
    }
}

// With 1 node and 0 links the connectance 2L / (N(N - 1)) is 0 / 0, an invalid operation rather
// than a division by zero. Having no file at all is not reported as an unreadable file.
TEST(RunAnalysis, NoFileAndEmptyFilesEndAtTheConnectance) {
    Report cancelled;
    const RunOutcome outcome = RunAnalysis(std::nullopt, cancelled);
    EXPECT_EQ(testing::LinesAfterReferenceBlock(cancelled), kEmptyRun);
    EXPECT_FALSE(outcome.complete);
    EXPECT_FALSE(outcome.file_unreadable);
    EXPECT_NE(outcome.failure.find("invalid floating-point operation"), std::string::npos);
    EXPECT_NE(outcome.failure.find("Connectance of network: "), std::string::npos);

    // The byte 0x1A ends the input, so the link after it in the third case is not read. That
    // literal is split in two because "\x1Aa" would be taken as one longer hexadecimal escape.
    for (const std::string bytes : {"", "\x1A",
                                    "\x1A"
                                    "a,b,x\n"}) {
        EXPECT_EQ(testing::AnalysisLines(bytes), kEmptyRun) << testing::BodyBytes({bytes});
    }
}

// One link and one node make the connectance 2 * 1 / (1 * 0): a non-zero number over zero, hence
// another fault than the empty network's 0 / 0. The eight lines again stop just short of the
// connectance.
TEST(RunAnalysis, OneNodeLinkedToItselfEndsWithDivisionByZero) {
    RunOutcome outcome;
    const Lines lines = testing::AnalysisLines("a,a,x\n", {}, &outcome);
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[3], "Total number of nodes=1");
    EXPECT_EQ(lines[4], "Total number of links=1");
    EXPECT_EQ(lines[6], "Clustering coefficient of network: 1");
    EXPECT_EQ(lines[7], "Mean link density of network: 1");
    EXPECT_NE(outcome.failure.find("division by zero"), std::string::npos);
}

TEST(RunAnalysis, UnreadableFileLeavesTheReferenceBlockAlone) {
    testing::TempDir dir;
    // The two paths fail in different ways: the first does not exist, the second exists but is a
    // directory.
    for (const std::string& path : {(dir.path() / "missing.txt").string(), dir.path().string()}) {
        Report report;
        const RunOutcome outcome = RunAnalysis(path, report);
        EXPECT_EQ(report.Lines().size(), 9u) << path;
        EXPECT_TRUE(outcome.file_unreadable) << path;
        EXPECT_NE(outcome.failure.find(path), std::string::npos) << outcome.failure;
    }
}

// Covers a CRLF line end and a last line with no line end. With N = 3, L = 2 and degrees 1, 2, 1,
// the values are 4 / 3, 2 / 3 and 2 * 2 / (3 * 2), printed to 15 significant digits.
TEST(RunAnalysis, SectionOneOfAPath) {
    const Lines lines = testing::AnalysisLines("a,b,x\r\nb,c,y");
    ASSERT_GE(lines.size(), 10u);
    EXPECT_EQ(lines[3], "Total number of nodes=3");
    EXPECT_EQ(lines[4], "Total number of links=2");
    EXPECT_EQ(lines[6], "Clustering coefficient of network: 1.33333333333333");
    EXPECT_EQ(lines[7], "Mean link density of network: 0.666666666666667");
    EXPECT_EQ(lines[8], "Connectance of network: 0.666666666666667");
    EXPECT_EQ(lines[9], "");
}

TEST(RunAnalysis, ConnectanceCanExceedOne) {
    struct Case {
        const char* file;
        const char* mean_degree;
        const char* connectance;
    };
    // A repeated link counts again in L but not in the degrees: "a,b" twice gives degrees 1 and 1
    // (mean 1) but connectance 2 * 2 / (2 * 1) = 2. A self-link adds one to its node's degree: a
    // has 2 and b has 1, so the mean is 1.5. The last case shows that a line without a third field
    // is still a link.
    const Case cases[] = {
        {"a,b,x\na,b,x\n", "Clustering coefficient of network: 1", "Connectance of network: 2"},
        {"a,a,x\na,b,x\n", "Clustering coefficient of network: 1.5", "Connectance of network: 2"},
        {"a,b\n", "Clustering coefficient of network: 1", "Connectance of network: 1"},
    };
    for (const Case& c : cases) {
        const Lines lines = testing::AnalysisLines(c.file);
        ASSERT_GE(lines.size(), 9u) << c.file;
        EXPECT_EQ(lines[6], c.mean_degree) << c.file;
        EXPECT_EQ(lines[8], c.connectance) << c.file;
    }
}

// The results hold every stage the run reached, the one it ended in included, and no stage
// after it; the outcome names that stage and the first line the report does not hold.
TEST(RunAnalysis, ResultsHoldTheStagesTheRunReached) {
    struct Case {
        const char* why;
        std::string file;
        const char* stage;
        const char* before_line;
        int stages_reached;  // of the eleven below, in run order
    };
    // The stage a run ends in counts as reached. Two nodes have equal degrees, so the variance is
    // 0 and the skewness divides by zero: totals, global properties and dispersion are there,
    // which makes 3. The last two networks differ only in the self-linked z, which ends the run at
    // the tenth stage, the closeness, and leaves only the betweenness out.
    const Case cases[] = {
        {"one node", "a,a,x\n", "the global properties", "Connectance of network: ", 2},
        {"two nodes", "a,b,x\n", "the dispersion indices", "Skewness of degree distribution: ", 3},
        {"equal degrees", "a,b,x\nb,c,x\nc,a,x\n", "the dispersion indices",
         "Skewness of degree distribution: ", 3},
        // The largest degree falls in no class: the path's ends fill the only occupied one.
        {"one occupied class", "a,b,x\nb,c,x\n", "the binomial fit",
         "Binomial distribution Chi-square:=", 4},
        {"a node linked only to itself", "a,b,x\nb,c,x\nb,d,x\nd,e,x\nz,z,x\n",
         "the closeness centrality", "", 10},
        {"complete", "a,b,x\nb,c,x\nb,d,x\nd,e,x\n", "", "", 11},
    };
    for (const Case& c : cases) {
        testing::TempDir dir;
        Report report;
        AnalysisResults results;
        const RunOutcome outcome = RunAnalysis(dir.Write("net.txt", c.file), report, {}, &results);
        EXPECT_EQ(outcome.stage, c.stage) << c.why;
        EXPECT_EQ(outcome.before_line, c.before_line) << c.why;
        EXPECT_EQ(outcome.complete, c.stages_reached == 11) << c.why;
        // The order here must be the run's order, since the loop below takes the first
        // stages_reached entries as present and the rest as absent. A new stage needs its place
        // here, the count 11 changed and the cases' numbers adjusted.
        const bool reached[] = {
            results.totals.has_value(),         results.global_properties.has_value(),
            results.dispersion.has_value(),     results.binomial.has_value(),
            results.poisson.has_value(),        results.exponential.has_value(),
            results.power_law.has_value(),      results.degree_centrality.has_value(),
            results.shortest_paths.has_value(), results.closeness.has_value(),
            results.betweenness.has_value()};
        for (int k = 0; k < 11; ++k) EXPECT_EQ(reached[k], k < c.stages_reached) << c.why << k;
        EXPECT_TRUE(results.input_read);
        EXPECT_EQ(results.nodes.NodeCount(), results.totals->NodeCount) << c.why;
    }
}

// A stage that ends in a fault still hands over its values, so a reader of the results has to look
// at each value's own mark and not only at whether the stage is present.
TEST(RunAnalysis, ValuesMetByTheFaultAreMarkedAndTheOthersAreNot) {
    testing::TempDir dir;
    Report report;
    AnalysisResults results;
    RunAnalysis(dir.Write("net.txt", "a,b,x\n"), report, {}, &results);
    // Two nodes: the mean and the variance are clean, the skewness divides by zero, and every
    // index after it is formed while that fault is pending.
    ASSERT_TRUE(results.dispersion.has_value());
    const DispersionIndices& d = *results.dispersion;
    EXPECT_TRUE(d.MeanDegree.clean());
    EXPECT_TRUE(d.Variance.clean());
    EXPECT_EQ(d.Skewness.fault, ArithmeticFault::kDivisionByZero);
    EXPECT_FALSE(d.Entropy.clean());
    EXPECT_TRUE(results.global_properties->Connectance.clean());
    // Exact comparison is sound here: 2 * 1 / (2 * 1) is 1 with no rounding.
    EXPECT_EQ(results.global_properties->Connectance.value, 1.0L);
}

TEST(RunAnalysis, InputFactsOnlyWhenAskedFor) {
    testing::TempDir dir;
    const std::string file = dir.Write("net.txt", "a,b,x\nb,c,x\n");
    AnalysisResults results;
    Report plain;
    RunAnalysis(file, plain, {}, &results);
    // The line count and the file name are filled in without describe_input; only the byte count
    // and the digest wait for it.
    EXPECT_FALSE(results.input.has_value());
    EXPECT_EQ(results.lines_read, 2);
    EXPECT_EQ(results.file_name, file);

    AnalysisOptions options;
    options.describe_input = true;
    Report described;
    RunAnalysis(file, described, options, &results);
    ASSERT_TRUE(results.input.has_value());
    // Two lines of six bytes each, line ends included. The digest is 64 characters because SHA-256
    // has 32 bytes, written as two hexadecimal digits each.
    EXPECT_EQ(results.input->byte_count, 12u);
    EXPECT_EQ(results.input->sha256.size(), 64u);
    EXPECT_EQ(described.Lines(), plain.Lines());
}

// The links themselves are kept only for the outputs that write them, in file order with their
// third fields, also when the run ends early; a default run keeps neither.
TEST(RunAnalysis, LinksAreKeptOnlyWhenAskedFor) {
    testing::TempDir dir;
    // Each line tests one rule of the reader: "B" is the same node as "b", blanks around a third
    // field are dropped, an empty third field gives an empty label, and a line with no comma
    // serves as all three fields, so "z" becomes a self-link labelled "z".
    const std::string path = dir.Write("net.txt", "a,b,x\nB,c, two words \nc,c,\nz\n");
    Report report;
    AnalysisResults results;
    RunAnalysis(path, report, {}, &results);
    EXPECT_FALSE(results.link_pairs);
    EXPECT_FALSE(results.link_labels);

    AnalysisOptions options;
    options.keep_links = true;
    RunAnalysis(path, report, options, &results);
    ASSERT_TRUE(results.link_pairs && results.link_labels);
    std::vector<std::pair<std::int32_t, std::int32_t>> pairs;
    // Nodes are numbered from 1 in the order they first appear: a = 1, b = 2, c = 3, z = 4. The
    // labels below are numbered from 1 too, by link.
    results.link_pairs->ForEach([&](std::int32_t a, std::int32_t b) { pairs.emplace_back(a, b); });
    EXPECT_EQ(pairs,
              (std::vector<std::pair<std::int32_t, std::int32_t>>{{1, 2}, {2, 3}, {3, 3}, {4, 4}}));
    ASSERT_EQ(results.link_labels->Count(), 4);
    EXPECT_EQ(results.link_labels->Label(1), "x");
    EXPECT_EQ(results.link_labels->Label(2), "two words");
    EXPECT_EQ(results.link_labels->Label(3), "");
    EXPECT_EQ(results.link_labels->Label(4), "z");
}

// A reader of another format stands in for the link-file reader: its network is the run's,
// its notes reach the results, and its failure is an unreadable file's.
TEST(RunAnalysis, AnotherFormatsReaderGivesTheNetwork) {
    testing::TempDir dir;
    const std::string path = dir.Write("net.txt", "a,b,x\nb,c,x\nc,a,x\n");
    Report expected;
    const RunOutcome expected_outcome = RunAnalysis(path, expected);

    AnalysisOptions options;
    std::string named;
    // The reader gets -1 in place of a file descriptor and the name unchanged, so "other.graphml"
    // need not exist for this test.
    options.read_network = [&named](int fd, const std::string& name, InputFacts*, RunControl*) {
        EXPECT_EQ(fd, -1);
        named = name;
        ForeignNetwork network;
        // Adding a, b, c in this order gives them the numbers 1, 2, 3 that the pairs below use,
        // the same as reading the triangle from the link file does.
        for (const char* node : {"a", "b", "c"}) network.links.nodes.FindOrAdd(node);
        network.links.pairs.Append(1, 2);
        network.links.pairs.Append(2, 3);
        network.links.pairs.Append(3, 1);
        network.notes.emplace_back("a note");
        return network;
    };
    Report report;
    AnalysisResults results;
    // A triangle's degrees are all equal, so both runs end early at the skewness; equal failure
    // texts show that the end does not depend on the reader either.
    EXPECT_EQ(RunAnalysis("other.graphml", report, options, &results).failure,
              expected_outcome.failure);
    EXPECT_EQ(named, "other.graphml");
    EXPECT_EQ(report.Lines(), expected.Lines());
    EXPECT_EQ(results.input_notes, std::vector<std::string>{"a note"});

    options.read_network = [](int, const std::string& name, InputFacts*,
                              RunControl*) -> ForeignNetwork {
        // The exception's message has to arrive in the outcome's failure unchanged, since it is
        // the reader that knows the line at fault.
        throw FileReadFailure(name + ": line 3: broken");
    };
    const RunOutcome failed = RunAnalysis("other.graphml", report, options);
    EXPECT_TRUE(failed.file_unreadable);
    EXPECT_EQ(failed.failure, "other.graphml: line 3: broken");
}

TEST(RunAnalysis, StandardMeasuresOnlyWhenAskedForAndAlsoAfterAnEarlyEnd) {
    testing::TempDir dir;
    const std::string file = dir.Write("net.txt", "a,b,x\nb,c,x\nz,z,x\n");
    AnalysisResults results;
    Report plain;
    RunAnalysis(file, plain, {}, &results);
    EXPECT_FALSE(results.standard_measures.has_value());

    AnalysisOptions options;
    options.standard_measures = true;
    Report with_measures;
    const RunOutcome outcome = RunAnalysis(file, with_measures, options, &results);
    EXPECT_FALSE(outcome.complete);
    EXPECT_EQ(with_measures.Lines(), plain.Lines());
    ASSERT_TRUE(results.standard_measures.has_value());
    EXPECT_EQ(results.standard_measures->component_count, 2);
    // The component array is indexed by node number, so entry 0 belongs to no node: a, b and c are
    // in component 1, z in component 2.
    EXPECT_EQ(results.standard_measures->component, (std::vector<std::int32_t>{0, 1, 1, 1, 2}));
}

TEST(RunAnalysis, TailTestOnlyWhenAskedForAndAlsoAfterAnEarlyEnd) {
    testing::TempDir dir;
    // A star of five leaves and a path, then a node linked only to itself: the report ends at
    // the closeness; the degrees 5, 1 (x5), 2, 1, 1 and the self-link's 1 are all there.
    const std::string file =
        dir.Write("net.txt", "h,a,x\nh,b,x\nh,c,x\nh,d,x\nh,e,x\np,q,x\nq,r,x\nz,z,x\n");
    AnalysisResults results;
    Report plain;
    RunAnalysis(file, plain, {}, &results);
    EXPECT_FALSE(results.tail.has_value());
    EXPECT_FALSE(results.tail_test_requested);

    AnalysisOptions options;
    options.tail_test = true;
    options.bootstrap_count = 30;
    options.seed = 9;
    Report with_tail;
    const RunOutcome outcome = RunAnalysis(file, with_tail, options, &results);
    EXPECT_FALSE(outcome.complete);
    EXPECT_EQ(with_tail.Lines(), plain.Lines());
    EXPECT_TRUE(results.tail_test_requested);
    ASSERT_TRUE(results.tail.has_value());
    // Ten nodes: h and its five leaves, p, q, r, and z. Their degrees take the three values 5, 2
    // and 1, and with xmin = 1 the tail is the whole sample, hence n_tail = 10 in the verdict.
    EXPECT_EQ(results.tail->sample_count, 10);
    EXPECT_EQ(results.tail->distinct_count, 3);
    ASSERT_TRUE(results.tail->fit.has_value());
    EXPECT_EQ(results.tail->fit->xmin, 1.0);
    EXPECT_EQ(results.tail->bootstrap_count, 30);
    EXPECT_EQ(results.tail->seed, 9u);
    EXPECT_EQ(results.tail->verdict, "tail too small to judge (n_tail = 10)");
}

// Runs `file` on a thread of its own with `options`, holding at `point`; once the run is held
// there, asks it to stop. The run's outcome.
RunOutcome StopHeldAt(const char* point, const std::string& file, AnalysisOptions options,
                      Report& report, AnalysisResults& results) {
    // options.control must be set by the caller. The hold is put in place before the thread
    // starts, or the run could pass the point first. Closing it after the run keeps the wait below
    // from lasting for ever when the run ends without reaching the point.
    const auto hold = std::make_shared<RunHold>(point);
    options.control->SetHold(hold);
    RunOutcome outcome;
    std::thread run([&] {
        outcome = RunAnalysis(file, report, options, &results);
        hold->Close();
    });
    // This check must not leave the function: the thread still has to be joined, as destroying a
    // joinable std::thread ends the process. The join also makes the outcome written by that
    // thread readable here.
    EXPECT_TRUE(hold->WaitUntilHeld()) << "the run never reached " << point;
    options.control->RequestStop();
    run.join();
    return outcome;
}

// A stop requested in advance is noticed in the reader, before any input is taken. The extra
// measures asked for are skipped as well, and skipping them is not recorded as their failure.
TEST(RunAnalysis, AStopBeforeTheRunReadsNothing) {
    testing::TempDir dir;
    RunControl control;
    control.RequestStop();
    AnalysisOptions options;
    options.control = &control;
    options.standard_measures = true;
    options.tail_test = true;
    Report report;
    AnalysisResults results;
    const RunOutcome outcome =
        RunAnalysis(dir.Write("net.txt", "a,b,x\nb,c,x\n"), report, options, &results);
    EXPECT_TRUE(outcome.stopped);
    EXPECT_FALSE(outcome.complete);
    EXPECT_FALSE(outcome.file_unreadable);
    EXPECT_EQ(outcome.failure, "stopped in the network file reader");
    EXPECT_EQ(report.Lines(), Report().Lines());
    EXPECT_FALSE(results.input_read);
    EXPECT_FALSE(results.standard_measures.has_value());
    EXPECT_FALSE(results.tail.has_value());
    EXPECT_TRUE(outcome.standard_measures_failure.empty());
}

TEST(RunAnalysis, AStopDuringTheSearchEndsItAfterTheCountedSources) {
    testing::TempDir dir;
    const std::string file = dir.Write("path.txt", testing::CaterpillarNetwork(1000));
    RunControl control;
    AnalysisOptions options;
    options.control = &control;
    options.thread_count = 2;
    Report report;
    AnalysisResults results;
    // The number after "@" is the count of sources at which the run is held.
    const RunOutcome outcome =
        StopHeldAt("the closeness centrality@64", file, options, report, results);
    EXPECT_TRUE(outcome.stopped);
    EXPECT_EQ(outcome.failure, "stopped in the closeness centrality");
    const RunProgress progress = control.Progress();
    EXPECT_STREQ(progress.unit, "sources");
    EXPECT_EQ(progress.total, 2000);
    // Only a range can be checked: with two threads, more sources than the 64 may be finished by
    // the time the stop is seen. The upper bound shows that the search was really cut short.
    EXPECT_GE(progress.done, 64);
    EXPECT_LT(progress.done, 2000);
    EXPECT_TRUE(results.degree_centrality.has_value());
    // Neither result is handed over from a partial search, while the degree centrality, finished
    // before it, stays.
    EXPECT_FALSE(results.shortest_paths.has_value());
    EXPECT_FALSE(results.closeness.has_value());
    // The report holds what came before the search: its last lines are the closeness heading.
    const Lines lines = testing::LinesAfterReferenceBlock(report);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines.back(), "Rank     Node     Closeness centrality");
}

TEST(RunAnalysis, AStopDuringTheStandardMeasuresKeepsTheWholeReport) {
    testing::TempDir dir;
    const std::string file = dir.Write("path.txt", testing::CaterpillarNetwork(300));
    Report plain;
    RunAnalysis(file, plain);
    RunControl control;
    AnalysisOptions options;
    options.control = &control;
    options.thread_count = 2;
    options.standard_measures = true;
    Report report;
    AnalysisResults results;
    const RunOutcome outcome =
        StopHeldAt("the standard measures@64", file, options, report, results);
    // The outcome counts as stopped although the report is whole, because the standard measures
    // come after the last report stage, the betweenness. The stop is told in failure, and
    // standard_measures_failure stays empty.
    EXPECT_TRUE(outcome.stopped);
    EXPECT_EQ(outcome.failure, "stopped in the standard measures");
    EXPECT_TRUE(outcome.standard_measures_failure.empty());
    EXPECT_FALSE(results.standard_measures.has_value());
    EXPECT_TRUE(results.betweenness.has_value());
    EXPECT_EQ(report.Lines(), plain.Lines());
}

}  // namespace
}  // namespace lumova
