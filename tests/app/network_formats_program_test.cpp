// Other tools' network files: GML and Pajek read with --format in every build, GraphML and
// GEXF read and written where libxml2 is.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/app/program_runner.hpp"
#include "tests/support/test_support.hpp"

namespace lumova {
namespace {

using testing::ProgramResult;
using testing::RunReportProgram;

// GML and Pajek are read in every build; GraphML and GEXF need libxml2.
TEST(ReportProgram, OtherToolsFilesAreReadWithFormat) {
    testing::TempDir dir;
    // A triangle a, b, c with d hanging from c. The GML below holds the same four links in the
    // same order, 1-2, 2-3, 3-1 and 3-4 under the labels a to d, so the two reports can be
    // compared byte for byte.
    const std::string links = "a,b,x\nb,c,x\nc,a,x\nc,d,x\n";
    const std::string expected = RunReportProgram(dir, dir.Write("net.txt", links)).out;
    const std::string gml =
        dir.Write("net.gml",
                  "graph [ node [ id 1 label \"a\" ] node [ id 2 label \"b\" ]\n"
                  "node [ id 3 label \"c\" ] node [ id 4 label \"d\" ]\n"
                  "edge [ source 1 target 2 ] edge [ source 2 target 3 ]\n"
                  "edge [ source 3 target 1 ] edge [ source 3 target 4 ] ]\n");
    const ProgramResult read = RunReportProgram(dir, "--format gml " + gml);
    EXPECT_EQ(read.status, 0) << read.err;
    EXPECT_EQ(read.out, expected);
    // From standard input, measured for the summary as a link file is.
    const ProgramResult piped = RunReportProgram(dir, "--format gml - --json -", gml);
    EXPECT_EQ(piped.status, 0) << piped.err;
    EXPECT_NE(piped.out.find("\"bytes\": " + std::to_string(testing::ReadFileBytes(gml).size())),
              std::string::npos)
        << piped.out;
    // A malformed file is said with its line, and writes no output file.
    const std::string report = (dir.path() / "report.txt").string();
    // The third line links vertex 1 to vertex 9 where two are declared. The status is 1, as for a
    // file that cannot be read, and not the 2 of wrong usage: the command line itself is in order.
    const ProgramResult broken = RunReportProgram(
        dir,
        "--format pajek " + dir.Write("bad.net", "*Vertices 2\n*Edges\n1 9\n") + " -o " + report);
    EXPECT_EQ(broken.status, 1);
    EXPECT_NE(broken.err.find("bad.net: line 3: \"9\" is not a vertex number from 1 to 2"),
              std::string::npos)
        << broken.err;
    EXPECT_FALSE(std::filesystem::exists(report));
    // A bare --format takes the path after it as its value, which names no format. Names are
    // matched in their letter case, hence GML is refused, and a valid format does not excuse an
    // unknown option beside it.
    for (const char* wrong :
         {"--format", "--format net", "--format GML", "--format links --bogus"}) {
        EXPECT_EQ(RunReportProgram(dir, std::string(wrong) + " " + gml).status, 2) << wrong;
    }
    EXPECT_EQ(RunReportProgram(dir, "--format links " + dir.Write("net.txt", links)).out, expected);
}

#if LUMOVA_XML_BUILT

TEST(ReportProgram, GraphmlAndGexfComeBesideAnUnchangedReport) {
    testing::TempDir dir;
    // The third field differs from line to line and is empty once, and d is linked to itself:
    // cases that a trip through another format could lose.
    const std::string network = dir.Write("net.txt", "a,b,x\nb,c,y\nc,a,\nc,d,x\nd,d,z\n");
    const std::string expected = RunReportProgram(dir, network).out;
    const std::string graphml = (dir.path() / "net.graphml").string();
    const std::string gexf = (dir.path() / "net.gexf").string();
    const ProgramResult both =
        RunReportProgram(dir, network + " --graphml " + graphml + " --gexf " + gexf);
    EXPECT_EQ(both.status, 0) << both.err;
    EXPECT_EQ(both.out, expected);
    // Each written file is read back as a network of its own, and must give the first report again
    // byte for byte.
    EXPECT_EQ(RunReportProgram(dir, "--format graphml " + graphml).out, expected);
    EXPECT_EQ(RunReportProgram(dir, "--format gexf " + gexf).out, expected);

    // - writes standard output, in place of the report.
    const ProgramResult piped = RunReportProgram(dir, network + " --graphml -");
    EXPECT_EQ(piped.status, 0) << piped.err;
    EXPECT_EQ(piped.out, testing::ReadFileBytes(graphml));
    // An option without its file name, two outputs that both claim standard output, and one option
    // given twice are each wrong usage.
    for (const char* wrong : {" --graphml", " --gexf", " --graphml - --nodes -", " --gexf - -o -",
                              " --graphml a --graphml b"}) {
        EXPECT_EQ(RunReportProgram(dir, network + wrong).status, 2) << wrong;
    }
}

#else

TEST(ReportProgram, WithoutLibxml2GraphmlAndGexfAreRefused) {
    testing::TempDir dir;
    const std::string network = dir.Write("net.txt", "a,b,x\n");
    for (const char* refused :
         {" --graphml out.graphml", " --gexf out.gexf", " --format graphml", " --format gexf"}) {
        // Writing and reading are both refused as usage, with status 2 and the reason.
        const ProgramResult result = RunReportProgram(dir, network + refused);
        EXPECT_EQ(result.status, 2) << refused;
        EXPECT_NE(result.err.find("this lumova-report was built without libxml2"),
                  std::string::npos)
            << result.err;
    }
}

#endif

}  // namespace
}  // namespace lumova
