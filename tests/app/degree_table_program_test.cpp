// --degree-table: the degree classes counted from the node table's own degrees, and no table
// (nor figure) when the analysis ended before them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/app/program_runner.hpp"
#include "tests/support/test_support.hpp"

namespace lumova {
namespace {

using testing::ProgramResult;
using testing::RunReportProgram;

// The node table's degree column: node by node, the degrees the degree table summarises.
std::vector<std::int64_t> NodeDegrees(const std::string& csv) {
    std::vector<std::int64_t> degrees;
    // The header row is skipped; the 2 is the length of CR LF, which ends each row here.
    std::size_t start = csv.find("\r\n") + 2;
    while (start < csv.size()) {
        const std::size_t end = csv.find("\r\n", start);
        const std::string row = csv.substr(start, end - start);
        // The name holds no comma in these networks: the degree is the second cell.
        const std::size_t first = row.find(',');
        // For a row "n7,16,0.5" the commas stand at 2 and 5, so the cell starts at 3 and is 5 - 2
        // - 1 = 2 characters long: "16".
        degrees.push_back(std::stoll(row.substr(first + 1, row.find(',', first + 1) - first - 1)));
        start = end + 2;
    }
    return degrees;
}

// Both tables come from one run, and each row of the degree table is recounted from the node
// table's rows.
TEST(ReportProgram, TheDegreeTableCountsTheNodeTablesDegrees) {
    testing::TempDir dir;
    for (const std::string& network : {testing::SourcePath("examples/karate.txt"),
                                       testing::SourcePath("tests/data/yeast_protein.txt"),
                                       testing::SourcePath("tests/data/minnesota_roads.txt")}) {
        const std::string nodes = (dir.path() / "nodes.csv").string();
        // The report goes to /dev/null, so that standard output holds the degree table alone and
        // can be parsed from its first byte.
        const ProgramResult result = RunReportProgram(
            dir, network + " -o /dev/null --degree-table - --nodes " + std::string(nodes));
        ASSERT_EQ(result.status, 0) << result.err;
        const std::vector<std::int64_t> degrees = NodeDegrees(testing::ReadFileBytes(nodes));
        // Nodes of degree 0 have no row in the degree table and are left out of the ccdf's
        // denominator too.
        const std::int64_t linked =
            std::count_if(degrees.begin(), degrees.end(), [](std::int64_t d) { return d >= 1; });

        const std::string& tsv = result.out;
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // check.
        ASSERT_EQ(tsv.rfind("degree\tcount\tccdf\n", 0), 0u) << tsv;
        std::size_t start = tsv.find('\n') + 1;
        // With 0 here the first row must have a degree of at least 1; 2.0 lies above the first
        // ccdf of 1, so the strict comparison below holds for that row too.
        std::int64_t previous_degree = 0;
        std::int64_t counted = 0;
        double previous_ccdf = 2.0;
        while (start < tsv.size()) {
            const std::size_t end = tsv.find('\n', start);
            ASSERT_NE(end, std::string::npos) << "the last line has no LF";
            const std::string line = tsv.substr(start, end - start);
            const std::size_t tab = line.find('\t');
            const std::size_t tab2 = line.find('\t', tab + 1);
            const std::int64_t degree = std::stoll(line.substr(0, tab));
            const std::int64_t count = std::stoll(line.substr(tab + 1, tab2 - tab - 1));
            const double ccdf = std::stod(line.substr(tab2 + 1));
            // Strictly rising degrees also rule out a class listed twice.
            EXPECT_GT(degree, previous_degree) << line;
            EXPECT_EQ(count, std::count(degrees.begin(), degrees.end(), degree)) << line;
            const std::int64_t at_least = std::count_if(
                degrees.begin(), degrees.end(), [&](std::int64_t d) { return d >= degree; });
            // The ccdf is the share of linked nodes with at least this degree: for degrees 0, 1,
            // 1, 2, 3 the row of degree 2 has 2 / 4 = 0.5. The comparison is exact, so the printed
            // digits must read back as the same double.
            EXPECT_EQ(ccdf, static_cast<double>(at_least) / static_cast<double>(linked)) << line;
            // Nothing is counted yet on the first row, whose class and those above it take in
            // every linked node; the text must be "1", not "1.0".
            if (counted == 0) {
                EXPECT_EQ(line.substr(tab2 + 1), "1") << line;
            }
            EXPECT_LT(ccdf, previous_ccdf) << line;
            previous_degree = degree;
            previous_ccdf = ccdf;
            counted += count;
            start = end + 1;
        }
        // The rows above are checked one by one, which would not show a class left out; the sum
        // would then fall short of the linked nodes.
        EXPECT_EQ(counted, linked) << network;
    }
}

// Degree classes are needed for the degree table, and the figure: a run that ends at the
// connectance has neither, says so and exits 1, and an existing file of that name stays.
TEST(ReportProgram, NoDegreeClassesNoDegreeTableNorFigure) {
    testing::TempDir dir;
    // The only link joins a node to itself.
    const std::string network = dir.Write("loop.txt", "a,a,x\n");
    const std::string table = dir.Write("degrees.tsv", "old table");
    const std::string figure = dir.Write("figure.svg", "old figure");
    // The report of a run without the extra outputs, which the failing run must still print
    // unchanged.
    const std::string plain = RunReportProgram(dir, network).out;
    // A build without the figure refuses --plot with status 2, which would hide the status 1
    // expected here, so the option is passed only where it is available.
    const std::string with_figure = LUMOVA_FIGURE_BUILT ? " --plot " + figure : std::string();
    const ProgramResult result =
        RunReportProgram(dir, network + " --degree-table " + table + with_figure);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, plain);
    EXPECT_EQ(testing::ReadFileBytes(table), "old table");
    EXPECT_EQ(testing::ReadFileBytes(figure), "old figure");
    EXPECT_NE(result.err.find("lumova-report: no degree table: the analysis ended before the "
                              "degree classes\n"),
              std::string::npos)
        << result.err;
    if (LUMOVA_FIGURE_BUILT) {
        EXPECT_NE(result.err.find("lumova-report: no figure:"), std::string::npos) << result.err;
    }
}

}  // namespace
}  // namespace lumova
