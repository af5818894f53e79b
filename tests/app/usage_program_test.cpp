// The command line: wrong usage exits 2 and writes no output, the right forms beside it run,
// and the help names every option and every exit status.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/app/program_runner.hpp"
#include "tests/support/test_support.hpp"

namespace lumova {
namespace {

using testing::EntriesBesideTheCaptures;
using testing::ProgramResult;
using testing::RunReportProgram;

// Runs the program once per row and compares the exit status alone; what the run prints is left to
// other tests. The help and version texts are then checked by separate runs.
TEST(ReportProgram, Usage) {
    testing::TempDir dir;
    const std::string network = dir.Write("net.txt", "a,b,x\n");
    struct Case {
        // Joined into one string as typed in a shell, so a row can leave out an option's value or
        // give FILE twice.
        std::string arguments;
        int status;
    };
    // Rows that differ in one detail mark where a limit lies. The seed 18446744073709551615, which
    // is 2^64 - 1, is accepted and the next number up is refused, so the range is that of an
    // unsigned 64-bit integer. --bootstrap and --seed are refused without --tail-test even when
    // their values are good. The row that gives a folder to -o expects 1, not 2: the command line
    // is well formed, and it is the writing that fails.
    const Case cases[] = {
        {"", 2},
        {network + " " + network, 2},
        {"--bogus " + network, 2},
        {network + " -o", 2},
        {network + " --threads 0", 2},
        {network + " --threads x", 2},
        {network + " --threads 3", 0},
        {"--help", 0},
        {"--version", 0},
        {network + " -o " + dir.path().string(), 1},
        {network + " --tail-test --bootstrap 0", 2},
        {network + " --tail-test --bootstrap x", 2},
        {network + " --tail-test --bootstrap", 2},
        {network + " --tail-test --seed -1", 2},
        {network + " --tail-test --seed 18446744073709551616", 2},
        {network + " --bootstrap 10", 2},
        {network + " --seed 3", 2},
        {network + " --tail-test --bootstrap 10 --seed 18446744073709551615", 0},
        {network + " --progress", 0},
        {network + " --progress --quiet", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RunReportProgram(dir, c.arguments).status, c.status) << c.arguments;
    }
    // The help names every option and every exit status.
    const std::string help = RunReportProgram(dir, "--help").out;
    // rfind with position 0 can match only at the very start, so this is a prefix test: 0 when the
    // help begins so, npos otherwise.
    EXPECT_EQ(help.rfind("Usage: lumova-report FILE", 0), 0u) << help;
    // The two leading spaces and the blank or newline at the end are part of the match. They tie
    // an option to its own entry in the list, so a mention of it inside a sentence or an example
    // does not count.
    for (const char* named : {"  -o OUT ",
                              "  --nodes TABLE.csv ",
                              "  --json SUMMARY.json\n",
                              "  --standard-measures\n",
                              "  --plot FIGURE ",
                              "  --degree-table TABLE.tsv\n",
                              "  --tail-test ",
                              "  --bootstrap N ",
                              "  --seed S ",
                              "  --threads N ",
                              "  --progress ",
                              "  --quiet ",
                              "  --help ",
                              "  --version ",
                              "Exit status: 0 ",
                              " 1 when ",
                              "2 for wrong usage",
                              "4 when the run ran out of memory",
                              "130 when stopped",
                              "143 by SIGTERM",
                              "129 by SIGHUP",
                              "141 by SIGPIPE",
                              "Examples:\n  lumova-report "}) {
        EXPECT_NE(help.find(named), std::string::npos) << named;
    }
    // Compared whole, so any extra line or a missing final newline fails too.
    EXPECT_EQ(RunReportProgram(dir, "--version").out, "lumova-report 1.0\n");
}

TEST(ReportProgram, DegreeTableAndFigureUsage) {
    testing::TempDir dir;
    const std::string network = dir.Write("net.txt", "a,b,x\nb,c,x\n");
    // A stem without an extension: the rows add one to it, or use it bare, and the check after the
    // loop looks for the same names.
    const std::string figure = (dir.path() / "figure").string();
    struct Case {
        std::string arguments;
        int status;
    };
    // Every row expects 2. A lone "-" is refused for --plot, while for --degree-table it clashes
    // only with a second use of standard output. The last row names two different files, so what
    // it tests is --plot given twice, not two outputs to one file.
    const Case cases[] = {
        {network + " --degree-table", 2},
        {network + " --degree-table - --degree-table -", 2},
        {network + " --degree-table - --nodes -", 2},
        {network + " --degree-table - -o -", 2},
        {network + " --degree-table - --json -", 2},
        {network + " --plot", 2},
        {network + " --plot " + figure + ".jpg", 2},
        {network + " --plot " + figure + ".svgz", 2},
        {network + " --plot " + figure, 2},
        {network + " --plot -", 2},
        {network + " --plot " + figure + ".svg --plot " + figure + ".pdf", 2},
    };
    for (const Case& c : cases) {
        const ProgramResult result = RunReportProgram(dir, c.arguments);
        EXPECT_EQ(result.status, c.status) << c.arguments;
        EXPECT_TRUE(result.out.empty()) << c.arguments;
    }
    // No figure file appears for a refused run.
    for (const char* extension : {".jpg", ".svgz", "", ".svg", ".pdf"}) {
        // The empty extension stands for the bare stem, which one row passes to --plot as it is.
        EXPECT_FALSE(std::filesystem::exists(figure + extension)) << extension;
    }
    const std::string help = RunReportProgram(dir, "--help").out;
    EXPECT_NE(help.find("--plot FIGURE"), std::string::npos);
    EXPECT_NE(help.find("--degree-table TABLE.tsv"), std::string::npos);
}

// An output that would replace FILE, or two outputs that would write one file, are refused
// before anything runs, naming the options: by the file itself, whatever its name says (a hard
// link, a symbolic link, "./"), whether the file exists or is still to be made. Nothing is
// written, FILE stays as it was.
TEST(ReportProgram, OutputsThatNameTheInputOrOneFileAreRefused) {
    testing::TempDir dir;
    const std::string bytes = "a,b,x\nb,c,x\nc,a,x\n";
    const std::string network = dir.Write("net.txt", bytes);
    const std::string hard = (dir.path() / "hard.txt").string();
    const std::string soft = (dir.path() / "soft.txt").string();
    // Asserted, not expected: without the links, the rows that use them would name files that do
    // not exist and would test something else.
    ASSERT_EQ(::link(network.c_str(), hard.c_str()), 0);
    // The target is relative, and a symbolic link resolves it from its own folder, so it reaches
    // net.txt whatever the working directory is.
    ASSERT_EQ(::symlink("net.txt", soft.c_str()), 0);
    const std::string folder = dir.path().string();
    // Not created here. The rows that use it cover two outputs to a file still to be made, and it
    // stays absent until the last run of the test writes it.
    const std::string x = folder + "/x";
    struct Case {
        std::string outputs;
        // Each part must occur somewhere in the message, in any order. Where a path is spelled in
        // a roundabout way, only the option is listed, so the test does not fix how the message
        // writes that path.
        std::vector<std::string> said;  // what the message names
    };
    const Case cases[] = {
        {"-o " + network, {"-o " + network, "input file"}},
        {"--nodes " + folder + "/./net.txt", {"--nodes", "input file"}},
        {"--json " + hard, {"--json " + hard, "input file"}},
        {"--degree-table " + soft, {"--degree-table " + soft, "input file"}},
        {"-o " + x + " --json " + x, {"-o " + x, "--json " + x, "one file"}},
        {"-o " + x + " --nodes " + folder + "/./x", {"-o " + x, "--nodes ", "one file"}},
        {"-o " + folder + "/../" + dir.path().filename().string() + "/net.txt",
         {"-o ", "input file"}},
    };
    for (const Case& c : cases) {
        // Taken anew for each row, just before its run, so that a row which leaves a file behind
        // fails alone and does not upset the rows after it.
        const std::size_t before = EntriesBesideTheCaptures(dir.path());
        const ProgramResult result = RunReportProgram(dir, network + " " + c.outputs);
        EXPECT_EQ(result.status, 2) << c.outputs << ": " << result.err;
        for (const std::string& part : c.said) {
            EXPECT_NE(result.err.find(part), std::string::npos) << c.outputs << ": " << result.err;
        }
        EXPECT_TRUE(result.out.empty()) << c.outputs;
        // Reading net.txt is enough for the link rows as well: a write through either link would
        // change these same bytes.
        EXPECT_EQ(testing::ReadFileBytes(network), bytes) << c.outputs;
        EXPECT_EQ(EntriesBesideTheCaptures(dir.path()), before) << c.outputs;
    }
    // Two files of one name in different folders are two files.
    std::filesystem::create_directory(dir.path() / "other");
    // Both outputs end in "x", so a comparison by file name alone would refuse this run. The
    // folder has to be made first, or the run could fail for want of it.
    const ProgramResult apart =
        RunReportProgram(dir, network + " -o " + x + " --json " + folder + "/other/x");
    EXPECT_EQ(apart.status, 0) << apart.err;
}

}  // namespace
}  // namespace lumova
