// Where a run's bytes go: the report on standard output or in -o's file, byte for byte the
// same, - for standard input and for one output on standard output, and the notes of a run
// that still succeeds said on standard error.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tests/app/program_runner.hpp"
#include "tests/support/test_support.hpp"

namespace lumova {
namespace {

using testing::ProgramResult;
using testing::ReferenceBlockBytes;
using testing::RunReportProgram;

TEST(ReportProgram, WritesTheReportFileBytes) {
    testing::TempDir dir;
    const std::string network = dir.Write("net.txt", "a,b,x\nb,c,x\n");
    const ProgramResult to_stdout = RunReportProgram(dir, network);
    EXPECT_EQ(to_stdout.status, 0) << to_stdout.err;
    EXPECT_EQ(
        to_stdout.out.rfind(ReferenceBlockBytes() + "\r\nI. Global properties of network\r\n", 0),
        0u);
    EXPECT_EQ(to_stdout.out.substr(to_stdout.out.size() - 2), "\r\n");

    const std::string out_file = (dir.path() / "report.txt").string();
    const ProgramResult to_file = RunReportProgram(dir, network + " -o " + out_file);
    EXPECT_EQ(to_file.status, 0);
    EXPECT_TRUE(to_file.out.empty());
    EXPECT_EQ(testing::ReadFileBytes(out_file), to_stdout.out);
}

TEST(ReportProgram, EarlyEndIsSaidOnStandardErrorAndStillExitsZero) {
    testing::TempDir dir;
    const ProgramResult result = RunReportProgram(dir, dir.Write("loop.txt", "a,a,x\n"));
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err.rfind("lumova-report: analysis ended early: division by zero", 0), 0u)
        << result.err;
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1);
    EXPECT_NE(result.out.find("Mean link density of network: 1\r\n"), std::string::npos);
    EXPECT_EQ(result.out.find("Connectance"), std::string::npos);
}

// More workers than CPUs are only memory: reduced to the CPUs, with a note, and the same bytes.
TEST(ReportProgram, ThreadsAboveTheCpusAreReduced) {
    testing::TempDir dir;
    const std::string network = testing::SourcePath("examples/karate.txt");
    const ProgramResult plain = RunReportProgram(dir, network);
    const ProgramResult many = RunReportProgram(dir, network + " --threads 99999");
    EXPECT_EQ(many.status, 0);
    EXPECT_EQ(many.out, plain.out);
    EXPECT_NE(many.err.find("note: --threads 99999 is more than the "), std::string::npos)
        << many.err;
    EXPECT_TRUE(RunReportProgram(dir, network + " --threads 99999 --quiet").err.empty());
}

TEST(ReportProgram, StandardInputAndStandardOutput) {
    testing::TempDir dir;
    const std::string network = dir.Write("net.txt", "a,b,x\nb,c,x\nc,a,x\nc,d,x\n");
    const std::string report = RunReportProgram(dir, network).out;
    ASSERT_NE(report.find("Betweenness centrality"), std::string::npos);

    // FILE - reads standard input, and the summary names it so.
    const ProgramResult piped = RunReportProgram(dir, "-", network);
    EXPECT_EQ(piped.status, 0) << piped.err;
    EXPECT_EQ(piped.out, report);

    // Another output on standard output takes it over from the report...
    const ProgramResult table = RunReportProgram(dir, network + " --nodes -");
    EXPECT_EQ(table.status, 0) << table.err;
    EXPECT_EQ(table.out.rfind("node,degree,closeness,betweenness,", 0), 0u) << table.out;
    const ProgramResult summary = RunReportProgram(dir, "- --json -", network);
    EXPECT_EQ(summary.status, 0) << summary.err;
    EXPECT_EQ(summary.out.front(), '{');
    EXPECT_NE(summary.out.find("\"file\": \"-\""), std::string::npos) << summary.out;

    // ...unless -o sends the report elsewhere.
    const std::string out_file = (dir.path() / "report.txt").string();
    const ProgramResult both = RunReportProgram(dir, network + " -o " + out_file + " --nodes -");
    EXPECT_EQ(both.status, 0) << both.err;
    EXPECT_EQ(testing::ReadFileBytes(out_file), report);
    EXPECT_EQ(both.out, table.out);

    // At most one output may be standard output.
    for (const char* twice : {" -o - --nodes -", " --nodes - --json -", " -o - --json -"}) {
        const ProgramResult refused = RunReportProgram(dir, network + twice);
        EXPECT_EQ(refused.status, 2) << twice;
        EXPECT_TRUE(refused.out.empty()) << twice;
    }
}

}  // namespace
}  // namespace lumova
