/*
 * Checks how raw bytes become link records and that the different ways of reading agree. The tests
 * go from a single line split into fields, through line ends and the Ctrl-Z that stops the links,
 * to whole inputs read by path, from an open descriptor or straight into node numbers. The string
 * records from ReadNetworkFile are the reference: the pipe reading and the numbered reading are
 * compared with them for the same bytes. Byte counts and hashes cover the whole input, also what
 * follows a Ctrl-Z and yields no links.
 */
#include "network/network_file_reader.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <unistd.h>

#include <csignal>
#include <string>
#include <thread>
#include <vector>

#include "ground/run_failure.hpp"
#include "network/adjacency_matrix.hpp"
#include "network/node_table.hpp"
#include "tests/support/test_support.hpp"

namespace lumova {
namespace {

using Records = std::vector<LinkRecord>;

// The table holds a blank record at index 0, even for an empty file, so link 1 is at index 1. The
// blank is checked and dropped here, and the tests list just the links.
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
    // Only the first two commas split; later ones stay in the third field. With fewer commas the
    // last field is still the third: "abc" leaves both nodes empty, "a,b" fills the first and
    // third. Spaces and control bytes such as NUL, tab and 0x1A are trimmed at a field's ends but
    // kept inside it, while 0x7F and 0x80 stay. Lines with a NUL need an explicit length, as a
    // plain literal would stop there.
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
    // Without an LF the CR is dropped and ends nothing, so "x" and "b" join into "xb", and the
    // commas after them belong to the third field.
    EXPECT_EQ(Read("a,b,x\rb,c,y\r"), Records({{"a", "b", "xb,c,y"}}));
    EXPECT_EQ(Read("a,\rb,x\n"), Records({{"a", "b", "x"}}));  // a CR inside a line is dropped
    EXPECT_EQ(Read("a,b,x\n\n"), Records({{"a", "b", "x"}, {}}));
    EXPECT_EQ(Read("a,b,x\n\n\n"), Records({{"a", "b", "x"}, {}, {}}));
    EXPECT_EQ(Read("a,b,x\r\n\r"), Records({{"a", "b", "x"}, {}}));  // a lone CR starts a line
    EXPECT_EQ(Read("\r\r\r"), Records({{}}));
    EXPECT_EQ(Read(""), Records{});
}

TEST(ReadNetworkFile, CtrlZEndsTheInputOnlyAtTheStartOfALine) {
    // The literal is split because a hex escape takes in every hex digit that follows: written
    // together, the "a" would become part of the escape.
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
    // The dropped CR has already begun the line, so the Ctrl-Z is an ordinary byte here. It is
    // missing from the record because trimming takes it off the front of "a".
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

// The bytes of a small network, a Ctrl-Z that ends its links, then three blocks' worth more.
std::string NetworkWithATail() {
    std::string bytes = "a,b,x\n\x1A";
    // A block of 1 << 20 bytes is no multiple of 251, so the three blocks differ, and one skipped,
    // doubled or swapped would change the hash. The pattern also holds commas and LFs, which would
    // add links if parsing went on past the Ctrl-Z.
    for (int i = 0; i < (3 << 20); ++i) bytes += static_cast<char>(i % 251);
    return bytes;
}

TEST(ReadNetworkFile, FactsCountAndHashEveryByteOfTheFile) {
    struct Case {
        const char* name;
        std::string bytes;
        std::int64_t links;
        const char* sha256;
    };
    const Case cases[] = {
        {"empty", "", 0, "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"one link", "a,b,x\n", 1,
         "62619a8c57cc5e94a000e4ecc03880b35f59f254e8697ec58f22521517b2e2a3"},
        {"only a Ctrl-Z", "\x1A", 0,
         "58f7b0780592032e4d8602a3e8690fb2c701b2e1dd546e703445aabd6469734d"},
        {"lines after a Ctrl-Z",
         "a,b,x\r\nb,c,y\n\x1A"
         "c,d,z\nafter the end\n",
         2, "d2cc2cc7958e56211efc1dba116c687f5a81885cbec8793d3f9f552710e38470"},
        {"blocks after a Ctrl-Z", NetworkWithATail(), 1,
         "fdfe6740fbe7990955c44b848755fea74b599b024a07ab696896204805b4fad1"},
    };
    for (const Case& c : cases) {
        testing::TempDir dir;
        const std::string path = dir.Write("net.txt", c.bytes);
        InputFacts facts;
        const LinkTable table = ReadNetworkFile(path, &facts);
        EXPECT_EQ(table.LinkCount(), c.links) << c.name;
        EXPECT_EQ(table.records, ReadNetworkFile(path).records) << c.name;
        EXPECT_EQ(facts.byte_count, c.bytes.size()) << c.name;
        EXPECT_EQ(facts.sha256, c.sha256) << c.name;
    }
}

TEST(ReadNetworkDescriptor, APipeReadsAsTheFileDoes) {
    std::string bytes;
    for (int i = 0; i < 200000; ++i)
        bytes += "n" + std::to_string(i) + ",m" + std::to_string(i % 7) + ",w\r\n";
    bytes += NetworkWithATail();
    testing::TempDir dir;
    InputFacts file_facts;
    const LinkTable from_file = ReadNetworkFile(dir.Write("net.txt", bytes), &file_facts);

    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    // The bytes far exceed what a pipe holds, so writing them all before reading would block for
    // good. A second thread feeds the pipe while this one reads.
    std::thread writer([&] {
        // A reader that stops early then fails the test instead of ending the program: the
        // write gets EPIPE rather than SIGPIPE.
        sigset_t pipe_signal;
        sigemptyset(&pipe_signal);
        sigaddset(&pipe_signal, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipe_signal, nullptr);
        std::string_view rest = bytes;
        // A write may take fewer bytes than offered, so the view moves on by the count returned.
        // Closing the end after the loop is what gives the reader its end of input.
        while (!rest.empty()) {
            const ssize_t written = ::write(ends[1], rest.data(), rest.size());
            if (written <= 0) break;
            rest.remove_prefix(static_cast<std::size_t>(written));
        }
        ::close(ends[1]);
    });
    InputFacts pipe_facts;
    const LinkTable from_pipe = ReadNetworkDescriptor(ends[0], "standard input", &pipe_facts);
    EXPECT_NE(::fcntl(ends[0], F_GETFD), -1) << "the reader closed the descriptor";
    ::close(ends[0]);
    // Joined only after the read end is closed: if the reader stopped early, a writer waiting on a
    // full pipe then gets an error and leaves its loop, instead of waiting forever.
    writer.join();

    EXPECT_EQ(from_pipe.LinkCount(), 200001);
    EXPECT_EQ(from_pipe.records, from_file.records);
    EXPECT_EQ(pipe_facts.byte_count, bytes.size());
    EXPECT_EQ(pipe_facts.byte_count, file_facts.byte_count);
    EXPECT_EQ(pipe_facts.sha256, file_facts.sha256);
}

TEST(ReadNetworkDescriptor, FailuresNameTheDescriptor) {
    testing::TempDir dir;
    const int folder = ::open(dir.path().c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(folder, 0);
    try {
        ReadNetworkDescriptor(folder, "standard input");
        ADD_FAILURE() << "a folder was read";
    } catch (const FileReadFailure& failure) {
        EXPECT_STREQ(failure.what(), "standard input: Is a directory");
    }
    EXPECT_NE(::fcntl(folder, F_GETFD), -1) << "the reader closed the descriptor";
    ::close(folder);
}

// The numbered reading against the strings: the same node table (names, spellings, order) and
// the same pair of numbers for every line, on the shapes where the two could part: case folds
// and first spellings, empty names, self-links, repeats, a Ctrl-Z, a last line without its
// end, numbers past one and two bytes of the pairs' encoding, and a file without lines.
TEST(ReadNumberedLinks, SameNodesAndPairsAsTheRecords) {
    std::string many;
    for (int k = 0; k < 20000; ++k) {
        // 7919 and 20011 share no factor, so the first names are all different but scattered: n0,
        // n7919, n15838, n3746. The second names count up with a capital, and N7919 must find
        // n7919, stored long before it.
        many += "n" + std::to_string(k * 7919 % 20011) + ",N" + std::to_string(k) + ",x\n";
    }
    const std::string files[] = {
        "",
        "\n\n\n",
        "a,b,x\r\nB,c,y\nA,a,z\nc,,w\n,,\n",
        "Alpha,beta,1\nALPHA,Beta,2\nalpha,gamma\nsolo\n",
        std::string("a,b,x\n\x1A") + "c,d,x\n",
        "a,a,x\na,a,y\nz,z",
        many,
    };
    for (const std::string& bytes : files) {
        testing::TempDir dir;
        const std::string path = dir.Write("net.txt", bytes);
        const LinkTable records = ReadNetworkFile(path);
        const NodeTable expected = BuildNodeTable(records);
        const NumberedLinks numbered = ReadNumberedLinks(path);
        ASSERT_EQ(numbered.nodes.NodeCount(), expected.NodeCount()) << bytes.substr(0, 40);
        for (std::int32_t v = 1; v <= expected.NodeCount(); ++v) {
            EXPECT_EQ(numbered.nodes.Name(v), expected.Name(v));
        }
        ASSERT_EQ(numbered.LinkCount(), records.LinkCount());
        std::int64_t line = 0;
        numbered.pairs.ForEach([&](std::int32_t a, std::int32_t b) {
            // Counted up before use, because the first link is at index 1.
            ++line;
            EXPECT_EQ(a, expected.FindNode(records.records[line].NodeA)) << line;
            EXPECT_EQ(b, expected.FindNode(records.records[line].NodeB)) << line;
        });
        EXPECT_EQ(line, records.LinkCount());
        EXPECT_EQ(
            BuildAdjacencyMatrix(numbered.pairs, numbered.nodes.NodeCount()).NeighbourEntryCount(),
            BuildAdjacencyMatrix(records, expected).NeighbourEntryCount());
    }
}

}  // namespace
}  // namespace lumova
