/*
 * Checks adjacency matrices against small tables written out by hand and against a plain dense
 * matrix on random input. Link records go through the node table to the matrix, pairs of node
 * numbers reach it directly or through encoded pairs, and all three routes are compared as the
 * same dense rows of 0 and 1. Row counts and neighbour lists are then checked against those rows.
 */
#include "network/adjacency_matrix.hpp"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <vector>

namespace lumova {
namespace {

AdjacencyMatrix MatrixOf(const std::vector<LinkRecord>& records) {
    LinkTable links;
    links.records.insert(links.records.end(), records.begin(), records.end());
    return BuildAdjacencyMatrix(links, BuildNodeTable(links));
}

// Nodes are numbered from 1 but the rows from 0, so Entry(a, b) lands in rows[a - 1][b - 1].
std::vector<std::vector<int>> Dense(const AdjacencyMatrix& m) {
    std::vector<std::vector<int>> rows;
    for (int a = 1; a <= m.NodeCount(); ++a) {
        rows.emplace_back();
        for (int b = 1; b <= m.NodeCount(); ++b) rows.back().push_back(m.Entry(a, b));
    }
    return rows;
}

TEST(BuildAdjacencyMatrix, TriangleInAnyOrder) {
    //  b(1) - a(2)
    //     \   /
    //     c(3)
    const AdjacencyMatrix m = MatrixOf({{"b", "a", ""}, {"a", "c", ""}, {"c", "b", ""}});
    EXPECT_EQ(Dense(m), (std::vector<std::vector<int>>{{0, 1, 1}, {1, 0, 1}, {1, 1, 0}}));
    EXPECT_EQ(m.RowCount(1), 2);
}

TEST(BuildAdjacencyMatrix, RepeatsSelfLinksAndEmptyNames) {
    // (a,b) twice and (b,a): one link; (a,a): the diagonal only; "x" alone: empty-name node.
    const AdjacencyMatrix m =
        MatrixOf({{"a", "b", ""}, {"a", "b", ""}, {"B", "A", ""}, {"a", "a", ""}, {"", "", "x"}});
    ASSERT_EQ(m.NodeCount(), 3);
    EXPECT_EQ(Dense(m), (std::vector<std::vector<int>>{{1, 1, 0}, {1, 0, 0}, {0, 0, 1}}));
    EXPECT_EQ(m.RowCount(1), 2);  // the self-link counts once in the degree
    EXPECT_EQ(m.RowCount(3), 1);
    EXPECT_EQ(m.Neighbours(1).size(), 1u);
    EXPECT_TRUE(m.HasSelfLink(3));
    EXPECT_FALSE(m.HasSelfLink(2));
}

TEST(BuildAdjacencyMatrix, NoLinks) {
    const AdjacencyMatrix m = MatrixOf({});
    // Even without links the node table yields one node, so the matrix is 1 by 1 and not empty.
    ASSERT_EQ(m.NodeCount(), 1);
    EXPECT_EQ(m.Entry(1, 1), 0);
    EXPECT_EQ(m.RowCount(1), 0);
}

TEST(AdjacencyFromPairs, MatchesADenseMatrixOnRandomPairs) {
    // The fixed seed repeats the same 50 rounds on every run, so a failing round number can be
    // reproduced.
    std::mt19937 random(7);
    for (int round = 0; round < 50; ++round) {
        const int n = 1 + static_cast<int>(random() % 30);
        std::vector<std::pair<std::int32_t, std::int32_t>> pairs;
        std::vector<std::vector<int>> dense(n, std::vector<int>(n, 0));
        const int count = static_cast<int>(random() % 80);
        for (int i = 0; i < count; ++i) {
            const int a = 1 + static_cast<int>(random() % n);
            const int b = 1 + static_cast<int>(random() % n);
            pairs.emplace_back(a, b);
            // Both halves are set because links have no direction; a repeat or a self-pair just
            // writes 1 again.
            dense[a - 1][b - 1] = dense[b - 1][a - 1] = 1;
        }
        const AdjacencyMatrix m = AdjacencyFromPairs(n, pairs);
        ASSERT_EQ(Dense(m), dense) << "round " << round;
        LinkPairs encoded;
        for (const auto& [a, b] : pairs) encoded.Append(a, b);
        ASSERT_EQ(Dense(BuildAdjacencyMatrix(encoded, n)), dense) << "round " << round;
        for (int a = 1; a <= n; ++a) {
            int ones = 0;
            for (int v : dense[a - 1]) ones += v;
            EXPECT_EQ(m.RowCount(a), ones);
            const auto row = m.Neighbours(a);
            EXPECT_TRUE(std::is_sorted(row.begin(), row.end()));
            // Sorting alone would let equal neighbours pass; the set's size shows there are none.
            EXPECT_EQ(std::set<int>(row.begin(), row.end()).size(), row.size());
        }
    }
}

}  // namespace
}  // namespace lumova
