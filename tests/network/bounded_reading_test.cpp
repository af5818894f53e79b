// What the edge-list readers do with text that is not plain UTF-8 bytes, and with input that
// would otherwise take memory without end: UTF-16, a line beyond the longest a reader takes,
// a record of endless empty fields, gzip's zero padding.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <utility>
#include <vector>

#include "ground/run_failure.hpp"
#include "network/link_lines.hpp"
#include "network/link_readers.hpp"
#include "tests/support/edge_list_shapes.hpp"
#include "tests/support/test_support.hpp"

namespace lumova {
namespace {

using Named = std::vector<std::pair<std::string, std::string>>;
using testing::Chosen;

Named LinksOf(const NumberedLinks& links) {
    Named named;
    links.pairs.ForEach([&](std::int32_t a, std::int32_t b) {
        named.emplace_back(links.nodes.Name(a), links.nodes.Name(b));
    });
    return named;
}

Named Read(const std::string& bytes, const ReaderChoice& reader) {
    testing::TempDir dir;
    return LinksOf(ReadChosenLinks(dir.Write("net", bytes), false, reader));
}

// The message of the reading's failure, without the file's name; empty when it reads.
std::string FailureOf(const std::string& bytes, const ReaderChoice& reader) {
    testing::TempDir dir;
    const std::string path = dir.Write("net", bytes);
    try {
        ReadChosenLinks(path, false, reader);
    } catch (const FileReadFailure& failure) {
        const std::string what = failure.what();
        return what.rfind(path, 0) == 0 ? what.substr(path.size()) : what;
    }
    return {};
}

// UTF-16 code units of `text` (ASCII, and the few characters below written as their units),
// after the byte-order mark, in the byte order asked for.
std::string Utf16(const std::vector<char16_t>& units, bool little_endian) {
    std::string bytes = little_endian ? "\xFF\xFE" : "\xFE\xFF";
    for (const char16_t unit : units) {
        const char high = static_cast<char>(unit >> 8);
        const char low = static_cast<char>(unit & 0xFF);
        bytes += little_endian ? std::string{low, high} : std::string{high, low};
    }
    return bytes;
}

std::vector<char16_t> Units(std::u16string_view text) { return {text.begin(), text.end()}; }

TEST(Utf16Input, TheDelimitedReadersDecodeItIntoUtf8) {
    // é (one unit, two UTF-8 bytes), 水 (one unit, three bytes), 😀 (a surrogate pair, four bytes).
    const std::u16string text = u"a,b\r\n\u00E9,\u6C34\n\U0001F600,a\n";
    const Named expected = {{"a", "b"}, {"\xC3\xA9", "\xE6\xB0\xB4"}, {"\xF0\x9F\x98\x80", "a"}};
    for (const bool little_endian : {true, false}) {
        EXPECT_EQ(Read(Utf16(Units(text), little_endian), Chosen(LinkFormat::kCsv)), expected);
        std::u16string tabs = text;
        for (char16_t& unit : tabs) unit = unit == u',' ? u'\t' : unit;
        EXPECT_EQ(Read(Utf16(Units(tabs), little_endian), Chosen(LinkFormat::kTsv)), expected);
        std::u16string blanks = text;
        for (char16_t& unit : blanks) unit = unit == u',' ? u' ' : unit;
        EXPECT_EQ(Read(Utf16(Units(blanks), little_endian), Chosen(LinkFormat::kBlank)), expected);
    }
    // Compressed UTF-16 is inflated, then decoded.
    EXPECT_EQ(Read(testing::GzipBytes(Utf16(Units(text), true)), Chosen(LinkFormat::kCsv)),
              expected);
    // A first byte FF or FE without its pair is no mark: it stays the first name's.
    EXPECT_EQ(Read("\xFF"
                   "a,b\n",
                   Chosen(LinkFormat::kCsv)),
              (Named{{"\xFF"
                      "a",
                      "b"}}));
    // The link rules keep reading bytes: their reading of a line is fixed.
    EXPECT_EQ(Read(Utf16(Units(u"a,b,x\n"), true), ReaderChoice{}).size(), 2u);
}

TEST(Utf16Input, TextThatIsNotUtf16IsRefusedNamingTheLine) {
    struct Case {
        std::string bytes;
        const char* message;
    };
    const Case cases[] = {
        {Utf16(Units(u"a,b\nc,d\n"), true) + "x",
         ": line 3: not valid UTF-16LE (an odd number of bytes)"},
        {Utf16({u'a', u',', 0xD83D, u'b', u'\n'}, false),
         ": line 1: not valid UTF-16BE (a high surrogate without a low one)"},
        {Utf16({u'a', u',', u'b', u'\n', 0xDE00, u',', u'c'}, true),
         ": line 2: not valid UTF-16LE (a low surrogate without a high one)"},
    };
    for (const Case& c : cases) EXPECT_EQ(FailureOf(c.bytes, Chosen(LinkFormat::kCsv)), c.message);
}

// The peak resident memory of a child that reads `path` as `reader`, in bytes, and whether
// the reading succeeded (1), failed with the message `message` (0), or did neither (-1).
std::pair<long long, int> ReadInChild(const std::string& path, const ReaderChoice& reader,
                                      const std::string& message) {
    const pid_t child = ::fork();
    if (child == 0) {
        int outcome = 2;
        try {
            ReadChosenLinks(path, false, reader);
            outcome = 1;
        } catch (const FileReadFailure& failure) {
            outcome = failure.what() == path + message ? 0 : 3;
        } catch (...) {
            outcome = 4;
        }
        ::_exit(outcome);
    }
    int status = 0;
    rusage usage{};
    if (child < 0 || ::wait4(child, &status, 0, &usage) != child || !WIFEXITED(status)) {
        return {0, -1};
    }
    const int code = WEXITSTATUS(status);
    return {static_cast<long long>(usage.ru_maxrss) * 1024, code <= 1 ? code : -1};
}

// Within three times the inflated bytes, and 100 MB.
long long MemoryBound(std::size_t inflated) {
    return 3 * static_cast<long long>(inflated) + 100'000'000;
}

TEST(BoundedReading, ALineBeyondTheBoundIsAnErrorNamingItWithinTheMemoryBound) {
#if defined(LUMOVA_SANITIZED)
    GTEST_SKIP() << "AddressSanitizer's own memory would be measured";
#endif
    testing::TempDir dir;
    // Two fields a line to every reader.
    const std::string head = "a,b\tc\nb,c\td\n";
    std::string path_over;
    std::string path_at;
    {
        // A few hundred KB compressed; the text itself goes before the children are forked.
        const std::string over = head + std::string(kMaxLineBytes + 1, 'x') + ",y\n";
        path_over = dir.Write("over.gz", testing::GzipBytes(over));
        const std::string at = head + std::string(kMaxLineBytes, 'x') + "\nc,d\n";
        path_at = dir.Write("at.gz", testing::GzipBytes(at));
    }
    const std::size_t inflated = head.size() + kMaxLineBytes + 4;
    for (const ReaderChoice& reader : {ReaderChoice{}, Chosen(LinkFormat::kLinks),
                                       Chosen(LinkFormat::kCsv), Chosen(LinkFormat::kTsv)}) {
        const auto [peak, outcome] = ReadInChild(
            path_over, reader, ": line 3 is longer than 64 MiB, the longest line a reader takes");
        EXPECT_EQ(outcome, 0) << LinkFormatName(reader.format);
        EXPECT_LT(peak, MemoryBound(inflated)) << LinkFormatName(reader.format);
    }
    // A line of exactly the bound is read, by the link rules too.
    EXPECT_EQ(ReadInChild(path_at, ReaderChoice{}, "").second, 1);
    EXPECT_EQ(ReadInChild(path_at, Chosen(LinkFormat::kBlank),
                          ": line 3 holds one field; a link needs two (--format ws)")
                  .second,
              0);
}

TEST(BoundedReading, FieldsAfterTheLinkAreNotKept) {
#if defined(LUMOVA_SANITIZED)
    GTEST_SKIP() << "AddressSanitizer's own memory would be measured";
#endif
    testing::TempDir dir;
    const std::size_t commas = std::size_t{20} << 20;
    const std::string path = dir.Write("commas.csv", "a,b\n" + std::string(commas, ',') + "\n");
    const auto [peak, outcome] = ReadInChild(path, Chosen(LinkFormat::kCsv), "");
    EXPECT_EQ(outcome, 1);
    EXPECT_LT(peak, MemoryBound(commas));
    // What those fields are still decides the record: a quote opened after the kept fields
    // holds separators and line ends, blanks after them are no field of their own.
    const std::string quoted = "a,b,c,d,\"e,\nf\",g\nh,i\n";
    EXPECT_EQ(Read(quoted, Chosen(LinkFormat::kCsv)), (Named{{"a", "b"}, {"h", "i"}}));
    EXPECT_EQ(Read("a b c d e   \nf g\n", Chosen(LinkFormat::kBlank)),
              (Named{{"a", "b"}, {"f", "g"}}));
    EXPECT_EQ(FailureOf("a,b,c,d,\"e\n", Chosen(LinkFormat::kCsv)),
              ": line 1: a quoted field is not closed");
}

TEST(CompressedInput, ZeroPaddingAfterTheLastMemberIsNoError) {
    const std::string text = "a,b\nb,c\n";
    const std::string padded = testing::GzipBytes(text, 2) + std::string(3000000, '\0');
    const Named expected = {{"a", "b"}, {"b", "c"}};
    EXPECT_EQ(Read(padded, Chosen(LinkFormat::kCsv)), expected);
    EXPECT_EQ(Read(padded, ReaderChoice{}).size(), 2u);
    EXPECT_EQ(Read(testing::GzipBytes(text) + std::string(1, '\0'), Chosen(LinkFormat::kCsv)),
              expected);
    // Anything else after the zeros is not gzip's.
    EXPECT_EQ(FailureOf(padded + "x", Chosen(LinkFormat::kCsv)),
              ": not valid gzip data (bytes other than zeros after the last member)");
}

}  // namespace
}  // namespace lumova
