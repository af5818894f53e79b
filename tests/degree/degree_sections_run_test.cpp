// Whole runs through sections I and II: golden reports of small networks, and the places where
// small and degenerate networks end the run.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/test_support.hpp"

namespace lumova {
namespace {

using Lines = std::vector<std::string>;

// The lines before section III (all of them when the run ends earlier), as report-file bytes.
std::string DegreeSectionBytes(const Lines& lines) {
    const auto end = std::find(lines.begin(), lines.end(), "III. Node centralities");
    return testing::BodyBytes(Lines(lines.begin(), end));
}

struct GoldenCase {
    std::string name;  // tests/data/<name>.degree-sections.txt
    std::string network;
};

class DegreeSectionsGolden : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(DegreeSectionsGolden, MatchesByteForByte) {
    const std::string expected = testing::ReadFileBytes(
        testing::SourcePath("tests/data/" + GetParam().name + ".degree-sections.txt"));
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(DegreeSectionBytes(testing::AnalysisLines(GetParam().network)), expected);
}

INSTANTIATE_TEST_SUITE_P(
    SmallNetworks, DegreeSectionsGolden,
    ::testing::Values(
        // a - b - c - d, and c - e: random by both indices, binomial and Poisson accepted,
        // exponential rejected, power law with xmin 2.
        GoldenCase{"typical-run", "a,b,x\nb,c,x\nc,d,x\nc,e,x\n"},
        // One occupied class: both end at the binomial p, after the dispersion indices.
        GoldenCase{"path", "a,b,x\nb,c,x\n"},
        GoldenCase{"star", "hub,l1,x\nhub,l2,x\nhub,l3,x\nhub,l4,x\nhub,l5,x\n"},
        // Degrees 7, 5, 3, 2, 2, 1, 1, 1 (B and C also linked to themselves).
        GoldenCase{"eight-degrees",
                   "A,B,1\nA,C,1\nA,D,1\nA,E,1\nA,F,1\nA,G,1\nA,H,1\nB,C,1\nB,D,1\nB,E,1\n"
                   "B,B,1\nC,C,1\n"},
        // Degrees 5, 4, 4, 3, 3, 3, 2, 2, 2, 2, 1, 1, 1, 1, 1 (O linked only to itself).
        GoldenCase{"fifteen-degrees",
                   "A,B,1\nA,C,1\nA,D,1\nA,E,1\nA,F,1\nB,C,1\nB,G,1\nB,H,1\nC,I,1\nC,J,1\n"
                   "D,G,1\nD,K,1\nE,H,1\nE,L,1\nF,I,1\nF,M,1\nJ,N,1\nO,O,1\n"}),
    [](const ::testing::TestParamInfo<GoldenCase>& info) {
        std::string name = info.param.name;
        std::replace(name.begin(), name.end(), '-', '_');
        return name;
    });

TEST(DegreeSections, KarateMatchesTheGoldenReportUpToSectionThree) {
    const std::string golden =
        testing::ReadFileBytes(testing::SourcePath("tests/data/karate.report-body.txt"));
    const auto section_three = golden.find("III. Node centralities");
    ASSERT_NE(section_three, std::string::npos);
    const Lines lines =
        testing::AnalysisLines(testing::ReadFileBytes(testing::SourcePath("examples/karate.txt")));
    EXPECT_EQ(DegreeSectionBytes(lines), golden.substr(0, section_three));
}

// Where each degenerate network ends, by which fault and in which stage; the last lines of the
// report show that nothing of the failing line was appended.
TEST(DegreeSections, DegenerateNetworksEndAtTheirPlace) {
    struct Case {
        const char* why;
        std::string network;
        std::size_t line_count;
        Lines last_lines;
        std::string failure;
    };
    const Lines after_heading = {"II. Network properties and network type detection", ""};
    const Lines after_indices = {"It is likely a random network.", ""};
    const Case cases[] = {
        {"one node, no link: 0/0",
         "",
         8,
         {"Mean link density of network: 0"},
         "invalid floating-point operation in the global"},
        {"one node linked to itself: 2/0",
         "a,a,x\n",
         8,
         {"Mean link density of network: 1"},
         "division by zero in the global properties"},
        {"two nodes: N - 2 = 0", "a,b,x\n", 12, after_heading,
         "division by zero in the dispersion indices"},
        {"triangle: equal degrees", "a,b,x\nb,c,x\nc,a,x\n", 12, after_heading,
         "division by zero in the dispersion indices"},
        {"ring of four: equal degrees", "a,b,x\nb,c,x\nc,d,x\nd,a,x\n", 12, after_heading,
         "division by zero in the dispersion indices"},
        {"path: one occupied class", "a,b,x\nb,c,x\n", 21, after_indices,
         "invalid floating-point operation in the binomial fit"},
        {"star: one occupied class",
         "h,a,x\nh,b,x\nh,c,x\nh,d,x\n",
         21,
         {"It is likely a complex network.", ""},
         "invalid floating-point operation in the binomial fit"},
    };
    for (const Case& c : cases) {
        RunOutcome outcome;
        const Lines lines = testing::AnalysisLines(c.network, {}, &outcome);
        EXPECT_FALSE(outcome.complete) << c.why;
        EXPECT_NE(outcome.failure.find(c.failure), std::string::npos)
            << c.why << ": " << outcome.failure;
        ASSERT_EQ(lines.size(), c.line_count) << c.why;
        EXPECT_EQ(
            Lines(lines.end() - static_cast<std::ptrdiff_t>(c.last_lines.size()), lines.end()),
            c.last_lines)
            << c.why;
    }
}

}  // namespace
}  // namespace lumova
