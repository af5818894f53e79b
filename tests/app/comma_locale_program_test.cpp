// Under a locale whose decimal symbol is a comma: the report follows it, every other output
// writes a point, and the figure is the same bytes as under C.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/app/program_runner.hpp"
#include "tests/support/test_support.hpp"

namespace lumova {
namespace {

using testing::ProgramResult;
using testing::RunReportProgram;

TEST(ReportProgram, TheTableAndTheSummaryWriteAPointUnderACommaLocale) {
    testing::TempDir dir;
    const std::string locale = (dir.path() / "de_DE.UTF-8").string();
    // localedef warns with status 1 yet writes the locale; only a missing result counts.
    (void)std::system(("localedef -i de_DE -f UTF-8 " + locale + " >/dev/null 2>&1").c_str());
    if (!std::filesystem::exists(locale)) GTEST_SKIP() << "localedef or de_DE is missing";
    const std::string network = dir.Write("net.txt", "a,b,x\nb,c,x\nc,d,x\nb,d,x\nd,e,x\n");
    const std::string table = (dir.path() / "nodes.csv").string();
    const std::string summary = (dir.path() / "summary.json").string();
    const ProgramResult result =
        RunReportProgram(dir, network + " --nodes " + table + " --json " + summary, "/dev/null",
                         "LOCPATH=" + dir.path().string() + " LC_ALL=de_DE.UTF-8 ");
    ASSERT_EQ(result.status, 0) << result.err;
    // The report follows the user's decimal symbol...
    EXPECT_NE(result.out.find("Mean link density of network: 1\r\n"), std::string::npos);
    EXPECT_NE(result.out.find("Clustering coefficient of network: 2\r\n"), std::string::npos);
    EXPECT_NE(result.out.find("Connectance of network: 0,5\r\n"), std::string::npos);
    // ...the table and the summary do not: a row has exactly its six commas, and the summary
    // says which symbol the report used.
    const std::string csv = testing::ReadFileBytes(table);
    const std::size_t row = csv.find("\r\n") + 2;
    const std::string first_row = csv.substr(row, csv.find("\r\n", row) - row);
    EXPECT_EQ(std::count(first_row.begin(), first_row.end(), ','), 6) << first_row;
    EXPECT_NE(first_row.find('.'), std::string::npos) << first_row;
    const std::string json = testing::ReadFileBytes(summary);
    EXPECT_NE(json.find("\"decimal_symbol\": \",\""), std::string::npos);
    EXPECT_NE(json.find("\"connectance\": 0.5"), std::string::npos);
}

#if LUMOVA_FIGURE_BUILT

// The same bytes, pixel for pixel, under a locale whose decimal symbol is a comma.
TEST(ReportProgram, TheFigureIsTheSameUnderACommaLocale) {
    testing::TempDir dir;
    const std::string locale = (dir.path() / "de_DE.UTF-8").string();
    // localedef warns with status 1 yet writes the locale; only a missing result counts.
    (void)std::system(("localedef -i de_DE -f UTF-8 " + locale + " >/dev/null 2>&1").c_str());
    if (!std::filesystem::exists(locale)) GTEST_SKIP() << "localedef or de_DE is missing";
    const std::string network = testing::SourcePath("examples/karate.txt");
    const std::string comma = "LOCPATH=" + dir.path().string() + " LC_ALL=de_DE.UTF-8 ";
    ASSERT_NE(RunReportProgram(dir, network, "/dev/null", comma)
                  .out.find("Connectance of network: 0,13903743315508\r\n"),
              std::string::npos)
        << "the locale does not give the report a comma";
    for (const char* name : {"figure.svg", "figure.pdf", "figure.png"}) {
        const std::string here = (dir.path() / ("c-" + std::string(name))).string();
        const std::string there = (dir.path() / ("de-" + std::string(name))).string();
        const std::string arguments = network + " -o /dev/null --plot ";
        ASSERT_EQ(RunReportProgram(dir, arguments + here, "/dev/null", "LC_ALL=C ").status, 0);
        ASSERT_EQ(RunReportProgram(dir, arguments + there, "/dev/null", comma).status, 0);
        const std::string bytes = testing::ReadFileBytes(here);
        EXPECT_GT(bytes.size(), 1000u) << name;
        EXPECT_TRUE(bytes == testing::ReadFileBytes(there)) << name;
    }
}

#endif

#if LUMOVA_XML_BUILT

TEST(ReportProgram, GraphmlAndGexfWriteAPointUnderACommaLocale) {
    testing::TempDir dir;
    const std::string locale = (dir.path() / "de_DE.UTF-8").string();
    (void)std::system(("localedef -i de_DE -f UTF-8 " + locale + " >/dev/null 2>&1").c_str());
    if (!std::filesystem::exists(locale)) GTEST_SKIP() << "localedef or de_DE is missing";
    const std::string network = dir.Write("net.txt", "a,b,x\nb,c,x\nc,d,x\nb,d,x\nd,e,x\n");
    const std::string graphml = (dir.path() / "net.graphml").string();
    const std::string gexf = (dir.path() / "net.gexf").string();
    const ProgramResult result =
        RunReportProgram(dir, network + " --graphml " + graphml + " --gexf " + gexf, "/dev/null",
                         "LOCPATH=" + dir.path().string() + " LC_ALL=de_DE.UTF-8 ");
    ASSERT_EQ(result.status, 0) << result.err;
    ASSERT_NE(result.out.find("Connectance of network: 0,5\r\n"), std::string::npos);
    EXPECT_NE(testing::ReadFileBytes(graphml).find(">0.5</data>"), std::string::npos);
    EXPECT_NE(testing::ReadFileBytes(gexf).find("connectance = 0.5\n"), std::string::npos);
}

#endif

}  // namespace
}  // namespace lumova
