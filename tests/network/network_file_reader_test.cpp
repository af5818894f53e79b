#include "network/network_file_reader.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ground/run_failure.hpp"
#include "tests/support/test_support.hpp"

namespace lumova {
namespace {

using Records = std::vector<LinkRecord>;

Records Read(const std::string& bytes) {
    testing::TempDir dir;
    const LinkTable table = ReadNetworkFile(dir.Write("net.txt", bytes));
    EXPECT_EQ(table.records.front(), LinkRecord{});
    return {table.records.begin() + 1, table.records.end()};
}

TEST(SplitLinkLine, Fields) {
    struct Case {
        std::string line;
        LinkRecord record;
    };
    const Case cases[] = {
        {"abc", {"", "", "abc"}},
        {"a,b", {"a", "", "b"}},
        {"a,b,x", {"a", "b", "x"}},
        {"a,b,x,y", {"a", "b", "x,y"}},
        {"a,b,x,y,z", {"a", "b", "x,y,z"}},
        {",b,x", {"", "b", "x"}},
        {"a,,x", {"a", "", "x"}},
        {"a,b,", {"a", "b", ""}},
        {"", {"", "", ""}},
        {" a \t,\tb,x", {"a", "b", "x"}},
        {"   ,  ,  ", {"", "", ""}},
        {"Alpha,BETA,x", {"Alpha", "BETA", "x"}},
        {std::string("\0a\x1F,b\x1A,x", 8), {"a", "b", "x"}},
        {"\x7F"
         "a\x7F,\xA6\xCB,\x80",
         {"\x7F"
          "a\x7F",
          "\xA6\xCB", "\x80"}},
        {std::string("a\0b,c,x", 7), {std::string("a\0b", 3), "c", "x"}},
    };
    for (const Case& c : cases) EXPECT_EQ(SplitLinkLine(c.line), c.record) << c.line;
}

TEST(ReadNetworkFile, LineEnds) {
    const Records two = {{"a", "b", "x"}, {"b", "c", "y"}};
    EXPECT_EQ(Read("a,b,x\r\nb,c,y"), two);
    EXPECT_EQ(Read("a,b,x\nb,c,y\n"), two);
    EXPECT_EQ(Read("a,b,x\rb,c,y\r"), Records({{"a", "b", "xb,c,y"}}));
    EXPECT_EQ(Read("a,\rb,x\n"), Records({{"a", "b", "x"}}));  // a CR inside a line is dropped
    EXPECT_EQ(Read("a,b,x\n\n"), Records({{"a", "b", "x"}, {}}));
    EXPECT_EQ(Read("a,b,x\n\n\n"), Records({{"a", "b", "x"}, {}, {}}));
    EXPECT_EQ(Read("a,b,x\r\n\r"), Records({{"a", "b", "x"}, {}}));  // a lone CR starts a line
    EXPECT_EQ(Read("\r\r\r"), Records({{}}));
    EXPECT_EQ(Read(""), Records{});
}

TEST(ReadNetworkFile, CtrlZEndsTheInputOnlyAtTheStartOfALine) {
    EXPECT_EQ(Read("\x1A"
                   "a,b,x\n"),
              Records{});
    EXPECT_EQ(Read("a,b,x\nb,c,y\n\x1A"
                   "c,d,z\nd,e,w\n"),
              Records({{"a", "b", "x"}, {"b", "c", "y"}}));
    EXPECT_EQ(Read("a,b\x1A"
                   "c,x\n"),
              Records({{"a",
                        "b\x1A"
                        "c",
                        "x"}}));
    EXPECT_EQ(Read("\r\x1A"
                   "a,b\n"),
              Records({{"a", "", "b"}}));  // CR first: Ctrl-Z is kept
}

TEST(ReadNetworkFile, BytesAreKeptAsTheyAre) {
    // A UTF-8 byte-order mark is not skipped; NUL bytes inside names stay.
    EXPECT_EQ(Read("\xEF\xBB\xBF"
                   "a,b,x\n"),
              Records({{"\xEF\xBB\xBF"
                        "a",
                        "b", "x"}}));
    EXPECT_EQ(Read(std::string("a\0b,c,x\n", 8)), Records({{std::string("a\0b", 3), "c", "x"}}));

    const std::string long_name(1000, 'n');
    EXPECT_EQ(Read(long_name + ",b,x\n"), Records({{long_name, "b", "x"}}));
}

TEST(ReadNetworkFile, AMillionLinesAcrossReadBlocks) {
    // Lines of varying length straddle the reader's block boundaries.
    std::string bytes;
    Records expected;
    for (int i = 0; i < 1000000; ++i) {
        const std::string a = "n" + std::to_string(i);
        const std::string b = std::string(static_cast<std::size_t>(i % 37), 'b');
        bytes.append(a).append(",").append(b).append(",w").append(i % 2 ? "\r\n" : "\n");
        expected.push_back({a, b, "w"});
    }
    EXPECT_EQ(Read(bytes), expected);
}

TEST(ReadNetworkFile, UnreadablePathsFail) {
    testing::TempDir dir;
    EXPECT_THROW(ReadNetworkFile((dir.path() / "missing").string()), FileReadFailure);
    EXPECT_THROW(ReadNetworkFile(dir.path().string()), FileReadFailure);
}

}  // namespace
}  // namespace lumova
