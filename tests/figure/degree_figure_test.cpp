// The degree figure's files, read by tools that know nothing of how they were made: Python's
// XML parser and a PNG reader of the standard library alone (tests/figure/read_figure.py),
// poppler's pdfinfo and pdftotext, and two renderers, librsvg's rsvg-convert and poppler's
// pdftocairo. cairo's SVG draws text as glyph outlines, so the values are read from the PDF's
// text, and the SVG and the PDF are shown to carry the same picture, text and all, as the PNG:
// rendered at its resolution they match it block by block.
#include "outputs/degree_figure.hpp"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "degree/occupied_class_chi_square.hpp"
#include "ground/report.hpp"
#include "pipeline/run_analysis.hpp"
#include "tests/support/test_support.hpp"

namespace lumova {
namespace {

// Standard output of a shell command, and its exit status.
struct Command {
    int status = -1;
    std::string out;
};

Command Shell(const std::string& command) {
    Command result;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr) return result;
    std::array<char, 4096> buffer;
    std::size_t got = 0;
    while ((got = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) {
        result.out.append(buffer.data(), got);
    }
    const int raw = pclose(pipe);
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return result;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return lines;
}

std::string Inspect(const std::string& arguments) {
    const Command result = Shell(std::string(LUMOVA_PYTHON) + " " + LUMOVA_SOURCE_DIR +
                                 "/tests/figure/read_figure.py " + arguments);
    EXPECT_EQ(result.status, 0) << result.out;
    return result.out;
}

// The text of the PDF's one page as pdftotext reads it, one line a text line.
std::string PdfText(const std::string& path) {
    const Command result = Shell(std::string(LUMOVA_PDFTOTEXT) + " " + path + " -");
    EXPECT_EQ(result.status, 0) << result.out;
    return result.out;
}

DegreeFigureData FigureOf(const std::string& path,
                          const std::optional<FigureTailFit>& tail = std::nullopt,
                          AnalysisResults* results_out = nullptr) {
    Report report;
    AnalysisResults results;
    RunAnalysis(path, report, {}, &results);
    std::optional<DegreeFigureData> data = CollectDegreeFigureData(results, tail);
    EXPECT_TRUE(data) << path;
    if (results_out != nullptr) *results_out = results;
    return data.value_or(DegreeFigureData{});
}

std::string Drawn(const DegreeFigureData& data, FigureFormat format) {
    const FigureBytes figure = DrawDegreeFigure(data, format);
    EXPECT_TRUE(figure.ok()) << figure.error;
    return figure.bytes;
}

// A value as the legends write it: four significant digits, '.' as the point.
std::string FourDigits(long double value) {
    std::array<char, 32> text;
    const auto result = std::to_chars(text.data(), text.data() + text.size(),
                                      static_cast<double>(value), std::chars_format::general, 4);
    return {text.data(), result.ptr};
}

const std::string& Karate() {
    static const std::string path = testing::SourcePath("examples/karate.txt");
    return path;
}

TEST(DegreeFigure, SvgIsWellFormedXmlOfThePageSize) {
    testing::TempDir dir;
    const std::string svg = dir.Write("figure.svg", Drawn(FigureOf(Karate()), FigureFormat::kSvg));
    const std::vector<std::string> facts = Lines(Inspect("svg " + svg));
    ASSERT_EQ(facts.size(), 5u);
    EXPECT_EQ(facts[0], "{http://www.w3.org/2000/svg}svg");
    // width="453.543307pt": the page's 16 cm and 7 cm in points.
    for (const auto& [text, points] :
         {std::pair{facts[1], 16.0 / 2.54 * 72.0}, std::pair{facts[2], 7.0 / 2.54 * 72.0}}) {
        ASSERT_GT(text.size(), 2u);
        EXPECT_EQ(text.substr(text.size() - 2), "pt") << text;
        EXPECT_NEAR(std::stod(text.substr(0, text.size() - 2)), points, 1e-5) << text;
    }
    EXPECT_EQ(facts[3].rfind("0 0 453.5433", 0), 0u) << facts[3];
    // The text is there as glyphs: several hundred of them.
    EXPECT_GT(std::stoi(facts[4]), 200) << facts[4];

    // A broken file is told apart: the check can fail.
    const std::string broken = dir.Write("broken.svg", "<svg><g></svg>");
    const Command refused = Shell(std::string(LUMOVA_PYTHON) + " " + LUMOVA_SOURCE_DIR +
                                  "/tests/figure/read_figure.py svg " + broken);
    EXPECT_EQ(refused.status, 1) << refused.out;
}

TEST(DegreeFigure, PngHasItsSignatureAndPixelSize) {
    testing::TempDir dir;
    const std::string bytes = Drawn(FigureOf(Karate()), FigureFormat::kPng);
    ASSERT_GT(bytes.size(), 33u);
    EXPECT_EQ(bytes.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    EXPECT_EQ(bytes.substr(12, 4), "IHDR");
    const auto big_endian = [&](std::size_t at) {
        std::uint32_t value = 0;
        for (std::size_t i = 0; i < 4; ++i) {
            value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
        }
        return value;
    };
    // 16 cm x 7 cm at 200 dots an inch, to the nearest pixel.
    EXPECT_EQ(big_endian(16), static_cast<std::uint32_t>(std::lround(16.0 / 2.54 * 200.0)));
    EXPECT_EQ(big_endian(20), static_cast<std::uint32_t>(std::lround(7.0 / 2.54 * 200.0)));

    // It decodes, white paper with black ink on it.
    const std::vector<std::string> facts =
        Lines(Inspect("png " + dir.Write("figure.png", bytes) + " 255,255,255 0,0,0"));
    ASSERT_EQ(facts.size(), 4u);
    EXPECT_EQ(facts[0], std::to_string(kFigurePngWidth));
    EXPECT_EQ(facts[1], std::to_string(kFigurePngHeight));
    const long pixels = static_cast<long>(kFigurePngWidth) * kFigurePngHeight;
    EXPECT_GT(std::stol(facts[2]), pixels / 2);
    EXPECT_GT(std::stol(facts[3]), 1000);
}

TEST(DegreeFigure, PdfHasOnePageOfThePageSize) {
    testing::TempDir dir;
    const std::string bytes = Drawn(FigureOf(Karate()), FigureFormat::kPdf);
    EXPECT_EQ(bytes.rfind("%PDF-", 0), 0u);
    const std::string pdf = dir.Write("figure.pdf", bytes);
    const Command info = Shell(std::string(LUMOVA_PDFINFO) + " " + pdf);
    ASSERT_EQ(info.status, 0) << info.out;
    EXPECT_NE(info.out.find("Pages:           1\n"), std::string::npos) << info.out;
    EXPECT_NE(info.out.find("Page size:       453.543 x 198.425 pts"), std::string::npos)
        << info.out;
    // No creation date: the same figure gives the same bytes.
    EXPECT_EQ(info.out.find("CreationDate"), std::string::npos) << info.out;
}

// The legends carry the report's values: alpha, xmin and D of the power law, and each model's
// chi-square with its verdict.
TEST(DegreeFigure, TheTextHoldsTheValues) {
    testing::TempDir dir;
    AnalysisResults results;
    const DegreeFigureData data = FigureOf(Karate(), std::nullopt, &results);
    const std::string text = PdfText(dir.Write("figure.pdf", Drawn(data, FigureFormat::kPdf)));
    const PowerLawFit& power_law = *results.power_law;
    const auto verdict = [](const FormedReal& chi_square) {
        return FitsChiSquareCritical(chi_square.value) ? " \u2264 20.09, fits"
                                                       : " > 20.09, does not fit";
    };
    const std::vector<std::string> wanted = {
        "Degree distribution, P(X \u2265 x)",
        "Ten degree classes and expected counts",
        "Degrees of 34 nodes (x \u2265 1)",
        "Power law \u03b1 = " + FourDigits(power_law.PowerLawAlpha),
        "min = " + std::to_string(power_law.Xmin),
        "KS D = " + FourDigits(power_law.PowerLawD) + ", fits",
        "Nodes in each class (width 1.6)",
        "Binomial: \u03c7\u00b2 = " + FourDigits(results.binomial->ChiSquare.value) +
            verdict(results.binomial->ChiSquare),
        "Poisson: \u03c7\u00b2 = " + FourDigits(results.poisson->ChiSquare.value) +
            verdict(results.poisson->ChiSquare),
        "Exponential: \u03c7\u00b2 = " + FourDigits(results.exponential->ChiSquare.value) +
            verdict(results.exponential->ChiSquare),
        "Degree x (log scale)",
        "P(X \u2265 x) (log scale)",
        "Nodes",
    };
    for (const std::string& line : wanted) {
        EXPECT_NE(text.find(line), std::string::npos) << line << "\nin\n" << text;
    }
    // Karate's fits: alpha 3.038 from xmin 5, only the exponential within 20.09.
    EXPECT_NE(text.find("Power law \u03b1 = 3.038"), std::string::npos) << text;
    EXPECT_NE(text.find("Exponential: \u03c7\u00b2 = 17.41 \u2264 20.09, fits"), std::string::npos)
        << text;
    EXPECT_EQ(text.find("Discrete tail fit"), std::string::npos) << text;
}

TEST(DegreeFigure, ValuesTheReportDoesNotHoldAreSaidToBeMissing) {
    testing::TempDir dir;
    // Two nodes: the run ends at the skewness, with every degree 1.
    const DegreeFigureData data = FigureOf(dir.Write("pair.txt", "a,b,x\n"));
    const std::string text = PdfText(dir.Write("figure.pdf", Drawn(data, FigureFormat::kPdf)));
    for (const char* line :
         {"No power-law fit in the report", "Binomial: no fit in the report",
          "Poisson: no fit in the report", "Exponential: no fit in the report",
          "Every degree is 1: the ten classes are empty", "Degrees of 2 nodes"}) {
        EXPECT_NE(text.find(line), std::string::npos) << line << "\nin\n" << text;
    }
}

TEST(DegreeFigure, ADiscreteTailFitIsDrawnWithItsValues) {
    testing::TempDir dir;
    const DegreeFigureData with_tail = FigureOf(Karate(), FigureTailFit{4, 2.5L});
    const std::string text = PdfText(dir.Write("tail.pdf", Drawn(with_tail, FigureFormat::kPdf)));
    EXPECT_NE(text.find("Discrete tail fit \u03b1 = 2.5"), std::string::npos) << text;
    EXPECT_NE(text.find("min = 4"), std::string::npos) << text;
    // The line changes the picture.
    EXPECT_NE(Drawn(with_tail, FigureFormat::kPng), Drawn(FigureOf(Karate()), FigureFormat::kPng));
}

// The number of 4 x 4 pixel blocks, of the area both share, whose mean grey differs between the
// two PNGs by more than 80 of 255.
long DifferingBlocks(const std::string& a, const std::string& b) {
    const std::vector<std::string> facts = Lines(Inspect("compare " + a + " " + b));
    EXPECT_EQ(facts.size(), 2u);
    return facts.size() == 2 ? std::stol(facts[0]) : -1;
}

// Rendered by librsvg and by poppler at 200 dots an inch, the SVG and the PDF give the PNG's
// picture: antialiasing aside, every block of pixels is alike, so the SVG's glyphs spell what
// the PDF's text says. A figure with other values differs in thousands of blocks.
TEST(DegreeFigure, TheThreeFormatsShowOnePicture) {
    testing::TempDir dir;
    const DegreeFigureData data = FigureOf(Karate());
    const std::string png = dir.Write("figure.png", Drawn(data, FigureFormat::kPng));
    const std::string svg = dir.Write("figure.svg", Drawn(data, FigureFormat::kSvg));
    const std::string pdf = dir.Write("figure.pdf", Drawn(data, FigureFormat::kPdf));
    const std::string from_svg = (dir.path() / "from-svg.png").string();
    const std::string from_pdf = (dir.path() / "from-pdf").string();
    ASSERT_EQ(Shell(std::string(LUMOVA_RSVG_CONVERT) + " -d 200 -p 200 -o " + from_svg + " " + svg)
                  .status,
              0);
    ASSERT_EQ(
        Shell(std::string(LUMOVA_PDFTOCAIRO) + " -png -r 200 -singlefile " + pdf + " " + from_pdf)
            .status,
        0);
    EXPECT_LE(DifferingBlocks(png, from_svg), 8);
    EXPECT_LE(DifferingBlocks(png, from_pdf + ".png"), 8);

    // The same data with other values, and the same picture but for the tail fit's line and
    // its legend line: the comparison tells them apart.
    const std::string other = dir.Write(
        "other.png",
        Drawn(FigureOf(testing::SourcePath("tests/data/euroroad.txt")), FigureFormat::kPng));
    EXPECT_GT(DifferingBlocks(png, other), 1000);
    const std::string tail = dir.Write(
        "tail.png", Drawn(FigureOf(Karate(), FigureTailFit{4, 2.5L}), FigureFormat::kPng));
    EXPECT_GT(DifferingBlocks(png, tail), 30);
}

// Drawing twice gives the same bytes: nothing in a file depends on the time or on what was
// drawn before. (cairo numbers an SVG's surfaces across the process, so a second SVG in the same
// process names its group otherwise; lumova-report draws one, and its tests compare the SVGs of
// two runs.)
TEST(DegreeFigure, SameBytesEveryTime) {
    const DegreeFigureData data = FigureOf(Karate());
    for (const FigureFormat format : {FigureFormat::kPdf, FigureFormat::kPng}) {
        EXPECT_EQ(Drawn(data, format), Drawn(data, format)) << static_cast<int>(format);
    }
}

// Degrees over five decades, a network of one degree, and a huge statistic: each is drawn.
TEST(DegreeFigure, UnusualRangesAreDrawn) {
    testing::TempDir dir;
    DegreeFigureData wide;
    const std::vector<std::int32_t> sorted = {0, 200000, 9000, 300, 12, 2, 1, 1};
    wide.degrees = DegreeCounts(sorted);
    wide.counted_nodes = 7;
    wide.smallest_degree = 1;
    wide.largest_degree = 200000;
    wide.class_width = 19999.9;
    for (int i = 0; i < 10; ++i) {
        wide.classes.push_back({1 + i * 19999.9, 1 + (i + 1) * 19999.9, i == 0 ? 6 : 0});
    }
    wide.binomial = FigureModel{3.5e17, false, std::vector<std::optional<double>>(10)};
    wide.binomial->expected[0] = 6.5;
    wide.power_law =
        FigureReportPowerLaw{{2, 1.7, 5.0 / 7.0, {{2, 5.0 / 7.0}, {200000, 1e-4}}}, 0.2, true};
    const std::string text = PdfText(dir.Write("wide.pdf", Drawn(wide, FigureFormat::kPdf)));
    // The power of ten is raised: pdftotext sets it apart with a space.
    EXPECT_NE(text.find("Binomial: \u03c7\u00b2 = 3.5\u00d710 17 > 20.09"), std::string::npos)
        << text;
    for (const char* label : {"105", "10000", "0.1", "0.5"}) {
        EXPECT_NE(text.find(label), std::string::npos) << label << "\nin\n" << text;
    }
    for (const FigureFormat format : {FigureFormat::kSvg, FigureFormat::kPng}) {
        EXPECT_FALSE(Drawn(wide, format).empty());
    }
}

}  // namespace
}  // namespace lumova
