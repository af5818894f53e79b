// lumova-report's reading options as a user meets them: --check and its statuses, the warning
// of an ordinary run, and the readers that give the clean file's report.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/output_table.hpp"
#include "tests/app/program_runner.hpp"
#include "tests/support/edge_list_shapes.hpp"
#include "tests/support/test_support.hpp"

namespace lumova {
namespace {

using testing::LinesStartingWith;
using testing::RunReportProgram;

// Begins each warning line, so counting lines with this prefix leaves out other messages on
// standard error.
constexpr const char* kWarning = "lumova-report: warning: ";

// Every shape: the default run's report is the link rules' (the warning changes no byte of
// it), the warning comes once exactly when the shape calls for it and names --check, --quiet
// silences it, and the shape's reader gives the clean file's report with nothing to say.
TEST(ReportProgramReaders, EachShapeWithItsReaderGivesTheCleanReport) {
    testing::TempDir dir;
    const std::string clean_path = dir.Write("clean.txt", testing::CleanLinkFile());
    const testing::ProgramResult clean = RunReportProgram(dir, clean_path);
    // Later runs are compared with this report, so it has to be a good one first: a run that
    // failed, warned or stopped before the betweenness would make those comparisons worth little.
    ASSERT_EQ(clean.status, 0);
    ASSERT_EQ(clean.err, "");
    ASSERT_NE(clean.out.find("Betweenness centrality"), std::string::npos);

    for (const testing::EdgeListShape& shape : testing::EdgeListShapes()) {
        SCOPED_TRACE(shape.name);
        // The same file name serves each shape in turn, so the three runs below have to finish
        // before the next shape is written.
        const std::string path = dir.Write("shape.txt", shape.bytes);
        const testing::ProgramResult by_rules = RunReportProgram(dir, path);
        const testing::ProgramResult quiet = RunReportProgram(dir, path + " --quiet");
        EXPECT_EQ(by_rules.out, quiet.out);
        EXPECT_EQ(LinesStartingWith(by_rules.err, kWarning), shape.warns ? 1 : 0) << by_rules.err;
        if (shape.warns) {
            EXPECT_NE(by_rules.err.find("lumova-report --check " + path + " says more"),
                      std::string::npos)
                << by_rules.err;
        }
        EXPECT_EQ(LinesStartingWith(quiet.err, kWarning), 0) << quiet.err;

        const testing::ProgramResult as_meant =
            RunReportProgram(dir, path + " " + shape.reader_options);
        // The shape's own options must give a run without complaint: status 0, the clean report
        // and an empty standard error, so a leftover warning fails here too.
        EXPECT_EQ(as_meant.status, 0);
        EXPECT_EQ(as_meant.out, clean.out);
        EXPECT_EQ(as_meant.err, "");
    }
}

// A gzip-compressed file is read inflated with or without reader options: the report of the
// karate club compressed is the karate club's, from a file or piped; the summary says it was
// inflated, --check says it and checks what it holds, and bytes that do not inflate are a
// file that cannot be read.
TEST(ReportProgramReaders, CompressedInputIsReadInflated) {
    testing::TempDir dir;
    const std::string karate = testing::ReadFileBytes(testing::SourcePath("examples/karate.txt"));
    const testing::ProgramResult plain = RunReportProgram(dir, dir.Write("karate.txt", karate));
    ASSERT_EQ(plain.status, 0);
    const std::string gz_bytes = testing::GzipBytes(karate);
    const std::string gz = dir.Write("karate.txt.gz", gz_bytes);
    for (const std::string& arguments : {gz, gz + " --format links", std::string("-")}) {
        const testing::ProgramResult inflated = RunReportProgram(dir, arguments, gz);
        EXPECT_EQ(inflated.status, 0) << arguments;
        EXPECT_EQ(inflated.out, plain.out) << arguments;
        EXPECT_EQ(inflated.err, plain.err) << arguments;
    }

    const testing::ProgramResult summary = RunReportProgram(dir, "- --json -", gz);
    EXPECT_NE(summary.out.find("\"bytes\": " + std::to_string(gz_bytes.size()) + ","),
              std::string::npos)
        << summary.out;
    const std::size_t reader = summary.out.find("\"reader\": {");
    ASSERT_NE(reader, std::string::npos) << summary.out;
    const std::string read_by = summary.out.substr(reader, summary.out.find('}', reader) - reader);
    for (const char* field : {"\"format\": \"links\"", "\"chosen\": false", "\"inflated\": true"}) {
        EXPECT_NE(read_by.find(field), std::string::npos) << read_by;
    }

    const testing::ProgramResult check = RunReportProgram(dir, gz + " --check");
    EXPECT_EQ(check.status, 0);
    EXPECT_EQ(check.out.rfind("Check of " + gz +
                                  " by the link file's rules\nCompressed: gzip (the file starts "
                                  "with 1F 8B)",
                              0),
              0u)
        << check.out;
    EXPECT_NE(check.out.find("Lines read: 78 (the report's link total)\nNodes: 34\n"),
              std::string::npos)
        << check.out;
    EXPECT_NE(check.out.find("Findings: none"), std::string::npos) << check.out;

    const std::string cut = dir.Write("cut.txt.gz", gz_bytes.substr(0, gz_bytes.size() - 9));
    const std::string corrupt =
        dir.Write("corrupt.txt.gz", gz_bytes.substr(0, 10) + std::string(100, '\xFF'));
    const std::string missing = (dir.path() / "missing.txt").string();
    for (const std::string& broken : {cut, corrupt}) {
        for (const char* option : {"", " --check", " --format csv"}) {
            // What an unreadable file gives, the reference block of a report among it.
            const testing::ProgramResult failed = RunReportProgram(dir, broken + option);
            EXPECT_EQ(failed.status, 1) << broken << option;
            EXPECT_EQ(failed.out, RunReportProgram(dir, missing + option).out) << broken << option;
            EXPECT_NE(failed.err.find("cannot read " + broken + ": "), std::string::npos)
                << failed.err;
        }
    }
}

// Meets three statuses of --check: 0 without findings, 3 with findings and 1 when the file cannot
// be read. The account itself goes to standard output, so it can be piped or saved.
TEST(ReportProgramCheck, StatusesAndTheAccountOnStandardOutput) {
    testing::TempDir dir;
    const testing::ProgramResult clean =
        RunReportProgram(dir, dir.Write("clean.txt", testing::CleanLinkFile()) + " --check");
    EXPECT_EQ(clean.status, 0);
    EXPECT_NE(clean.out.find("Lines read: 78 (the report's link total)\nNodes: 34\n"),
              std::string::npos)
        << clean.out;
    EXPECT_NE(clean.out.find("Findings: none"), std::string::npos);
    EXPECT_EQ(clean.err, "");
    // This line belongs to the ordinary report. Finding it would mean that --check went on from
    // reading the file to analysing it.
    EXPECT_EQ(clean.out.find("Total number of nodes"), std::string::npos) << "it analysed";

    // Relies on the first shape in the list being the one with a byte-order mark and a header
    // line. The findings expected below are that shape's, so reordering the list breaks this test.
    const std::string sheet = dir.Write("sheet.csv", testing::EdgeListShapes().front().bytes);
    const testing::ProgramResult found = RunReportProgram(dir, sheet + " --check");
    EXPECT_EQ(found.status, 3);
    EXPECT_NE(found.out.find("- Byte-order mark (line 1)"), std::string::npos) << found.out;
    EXPECT_NE(found.out.find("- Header line \"Source,Target,Weight\" (line 1)"), std::string::npos);
    // The account offers a whole command with the path as it was given, ready to be run.
    EXPECT_NE(found.out.find("lumova-report " + sheet + " --format csv --header\n"),
              std::string::npos);
    const testing::ProgramResult piped = RunReportProgram(dir, "- --check", sheet);
    EXPECT_EQ(piped.status, 3);
    // With position 0, rfind can match only at the very start, so the account has to open with
    // this line and name standard input as a dash.
    EXPECT_EQ(piped.out.rfind("Check of - by the link file's rules\n", 0), 0u) << piped.out;

    const testing::ProgramResult missing =
        RunReportProgram(dir, (dir.path() / "missing.txt").string() + " --check");
    EXPECT_EQ(missing.status, 1);
    // Standard output stays empty for a file that could not be read, so no partial account can be
    // taken for a result.
    EXPECT_EQ(missing.out, "");
    EXPECT_NE(missing.err.find("No such file or directory"), std::string::npos);
}

TEST(ReportProgramReaders, UsageErrors) {
    testing::TempDir dir;
    const std::string file = dir.Write("net.txt", "a,b,x\n");
    struct Case {
        std::string arguments;
        const char* message;
    };
    const Case cases[] = {
        {"--check --format csv", "--check reads by the link file's rules"},
        {"--format xml", "--format takes one of links csv tsv ws graphml gexf gml pajek, not xml"},
        {"--format gml --header", "--header and --comment belong to the edge-list formats"},
        {"--format pajek --check", "--check reads by the link file's rules"},
        {"--format csv --format tsv", "--format is given twice"},
        {"--format", "--format needs a value"},
        {"--comment ab", "--comment takes one ASCII character"},
        {"--format csv --comment ,", "--comment , is a separator of --format csv"},
        {"--check --tail-test", "--check writes its account alone, and analyses nothing"},
    };
    for (const Case& c : cases) {
        const testing::ProgramResult result = RunReportProgram(dir, file + " " + c.arguments);
        EXPECT_EQ(result.status, 2) << c.arguments;
        EXPECT_NE(result.err.find(c.message), std::string::npos) << c.arguments << result.err;
        EXPECT_EQ(result.out, "") << c.arguments;
    }
}

// --check writes its account alone: every output of the program's table beside it is wrong
// usage that names its option, and nothing is written, neither the account nor the output.
TEST(ReportProgramReaders, CheckTakesNoOutput) {
    testing::TempDir dir;
    const std::string file = dir.Write("net.txt", "a,b,x\n");
    ASSERT_GE(OutputTable().size(), 7u);
    for (const OutputEntry& entry : OutputTable()) {
        const std::string option(entry.option);
        const std::string output = (dir.path() / "out.svg").string();
        std::string arguments = file + " --check ";
        arguments += option;
        arguments += " ";
        arguments += output;
        const testing::ProgramResult result = RunReportProgram(dir, arguments);
        EXPECT_EQ(result.status, 2) << option;
        EXPECT_EQ(result.out, "") << option;
        // A build that cannot write the output refuses it as it meets it.
        std::string message = entry.unavailable != nullptr
                                  ? option + " is not available"
                                  : "--check writes its account alone, and takes no " + option;
        if (entry.unavailable == nullptr) message += "\n";
        EXPECT_NE(result.err.find(message), std::string::npos) << option << ": " << result.err;
        EXPECT_FALSE(std::filesystem::exists(output)) << option;
    }
}

}  // namespace
}  // namespace lumova
