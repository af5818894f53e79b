// The readers of CSV, tab- and blank-separated edge lists, and the compressed input beneath
// every reader.
#include "network/delimited_links.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "ground/run_failure.hpp"
#include "network/link_readers.hpp"
#include "tests/support/edge_list_shapes.hpp"
#include "tests/support/test_support.hpp"

namespace lumova {
namespace {

using Named = std::vector<std::pair<std::string, std::string>>;

using testing::Chosen;

// Replaces node numbers by names, so an expectation does not depend on how a reader numbers its
// nodes. The order of the links, and of the two ends of each, still counts in a comparison.
Named LinksOf(const NumberedLinks& links) {
    Named named;
    links.pairs.ForEach([&](std::int32_t a, std::int32_t b) {
        named.emplace_back(links.nodes.Name(a), links.nodes.Name(b));
    });
    return named;
}

// Gives the bytes a folder of their own for one reading. The result owns its names as strings, so
// nothing in it refers to the links or the file once the call returns.
Named Read(const std::string& bytes, const ReaderChoice& reader, InputFacts* facts = nullptr) {
    testing::TempDir dir;
    return LinksOf(ReadChosenLinks(dir.Write("net", bytes), false, reader, facts));
}

TEST(DelimitedLinks, Records) {
    const ReaderChoice csv = Chosen(LinkFormat::kCsv);
    const ReaderChoice tsv = Chosen(LinkFormat::kTsv);
    const ReaderChoice ws = Chosen(LinkFormat::kBlank);
    struct Case {
        const char* name;
        std::string bytes;
        ReaderChoice reader;
        Named links;
    };
    // Some literals break off after a \x escape because such an escape takes in every hex digit
    // that follows: \x1A directly before c would become one escape, \x1Ac. In the case of a line
    // end in quotes, CR LF ends the first record as a single line end, and c,d is a link although
    // no line end follows it.
    const Case cases[] = {
        {"a comma in quotes", "\"a,b\",c\n", csv, {{"a,b", "c"}}},
        {"doubled quotes", "\"say \"\"hi\"\"\",b\n", csv, {{"say \"hi\"", "b"}}},
        {"a line end in quotes", "\"two\nlines\",b\r\nc,d", csv, {{"two\nlines", "b"}, {"c", "d"}}},
        {"blanks outside quotes go, inside they stay",
         "  \"a\"  , \" b \" \n",
         csv,
         {{"a", " b "}}},
        {"unquoted names trimmed as in a link file", " a \t,\tb\x01,x\n", csv, {{"a", "b"}}},
        {"a quote inside an unquoted name", "a\"b,c\n", csv, {{"a\"b", "c"}}},
        {"fields after the second", "a,b,c,d\n", csv, {{"a", "b"}}},
        {"an empty second name", "a,,x\n", csv, {{"a", ""}}},
        {"CR alone ends a line", "a,b\rc,d\r", csv, {{"a", "b"}, {"c", "d"}}},
        {"empty and blank lines are no links",
         "\na,b\n   \n\r\n\tc,d\n\n",
         csv,
         {{"a", "b"}, {"c", "d"}}},
        {"a byte-order mark is skipped",
         "\xEF\xBB\xBF"
         "a,b\n",
         csv,
         {{"a", "b"}}},
        {"the start of a mark that is not one stays",
         "\xEF\xBB"
         "a,b\n",
         csv,
         {{"\xEF\xBB"
           "a",
           "b"}}},
        {"a Ctrl-Z at a line's start ends the input",
         "a,b\n\x1A"
         "c,d\n",
         csv,
         {{"a", "b"}}},
        {"a Ctrl-Z inside a name stays",
         "a\x1A"
         "b,c\n",
         csv,
         {{"a\x1A"
           "b",
           "c"}}},
        {"header", "from,to\na,b\n", Chosen(LinkFormat::kCsv, true), {{"a", "b"}}},
        {"the header after comments and empty lines",
         "# x\n\nfrom,to\na,b\n",
         Chosen(LinkFormat::kCsv, true, '#'),
         {{"a", "b"}}},
        {"comments, also after blanks, not inside a record",
         "# c\n  # d\na,#b\n",
         Chosen(LinkFormat::kCsv, false, '#'),
         {{"a", "#b"}}},
        {"tabs separate, blanks do not", "a b\tc d\tw\n", tsv, {{"a b", "c d"}}},
        {"an empty tab-separated field", "a\t\tb\n", tsv, {{"a", ""}}},
        {"quotes are bytes in tab-separated text", "\"a\"\tb\n", tsv, {{"\"a\"", "b"}}},
        {"any run of blanks and tabs separates",
         "  a \t b  c\n\td\te\n",
         ws,
         {{"a", "b"}, {"d", "e"}}},
        {"no lines", "", csv, {}},
    };
    // A failed EXPECT lets the loop go on, so one run reports every failing row by its name.
    for (const Case& c : cases) EXPECT_EQ(Read(c.bytes, c.reader), c.links) << c.name;
}

TEST(DelimitedLinks, RefusesWhatIsNoLinkNamingTheLine) {
    struct Case {
        std::string bytes;
        ReaderChoice reader;
        const char* message;
    };
    const Case cases[] = {
        {"a,b\n\"x\ny\",z\nsolo\n", Chosen(LinkFormat::kCsv),
         ": line 4 holds one field; a link needs two (--format csv)"},
        {"a b\n  c  \n", Chosen(LinkFormat::kBlank),
         ": line 2 holds one field; a link needs two (--format ws)"},
        {"a,b\n\"open,c\nd,e\n", Chosen(LinkFormat::kCsv),
         ": line 2: a quoted field is not closed"},
    };
    for (const Case& c : cases) {
        testing::TempDir dir;
        const std::string path = dir.Write("net", c.bytes);
        try {
            // Has to throw, as the next line is reached only when the file was read. An exception
            // of another type is not caught here and fails the test.
            ReadChosenLinks(path, false, c.reader);
            ADD_FAILURE() << c.bytes;
        } catch (const FileReadFailure& failure) {
            EXPECT_EQ(failure.what(), path + c.message);
        }
    }
}

// Every reader inflates gzip, the default one included, members one after another; the facts
// are of the stored bytes.
TEST(CompressedInput, EveryReaderInflatesGzip) {
    std::string text;
    // The first names are all distinct and the second ones repeat after 97 lines: i = 100 gives
    // n100,m3,x.
    for (int i = 0; i < 300000; ++i)
        text += "n" + std::to_string(i) + ",m" + std::to_string(i % 97) + ",x\n";
    const std::string compressed = testing::GzipBytes(text, 3);
    testing::TempDir dir;
    const std::string plain_path = dir.Write("net.txt", text);
    const std::string gz_path = dir.Write("net.txt.gz", compressed);

    InputFacts plain_facts;
    const Named plain = LinksOf(ReadChosenLinks(plain_path, false, ReaderChoice{}, &plain_facts));
    EXPECT_FALSE(plain_facts.inflated);
    // An ASSERT, since this reading is the reference for the comparisons below: two empty readings
    // would be equal and prove nothing.
    ASSERT_EQ(plain.size(), 300000u);
    for (const ReaderChoice& reader : {ReaderChoice{}, Chosen(LinkFormat::kLinks)}) {
        InputFacts facts;
        EXPECT_EQ(LinksOf(ReadChosenLinks(gz_path, false, reader, &facts)), plain);
        EXPECT_EQ(facts.byte_count, compressed.size());
        EXPECT_TRUE(facts.inflated);
    }
    // The readers beside the run's: the numbered links and the link table of each line.
    EXPECT_EQ(LinksOf(ReadNumberedLinks(gz_path)), plain);
    EXPECT_EQ(ReadNetworkFile(gz_path).records, ReadNetworkFile(plain_path).records);
    EXPECT_EQ(Read(testing::GzipBytes("a\tb\n"), Chosen(LinkFormat::kTsv)), (Named{{"a", "b"}}));

    // Bytes that start as gzip's but do not inflate fail, naming the file, whatever the reader.
    struct Broken {
        std::string bytes;
        const char* message;
    };
    // The first case stops halfway and the second right after gzip's two identifying bytes. The
    // third keeps the ten-byte header and puts x bytes where the deflate data belongs. The low
    // three bits of x (0x78) are zero, which announces a stored block, but its length 0x7878 is
    // then followed by 0x7878 and not by the complement 0x8787, so the data is invalid, not short.
    const Broken broken[] = {
        {compressed.substr(0, compressed.size() / 2), ": the compressed data is cut short"},
        {"\x1F\x8B", ": the compressed data is cut short"},
        {compressed.substr(0, 10) + std::string(200, 'x'), ": not valid gzip data ("},
    };
    for (const Broken& b : broken) {
        const std::string path = dir.Write("broken.gz", b.bytes);
        for (const ReaderChoice& reader : {ReaderChoice{}, Chosen(LinkFormat::kCsv)}) {
            try {
                ReadChosenLinks(path, false, reader);
                ADD_FAILURE() << b.message;
            } catch (const FileReadFailure& failure) {
                // With position 0, rfind tries only the start of the text, so this asks whether
                // the message begins with the prefix. What follows the open parenthesis is left
                // unchecked.
                EXPECT_EQ(std::string(failure.what()).rfind(path + b.message, 0), 0u)
                    << failure.what();
            }
        }
    }
}

}  // namespace
}  // namespace lumova
