// The check of a link file against the shapes edge lists come in, and the readers that read
// each shape as the network it means.
#include "network/link_file_check.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "network/link_readers.hpp"
#include "tests/support/edge_list_shapes.hpp"
#include "tests/support/test_support.hpp"

namespace lumova {
namespace {

using Named = std::vector<std::pair<std::string, std::string>>;

// Every line's link as its two nodes' names, and the names in the order they were numbered.
struct Network {
    std::vector<std::string> names;
    Named links;
    bool operator==(const Network&) const = default;
};

Network NetworkOf(const NumberedLinks& links) {
    Network network;
    for (std::int32_t v = 1; v <= links.nodes.NodeCount(); ++v) {
        network.names.push_back(links.nodes.Name(v));
    }
    links.pairs.ForEach([&](std::int32_t a, std::int32_t b) {
        network.links.emplace_back(links.nodes.Name(a), links.nodes.Name(b));
    });
    return network;
}

std::vector<FindingKind> KindsOf(const LinkFileCheck& check) {
    std::vector<FindingKind> kinds;
    for (const LinkFileFinding& finding : check.findings) kinds.push_back(finding.kind);
    return kinds;
}

LinkFileCheck Check(const std::string& bytes) {
    testing::TempDir dir;
    return CheckLinkFile(dir.Write("net.txt", bytes), false);
}

TEST(LinkFileCheck, ACleanLinkFileHasNothingToSay) {
    const LinkFileCheck check = Check(testing::CleanLinkFile());
    EXPECT_TRUE(check.findings.empty());
    EXPECT_FALSE(CheckCallsForWarning(check));
    EXPECT_TRUE(SuggestedReader(check).IsDefault());
    EXPECT_EQ(check.lines, 78);
    EXPECT_EQ(check.nodes, 34);
    EXPECT_EQ(check.distinct_links, 78);
    EXPECT_EQ(check.self_links, 0);
    EXPECT_EQ(check.repeated_links, 0);
    EXPECT_EQ(check.case_merged.count, 0);
}

// Each shape: what the check finds, whether a run warns, the reader it suggests, and that this
// reader gives the clean file's network, names, numbers and every line's link alike; the
// check's watching changes nothing the default reader reads.
TEST(LinkFileCheck, RealWorldShapes) {
    testing::TempDir dir;
    const std::string clean_path = dir.Write("clean.txt", testing::CleanLinkFile());
    const Network clean = NetworkOf(ReadChosenLinks(clean_path, false, ReaderChoice{}));
    for (const testing::EdgeListShape& shape : testing::EdgeListShapes()) {
        const std::string path = dir.Write("shape", shape.bytes);
        const LinkFileCheck check = CheckLinkFile(path, false);
        EXPECT_EQ(KindsOf(check), shape.findings) << shape.name;
        EXPECT_EQ(CheckCallsForWarning(check), shape.warns) << shape.name;

        const ReaderChoice suggested = SuggestedReader(check);
        EXPECT_EQ(suggested.chosen, shape.reader.chosen) << shape.name;
        EXPECT_EQ(suggested.format, shape.reader.format) << shape.name;
        EXPECT_EQ(suggested.header, shape.reader.header) << shape.name;
        EXPECT_EQ(suggested.comment, shape.reader.comment) << shape.name;

        EXPECT_EQ(NetworkOf(ReadChosenLinks(path, false, shape.reader)), clean) << shape.name;

        LinkFileChecker checker;
        EXPECT_EQ(
            NetworkOf(ReadChosenLinks(path, false, ReaderChoice{}, nullptr, nullptr, &checker)),
            NetworkOf(ReadNumberedLinks(path)))
            << shape.name;
    }
}

TEST(LinkFileCheck, LinesAreCountedAndTheFirstFiveKept) {
    std::string bytes = "a,b,x\n";
    for (int i = 2; i <= 12; ++i) bytes += i % 2 == 0 ? "lonely\n" : "c,d,x\n";
    const LinkFileCheck check = Check(bytes);
    const LinkFileFinding* no_comma = check.Find(FindingKind::kNoComma);
    ASSERT_NE(no_comma, nullptr);
    EXPECT_EQ(no_comma->lines.count, 6);
    EXPECT_EQ(no_comma->lines.first, (std::vector<std::int64_t>{2, 4, 6, 8, 10}));
    EXPECT_EQ(no_comma->example, "lonely");
    EXPECT_EQ(check.lines, 12);
    // The six lonely lines are one self-link of the empty name, five times repeated.
    EXPECT_EQ(check.self_links, 6);
    EXPECT_EQ(check.distinct_links, 3);
    EXPECT_EQ(check.repeated_links, 9);
}

TEST(LinkFileCheck, HeaderLines) {
    struct Case {
        const char* name;
        std::string bytes;
        bool header;
    };
    const Case cases[] = {
        {"column names", "From,To\nx,y\n", true},
        {"column names in quotes and capitals", "\"NODE1\",\"Node2\",w\nx,y,1\n", true},
        {"words no other line names, among numbers", "alpha,beta,w\n1,2,1\n2,3,1\n", true},
        {"words that other lines name", "alpha,beta,w\nalpha,2,1\n2,3,1\n", false},
        {"words among words", "alpha,beta,w\ngamma,delta,1\ndelta,eps,1\n", false},
        {"numbers", "1,2,w\n3,4,1\n4,5,1\n", false},
        {"one line", "source,target\n", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Check(c.bytes).Find(FindingKind::kHeader) != nullptr, c.header) << c.name;
    }
}

TEST(LinkFileCheck, NamesMergedByLetterCase) {
    const LinkFileCheck check = Check("Alice,bob,x\nALICE,carol,x\nalice,Bob,x\ncarol,x,x\n");
    EXPECT_EQ(check.nodes, 4);
    EXPECT_EQ(check.case_merged.count, 2);  // lines, not names: line 3 has two
    EXPECT_EQ(check.case_merged.first, (std::vector<std::int64_t>{2, 3}));
    EXPECT_EQ(check.case_merged_as, "ALICE");
    EXPECT_EQ(check.case_merged_first, "Alice");
    EXPECT_EQ(check.repeated_links, 1);  // alice,Bob repeats Alice,bob
    EXPECT_TRUE(check.findings.empty());
}

TEST(LinkFileCheck, BytesAndEnds) {
    // Code page 936 and UTF-8 names are text; a byte neither reads is not.
    EXPECT_EQ(Check("\xC4\xE3,\xBA\xC3,x\n").Find(FindingKind::kInvalidBytes), nullptr);
    EXPECT_EQ(Check("Zo\xC3\xAB,b,x\n").Find(FindingKind::kInvalidBytes), nullptr);
    const LinkFileCheck invalid = Check("a,b,x\nc\xFF,d,x\n");
    ASSERT_NE(invalid.Find(FindingKind::kInvalidBytes), nullptr);
    EXPECT_EQ(invalid.Find(FindingKind::kInvalidBytes)->lines.first, std::vector<std::int64_t>{2});

    // UTF-16 is read as such by the delimited readers, which the check then suggests.
    const LinkFileCheck utf16 =
        Check(std::string("\xFF\xFE"
                          "a\0,\0b\0\n\0",
                          10));
    EXPECT_NE(utf16.Find(FindingKind::kUtf16), nullptr);
    EXPECT_EQ(SuggestedReader(utf16).format, LinkFormat::kCsv);

    // The bytes from the Ctrl-Z on, across the reader's blocks.
    const std::string tail(3 << 20, 'z');
    const LinkFileCheck ended = Check("a,b,x\n\x1A" + tail);
    const LinkFileFinding* ctrl_z = ended.Find(FindingKind::kCtrlZEnd);
    ASSERT_NE(ctrl_z, nullptr);
    EXPECT_EQ(ctrl_z->lines.first, std::vector<std::int64_t>{2});
    EXPECT_EQ(ctrl_z->bytes_left, tail.size() + 1);
    EXPECT_EQ(ended.lines, 1);

    // A CR before the LF ends the line; one elsewhere, also across a block's end, does not.
    EXPECT_EQ(Check("a,b,x\r\nc,d,x\r\n").Find(FindingKind::kLoneCarriageReturns), nullptr);
    std::string straddling(1 << 20, 'n');
    straddling.back() = '\r';
    EXPECT_EQ(Check(",b,x\n" + straddling.substr(5) + "\n").Find(FindingKind::kLoneCarriageReturns),
              nullptr);
    const LinkFileCheck lone = Check("a,b,x\rc,d,x\n");
    ASSERT_NE(lone.Find(FindingKind::kLoneCarriageReturns), nullptr);
    EXPECT_EQ(lone.lines, 1);
}

}  // namespace
}  // namespace lumova
