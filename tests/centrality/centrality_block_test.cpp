/*
 * Checks how a centrality ranking becomes report lines: one row per rank, then the two closing
 * sentences and their blank lines. Most tests build a node table from a few links, rank a value
 * array whose entry 0 is unused, append the block to a report and compare the lines past the
 * reference block a new report already holds. Floating-point faults are sticky state shared by the
 * whole thread, so tests set the arithmetic environment up before computing, and those that raise
 * a fault reset it afterwards. The last test compares a whole run with stored lines.
 */
#include "centrality/centrality_block.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "centrality/degree_centrality.hpp"
#include "ground/arithmetic_environment.hpp"
#include "ground/number_format.hpp"
#include "ground/real80.hpp"
#include "tests/support/test_support.hpp"

namespace lumova {
namespace {

using Lines = std::vector<std::string>;

// Nodes are numbered from 1 in order of first appearance, so the links x-y and y-z give x = 1, y =
// 2, z = 3. The value arrays below rely on that numbering.
NodeTable NodesOfLinks(const std::vector<std::pair<std::string, std::string>>& links) {
    LinkTable table;
    for (const auto& [a, b] : links) table.records.push_back({a, b, "x"});
    return BuildNodeTable(table);
}

TEST(DegreeCentrality, PathOfThreeNodes) {
    // x - y - z
    SetUpArithmeticEnvironment();
    const NodeTable nodes = NodesOfLinks({{"x", "y"}, {"y", "z"}});
    Report report;
    AppendDegreeCentralityHeading(report);
    const CentralityRanking ranking = ComputeDegreeCentrality({0, 1, 2, 1});
    AppendDegreeCentrality(ranking, nodes, report);
    // The crucial sentence names ranks 1 and 2, the trivial one the last rank before the one above
    // it: z (rank 3), then x (rank 2).
    const Lines expected = {
        "III. Node centralities",
        "",
        "Degree centrality",
        "",
        "Rank     Node     Degree centrality",
        "1     y     2",
        "2     x     1",
        "3     z     1",
        "",
        "In terms of degree centrality, y and x, etc., are the most crucial nodes in the network.",
        "And z and x, etc., are the most trivial nodes in the network.",
        "",
    };
    EXPECT_EQ(testing::LinesAfterReferenceBlock(report), expected);
    // The exchange that brings y to position 1 sends x to position 2, where it ties with z and
    // stays, hence 2, 1, 3. NodeValues keeps the node order.
    EXPECT_EQ(ranking.RankOrder, (std::vector<std::int32_t>{0, 2, 1, 3}));
    EXPECT_EQ(ranking.NodeValues, (std::vector<Real80>{0, 1, 2, 1}));
}

TEST(CentralityBlock, RowsShowTheValuesAfterTheExchanges) {
    // Closeness of x - y - z: the rounded 1/3 of x ends up behind z's untouched one.
    SetUpArithmeticEnvironment();
    const NodeTable nodes = NodesOfLinks({{"x", "y"}, {"y", "z"}});
    const CentralityRanking ranking = RankCentrality({0, 1.0L / 3.0L, 1.0L / 2.0L, 1.0L / 3.0L});
    Report report;
    AppendCentralityBlock("In terms of closeness centrality, ", ranking, nodes, report);
    // y's exchange sends x's 1/3 to position 2 through a double, which rounds it down. z's value
    // is then larger and takes position 2, although both print the same 15 digits.
    const Lines expected = {
        "1     y     0.5",
        "2     z     0.333333333333333",
        "3     x     0.333333333333333",
        "",
        ("In terms of closeness centrality, y and z, etc., are the most crucial nodes in the "
         "network."),
        "And x and z, etc., are the most trivial nodes in the network.",
        "",
    };
    EXPECT_EQ(testing::LinesAfterReferenceBlock(report), expected);
    // The node-order values keep all 80 bits; the rows show x's after its pass through a double.
    EXPECT_EQ(ranking.NodeValues[1], 1.0L / 3.0L);
    EXPECT_EQ(ranking.RankedValues[3], static_cast<Real80>(static_cast<double>(1.0L / 3.0L)));
}

TEST(CentralityBlock, NamesAreWrittenAsStored) {
    // Inner blanks, a NUL byte, a code-page-936 pair and the spelling of the first appearance.
    SetUpArithmeticEnvironment();
    // The explicit length 3 keeps the bytes after the NUL; built from the literal alone, the name
    // would end at "a".
    const std::string nul_name("a\0b", 3);
    const NodeTable nodes = NodesOfLinks(
        {{"New  York", nul_name}, {"\xB1\xB1\xBE\xA9", "new  york"}, {"", "New  York"}});
    // Six link ends make four nodes: "new  york" matches the earlier "New  York" despite its case,
    // and the empty name counts as a node.
    ASSERT_EQ(nodes.NodeCount(), 4);
    Report report;
    AppendCentralityBlock("Lead: ", RankCentrality({0, 3, 1, 2, 0.25L}), nodes, report);
    // The empty name leaves its two gaps of five blanks side by side in row 4, and "And  and" in
    // the last sentence.
    const Lines expected = {
        "1     New  York     3",
        "2     " + std::string("\xB1\xB1\xBE\xA9") + "     2",
        "3     " + nul_name + "     1",
        "4          0.25",
        "",
        "Lead: New  York and \xB1\xB1\xBE\xA9, etc., are the most crucial nodes in the network.",
        "And  and " + nul_name + ", etc., are the most trivial nodes in the network.",
        "",
    };
    EXPECT_EQ(testing::LinesAfterReferenceBlock(report), expected);
}

TEST(CentralityBlock, PendingFaultEndsTheRunBeforeTheFirstRow) {
    // A closeness of 1/0 has raised division by zero before the values are ranked.
    SetUpArithmeticEnvironment();
    const NodeTable nodes = NodesOfLinks({{"x", "y"}, {"y", "z"}});
    // Volatile keeps the division from being folded at compile time, so that it raises the flag at
    // run time.
    volatile long double zero = 0.0L;
    const CentralityRanking ranking =
        RankCentrality({0, Real80(1.0L) / Real80(zero), 0.5L, Real80(1.0L) / 3});
    EXPECT_EQ(ranking.ValuesFault, ArithmeticFault::kDivisionByZero);
    Report report;
    EXPECT_THROW(AppendCentralityBlock("Lead ", ranking, nodes, report), ArithmeticFailure);
    // Nothing may be appended before the throw: the report still holds just its reference block.
    EXPECT_EQ(report.Lines().size(), ReferenceBlock().size());
    SetUpArithmeticEnvironment();
}

TEST(CentralityBlock, OverflowInTheExchangeEndsTheRunAtTheFirstRow) {
    // A value beyond double range overflows when it leaves position 1 through a double.
    SetUpArithmeticEnvironment();
    const NodeTable nodes = NodesOfLinks({{"x", "y"}, {"y", "z"}});
    // 2e4000 at position 2 beats 1e4000 at position 1, so the latter is narrowed to a double on
    // its way out. Literals raise no flag, which is why the fault belongs to the ranking and not
    // to the values.
    const CentralityRanking ranking = RankCentrality({0, 1e4000L, 2e4000L, 1.0L});
    EXPECT_EQ(ranking.ValuesFault, ArithmeticFault::kNone);
    EXPECT_EQ(ranking.RankingFault, ArithmeticFault::kOverflow);
    Report report;
    try {
        AppendCentralityBlock("Lead ", ranking, nodes, report);
        ADD_FAILURE() << "the overflow ended nothing";
    } catch (const ArithmeticFailure& failure) {
        EXPECT_EQ(failure.fault(), ArithmeticFault::kOverflow);
        // rfind from position 0 is a prefix test: the failure names the row for y, the larger
        // value.
        EXPECT_EQ(failure.where().rfind("1     y", 0), 0u) << failure.where();
    }
    EXPECT_EQ(report.Lines().size(), ReferenceBlock().size());
    SetUpArithmeticEnvironment();
}

TEST(CentralityBlock, ValuesFormattedOnSeveralThreadsGiveTheSameLines) {
    // More ranks than one worker formats at a time, the last piece cut short, and values of
    // every format: whole, fixed, small, scientific, rounded up to the next power of ten.
    SetUpArithmeticEnvironment();
    constexpr int kNodes = 5000;
    std::vector<std::pair<std::string, std::string>> links;
    for (int i = 1; i < kNodes; ++i)
        links.emplace_back("n" + std::to_string(i), "n" + std::to_string(i + 1));
    const NodeTable nodes = NodesOfLinks(links);
    std::vector<Real80> values(kNodes + 1, 0.0L);
    for (int i = 1; i <= kNodes; ++i) {
        const Real80 scale = i % 4 == 0 ? 1e-9L : i % 4 == 1 ? 1e18L : i % 4 == 2 ? 1.0L : 1e-3L;
        // Multiples of 5 come first, then multiples of 7: node 35 gets 35, node 7 gets
        // 0.9999999999999999, node 1 gets 1e18/1.5 and node 4 gets 1e-9/4.5.
        values[i] =
            i % 5 == 0 ? Real80(i) : (i % 7 == 0 ? 0.9999999999999999L : scale / (i + 0.5L));
    }
    const CentralityRanking ranking = RankCentrality(values);
    Report one;
    AppendCentralityBlock("Lead ", ranking, nodes, one, 1);
    // The 4 lines after the rows are a blank, the two sentences and a blank.
    ASSERT_EQ(one.Lines().size(), ReferenceBlock().size() + kNodes + 4);
    EXPECT_EQ(one.Lines()[ReferenceBlock().size() + kNodes - 1],
              std::to_string(kNodes) + "     " + nodes.Name(ranking.RankOrder[kNodes]) + "     " +
                  FormatReal(ranking.RankedValues[kNodes]));
    for (const unsigned threads : {2u, 3u, 16u}) {
        Report several;
        AppendCentralityBlock("Lead ", ranking, nodes, several, threads);
        EXPECT_EQ(several.Lines(), one.Lines()) << threads << " threads";
    }
}

TEST(CentralityBlock, FewerThanTwoNodesIsRefused) {
    // A self-link yields a single node, too few for closing sentences that name two.
    const NodeTable nodes = NodesOfLinks({{"x", "x"}});
    Report report;
    EXPECT_THROW(AppendCentralityBlock("Lead ", RankCentrality({0, 1}), nodes, report),
                 std::logic_error);
    EXPECT_EQ(report.Lines().size(), ReferenceBlock().size());
}

// The degree block of the bundled example, from the section III heading to the closeness
// heading, against the same lines of the independently computed report.
TEST(ReportDegreeCentrality, BundledExampleMatchesItsGoldenLines) {
    const std::string golden =
        testing::ReadFileBytes(testing::SourcePath("tests/data/karate.report-body.txt"));
    ASSERT_FALSE(golden.empty());
    Lines golden_lines;
    for (std::size_t start = 0; start < golden.size();) {
        const std::size_t end = golden.find("\r\n", start);
        // Every line, the last included, must end in CR LF; otherwise the test stops here.
        ASSERT_NE(end, std::string::npos);
        golden_lines.push_back(golden.substr(start, end - start));
        start = end + 2;
    }
    const Lines run =
        testing::AnalysisLines(testing::ReadFileBytes(testing::SourcePath("examples/karate.txt")));

    // The range is half-open, so the closeness heading is left out. Without the section heading
    // the result is empty.
    auto degree_block = [](const Lines& lines) {
        const auto begin = std::find(lines.begin(), lines.end(), "III. Node centralities");
        const auto end = std::find(begin, lines.end(), "Closeness centrality");
        return Lines(begin, end);
    };
    const Lines expected = degree_block(golden_lines);
    // 5 heading lines, 34 node rows and 4 closing lines. The count also keeps two empty blocks
    // from passing as equal.
    ASSERT_EQ(expected.size(), 5u + 34u + 4u);
    EXPECT_EQ(degree_block(run), expected);
}

}  // namespace
}  // namespace lumova
