// Whole runs through section III: the bundled example against its golden report, the same
// bytes for every number of search threads, and the end of a run at a node linked only to
// itself.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "tests/support/test_support.hpp"

namespace lumova {
namespace {

using Lines = std::vector<std::string>;

std::string KarateBytes() {
    return testing::ReadFileBytes(testing::SourcePath("examples/karate.txt"));
}

TEST(ClosenessAndBetweennessRun, KarateMatchesTheGoldenReport) {
    const std::string golden =
        testing::ReadFileBytes(testing::SourcePath("tests/data/karate.report-body.txt"));
    ASSERT_FALSE(golden.empty());
    for (const unsigned threads : {1u, 0u}) {
        RunOutcome outcome;
        const Lines lines = testing::AnalysisLines(KarateBytes(), {threads}, &outcome);
        EXPECT_TRUE(outcome.complete) << outcome.failure;
        EXPECT_EQ(testing::BodyBytes(lines), golden) << threads << " threads";
    }
}

// The typical run a-b, b-c, c-d, c-e, nodes a to e: distance sums 9, 6, 5, 8, 8 and found
// paths through a to e 4, 7, 9, 4, 4 of the 10 connected pairs.
TEST(ClosenessAndBetweennessRun, TypicalRunBlocks) {
    const Lines lines = testing::AnalysisLines("a,b,x\nb,c,x\nc,d,x\nc,e,x\n");
    const Lines expected = {
        "Closeness centrality",
        "",
        "Rank     Node     Closeness centrality",
        "1     c     0.2",
        "2     b     0.166666666666667",
        "3     d     0.125",
        "4     e     0.125",
        "5     a     0.111111111111111",
        "",
        ("In terms of closeness centrality, c and b, etc., are the most crucial nodes in the "
         "network."),
        "And a and e, etc., are the most trivial nodes in the network.",
        "",
        "Betweenness centrality",
        "",
        "Rank     Node     Betweenness centrality",
        "1     c     0.9",
        "2     b     0.7",
        "3     a     0.4",
        "4     d     0.4",
        "5     e     0.4",
        "",
        ("In terms of betweeness centrality, c and b, etc., are the most crucial nodes in the "
         "network."),
        "And e and d, etc., are the most trivial nodes in the network.",
        "",
    };
    ASSERT_GE(lines.size(), expected.size());
    EXPECT_EQ(Lines(lines.end() - static_cast<std::ptrdiff_t>(expected.size()), lines.end()),
              expected);
}

TEST(ClosenessAndBetweennessRun, NodeLinkedOnlyToItselfEndsAfterTheClosenessHeading) {
    RunOutcome outcome;
    const Lines lines = testing::AnalysisLines("a,b,x\nb,c,x\nc,d,x\nc,e,x\nf,f,x\n", {}, &outcome);
    EXPECT_FALSE(outcome.complete);
    EXPECT_EQ(outcome.failure, "division by zero in the closeness centrality");
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(Lines(lines.end() - 3, lines.end()),
              (Lines{"Closeness centrality", "", "Rank     Node     Closeness centrality"}));
}

// A seeded network file: preferential attachment in one piece, sparse random links over the
// rest (many small pieces and lone pairs), node names in a shuffled order of appearance.
std::string SeededNetworkFile(std::uint64_t seed) {
    std::mt19937_64 random(seed);
    std::vector<std::pair<int, int>> pairs;
    std::vector<int> ends = {1, 2};
    pairs.emplace_back(1, 2);
    for (int v = 3; v <= 1500; ++v) {
        for (int k = 0; k < 2; ++k) {
            const int w =
                ends[std::uniform_int_distribution<std::size_t>(0, ends.size() - 1)(random)];
            pairs.emplace_back(w, v);
            ends.push_back(w);
            ends.push_back(v);
        }
    }
    std::uniform_int_distribution<int> rest(1501, 2500);
    for (int k = 0; k < 700; ++k) {
        const int a = rest(random);
        const int b = rest(random);
        if (a != b) pairs.emplace_back(a, b);
    }
    std::shuffle(pairs.begin(), pairs.end(), random);
    std::string bytes;
    for (const auto& [a, b] : pairs) {
        bytes += "v" + std::to_string(a) + ",v" + std::to_string(b) + ",1\n";
    }
    return bytes;
}

TEST(ClosenessAndBetweennessRun, SameReportBytesForAnyNumberOfThreads) {
    const std::vector<std::pair<std::string, std::string>> networks = {
        {"minnesota roads",
         testing::ReadFileBytes(testing::SourcePath("tests/data/minnesota_roads.txt"))},
        {"seeded 1", SeededNetworkFile(1)},
        {"seeded 2", SeededNetworkFile(2)},
    };
    for (const auto& [name, bytes] : networks) {
        SCOPED_TRACE(name);
        RunOutcome outcome;
        const Lines one = testing::AnalysisLines(bytes, {1}, &outcome);
        // A run that ended early would agree with itself without ever reaching the search.
        ASSERT_TRUE(outcome.complete) << outcome.failure;
        ASSERT_GE(one.size(), 3u);
        EXPECT_EQ(one[one.size() - 3].rfind("In terms of betweeness centrality, ", 0), 0u);
        for (const unsigned threads : {2u, 3u, 8u, 0u}) {
            EXPECT_EQ(testing::BodyBytes(testing::AnalysisLines(bytes, {threads})),
                      testing::BodyBytes(one))
                << threads << " threads";
        }
    }
}

}  // namespace
}  // namespace lumova
