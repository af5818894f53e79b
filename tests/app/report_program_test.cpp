// The headless program as a user runs it: arguments, exit status, standard error, bytes.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "app/output_table.hpp"
#include "tests/support/test_support.hpp"

namespace lumova {
namespace {

// What one run left: its exit status and the bytes of its two streams, read out of the capture
// files so that a later run in the same folder cannot change them. A status of -1 means that the
// command did not exit normally.
struct Result {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs the program through the shell; `prefix` goes before it (limits, traps), `input` is
// what standard input reads.
Result RunProgram(const testing::TempDir& dir, const std::string& arguments,
                  const std::string& input = "/dev/null", const std::string& prefix = {}) {
    // The captures lie in the test's own folder under fixed names. Each run overwrites those of
    // the run before, and a test that counts the folder's entries has to reckon with stdout and
    // stderr among them.
    const std::string out = (dir.path() / "stdout").string();
    const std::string err = (dir.path() / "stderr").string();
    // One shell reads the whole line. A prefix that ends in a semicolon, such as a ulimit, runs
    // first and its limit passes to the program; a prefix of assignments, such as LC_ALL=C,
    // becomes the program's environment. Nothing is quoted here, so the shell splits the arguments
    // at spaces.
    const std::string command = prefix + std::string(LUMOVA_REPORT_PROGRAM) + " " + arguments +
                                " >" + out + " 2>" + err + " <" + input;
    const int raw = std::system(command.c_str());
    Result result;
    // std::system gives a wait status, and WEXITSTATUS has a meaning only where WIFEXITED holds. A
    // failed call, or a shell ended by a signal, gives -1, which no test here expects.
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    result.out = testing::ReadFileBytes(out);
    result.err = testing::ReadFileBytes(err);
    return result;
}

// The reference block with each line ended by CR LF: the start of a report, and the whole standard
// output of a plain run whose network file cannot be read.
const std::string kReferenceBytes = [] {
    std::string bytes;
    for (const std::string& line : ReferenceBlock()) bytes += line + "\r\n";
    return bytes;
}();

TEST(ReportProgram, WritesTheReportFileBytes) {
    testing::TempDir dir;
    const std::string network = dir.Write("net.txt", "a,b,x\nb,c,x\n");
    const Result to_stdout = RunProgram(dir, network);
    EXPECT_EQ(to_stdout.status, 0) << to_stdout.err;
    // rfind from position 0 can match at the very start alone, so this is a test of how the text
    // begins: the block, one empty line, then the first heading. The same idiom is used throughout
    // these tests.
    EXPECT_EQ(to_stdout.out.rfind(kReferenceBytes + "\r\nI. Global properties of network\r\n", 0),
              0u);
    EXPECT_EQ(to_stdout.out.substr(to_stdout.out.size() - 2), "\r\n");

    const std::string out_file = (dir.path() / "report.txt").string();
    const Result to_file = RunProgram(dir, network + " -o " + out_file);
    EXPECT_EQ(to_file.status, 0);
    EXPECT_TRUE(to_file.out.empty());
    // Standard output and -o must carry the same bytes, CR LF included; neither way may translate
    // line ends or add anything.
    EXPECT_EQ(testing::ReadFileBytes(out_file), to_stdout.out);
}

TEST(ReportProgram, EarlyEndIsSaidOnStandardErrorAndStillExitsZero) {
    testing::TempDir dir;
    // One node linked to itself. The mean link density is 1 link over 1 node, which is 1, and is
    // still written. The connectance, 2 x links / (nodes x (nodes - 1)), would divide by 1 x 0, so
    // the report stops before that line.
    const Result result = RunProgram(dir, dir.Write("loop.txt", "a,a,x\n"));
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err.rfind("lumova-report: analysis ended early: division by zero", 0), 0u)
        << result.err;
    // One newline in all: the early end is a single line, with no other message beside it.
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1);
    EXPECT_NE(result.out.find("Mean link density of network: 1\r\n"), std::string::npos);
    EXPECT_EQ(result.out.find("Connectance"), std::string::npos);
}

TEST(ReportProgram, UnreadableFileExitsOneWithTheReferenceBlock) {
    testing::TempDir dir;
    const std::string out = dir.Write("report.txt", "an earlier report");
    // Two ways to be unreadable: a path that does not exist, and a folder given where a file is
    // needed. The folder does exist, so a check for existence alone would let it through.
    for (const std::string& path : {(dir.path() / "missing.txt").string(), dir.path().string()}) {
        const Result result = RunProgram(dir, path);
        EXPECT_EQ(result.status, 1) << path;
        EXPECT_EQ(result.out, kReferenceBytes) << path;
        EXPECT_NE(result.err.find(path), std::string::npos) << result.err;
        // Into a file, the reference block would replace a report with nothing of the network.
        std::string arguments = path;
        arguments += " -o ";
        arguments += out;
        const Result into_file = RunProgram(dir, arguments);
        EXPECT_EQ(into_file.status, 1) << path;
        // The text from before the loop must survive both rounds, as the same file is the target
        // each time.
        EXPECT_EQ(testing::ReadFileBytes(out), "an earlier report") << path;
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                                std::filesystem::directory_iterator()),
                  3)  // report.txt, stdout, stderr: no temporary file
            << path;
    }
}

// A file system with no room: the existing file stays, the message says why. Mounting needs
// root (and a system that lets a container mount).
TEST(ReportProgram, AFullFileSystemLeavesTheExistingOutput) {
    testing::TempDir dir;
    const std::filesystem::path tiny = dir.path() / "tiny";
    std::filesystem::create_directory(tiny);
    // 8k is two pages of 4 KB, room for the short old report but not for the new one. The captures
    // stay in the outer folder, so the full file system cannot cut short the message that is
    // checked below.
    const std::string mount = "mount -t tmpfs -o size=8k tmpfs " + tiny.string() + " 2>/dev/null";
    // The root check comes first, so an ordinary user's run never tries the mount. A mount that
    // fails as root skips the test too, since without it the output would land on a file system
    // with room.
    if (::geteuid() != 0 || std::system(mount.c_str()) != 0) {
        GTEST_SKIP() << "needs root and a tmpfs mount";
    }
    // Unmounted however the test ends, before the folder is removed.
    struct Unmount {
        std::string command;
        ~Unmount() { (void)std::system(command.c_str()); }
    } const unmount{"umount " + tiny.string()};
    const std::string out = (tiny / "report.txt").string();
    // The temporary stream closes at the end of this statement, so the old text is on the file
    // system before the program starts.
    std::ofstream(out) << "an earlier report";
    const Result result =
        RunProgram(dir, testing::SourcePath("examples/karate.txt") + " -o " + out);
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find("No space left on device"), std::string::npos) << result.err;
    EXPECT_EQ(testing::ReadFileBytes(out), "an earlier report");
    // One entry is the old report itself. A half-written new file left beside it would make two.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(tiny),
                            std::filesystem::directory_iterator()),
              1);
}

// Out of memory is a failure with a status of its own, the stage and the memory said, and no
// output. A line of 40 MB, whose growing buffer alone passes a 60 MB address space, ends the
// reader. Address-space limits and the sanitizers' shadow memory do not mix.
TEST(ReportProgram, OutOfMemoryIsAFailureAndWritesNothing) {
#if defined(LUMOVA_SANITIZED)
    GTEST_SKIP() << "an address-space limit leaves AddressSanitizer no room";
#else
    testing::TempDir dir;
    std::string line;
    // The bytes hold no line end, so the reader meets the whole file as a single line and has to
    // keep growing its buffer.
    line.resize(40'000'000, 'a');
    const std::string network = dir.Write("one-line.txt", line);
    const std::string out = dir.Write("report.txt", "an earlier report");
    // ulimit -v counts in KB, so 60000 is about 60 MB, and the program inherits it from the shell.
    // Two outputs are asked for, a file and the summary on standard output, so that both can be
    // seen to stay unwritten.
    const Result result = RunProgram(dir, network + " --threads 1 -o " + out + " --json -",
                                     "/dev/null", "ulimit -v 60000; ");
    // Status 4 keeps this apart from the 1 of a file that cannot be read or written and the 2 of
    // wrong usage.
    EXPECT_EQ(result.status, 4) << result.err;
    EXPECT_NE(result.err.find("out of memory in the network file reader (the run had "),
              std::string::npos)
        << result.err;
    EXPECT_NE(result.err.find("no output was written"), std::string::npos) << result.err;
    EXPECT_TRUE(result.out.empty());
    EXPECT_EQ(testing::ReadFileBytes(out), "an earlier report");
#endif
}

// More workers than CPUs are only memory: reduced to the CPUs, with a note, and the same bytes.
TEST(ReportProgram, ThreadsAboveTheCpusAreReduced) {
    testing::TempDir dir;
    const std::string network = testing::SourcePath("examples/karate.txt");
    const Result plain = RunProgram(dir, network);
    // The number is far above the CPUs of an ordinary machine, so the reduction takes place, and
    // the status stays 0: the request is adjusted, not refused.
    const Result many = RunProgram(dir, network + " --threads 99999");
    EXPECT_EQ(many.status, 0);
    EXPECT_EQ(many.out, plain.out);
    EXPECT_NE(many.err.find("note: --threads 99999 is more than the "), std::string::npos)
        << many.err;
    // --quiet takes the note away and leaves standard error empty.
    EXPECT_TRUE(RunProgram(dir, network + " --threads 99999 --quiet").err.empty());
}

TEST(ReportProgram, Usage) {
    testing::TempDir dir;
    const std::string network = dir.Write("net.txt", "a,b,x\n");
    struct Case {
        std::string arguments;
        int status;
    };
    // Status 2 is for a command line that cannot be right, 1 for a proper one whose work fails,
    // such as a report sent to a folder. The seed is an unsigned 64-bit number:
    // 18446744073709551615 is its largest value and passes, one more is refused, and so is -1.
    // --bootstrap and --seed without --tail-test are refused rather than ignored.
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
        EXPECT_EQ(RunProgram(dir, c.arguments).status, c.status) << c.arguments;
    }
    // The help names every option and every exit status.
    const std::string help = RunProgram(dir, "--help").out;
    EXPECT_EQ(help.rfind("Usage: lumova-report FILE", 0), 0u) << help;
    // The two leading spaces, and the space or line end after a name, tie most of these to the
    // option's own line in the help; a mention inside a sentence would not match.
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
                              "143 when stopped",
                              "Examples:\n  lumova-report "}) {
        EXPECT_NE(help.find(named), std::string::npos) << named;
    }
    // Compared whole: nothing may come before or after this line.
    EXPECT_EQ(RunProgram(dir, "--version").out, "lumova-report 1.0\n");
}

TEST(ReportProgram, StandardInputAndStandardOutput) {
    testing::TempDir dir;
    const std::string network = dir.Write("net.txt", "a,b,x\nb,c,x\nc,a,x\nc,d,x\n");
    const std::string report = RunProgram(dir, network).out;
    // The network has to carry the analysis as far as the betweenness. Were the report cut short,
    // the comparisons below would say little about a full one.
    ASSERT_NE(report.find("Betweenness centrality"), std::string::npos);

    // FILE - reads standard input, and the summary names it so.
    const Result piped = RunProgram(dir, "-", network);
    EXPECT_EQ(piped.status, 0) << piped.err;
    EXPECT_EQ(piped.out, report);

    // Another output on standard output takes it over from the report...
    const Result table = RunProgram(dir, network + " --nodes -");
    // The node table alone is on standard output here: the text has to begin with the table's
    // header, so no report can precede it.
    EXPECT_EQ(table.status, 0) << table.err;
    EXPECT_EQ(table.out.rfind("node,degree,closeness,betweenness,", 0), 0u) << table.out;
    const Result summary = RunProgram(dir, "- --json -", network);
    EXPECT_EQ(summary.status, 0) << summary.err;
    EXPECT_EQ(summary.out.front(), '{');
    // The summary names the file as it was given, so a piped network appears as - and not as the
    // path the shell opened.
    EXPECT_NE(summary.out.find("\"file\": \"-\""), std::string::npos) << summary.out;

    // ...unless -o sends the report elsewhere.
    const std::string out_file = (dir.path() / "report.txt").string();
    // With -o the report has a place of its own, so standard output is free for the table, and
    // both come out whole: the file equals the plain report and the output equals the table of the
    // run without -o.
    const Result both = RunProgram(dir, network + " -o " + out_file + " --nodes -");
    EXPECT_EQ(both.status, 0) << both.err;
    EXPECT_EQ(testing::ReadFileBytes(out_file), report);
    EXPECT_EQ(both.out, table.out);

    // At most one output may be standard output.
    for (const char* twice : {" -o - --nodes -", " --nodes - --json -", " -o - --json -"}) {
        const Result refused = RunProgram(dir, network + twice);
        EXPECT_EQ(refused.status, 2) << twice;
        EXPECT_TRUE(refused.out.empty()) << twice;
    }
}

TEST(ReportProgram, AFailedWriteLeavesTheExistingFilesAsTheyWere) {
    // The shell limits the size of any file the program writes to a few blocks and ignores
    // the signal that the limit raises, so each write past it fails with EFBIG: the report,
    // the table and the summary of the bundled example are all larger than that.
    testing::TempDir dir;
    const std::string example = testing::SourcePath("examples/karate.txt");
    const std::vector<std::string> names = {"report.txt", "nodes.csv", "summary.json"};
    // Each file starts with text that names it, so a file left alone can be told from one that was
    // replaced and from one that got another's contents.
    for (const std::string& name : names) dir.Write(name, "old " + name);
    const auto path = [&](const std::string& name) { return (dir.path() / name).string(); };
    // An ignored signal stays ignored in the program the shell starts; without the trap, the first
    // write past the limit would end the program before it could report the failure. The captures
    // fall under the same limit, so the messages have to fit in it as well.
    const Result result = RunProgram(dir,
                                     example + " -o " + path(names[0]) + " --nodes " +
                                         path(names[1]) + " --json " + path(names[2]),
                                     "/dev/null", "trap '' XFSZ; ulimit -f 2; ");
    EXPECT_EQ(result.status, 1) << result.err;
    for (const std::string& name : names) {
        EXPECT_EQ(testing::ReadFileBytes(path(name)), "old " + name);
        // Each of the three paths must be named in the messages, not just the first to fail.
        EXPECT_NE(result.err.find(path(name)), std::string::npos) << result.err;
    }
    // Nothing else is left in the folder: no temporary file survives the failure.
    std::size_t entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        const std::string name = entry.path().filename().string();
        // The two captures are RunProgram's and lie in the same folder, so they are not counted
        // among what the program left.
        if (name != "stdout" && name != "stderr") ++entries;
    }
    EXPECT_EQ(entries, names.size());

    // Without the limit the same run replaces all three.
    const Result written = RunProgram(dir, example + " -o " + path(names[0]) + " --nodes " +
                                               path(names[1]) + " --json " + path(names[2]));
    EXPECT_EQ(written.status, 0) << written.err;
    for (const std::string& name : names) {
        EXPECT_NE(testing::ReadFileBytes(path(name)), "old " + name);
    }
}

// A run that cannot write one of its outputs replaces none of the others: each output in turn
// is named in a folder that does not exist, beside every other output over an existing file,
// and every existing file stays as it was, with no temporary file left beside it.
TEST(ReportProgram, OneOutputThatCannotBeWrittenLeavesEveryOtherAsItWas) {
    const std::string example = testing::SourcePath("examples/karate.txt");
    {
        // As a user met it: the report kept, the table's folder missing.
        testing::TempDir dir;
        const std::string keep = dir.Write("keep.txt", "kept");
        const Result result = RunProgram(dir, example + " -o " + keep + " --nodes " +
                                                  (dir.path() / "missing-folder/x.csv").string());
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(testing::ReadFileBytes(keep), "kept");
    }
    // Every output of the program's table that this build writes, each with a file name it
    // takes (the figure's by its extension).
    std::vector<std::pair<std::string, std::string>> outputs;
    // The names are taken from the program's own table, so an output added there is tried here
    // without a change to this test.
    for (const OutputEntry& entry : OutputTable()) {
        if (entry.unavailable != nullptr) continue;
        // path_problem is null for an output that takes any name; where it is set, a non-null
        // answer for x.out means that the name is refused, and .svg is used instead. The number in
        // front, as in output0.out and output1.svg, keeps the names distinct.
        const bool refuses_out =
            entry.path_problem != nullptr && entry.path_problem("x.out") != nullptr;
        outputs.emplace_back(entry.option, "output" + std::to_string(outputs.size()) +
                                               (refuses_out ? ".svg" : ".out"));
    }
    // With a short or empty table the loop below would pass having tried little or nothing.
    ASSERT_GE(outputs.size(), 4u);
    // With n outputs this makes n runs, each with one output that cannot be opened and n - 1 over
    // existing files. Taking each in turn matters: a program that replaced its files one by one
    // would pass if the failing one happened to come first.
    for (std::size_t failing = 0; failing < outputs.size(); ++failing) {
        // A new folder for each round, so that files of the round before cannot upset the count
        // below.
        testing::TempDir dir;
        std::string arguments = example;
        for (std::size_t i = 0; i < outputs.size(); ++i) {
            const auto& [option, name] = outputs[i];
            if (i == failing) {
                // The folder missing is never created, so the output's own folder is absent and
                // the write cannot begin.
                arguments += " " + option + " " + (dir.path() / "missing" / name).string();
            } else {
                arguments += " " + option + " " + dir.Write(name, "old " + name);
            }
        }
        const Result result = RunProgram(dir, arguments);
        EXPECT_EQ(result.status, 1) << outputs[failing].first;
        EXPECT_NE(result.err.find("missing/" + outputs[failing].second), std::string::npos)
            << result.err;
        std::size_t entries = 0;
        for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
            const std::string name = entry.path().filename().string();
            if (name != "stdout" && name != "stderr") ++entries;
        }
        // The failing output has no file, so one fewer than the outputs is expected. More would
        // mean a temporary file left behind, fewer an old file removed.
        EXPECT_EQ(entries, outputs.size() - 1) << outputs[failing].first;
        for (std::size_t i = 0; i < outputs.size(); ++i) {
            if (i == failing) continue;
            const std::string& name = outputs[i].second;
            EXPECT_EQ(testing::ReadFileBytes((dir.path() / name).string()), "old " + name)
                << outputs[failing].first << " failing";
        }
    }
}

TEST(ReportProgram, AnUnreadableFileWritesNoTableNorSummary) {
    testing::TempDir dir;
    const std::string table = dir.Write("nodes.csv", "old table");
    // With --json - standard output belongs to the summary, so not even the reference block is
    // written there when the network cannot be read. The old table shows that the file output is
    // left alone too.
    const Result result =
        RunProgram(dir, (dir.path() / "missing.txt").string() + " --nodes " + table + " --json -");
    EXPECT_EQ(result.status, 1);
    EXPECT_TRUE(result.out.empty());
    EXPECT_EQ(testing::ReadFileBytes(table), "old table");
}

TEST(ReportProgram, TheTableAndTheSummaryWriteAPointUnderACommaLocale) {
    testing::TempDir dir;
    const std::string locale = (dir.path() / "de_DE.UTF-8").string();
    // localedef warns with status 1 yet writes the locale; only a missing result counts.
    (void)std::system(("localedef -i de_DE -f UTF-8 " + locale + " >/dev/null 2>&1").c_str());
    if (!std::filesystem::exists(locale)) GTEST_SKIP() << "localedef or de_DE is missing";
    // Five links over five nodes: the density is 5 / 5 = 1, with no decimal symbol to show, while
    // the connectance is 2 x 5 / (5 x 4) = 0.5 and shows which symbol is in use.
    const std::string network = dir.Write("net.txt", "a,b,x\nb,c,x\nc,d,x\nb,d,x\nd,e,x\n");
    const std::string table = (dir.path() / "nodes.csv").string();
    const std::string summary = (dir.path() / "summary.json").string();
    const Result result =
        RunProgram(dir, network + " --nodes " + table + " --json " + summary, "/dev/null",
                   "LOCPATH=" + dir.path().string() + " LC_ALL=de_DE.UTF-8 ");
    ASSERT_EQ(result.status, 0) << result.err;
    // The report follows the user's decimal symbol...
    EXPECT_NE(result.out.find("Mean link density of network: 1\r\n"), std::string::npos);
    EXPECT_NE(result.out.find("Clustering coefficient of network: 2\r\n"), std::string::npos);
    EXPECT_NE(result.out.find("Connectance of network: 0,5\r\n"), std::string::npos);
    // ...the table and the summary do not: a row has exactly its six commas, and the summary
    // says which symbol the report used.
    const std::string csv = testing::ReadFileBytes(table);
    // Steps over the header and its CR LF to the first row, which is then cut at the next CR LF.
    const std::size_t row = csv.find("\r\n") + 2;
    const std::string first_row = csv.substr(row, csv.find("\r\n", row) - row);
    // Seven cells have six commas between them. A number written with a decimal comma would add
    // one and shift the cells after it.
    EXPECT_EQ(std::count(first_row.begin(), first_row.end(), ','), 6) << first_row;
    // The row has to hold a fraction, or the count of commas would prove nothing about the decimal
    // symbol.
    EXPECT_NE(first_row.find('.'), std::string::npos) << first_row;
    const std::string json = testing::ReadFileBytes(summary);
    EXPECT_NE(json.find("\"decimal_symbol\": \",\""), std::string::npos);
    EXPECT_NE(json.find("\"connectance\": 0.5"), std::string::npos);
}

TEST(ReportProgram, StandardMeasuresComeBesideTheReportAndLeaveItAsItIs) {
    testing::TempDir dir;
    // Two pieces, and a node linked only to itself: the report ends at the closeness, while
    // the standard measures still cover every node.
    const std::string network = dir.Write("net.txt", "a,b,x\nb,c,x\nc,a,x\nc,d,x\nx,y,x\nz,z,x\n");
    const std::string plain = RunProgram(dir, network).out;
    const Result result = RunProgram(
        dir, network + " --standard-measures --nodes - -o " + (dir.path() / "report.txt").string());
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(testing::ReadFileBytes((dir.path() / "report.txt").string()), plain);
    EXPECT_NE(result.out.find(",component,component_size,eccentricity,"), std::string::npos);
    // z is a component of its own: the third, of size 1, with eccentricity 0. Its closeness and
    // betweenness cells are empty, not zero, because the report ended before it had them, while
    // the standard measures that follow are filled in.
    EXPECT_NE(result.out.find("\r\nz,1,,,7,,,3,1,0,0,0,0,0,0\r\n"), std::string::npos)
        << result.out;
    // The three components are a, b, c, d with 4 nodes, then x, y with 2, then z alone.
    EXPECT_NE(result.err.find("note: the network has 3 components, the largest of 4 nodes"),
              std::string::npos)
        << result.err;

    const Result quiet = RunProgram(dir, network + " --standard-measures --quiet -o /dev/null");
    EXPECT_EQ(quiet.status, 0);
    // --quiet silences the note, which is advice, but not the early end, which tells the user that
    // the report is incomplete.
    EXPECT_EQ(quiet.err.find("note:"), std::string::npos) << quiet.err;
    EXPECT_NE(quiet.err.find("analysis ended early"), std::string::npos) << quiet.err;
}

// ---- The degree table and the degree figure ----

// The node table's degree column: node by node, the degrees the degree table summarises.
std::vector<std::int64_t> NodeDegrees(const std::string& csv) {
    // Reads from after the header to the end of the text, and relies on CR LF after each row, the
    // last included. In a row such as a,12,0.5 the first comma is at 1 and the next at 4, so the
    // cell starts at 2 and is 4 - 1 - 1 = 2 characters long: 12.
    std::vector<std::int64_t> degrees;
    std::size_t start = csv.find("\r\n") + 2;
    while (start < csv.size()) {
        const std::size_t end = csv.find("\r\n", start);
        const std::string row = csv.substr(start, end - start);
        // The name holds no comma in these networks: the degree is the second cell.
        const std::size_t first = row.find(',');
        degrees.push_back(std::stoll(row.substr(first + 1, row.find(',', first + 1) - first - 1)));
        start = end + 2;
    }
    return degrees;
}

TEST(ReportProgram, TheDegreeTableCountsTheNodeTablesDegrees) {
    testing::TempDir dir;
    for (const std::string& network : {testing::SourcePath("examples/karate.txt"),
                                       testing::SourcePath("tests/data/yeast_protein.txt"),
                                       testing::SourcePath("tests/data/minnesota_roads.txt")}) {
        const std::string nodes = (dir.path() / "nodes.csv").string();
        // The report is discarded, the degree table comes on standard output and the node table in
        // a file: one run gives both tables, so they describe the same analysis.
        const Result result = RunProgram(
            dir, network + " -o /dev/null --degree-table - --nodes " + std::string(nodes));
        ASSERT_EQ(result.status, 0) << result.err;
        const std::vector<std::int64_t> degrees = NodeDegrees(testing::ReadFileBytes(nodes));
        // Nodes of degree 0 have no row in the degree table, so they are left out of the total
        // that the shares are taken of.
        const std::int64_t linked =
            std::count_if(degrees.begin(), degrees.end(), [](std::int64_t d) { return d >= 1; });

        const std::string& tsv = result.out;
        ASSERT_EQ(tsv.rfind("degree\tcount\tccdf\n", 0), 0u) << tsv;
        std::size_t start = tsv.find('\n') + 1;
        // Starting values that let the first row pass the comparisons below: any degree from 1 up
        // is greater than 0, and a share of at most 1 is less than 2. From then on degrees must
        // rise and shares fall strictly, so no degree can appear twice.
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
            EXPECT_GT(degree, previous_degree) << line;
            EXPECT_EQ(count, std::count(degrees.begin(), degrees.end(), degree)) << line;
            // The third column is the share of linked nodes with this degree or more. For the
            // degrees 1, 1, 2, 4 the rows would be 1 with count 2 and share 1, 2 with count 1 and
            // share 0.5, and 4 with count 1 and share 0.25.
            const std::int64_t at_least = std::count_if(
                degrees.begin(), degrees.end(), [&](std::int64_t d) { return d >= degree; });
            // The doubles are compared exactly, so the table has to write enough digits for a
            // share to be read back as the very same number.
            EXPECT_EQ(ccdf, static_cast<double>(at_least) / static_cast<double>(linked)) << line;
            // Each linked node has at least the smallest degree, so the first share is 1, and it
            // is written as 1, without decimals.
            if (counted == 0) {
                EXPECT_EQ(line.substr(tab2 + 1), "1") << line;
            }
            EXPECT_LT(ccdf, previous_ccdf) << line;
            previous_degree = degree;
            previous_ccdf = ccdf;
            counted += count;
            start = end + 1;
        }
        // The rows are right one by one; the sum shows that no degree is missing from them.
        EXPECT_EQ(counted, linked) << network;
    }
}

// Degree classes are needed for the degree table, and the figure: a run that ends at the
// connectance has neither, says so and exits 1, and an existing file of that name stays.
TEST(ReportProgram, NoDegreeClassesNoDegreeTableNorFigure) {
    testing::TempDir dir;
    const std::string network = dir.Write("loop.txt", "a,a,x\n");
    const std::string table = dir.Write("degrees.tsv", "old table");
    const std::string figure = dir.Write("figure.svg", "old figure");
    const std::string plain = RunProgram(dir, network).out;
    // The macro is used as a value here, so it must be defined as 0 or 1 in each build. Without
    // the figure --plot would be refused as wrong usage, and its status 2 would hide the 1 that is
    // tested.
    const std::string with_figure = LUMOVA_FIGURE_BUILT ? " --plot " + figure : std::string();
    const Result result = RunProgram(dir, network + " --degree-table " + table + with_figure);
    // The same network without these options exits 0, though its report ends early. Here an output
    // that was asked for cannot be made, and that is a failure; the report itself is still written
    // in full.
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

TEST(ReportProgram, DegreeTableAndFigureUsage) {
    testing::TempDir dir;
    const std::string network = dir.Write("net.txt", "a,b,x\nb,c,x\n");
    const std::string figure = (dir.path() / "figure").string();
    struct Case {
        std::string arguments;
        int status;
    };
    // Each case is refused in a build with the figure and in one without, where --plot is refused
    // whatever follows it. A figure cannot go to standard output, since its format is known from
    // the extension and - has none.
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
        const Result result = RunProgram(dir, c.arguments);
        EXPECT_EQ(result.status, c.status) << c.arguments;
        EXPECT_TRUE(result.out.empty()) << c.arguments;
    }
    // No figure file appears for a refused run.
    for (const char* extension : {".jpg", ".svgz", "", ".svg", ".pdf"}) {
        EXPECT_FALSE(std::filesystem::exists(figure + extension)) << extension;
    }
    // The help names both options in each build, also where --plot is refused.
    const std::string help = RunProgram(dir, "--help").out;
    EXPECT_NE(help.find("--plot FIGURE"), std::string::npos);
    EXPECT_NE(help.find("--degree-table TABLE.tsv"), std::string::npos);
}

#if LUMOVA_FIGURE_BUILT

TEST(ReportProgram, AnUnknownFigureExtensionIsSaid) {
    testing::TempDir dir;
    // The name is relative, so a file would appear in the folder the tests run in; the extension
    // is checked first and nothing is drawn.
    const Result result = RunProgram(dir, dir.Write("net.txt", "a,b,x\n") + " --plot figure.jpg");
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.err.find("--plot needs a file name ending in .svg, .pdf or .png"),
              std::string::npos)
        << result.err;
}

// The eight bytes that begin a PNG file. The escape \x89 ends before the P, which is not a
// hexadecimal digit.
const std::string kPngSignature("\x89PNG\r\n\x1a\n", 8);

// Each format by its extension, in either letter case, beside a report that is byte for byte
// the report of a run without it.
TEST(ReportProgram, TheFigureIsWrittenBesideAnUnchangedReport) {
    testing::TempDir dir;
    const std::string network = testing::SourcePath("examples/karate.txt");
    const std::string plain = RunProgram(dir, network).out;
    struct Case {
        const char* name;
        std::string start;
    };
    // The start of the file shows that the format follows the extension: a figure in another
    // format under the same name would begin differently. The last two names hold capitals.
    const Case cases[] = {
        {"figure.svg", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg "},
        {"figure.pdf", "%PDF-"},
        {"figure.png", kPngSignature},
        {"FIGURE.SVG", "<?xml"},
        {"Figure.Pdf", "%PDF-"},
    };
    for (const Case& c : cases) {
        const std::string path = (dir.path() / c.name).string();
        std::string arguments = network;
        arguments.append(" --plot ").append(path);
        const Result result = RunProgram(dir, arguments);
        EXPECT_EQ(result.status, 0) << c.name << ": " << result.err;
        EXPECT_TRUE(result.err.empty()) << result.err;
        EXPECT_EQ(result.out, plain) << c.name;
        EXPECT_EQ(testing::ReadFileBytes(path).rfind(c.start, 0), 0u) << c.name;
    }
}

// The figure after a report that ended early, at the binomial fit: the degree classes are there.
TEST(ReportProgram, TheFigureOfARunThatEndedEarly) {
    testing::TempDir dir;
    const std::string figure = (dir.path() / "figure.png").string();
    // A ring of four nodes with one diagonal: a and c have degree 3, b and d degree 2. The status
    // is 0, unlike that of the run on a single self-link, because the figure asked for can be
    // drawn.
    const Result result = RunProgram(
        dir, dir.Write("net.txt", "a,b,x\nb,c,x\nc,d,x\nd,a,x\na,c,x\n") + " --plot " + figure);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.err.find("analysis ended early"), std::string::npos) << result.err;
    EXPECT_EQ(testing::ReadFileBytes(figure).substr(0, 8), kPngSignature);
}

// The same bytes, pixel for pixel, under a locale whose decimal symbol is a comma.
TEST(ReportProgram, TheFigureIsTheSameUnderACommaLocale) {
    testing::TempDir dir;
    const std::string locale = (dir.path() / "de_DE.UTF-8").string();
    // localedef warns with status 1 yet writes the locale; only a missing result counts.
    (void)std::system(("localedef -i de_DE -f UTF-8 " + locale + " >/dev/null 2>&1").c_str());
    if (!std::filesystem::exists(locale)) GTEST_SKIP() << "localedef or de_DE is missing";
    const std::string network = testing::SourcePath("examples/karate.txt");
    const std::string comma = "LOCPATH=" + dir.path().string() + " LC_ALL=de_DE.UTF-8 ";
    // This must hold before the figures are compared: 2 x 78 / (34 x 33) = 0.139..., written with
    // a comma. If the locale had not taken effect, both runs below would use a point and would
    // agree without testing anything.
    ASSERT_NE(RunProgram(dir, network, "/dev/null", comma)
                  .out.find("Connectance of network: 0,13903743315508\r\n"),
              std::string::npos)
        << "the locale does not give the report a comma";
    for (const char* name : {"figure.svg", "figure.pdf", "figure.png"}) {
        const std::string here = (dir.path() / ("c-" + std::string(name))).string();
        const std::string there = (dir.path() / ("de-" + std::string(name))).string();
        const std::string arguments = network + " -o /dev/null --plot ";
        // The reference figure is drawn under the C locale by name, so the user's own environment
        // does not decide what the comparison is made with.
        ASSERT_EQ(RunProgram(dir, arguments + here, "/dev/null", "LC_ALL=C ").status, 0);
        ASSERT_EQ(RunProgram(dir, arguments + there, "/dev/null", comma).status, 0);
        const std::string bytes = testing::ReadFileBytes(here);
        // Two empty files would be equal too, so the figure has to have some size. The comparison
        // after it goes through EXPECT_TRUE, which does not print the binary contents when it
        // fails.
        EXPECT_GT(bytes.size(), 1000u) << name;
        EXPECT_TRUE(bytes == testing::ReadFileBytes(there)) << name;
    }
}

// cairo and pango, and the libraries below them, are the module's, loaded for --plot alone: the
// program itself needs none of them, and runs without the module.
TEST(ReportProgram, OnlyAFigureLoadsCairoAndPango) {
    testing::TempDir dir;
    const std::filesystem::path program = LUMOVA_REPORT_PROGRAM;
    const std::string module = (program.parent_path() / "lumova-figure.so").string();
    // readelf -d lists the dynamic section of a binary, with the libraries it is linked to. The
    // listing file is overwritten by each call, so its text is returned. The check inside is an
    // EXPECT, since an ASSERT can stand only in a function that returns nothing.
    const auto needed = [&](const std::string& file) {
        const std::string listing = (dir.path() / "needed").string();
        EXPECT_EQ(std::system(("readelf -d " + file + " > " + listing).c_str()), 0) << file;
        return testing::ReadFileBytes(listing);
    };
    const std::string of_program = needed(program.string());
    const std::string of_module = needed(module);
    for (const char* library : {"libcairo", "libpango"}) {
        EXPECT_EQ(of_program.find(library), std::string::npos) << library << "\n" << of_program;
        // The module must show both libraries; this also proves that the listing would have shown
        // them in the program.
        EXPECT_NE(of_module.find(library), std::string::npos) << library << "\n" << of_module;
    }

    // The program copied alone: reports as ever, and says why it draws no figure.
    const std::string alone = (dir.path() / "lumova-report").string();
    // copy_file keeps the permissions, so the copy can be run. The module is looked for beside the
    // program, and this folder holds none.
    std::filesystem::copy_file(program, alone);
    const std::string network = dir.Write("net.txt", "a,b,x\nb,c,x\n");
    const std::string figure = (dir.path() / "figure.svg").string();
    // RunProgram starts the built program at its own path, so the copy needs a runner of its own.
    // It keeps the status and standard error, and drops the report.
    const auto run_alone = [&](const std::string& arguments) {
        const std::string err = (dir.path() / "stderr").string();
        const int raw = std::system((alone + " " + arguments + " >/dev/null 2>" + err).c_str());
        return std::pair{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, testing::ReadFileBytes(err)};
    };
    EXPECT_EQ(run_alone(network).first, 0);
    const auto [status, err] = run_alone(network + " --plot " + figure);
    // Status 1 and not 2: this build knows --plot, so the usage is right, and it is the loading of
    // the module that fails.
    EXPECT_EQ(status, 1);
    EXPECT_EQ(err.rfind("lumova-report: cannot draw the figure: ", 0), 0u) << err;
    EXPECT_NE(err.find("lumova-figure.so"), std::string::npos) << err;
    EXPECT_FALSE(std::filesystem::exists(figure));
}

// The tail test's fit is drawn beside the report's power law, and said in the legend.
TEST(ReportProgram, TheFigureDrawsTheTailTestsFit) {
    testing::TempDir dir;
    const std::string network = testing::SourcePath("tests/data/yeast_protein.txt");
    const std::string figure = (dir.path() / "figure.pdf").string();
    // Draws the figure with the given options, turns the PDF into text and returns that. Each call
    // replaces the files of the call before, and both programs must succeed for the text to count.
    const auto legend = [&](const std::string& options) {
        const Result drawn = RunProgram(dir, network + " -o /dev/null --plot " + figure + options);
        EXPECT_EQ(drawn.status, 0) << drawn.err;
        const std::string text = (dir.path() / "figure.txt").string();
        EXPECT_EQ(std::system((std::string(LUMOVA_PDFTOTEXT) + " " + figure + " " + text).c_str()),
                  0);
        return testing::ReadFileBytes(text);
    };
    // Without --tail-test the words are absent, so finding them in the second figure is due to the
    // option.
    EXPECT_EQ(legend("").find("Discrete tail fit"), std::string::npos);
    const std::string with_tail = legend(" --tail-test --bootstrap 10 --quiet");
    // The exponent in the legend is the 3.0254 that the tail test gives for this network, to three
    // decimals. Ten replicates are enough here, as nothing drawn from them is checked.
    EXPECT_NE(with_tail.find("Discrete tail fit \u03b1 = 3.025"), std::string::npos) << with_tail;
}

#else

TEST(ReportProgram, WithoutCairoAndPangoAFigureIsRefused) {
    testing::TempDir dir;
    const std::string figure = (dir.path() / "figure.svg").string();
    const Result result = RunProgram(dir, dir.Write("net.txt", "a,b,x\n") + " --plot " + figure);
    // Refused as wrong usage before the network is analysed, where a build that has the figure but
    // cannot load its module exits 1.
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.err.find("--plot is not available: this lumova-report was built without "
                              "cairo and pango"),
              std::string::npos)
        << result.err;
    EXPECT_FALSE(std::filesystem::exists(figure));
}

#endif

// GML and Pajek are read in every build; GraphML and GEXF need libxml2.
TEST(ReportProgram, OtherToolsFilesAreReadWithFormat) {
    testing::TempDir dir;
    const std::string links = "a,b,x\nb,c,x\nc,a,x\nc,d,x\n";
    const std::string expected = RunProgram(dir, dir.Write("net.txt", links)).out;
    // The ids stand for a, b, c and d in that order, and the report has to show the labels: with
    // the ids in their place it would not match the link file's.
    const std::string gml =
        dir.Write("net.gml",
                  "graph [ node [ id 1 label \"a\" ] node [ id 2 label \"b\" ]\n"
                  "node [ id 3 label \"c\" ] node [ id 4 label \"d\" ]\n"
                  "edge [ source 1 target 2 ] edge [ source 2 target 3 ]\n"
                  "edge [ source 3 target 1 ] edge [ source 3 target 4 ] ]\n");
    const Result read = RunProgram(dir, "--format gml " + gml);
    EXPECT_EQ(read.status, 0) << read.err;
    EXPECT_EQ(read.out, expected);
    // From standard input, measured for the summary as a link file is.
    const Result piped = RunProgram(dir, "--format gml - --json -", gml);
    EXPECT_EQ(piped.status, 0) << piped.err;
    // The size is that of the GML text as piped, not of the links it holds.
    EXPECT_NE(piped.out.find("\"bytes\": " + std::to_string(testing::ReadFileBytes(gml).size())),
              std::string::npos)
        << piped.out;
    // A malformed file is said with its line, and writes no output file.
    const std::string report = (dir.path() / "report.txt").string();
    // -o is given so that the missing report file shows that the reader failed before any output
    // was opened for good.
    const Result broken =
        RunProgram(dir, "--format pajek " + dir.Write("bad.net", "*Vertices 2\n*Edges\n1 9\n") +
                            " -o " + report);
    EXPECT_EQ(broken.status, 1);
    EXPECT_NE(broken.err.find("bad.net: line 3: \"9\" is not a vertex number from 1 to 2"),
              std::string::npos)
        << broken.err;
    EXPECT_FALSE(std::filesystem::exists(report));
    // Each of these goes before the path, so the first reads the path itself as the name of a
    // format.
    for (const char* wrong :
         {"--format", "--format net", "--format GML", "--format links --bogus"}) {
        EXPECT_EQ(RunProgram(dir, std::string(wrong) + " " + gml).status, 2) << wrong;
    }
    EXPECT_EQ(RunProgram(dir, "--format links " + dir.Write("net.txt", links)).out, expected);
}

#if LUMOVA_XML_BUILT

TEST(ReportProgram, GraphmlAndGexfComeBesideAnUnchangedReport) {
    testing::TempDir dir;
    // The links differ in their third field, one has it empty, and d is linked to itself, so the
    // files written below have to carry more than a plain list of pairs.
    const std::string network = dir.Write("net.txt", "a,b,x\nb,c,y\nc,a,\nc,d,x\nd,d,z\n");
    const std::string expected = RunProgram(dir, network).out;
    const std::string graphml = (dir.path() / "net.graphml").string();
    const std::string gexf = (dir.path() / "net.gexf").string();
    const Result both = RunProgram(dir, network + " --graphml " + graphml + " --gexf " + gexf);
    EXPECT_EQ(both.status, 0) << both.err;
    EXPECT_EQ(both.out, expected);
    // A round trip: what was written from the link file is read as a network, and the report made
    // from it must not differ by a byte.
    EXPECT_EQ(RunProgram(dir, "--format graphml " + graphml).out, expected);
    EXPECT_EQ(RunProgram(dir, "--format gexf " + gexf).out, expected);

    // - writes standard output, in place of the report.
    const Result piped = RunProgram(dir, network + " --graphml -");
    EXPECT_EQ(piped.status, 0) << piped.err;
    // The file and the stream come from two separate runs, so the output may hold nothing that
    // changes from run to run or with its destination.
    EXPECT_EQ(piped.out, testing::ReadFileBytes(graphml));
    for (const char* wrong : {" --graphml", " --gexf", " --graphml - --nodes -", " --gexf - -o -",
                              " --graphml a --graphml b"}) {
        EXPECT_EQ(RunProgram(dir, network + wrong).status, 2) << wrong;
    }
}

TEST(ReportProgram, GraphmlAndGexfWriteAPointUnderACommaLocale) {
    testing::TempDir dir;
    const std::string locale = (dir.path() / "de_DE.UTF-8").string();
    (void)std::system(("localedef -i de_DE -f UTF-8 " + locale + " >/dev/null 2>&1").c_str());
    if (!std::filesystem::exists(locale)) GTEST_SKIP() << "localedef or de_DE is missing";
    const std::string network = dir.Write("net.txt", "a,b,x\nb,c,x\nc,d,x\nb,d,x\nd,e,x\n");
    const std::string graphml = (dir.path() / "net.graphml").string();
    const std::string gexf = (dir.path() / "net.gexf").string();
    const Result result =
        RunProgram(dir, network + " --graphml " + graphml + " --gexf " + gexf, "/dev/null",
                   "LOCPATH=" + dir.path().string() + " LC_ALL=de_DE.UTF-8 ");
    ASSERT_EQ(result.status, 0) << result.err;
    // The comma in the report proves that the locale is in force; the points looked for in the two
    // files would mean nothing without it. The value is 2 x 5 / (5 x 4) = 0.5.
    ASSERT_NE(result.out.find("Connectance of network: 0,5\r\n"), std::string::npos);
    EXPECT_NE(testing::ReadFileBytes(graphml).find(">0.5</data>"), std::string::npos);
    EXPECT_NE(testing::ReadFileBytes(gexf).find("connectance = 0.5\n"), std::string::npos);
}

#else

TEST(ReportProgram, WithoutLibxml2GraphmlAndGexfAreRefused) {
    testing::TempDir dir;
    const std::string network = dir.Write("net.txt", "a,b,x\n");
    // Two options write and two read, and the message is the same for the four. The output names
    // are relative, but a refused run creates no file.
    for (const char* refused :
         {" --graphml out.graphml", " --gexf out.gexf", " --format graphml", " --format gexf"}) {
        const Result result = RunProgram(dir, network + refused);
        EXPECT_EQ(result.status, 2) << refused;
        EXPECT_NE(result.err.find("this lumova-report was built without libxml2"),
                  std::string::npos)
            << result.err;
    }
}

#endif

TEST(ReportProgram, TheTailTestComesBesideTheReportAndLeavesItAsItIs) {
    testing::TempDir dir;
    const std::string network = testing::SourcePath("tests/data/yeast_protein.txt");
    const std::string plain = RunProgram(dir, network).out;
    const std::string report = (dir.path() / "report.txt").string();
    // The seed is fixed, so the replicates, and with them the counts and the verdict, are the same
    // in each run below. The report goes to a file and standard output stays empty.
    const std::string tail = network + " --tail-test --bootstrap 60 --seed 4 -o " + report;

    // Without a summary its lines go to standard error, each under the program's name.
    const Result said = RunProgram(dir, tail);
    EXPECT_EQ(said.status, 0) << said.err;
    EXPECT_EQ(testing::ReadFileBytes(report), plain);
    EXPECT_EQ(said.err.rfind("lumova-report: tail test: xmin = 5, alpha = 3.0254 ", 0), 0u)
        << said.err;
    EXPECT_NE(said.err.find(" of 60 bootstrap replicates as far or farther, seed 4)\n"),
              std::string::npos)
        << said.err;
    EXPECT_NE(said.err.find("\nlumova-report: tail test: verdict: power law "), std::string::npos)
        << said.err;
    // Seven lines for the whole account, so any further message on standard error would show here.
    EXPECT_EQ(std::count(said.err.begin(), said.err.end(), '\n'), 7) << said.err;

    EXPECT_EQ(RunProgram(dir, tail + " --quiet").err, "");

    // With a summary it is the summary's "tail", the same on any number of threads; standard
    // error stays quiet.
    const std::string summary = (dir.path() / "summary.json").string();
    const Result one = RunProgram(dir, tail + " --threads 1 --json " + summary);
    EXPECT_EQ(one.err, "");
    // Read now, because the run on seven threads writes its summary to the same path.
    const std::string on_one = testing::ReadFileBytes(summary);
    RunProgram(dir, tail + " --threads 7 --json " + summary);
    const std::string on_seven = testing::ReadFileBytes(summary);
    // Cuts out the text from "tail" up to "ended_early", so that fields elsewhere in the summary,
    // which may differ between the two runs, do not enter the comparison. Without a tail it gives
    // an empty string.
    const auto tail_of = [](const std::string& json) {
        const std::size_t from = json.find("\"tail\": {");
        return from == std::string::npos ? std::string()
                                         : json.substr(from, json.find("\"ended_early\"") - from);
    };
    // These two checks also rule out the empty string, which would make the comparison after them
    // hold for two summaries with no tail at all.
    EXPECT_NE(tail_of(on_one).find("\"xmin\": 5,"), std::string::npos) << on_one;
    EXPECT_NE(tail_of(on_one).find("\"bootstrap\": 60,"), std::string::npos) << on_one;
    EXPECT_EQ(tail_of(on_one), tail_of(on_seven));
    // The file was last written by the run on seven threads, so this covers the summary and the
    // thread count together.
    EXPECT_EQ(testing::ReadFileBytes(report), plain);
}

}  // namespace
}  // namespace lumova
