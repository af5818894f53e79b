// The standard measures and the tail test come beside the report and leave its bytes as they
// are; what they say goes to the table, the summary or standard error.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>

#include "tests/app/program_runner.hpp"
#include "tests/support/test_support.hpp"

namespace lumova {
namespace {

using testing::ProgramResult;
using testing::RunReportProgram;

TEST(ReportProgram, StandardMeasuresComeBesideTheReportAndLeaveItAsItIs) {
    testing::TempDir dir;
    // Two pieces, and a node linked only to itself: the report ends at the closeness, while
    // the standard measures still cover every node.
    const std::string network = dir.Write("net.txt", "a,b,x\nb,c,x\nc,a,x\nc,d,x\nx,y,x\nz,z,x\n");
    const std::string plain = RunReportProgram(dir, network).out;
    const ProgramResult result = RunReportProgram(
        dir, network + " --standard-measures --nodes - -o " + (dir.path() / "report.txt").string());
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(testing::ReadFileBytes((dir.path() / "report.txt").string()), plain);
    EXPECT_NE(result.out.find(",component,component_size,eccentricity,"), std::string::npos);
    EXPECT_NE(result.out.find("\r\nz,1,,,7,,,3,1,0,0,0,0,0,0\r\n"), std::string::npos)
        << result.out;
    EXPECT_NE(result.err.find("note: the network has 3 components, the largest of 4 nodes"),
              std::string::npos)
        << result.err;

    const ProgramResult quiet =
        RunReportProgram(dir, network + " --standard-measures --quiet -o /dev/null");
    EXPECT_EQ(quiet.status, 0);
    EXPECT_EQ(quiet.err.find("note:"), std::string::npos) << quiet.err;
    EXPECT_NE(quiet.err.find("analysis ended early"), std::string::npos) << quiet.err;
}

TEST(ReportProgram, TheTailTestComesBesideTheReportAndLeavesItAsItIs) {
    testing::TempDir dir;
    const std::string network = testing::SourcePath("tests/data/yeast_protein.txt");
    const std::string plain = RunReportProgram(dir, network).out;
    const std::string report = (dir.path() / "report.txt").string();
    const std::string tail = network + " --tail-test --bootstrap 60 --seed 4 -o " + report;

    // Without a summary its lines go to standard error, each under the program's name.
    const ProgramResult said = RunReportProgram(dir, tail);
    EXPECT_EQ(said.status, 0) << said.err;
    EXPECT_EQ(testing::ReadFileBytes(report), plain);
    EXPECT_EQ(said.err.rfind("lumova-report: tail test: xmin = 5, alpha = 3.0254 ", 0), 0u)
        << said.err;
    EXPECT_NE(said.err.find(" of 60 bootstrap replicates as far or farther, seed 4)\n"),
              std::string::npos)
        << said.err;
    EXPECT_NE(said.err.find("\nlumova-report: tail test: verdict: power law "), std::string::npos)
        << said.err;
    EXPECT_EQ(std::count(said.err.begin(), said.err.end(), '\n'), 7) << said.err;

    EXPECT_EQ(RunReportProgram(dir, tail + " --quiet").err, "");

    // With a summary it is the summary's "tail", the same on any number of threads; standard
    // error stays quiet.
    const std::string summary = (dir.path() / "summary.json").string();
    const ProgramResult one = RunReportProgram(dir, tail + " --threads 1 --json " + summary);
    EXPECT_EQ(one.err, "");
    const std::string on_one = testing::ReadFileBytes(summary);
    // A failed second run would leave the first run's summary in place: it must succeed.
    const ProgramResult seven = RunReportProgram(dir, tail + " --threads 7 --json " + summary);
    // (Its standard error may note that 7 threads are more than the machine's CPUs.)
    ASSERT_EQ(seven.status, 0) << seven.err;
    const std::string on_seven = testing::ReadFileBytes(summary);
    const auto tail_of = [](const std::string& json) {
        const std::size_t from = json.find("\"tail\": {");
        return from == std::string::npos ? std::string()
                                         : json.substr(from, json.find("\"ended_early\"") - from);
    };
    EXPECT_NE(tail_of(on_one).find("\"xmin\": 5,"), std::string::npos) << on_one;
    EXPECT_NE(tail_of(on_one).find("\"bootstrap\": 60,"), std::string::npos) << on_one;
    EXPECT_EQ(tail_of(on_one), tail_of(on_seven));
    EXPECT_EQ(testing::ReadFileBytes(report), plain);
}

}  // namespace
}  // namespace lumova
