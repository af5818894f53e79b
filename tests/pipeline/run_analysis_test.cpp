#include "pipeline/run_analysis.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/support/test_support.hpp"

namespace lumova {
namespace {

using Lines = std::vector<std::string>;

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

TEST(RunAnalysis, ReportOpensWithTheReferenceBlock) {
    Report report;
    ASSERT_EQ(report.Lines().size(), 9u);
    EXPECT_EQ(report.Lines()[0], "References:");
    EXPECT_EQ(report.Lines()[1], "1. User manual guide");
    EXPECT_EQ(report.Lines()[3], "2. Network type detection");
    EXPECT_EQ(report.Lines()[6], "3. Node centrality calculation ");
    for (const std::string& line : report.Lines()) {
        EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos);
    }
}

TEST(RunAnalysis, NoFileAndEmptyFilesEndAtTheConnectance) {
    Report cancelled;
    const RunOutcome outcome = RunAnalysis(std::nullopt, cancelled);
    EXPECT_EQ(testing::LinesAfterReferenceBlock(cancelled), kEmptyRun);
    EXPECT_FALSE(outcome.complete);
    EXPECT_FALSE(outcome.file_unreadable);
    EXPECT_NE(outcome.failure.find("invalid floating-point operation"), std::string::npos);
    EXPECT_NE(outcome.failure.find("Connectance of network: "), std::string::npos);

    for (const std::string bytes : {"", "\x1A",
                                    "\x1A"
                                    "a,b,x\n"}) {
        EXPECT_EQ(testing::AnalysisLines(bytes), kEmptyRun) << testing::BodyBytes({bytes});
    }
}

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
    for (const std::string& path : {(dir.path() / "missing.txt").string(), dir.path().string()}) {
        Report report;
        const RunOutcome outcome = RunAnalysis(path, report);
        EXPECT_EQ(report.Lines().size(), 9u) << path;
        EXPECT_TRUE(outcome.file_unreadable) << path;
        EXPECT_NE(outcome.failure.find(path), std::string::npos) << outcome.failure;
    }
}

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

}  // namespace
}  // namespace lumova
