/*
 * Pins the exact text NodeTableCsv writes: one CR LF record per node in node order, after a
 * header. The results are built by hand, not computed, and several tests then remove or fault
 * parts of them to see which cells go empty. Tests about wording compare the whole text; the
 * others read it back with ParseCsv, where record 0 is the header and record v is node v.
 * Throughout, a missing value leaves an empty cell and never shortens the row, so columns keep
 * their positions.
 */
#include "outputs/node_table_csv.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "ground/real80.hpp"
#include "tests/outputs/outputs_test_support.hpp"

namespace lumova {
namespace {

using testing::CompleteResults;
using testing::HandRanking;
using testing::ParseCsv;
using testing::ResultsWithNodes;

// The seven columns written when the standard measures were not asked for. A cell's index follows
// from this order: 0 is the name, 1 to 3 the values, 4 to 6 the ranks.
constexpr const char* kHeader =
    "node,degree,closeness,betweenness,degree_rank,closeness_rank,betweenness_rank\r\n";

// CompleteResults: the path a - b - c with degrees 1, 2, 1, made-up centralities chosen for
// their digits (0.1, a third, 1e-5), and ranks b, a, c that differ from node order.
TEST(NodeTableCsv, RowsInNodeOrderWithShortestDigits) {
    // Nodes a and c share degree 1 and still get the separate ranks 2 and 3, as the rank order b,
    // a, c places them. The small value is spelled 1e-05 because that is shorter than 0.00001.
    EXPECT_EQ(NodeTableCsv(CompleteResults()), std::string(kHeader) +
                                                   "a,1,0.1,0.6666666666666666,2,2,2\r\n"
                                                   "b,2,0.3333333333333333,1,1,1,1\r\n"
                                                   "c,1,1e-05,0.25,3,3,3\r\n");
}

// The standard measures' columns follow the report's only when they were asked for, and are
// empty when asked for but missing (the normalised betweenness also for two nodes or fewer).
TEST(NodeTableCsv, StandardMeasuresColumnsWhenAskedFor) {
    // Eight more columns make 15, so the standard measures take cells 7 to 14.
    const std::string standard_header =
        "node,degree,closeness,betweenness,degree_rank,closeness_rank,betweenness_rank,"
        "component,component_size,eccentricity,harmonic_closeness,closeness_wf,"
        "betweenness_all_paths,betweenness_all_paths_normalized,clustering\r\n";
    AnalysisResults results = CompleteResults();
    // Made-up values on the path a - b - c, chosen for their digits.
    StandardMeasures measures;
    // Entry 0 of each vector is unused, as nodes count from 1: four entries for three nodes.
    measures.component = {0, 1, 1, 1};
    measures.component_size = {0, 3, 3, 3};
    measures.eccentricity = {0, 2, 1, 2};
    // These agree with the path: a is one step from b and two from c, so 1 + 1/2 = 1.5, and b has
    // two neighbours, so 2. The clustering of 0.1 below does not, since a path has no triangle.
    measures.harmonic_closeness = {0, 1.5, 2, 1.5};
    measures.closeness_wf = {0, 2.0 / 3.0, 1, 2.0 / 3.0};
    measures.betweenness_all_paths = {0, 0, 1, 0};
    measures.betweenness_all_paths_normalized = {0, 0, 1, 0};
    measures.clustering = {0, 0, 0.1, 0};
    // Set while the request flag is still false: measures that are merely present must add no
    // column.
    results.standard_measures = measures;
    EXPECT_EQ(NodeTableCsv(results), std::string(kHeader) +
                                         "a,1,0.1,0.6666666666666666,2,2,2\r\n"
                                         "b,2,0.3333333333333333,1,1,1,1\r\n"
                                         "c,1,1e-05,0.25,3,3,3\r\n")
        << "not asked for";

    results.standard_measures_requested = true;
    EXPECT_EQ(NodeTableCsv(results),
              standard_header +
                  "a,1,0.1,0.6666666666666666,2,2,2,1,3,2,1.5,0.6666666666666666,0,0,0\r\n"
                  "b,2,0.3333333333333333,1,1,1,1,1,3,1,2,1,1,1,0.1\r\n"
                  "c,1,1e-05,0.25,3,3,3,1,3,2,1.5,0.6666666666666666,0,0,0\r\n");

    // Only this one vector is emptied. Record 2 is node b and cell 13 its normalised betweenness,
    // which was 1 just before.
    results.standard_measures->betweenness_all_paths_normalized.clear();
    EXPECT_EQ(testing::ParseCsv(NodeTableCsv(results))[2][13], "");

    // The request flag stays set, so the header and the eight cells remain and only their contents
    // go.
    results.standard_measures.reset();
    const auto rows = testing::ParseCsv(NodeTableCsv(results));
    ASSERT_EQ(rows.size(), 4u);
    for (std::size_t row = 1; row < rows.size(); ++row) {
        ASSERT_EQ(rows[row].size(), 15u);
        for (std::size_t cell = 7; cell < 15; ++cell) EXPECT_EQ(rows[row][cell], "") << row;
    }
}

// A rank order maps rank to node, while the table gives each node its rank. If orders[0][5] is 17,
// row 17 must hold 5 in cell 4.
TEST(NodeTableCsv, RankColumnsInvertTheRankOrder) {
    // Each column's rank order is a different seeded permutation of 60 nodes.
    std::vector<std::string> names;
    for (int v = 1; v <= 60; ++v) names.push_back("n" + std::to_string(v));
    AnalysisResults results = ResultsWithNodes(names);
    std::mt19937 random(7);
    std::vector<std::vector<std::int32_t>> orders;
    for (int column = 0; column < 3; ++column) {
        std::vector<std::int32_t> order(61);
        std::iota(order.begin(), order.end(), 0);
        // Starting at the second entry keeps the unused 0 in place and shuffles the nodes 1 to 60
        // among the ranks. The check holds for any permutation, so it does not depend on how the
        // library shuffles.
        std::shuffle(order.begin() + 1, order.end(), random);
        orders.push_back(order);
    }
    // All values are equal, so the ranks can come only from the rank order and not from comparing
    // values.
    const std::vector<Real80> values(61, 0.5L);
    results.degree_centrality = HandRanking(values, orders[0]);
    results.closeness = HandRanking(values, orders[1]);
    results.betweenness = HandRanking(values, orders[2]);

    const auto records = ParseCsv(NodeTableCsv(results));
    ASSERT_EQ(records.size(), 61u);
    for (std::int32_t node = 1; node <= 60; ++node) {
        ASSERT_EQ(records[node].size(), 7u);
        EXPECT_EQ(records[node][0], names[node - 1]);
        for (int column = 0; column < 3; ++column) {
            const int rank = std::stoi(records[node][4 + column]);
            EXPECT_EQ(orders[column][rank], node) << "column " << column << ", node " << node;
        }
    }
}

TEST(NodeTableCsv, NamesAreQuotedOnlyWhenTheyMust) {
    struct Case {
        std::string name;
        std::string cell;
    };
    // A comma, a double quote, CR or LF forces quotes, and a quote inside is doubled: a name of
    // one quote becomes four. Blanks, tabs, bytes above ASCII and NUL do not. The NUL case gives
    // its length, 3 + 1 + 4 = 8, or the string would end at the NUL.
    const std::vector<Case> cases = {
        {"plain", "plain"},
        {"a,b", "\"a,b\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"\"", "\"\"\"\""},
        {"cr\rin", "\"cr\rin\""},
        {"lf\nin", "\"lf\nin\""},
        {"  leading blanks", "  leading blanks"},
        {"trailing blank ", "trailing blank "},
        {"tab\there", "tab\there"},
        {"\xC4\xE3\xBA\xC3", "\xC4\xE3\xBA\xC3"},  // code page 936 bytes, left as they are
        {"caf\xC3\xA9", "caf\xC3\xA9"},
        {std::string("nul\0byte", 8), std::string("nul\0byte", 8)},
    };
    std::vector<std::string> names;
    names.reserve(cases.size());
    for (const Case& c : cases) names.push_back(c.name);
    const std::string csv = NodeTableCsv(ResultsWithNodes(names));

    std::string expected = kHeader;
    // No stage was reached, so six commas follow the name for the six empty cells.
    for (const Case& c : cases) expected += c.cell + ",,,,,,\r\n";
    EXPECT_EQ(csv, expected);
    // And a reader of RFC 4180 gets every name back, byte for byte.
    const auto records = ParseCsv(csv);
    ASSERT_EQ(records.size(), cases.size() + 1);
    for (std::size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(records[i + 1][0], cases[i].name);
}

TEST(NodeTableCsv, ColumnsOfStagesThatDidNotFinishAreEmpty) {
    struct Case {
        const char* name;
        std::function<void(AnalysisResults&)> cut;
        // Which of degree, closeness, betweenness, and the three ranks hold values.
        std::vector<bool> filled;
    };
    // A ranking fault empties the closeness or betweenness values along with their ranks, but the
    // degree column outlives a fault in its own ranking. It goes empty only in the last case,
    // which also drops global_properties.
    const std::vector<Case> cases = {
        {"complete", [](AnalysisResults&) {}, {true, true, true, true, true, true}},
        {"no search yet",
         [](AnalysisResults& r) {
             r.closeness.reset();
             r.betweenness.reset();
         },
         {true, false, false, true, false, false}},
        {"closeness values met a fault",
         [](AnalysisResults& r) {
             r.closeness->ValuesFault = ArithmeticFault::kDivisionByZero;
             r.closeness->RankedValues.clear();
             r.closeness->RankOrder.clear();
             r.betweenness.reset();
         },
         {true, false, false, true, false, false}},
        {"betweenness ranking met a fault",
         [](AnalysisResults& r) { r.betweenness->RankingFault = ArithmeticFault::kOverflow; },
         {true, true, false, true, true, false}},
        {"degree ranking met a fault",
         [](AnalysisResults& r) {
             r.degree_centrality->RankingFault = ArithmeticFault::kOverflow;
             r.closeness.reset();
             r.betweenness.reset();
         },
         {true, false, false, false, false, false}},
        {"only the node table",
         [](AnalysisResults& r) {
             r.global_properties.reset();
             r.degree_centrality.reset();
             r.closeness.reset();
             r.betweenness.reset();
         },
         {false, false, false, false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Built anew for each case, so one cut does not carry over into the next.
        AnalysisResults results = CompleteResults();
        c.cut(results);
        const auto records = ParseCsv(NodeTableCsv(results));
        ASSERT_EQ(records.size(), 4u);
        for (std::size_t row = 1; row < records.size(); ++row) {
            ASSERT_EQ(records[row].size(), 7u);
            EXPECT_EQ(records[row][0], results.nodes.Name(static_cast<std::int32_t>(row)));
            for (std::size_t column = 1; column < 7; ++column) {
                // Only whether a cell is filled is compared here. The name has no entry in filled,
                // hence column - 1.
                EXPECT_EQ(!records[row][column].empty(), c.filled[column - 1])
                    << "row " << row << ", column " << column;
            }
        }
    }
}

TEST(NodeTableCsv, NoNodeTableGivesTheHeaderAlone) {
    // An input that could not be read leaves the node table empty.
    EXPECT_EQ(NodeTableCsv(AnalysisResults{}), kHeader);
}

}  // namespace
}  // namespace lumova
