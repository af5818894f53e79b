// --plot: each format by its extension beside an unchanged report, the figure's libraries
// loaded for it alone, and a build without them that refuses it.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>

#include "tests/app/program_runner.hpp"
#include "tests/support/test_support.hpp"

namespace lumova {
namespace {

using testing::ProgramResult;
using testing::RunReportProgram;

#if LUMOVA_FIGURE_BUILT

TEST(ReportProgram, AnUnknownFigureExtensionIsSaid) {
    testing::TempDir dir;
    const ProgramResult result =
        RunReportProgram(dir, dir.Write("net.txt", "a,b,x\n") + " --plot figure.jpg");
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.err.find("--plot needs a file name ending in .svg, .pdf or .png"),
              std::string::npos)
        << result.err;
}

const std::string kPngSignature("\x89PNG\r\n\x1a\n", 8);

// Each format by its extension, in either letter case, beside a report that is byte for byte
// the report of a run without it.
TEST(ReportProgram, TheFigureIsWrittenBesideAnUnchangedReport) {
    testing::TempDir dir;
    const std::string network = testing::SourcePath("examples/karate.txt");
    const std::string plain = RunReportProgram(dir, network).out;
    struct Case {
        const char* name;
        std::string start;
    };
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
        const ProgramResult result = RunReportProgram(dir, arguments);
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
    const ProgramResult result = RunReportProgram(
        dir, dir.Write("net.txt", "a,b,x\nb,c,x\nc,d,x\nd,a,x\na,c,x\n") + " --plot " + figure);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.err.find("analysis ended early"), std::string::npos) << result.err;
    EXPECT_EQ(testing::ReadFileBytes(figure).substr(0, 8), kPngSignature);
}

// cairo and pango, and the libraries below them, are the module's, loaded for --plot alone: the
// program itself needs none of them, and runs without the module.
TEST(ReportProgram, OnlyAFigureLoadsCairoAndPango) {
    testing::TempDir dir;
    const std::filesystem::path program = LUMOVA_REPORT_PROGRAM;
    const std::string module = (program.parent_path() / "lumova-figure.so").string();
    const auto needed = [&](const std::string& file) {
        const std::string listing = (dir.path() / "needed").string();
        EXPECT_EQ(std::system(("readelf -d " + file + " > " + listing).c_str()), 0) << file;
        return testing::ReadFileBytes(listing);
    };
    const std::string of_program = needed(program.string());
    const std::string of_module = needed(module);
    for (const char* library : {"libcairo", "libpango"}) {
        EXPECT_EQ(of_program.find(library), std::string::npos) << library << "\n" << of_program;
        EXPECT_NE(of_module.find(library), std::string::npos) << library << "\n" << of_module;
    }

    // The program copied alone: reports as ever, and says why it draws no figure.
    const std::string alone = (dir.path() / "lumova-report").string();
    std::filesystem::copy_file(program, alone);
    const std::string network = dir.Write("net.txt", "a,b,x\nb,c,x\n");
    const std::string figure = (dir.path() / "figure.svg").string();
    const auto run_alone = [&](const std::string& arguments) {
        const std::string err = (dir.path() / "stderr").string();
        const int raw = std::system((alone + " " + arguments + " >/dev/null 2>" + err).c_str());
        return std::pair{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, testing::ReadFileBytes(err)};
    };
    EXPECT_EQ(run_alone(network).first, 0);
    const auto [status, err] = run_alone(network + " --plot " + figure);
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
    const auto legend = [&](const std::string& options) {
        const ProgramResult drawn =
            RunReportProgram(dir, network + " -o /dev/null --plot " + figure + options);
        EXPECT_EQ(drawn.status, 0) << drawn.err;
        const std::string text = (dir.path() / "figure.txt").string();
        EXPECT_EQ(std::system((std::string(LUMOVA_PDFTOTEXT) + " " + figure + " " + text).c_str()),
                  0);
        return testing::ReadFileBytes(text);
    };
    EXPECT_EQ(legend("").find("Discrete tail fit"), std::string::npos);
    const std::string with_tail = legend(" --tail-test --bootstrap 10 --quiet");
    EXPECT_NE(with_tail.find("Discrete tail fit \u03b1 = 3.025"), std::string::npos) << with_tail;
}

#else

TEST(ReportProgram, WithoutCairoAndPangoAFigureIsRefused) {
    testing::TempDir dir;
    const std::string figure = (dir.path() / "figure.svg").string();
    const ProgramResult result =
        RunReportProgram(dir, dir.Write("net.txt", "a,b,x\n") + " --plot " + figure);
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.err.find("--plot is not available: this lumova-report was built without "
                              "cairo and pango"),
              std::string::npos)
        << result.err;
    EXPECT_FALSE(std::filesystem::exists(figure));
}

#endif

}  // namespace
}  // namespace lumova
