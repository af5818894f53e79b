// lumova-report FILE... --outdir DIR: the outputs of every file, the same bytes as its own run
// gives, the summary table in the order given whatever the order the runs end in, and the
// outputs that exist kept without --force.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/app/program_runner.hpp"
#include "tests/support/test_support.hpp"

namespace lumova {
namespace {

using testing::RunReportProgram;

// Splits tab-separated text into rows of cells. Empty cells are kept, so a column's index holds in
// every row, and the newline that ends the text adds no extra row.
std::vector<std::vector<std::string>> Table(const std::string& tsv) {
    std::vector<std::vector<std::string>> rows;
    std::istringstream lines(tsv);
    for (std::string line; std::getline(lines, line);) {
        std::vector<std::string> cells;
        std::size_t at = 0;
        for (;;) {
            const std::size_t tab = line.find('\t', at);
            // In the last cell tab is npos; the count is then larger than what is left, and substr
            // stops at the end of the line.
            cells.push_back(line.substr(at, tab - at));
            if (tab == std::string::npos) break;
            at = tab + 1;
        }
        rows.push_back(cells);
    }
    return rows;
}

// Seven inputs in a fixed order that the tests index by: the corpus at 0 to 3, the loop at 4, the
// large file at 5, the missing one at 6. With the header as row 0, file i is row i + 1 of the
// summary.
struct Batch {
    testing::TempDir dir;
    std::vector<std::string> files;
    std::string file_list;

    Batch() {
        // Networks of the shared corpus, one that ends early, one too large to run beside the
        // others (it has every thread to itself), one that cannot be read.
        for (const char* name : {"euroroad.txt", "minnesota_roads.txt",
                                 "red_chamber_characters.txt", "yeast_protein.txt"}) {
            files.push_back(testing::SourcePath("tests/data/") + name);
        }
        // One node linked only to itself, so the analysis ends early although the file reads well.
        files.push_back(dir.Write("loop.txt", "a,a,x\n"));
        std::string large;
        // Each line is 8 bytes, so the file has 5,600,000 of them, yet it names only three nodes:
        // its size comes from repeated links.
        for (int i = 0; i < 700000; ++i) large += i % 2 ? "hub,b,x\n" : "hub,c,x\n";
        files.push_back(dir.Write("large.csv", large));
        // This path is never written. It stays last so that files.back() is the failing file and
        // loops can leave it out by stopping one short.
        files.push_back((dir.path() / "missing.txt").string());
        // The trailing space lets a test append its options directly.
        for (const std::string& file : files) file_list += file + " ";
    }
    std::string Out(const std::string& name) const { return (dir.path() / "out" / name).string(); }
};

// One unreadable file sets the exit status to 1 but must not keep the other six from getting their
// outputs and rows.
TEST(ReportProgramBatch, EveryFileAsItsOwnRunAndTheSummaryInOrder) {
    Batch batch;
    const testing::ProgramResult run = RunReportProgram(
        batch.dir, batch.file_list + "--outdir " + (batch.dir.path() / "out").string() +
                       " --nodes --json --summary " + batch.Out("summary.tsv"));
    EXPECT_EQ(run.status, 1) << run.err;  // the missing file's
    EXPECT_NE(run.err.find("cannot read " + batch.files.back()), std::string::npos) << run.err;

    const auto rows = Table(testing::ReadFileBytes(batch.Out("summary.tsv")));
    ASSERT_EQ(rows.size(), batch.files.size() + 1);
    EXPECT_EQ(rows[0], (std::vector<std::string>{
                           "file", "nodes", "links", "aggregation_index", "variation_coefficient_h",
                           "binomial", "poisson", "exponential", "power_law", "power_law_alpha",
                           "power_law_xmin", "ended_early", "why", "status"}));
    // Stops before the missing file, which has no run of its own to compare with; its row is
    // checked after the loop.
    for (std::size_t i = 0; i + 1 < batch.files.size(); ++i) {
        const std::string& file = batch.files[i];
        SCOPED_TRACE(file);
        const std::string stem = std::filesystem::path(file).stem().string();
        // The JSON summary tells the number of threads, so the single runs use one thread to match
        // what a small file gets within the batch.
        const testing::ProgramResult alone = RunReportProgram(batch.dir, file + " --threads 1");
        EXPECT_EQ(testing::ReadFileBytes(batch.Out(stem + ".report.txt")), alone.out);
        EXPECT_EQ(testing::ReadFileBytes(batch.Out(stem + ".nodes.csv")),
                  RunReportProgram(batch.dir, file + " --threads 1 --nodes -").out);
        // The large file ran on every thread, which its summary says.
        if (stem != "large") {
            EXPECT_EQ(testing::ReadFileBytes(batch.Out(stem + ".json")),
                      RunReportProgram(batch.dir, file + " --threads 1 --json -").out);
        }
        ASSERT_EQ(rows[i + 1].size(), 14u);
        EXPECT_EQ(rows[i + 1][0], file);
        // The equals sign and the line end pin the whole number: a cell of 117 would not match a
        // report that says 1174.
        EXPECT_NE(alone.out.find("Total number of nodes=" + rows[i + 1][1] + "\r\n"),
                  std::string::npos);
        EXPECT_NE(alone.out.find("Total number of links=" + rows[i + 1][2] + "\r\n"),
                  std::string::npos);
        // The xmin cell is matched with the report only when the row gives one.
        if (!rows[i + 1][10].empty()) {
            EXPECT_NE(alone.out.find("Power law xmin:=" + rows[i + 1][10] + "\r\n"),
                      std::string::npos);
        }
        // Ending early is not a failure: the loop's row says yes under ended_early and still has
        // status 0.
        EXPECT_EQ(rows[i + 1][13], "0");
    }
    // The totals and the power law's xmin are the report's; the loop ends at the connectance.
    EXPECT_EQ(rows[1][1], "1174");
    EXPECT_EQ(rows[1][2], "1417");
    EXPECT_EQ(rows[1][11], "no");
    EXPECT_EQ(rows[1][12], "");
    EXPECT_EQ(rows[5][1], "1");
    EXPECT_EQ(rows[5][3], "");
    EXPECT_EQ(rows[5][11], "yes");
    // rfind at position 0 tests for a prefix, so the rest of the reason is left open.
    EXPECT_EQ(rows[5][12].rfind("division by zero in the global properties", 0), 0u) << rows[5][12];
    // A file that cannot be read still has a full row of 14 cells: its name, ten empty cells, yes,
    // the reason and status 1.
    EXPECT_EQ(rows[7], (std::vector<std::string>{
                           batch.files.back(), "", "", "", "", "", "", "", "", "", "", "yes",
                           batch.files.back() + ": No such file or directory", "1"}));
    EXPECT_FALSE(std::filesystem::exists(batch.Out("missing.report.txt")));
}

TEST(ReportProgramBatch, TheSameBytesOnAnyNumberOfThreads) {
    Batch batch;
    std::vector<std::string> summaries;
    std::vector<std::string> reports;
    for (const char* threads : {"1", "3", "16"}) {
        // Each run gets its own folder, since outputs left by the run before would make the next
        // one refuse to start.
        const std::string outdir = (batch.dir.path() / (std::string("t") + threads)).string();
        RunReportProgram(batch.dir, batch.file_list + "--outdir " + outdir + " --threads " +
                                        threads + " --summary -");
        // The summary went to standard output, which is read from program.out before the next run
        // in the same folder.
        summaries.push_back(testing::ReadFileBytes((batch.dir.path() / "program.out").string()));
        reports.push_back(testing::ReadFileBytes(outdir + "/yeast_protein.report.txt"));
    }
    EXPECT_EQ(summaries[1], summaries[0]);
    EXPECT_EQ(summaries[2], summaries[0]);
    EXPECT_EQ(reports[1], reports[0]);
    EXPECT_EQ(reports[2], reports[0]);
    // The header and seven rows. This also shows that the summaries are not equal merely by being
    // empty.
    EXPECT_EQ(std::count(summaries[0].begin(), summaries[0].end(), '\n'), 8);
}

TEST(ReportProgramBatch, OutputsThatExistAreKeptWithoutForce) {
    testing::TempDir dir;
    const std::string a = dir.Write("a.txt", "a,b,x\nb,c,x\n");
    const std::string b = dir.Write("b.txt", "x,y,x\ny,z,x\n");
    const std::string outdir = (dir.path() / "out").string();
    std::filesystem::create_directory(outdir);
    // The temporary stream closes at the end of the statement, so the bytes are on disk before the
    // program starts.
    std::ofstream(outdir + "/b.report.txt") << "kept";
    const testing::ProgramResult refused =
        RunReportProgram(dir, a + " " + b + " --outdir " + outdir);
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find(outdir + "/b.report.txt exists (--force replaces it)"),
              std::string::npos)
        << refused.err;
    EXPECT_EQ(testing::ReadFileBytes(outdir + "/b.report.txt"), "kept");
    // The file a comes first and its own output is free, so its missing report shows that all
    // outputs are checked before any file is run.
    EXPECT_FALSE(std::filesystem::exists(outdir + "/a.report.txt")) << "something ran";

    const testing::ProgramResult forced =
        RunReportProgram(dir, a + " " + b + " --outdir " + outdir + " --force");
    EXPECT_EQ(forced.status, 0) << forced.err;
    // With --force the old bytes give way to exactly what the file's own run prints.
    EXPECT_EQ(testing::ReadFileBytes(outdir + "/b.report.txt"), RunReportProgram(dir, b).out);
}

// A file whose outputs cannot all be written replaces none of them, even with --force: its
// table's name is a folder, and the report and the summary that exist stay as they were.
TEST(ReportProgramBatch, AFileThatCannotWriteAnOutputReplacesNoneOfThem) {
    testing::TempDir dir;
    const std::string a = dir.Write("a.txt", "a,b,x\nb,c,x\n");
    const std::string outdir = (dir.path() / "out").string();
    // A folder under the table's name makes that one output impossible to write, while the report
    // and the JSON could be replaced.
    std::filesystem::create_directories(outdir + "/a.nodes.csv");
    std::ofstream(outdir + "/a.report.txt") << "kept";
    std::ofstream(outdir + "/a.json") << "kept";
    const testing::ProgramResult result =
        RunReportProgram(dir, a + " --outdir " + outdir + " --nodes --json --force");
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find(outdir + "/a.nodes.csv"), std::string::npos) << result.err;
    EXPECT_EQ(testing::ReadFileBytes(outdir + "/a.report.txt"), "kept");
    EXPECT_EQ(testing::ReadFileBytes(outdir + "/a.json"), "kept");
    // The three entries are the folder a.nodes.csv, the report and the JSON, all made above; a
    // leftover temporary file would be a fourth.
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(outdir)) {
        ++entries;
    }
    EXPECT_EQ(entries, 3u) << "a temporary file was left";
}

// A command line that cannot be carried out ends with status 2, unlike the 1 given for an
// unreadable file or an output that exists.
TEST(ReportProgramBatch, UsageErrors) {
    testing::TempDir dir;
    const std::string a = dir.Write("a.txt", "a,b,x\n");
    std::filesystem::create_directory(dir.path() / "other");
    // The same stem as a.txt in another folder with another extension: outputs are named by the
    // stem alone, so both would become a.report.txt.
    const std::string other_a = dir.Write("other/a.csv", "a,b,x\n");
    struct Case {
        std::string arguments;
        const char* message;
    };
    // In "--outdir d" the d is taken as the option's value, which leaves no FILE; with --outdir as
    // the last word there is no value to take.
    const Case cases[] = {
        {a + " " + other_a + " --outdir d", "two FILEs would write d/a.report.txt"},
        {"- --outdir d", "--outdir needs named FILEs, not standard input"},
        {a + " --outdir d --check", "--check takes one FILE, not --outdir"},
        {a + " --outdir d --plot f.svg", "option --plot is not for --outdir runs"},
        {"--outdir d", "no FILE given"},
        {a + " --outdir", "--outdir needs a value"},
    };
    for (const Case& c : cases) {
        const testing::ProgramResult result = RunReportProgram(dir, c.arguments);
        EXPECT_EQ(result.status, 2) << c.arguments;
        EXPECT_NE(result.err.find(c.message), std::string::npos) << c.arguments << result.err;
    }
    // No case may get as far as creating the output folder.
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "d"));
}

// An output that would land on one of the FILEs is refused before anything runs, --force or
// not: a FILE named as another's summary in its own folder, --summary naming a FILE.
TEST(ReportProgramBatch, AnOutputOnAFileIsRefused) {
    testing::TempDir dir;
    const std::string bytes = "a,b,x\nb,c,x\n";
    // The stem is x, so with --json and this same folder as --outdir the summary would be x.json,
    // the input itself.
    const std::string x = dir.Write("x.json", bytes);
    const std::string y = dir.Write("y.txt", bytes);
    const std::string folder = dir.path().string();
    struct Case {
        std::string arguments;
        std::string message;
    };
    // The second case spells the path with "/./", so comparing the texts would not find the clash;
    // the message quotes both spellings.
    const Case cases[] = {
        {x + " " + y + " --outdir " + folder + " --json --force",
         "--json would write " + folder + "/x.json, which is the input file " + x},
        {y + " --outdir " + folder + "/out --summary " + folder + "/./y.txt",
         "--summary would write " + folder + "/./y.txt, which is the input file " + y},
    };
    for (const Case& c : cases) {
        const testing::ProgramResult result = RunReportProgram(dir, c.arguments);
        EXPECT_EQ(result.status, 2) << c.arguments << result.err;
        EXPECT_NE(result.err.find(c.message), std::string::npos) << c.arguments << result.err;
        // Both inputs must keep their bytes after every case, the one with --force included.
        EXPECT_EQ(testing::ReadFileBytes(x), bytes);
        EXPECT_EQ(testing::ReadFileBytes(y), bytes);
        EXPECT_FALSE(std::filesystem::exists(folder + "/y.report.txt")) << "something ran";
    }
}

}  // namespace
}  // namespace lumova
