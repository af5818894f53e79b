// Where the names stand in the report's lines: checked by running one network under two sets of
// names, awkward ones and plain tokens. The rankings are the same in both runs, so the awkward
// report with every placed name replaced by its token must be the plain report, line for line;
// a name left unplaced, or bytes placed that are no name, shows as a difference.

#include "outputs/report_name_places.hpp"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "pipeline/run_analysis.hpp"
#include "tests/support/test_support.hpp"

namespace lumova {
namespace {

using Lines = std::vector<std::string>;
using Places = std::vector<std::vector<NamePlace>>;

struct NamedRun {
    Report report;
    AnalysisResults results;
};

// The karate network's links with each name renamed by `rename`.
std::string RenamedKarate(const std::map<std::string, std::string>& rename) {
    std::istringstream file(testing::ReadFileBytes(testing::SourcePath("examples/karate.txt")));
    std::string bytes;
    for (std::string line; std::getline(file, line);) {
        const std::size_t first = line.find(',');
        const std::size_t second = line.find(',', first + 1);
        bytes += rename.at(line.substr(0, first)) + "," +
                 rename.at(line.substr(first + 1, second - first - 1)) + line.substr(second) + "\n";
    }
    return bytes;
}

void RunOn(const testing::TempDir& dir, const std::string& name, const std::string& bytes,
           NamedRun& run) {
    RunAnalysis(dir.Write(name, bytes), run.report, {}, &run.results);
}

// The lines with every placed name replaced by `token_of` it.
Lines WithTokens(const Lines& lines, const Places& places,
                 const std::map<std::string, std::string>& token_of) {
    Lines replaced;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string line;
        std::size_t at = 0;
        for (const NamePlace& place : places[i]) {
            line += lines[i].substr(at, place.begin - at);
            line += token_of.at(lines[i].substr(place.begin, place.size));
            at = place.begin + place.size;
        }
        line += lines[i].substr(at);
        replaced.push_back(line);
    }
    return replaced;
}

class ReportNamePlacesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Names that hold the blocks' own separators, digits, the heading's words, a
        // code-page-936 label pair, UTF-8 letters and the sentences' words (a name holds no
        // comma, and no blank at its ends).
        const std::vector<std::string> awkward = {
            "a and b",
            "x     y",
            "1     2",
            "\xCE\xBB and \xCE\xB1",  // "λ and α" in UTF-8
            "\xA6\xCB",               // λ in code page 936
            "Rank     Node     Closeness centrality",
            "etc. are the most crucial nodes in the network.",
            "And and",
            "\xE8\x8A\x82\xE7\x82\xB9",  // 节点
        };
        for (int node = 0; node < 34; ++node) {
            const std::string number = std::to_string(node);
            const std::string name = node < static_cast<int>(awkward.size())
                                         ? awkward[static_cast<std::size_t>(node)]
                                         : "v" + number;
            to_awkward[number] = name;
            to_plain[number] = "n" + number;
            token_of[name] = "n" + number;
        }
        RunOn(dir, "awkward.txt", RenamedKarate(to_awkward), awkward_run);
        RunOn(dir, "plain.txt", RenamedKarate(to_plain), plain_run);
        ASSERT_EQ(awkward_run.report.Lines().size(), plain_run.report.Lines().size());
    }

    testing::TempDir dir;
    std::map<std::string, std::string> to_awkward, to_plain, token_of;
    NamedRun awkward_run, plain_run;
};

TEST_F(ReportNamePlacesTest, EveryNameAndNothingElseIsPlaced) {
    const Lines& lines = awkward_run.report.Lines();
    const Places places = ReportNamePlaces(lines, awkward_run.results);
    ASSERT_EQ(places.size(), lines.size());
    EXPECT_EQ(WithTokens(lines, places, token_of), plain_run.report.Lines());
    std::size_t placed_lines = 0;
    for (const auto& line : places) placed_lines += line.empty() ? 0 : 1;
    EXPECT_EQ(placed_lines, 3u * (34 + 2)) << "three blocks of 34 rows and two sentences";
}

// A report that ends inside a block, or holds a line the block did not write, has places only
// where the lines are the block's; the next block is placed again.
TEST_F(ReportNamePlacesTest, LinesThatAreNotTheBlocksHaveNone) {
    const Lines& lines = awkward_run.report.Lines();
    const Places whole = ReportNamePlaces(lines, awkward_run.results);
    std::size_t heading = 0;
    while (lines[heading] != "Rank     Node     Degree centrality") ++heading;

    for (const std::size_t cut : {heading, heading + 1, heading + 20, heading + 36}) {
        const Lines shorter(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(cut));
        const Places places = ReportNamePlaces(shorter, awkward_run.results);
        ASSERT_EQ(places.size(), cut);
        for (std::size_t i = 0; i < cut; ++i) EXPECT_EQ(places[i].size(), whole[i].size()) << i;
    }

    Lines changed = lines;
    changed[heading + 10] = "10     someone else     3";
    const Places places = ReportNamePlaces(changed, awkward_run.results);
    EXPECT_EQ(places[heading + 9].size(), 1u);
    for (std::size_t i = heading + 10; i < heading + 38; ++i) EXPECT_TRUE(places[i].empty()) << i;
    std::size_t next = heading + 38;
    while (lines[next] != "Rank     Node     Closeness centrality") ++next;
    EXPECT_EQ(places[next + 1].size(), 1u);
    EXPECT_EQ(places[next + 36].size(), 2u);
}

TEST(ReportNamePlaces, NamesReadAsUtf8OnlyWhenAllAreAndOneIsNotAscii) {
    const testing::TempDir dir;
    struct Case {
        const char* what;
        std::string network;
        bool utf8, non_ascii;
    };
    const Case cases[] = {
        {"ASCII alone", "a,b,x\nb,c,x\n", false, false},
        {"UTF-8 names", "\xE8\x8A\x82,b,x\nb,\xCE\xBB,x\n", true, true},
        {"code page 936 names", "\xC4\xE3,b,x\nb,c,x\n", false, true},
        {"one name not UTF-8 among UTF-8", "\xE8\x8A\x82,b,x\nb,\xA6\xCB,x\n", false, true},
        {"a cut UTF-8 sequence", "\xE8\x8A,b,x\n", false, true},
    };
    for (const Case& c : cases) {
        Report report;
        AnalysisResults results;
        RunAnalysis(dir.Write("names.txt", c.network), report, {}, &results);
        EXPECT_EQ(NamesReadAsUtf8(results.nodes), c.utf8) << c.what;
        EXPECT_EQ(NamesHoldNonAscii(results.nodes), c.non_ascii) << c.what;
    }
}

TEST(ReportNamePlaces, LineWithUtf8NamesReadsEachPartInItsCode) {
    // "1", the gap, the name λ in UTF-8, the gap, then a label's λ in code page 936.
    const std::string line = "1     \xCE\xBB     \xA6\xCB";
    EXPECT_EQ(LineWithUtf8Names(line, {{6, 2}}), "1     \xCE\xBB     \xCE\xBB");
    EXPECT_EQ(LineWithUtf8Names("\xA6\xCB", {}), "\xCE\xBB");
}

}  // namespace
}  // namespace lumova
