// The words of the check: the account --check prints, the one warning line of an ordinary
// run, and the reader options they suggest.
#include "outputs/link_file_check_text.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "network/link_readers.hpp"
#include "tests/support/edge_list_shapes.hpp"
#include "tests/support/test_support.hpp"

namespace lumova {
namespace {

// Each sample goes through a real file in a folder of its own, because CheckLinkFile is given a
// written file and not the bytes. The name net.txt stays out of the expected texts: the name they
// show is the one each test hands to LinkFileCheckText or LinkFileWarning.
LinkFileCheck Check(const std::string& bytes) {
    testing::TempDir dir;
    return CheckLinkFile(dir.Write("net.txt", bytes), false);
}

// A file with most of what the check looks for, once each or a few times.
const std::string kMixed =
    "Source,Target\na,b,x\nA,c,x\n\"d\",e,x\n\tlone\tword\n\n f ,g\x01,x\nh\xFF,i,x\n"
    "j,k,x\nl,m,x\nn,o,x\np\nq\nr\n\x1Azzz";

TEST(LinkFileCheckText, TheAccount) {
    EXPECT_EQ(
        LinkFileCheckText(Check(kMixed), "mixed.txt"),
        "Check of mixed.txt by the link file's rules\n"
        "Lines read: 14 (the report's link total)\n"
        "Nodes: 17\n"
        "Links: 10 distinct pairs of nodes\n"
        "Self-links: 5\n"
        "Repeated links: 4\n"
        "Names merged by letter case: 1 (line 3; \"A\" is read as the node \"a\": names that "
        "differ only in the letters a to z are one node)\n"
        "\n"
        "Findings: 8\n"
        "- Header line \"Source,Target\" (line 1): the first line names the columns; the reader "
        "reads it as a link between two nodes of those names. --header skips it.\n"
        "- Blank-separated lines, the first \"\\x09lone\\x09word\" (line 5): no comma, but tabs "
        "between words; the reader reads each line as one link of the empty name with itself, "
        "the words its third field. --format tsv separates at tabs.\n"
        "- Lines without a comma, the first \"\\x09lone\\x09word\" (lines 5, 6, 12, 13 and 14): "
        "the "
        "reader reads each as a link of the empty-named node with itself, the whole line its "
        "third field (an empty line too). --format csv (or tsv, ws) skips empty lines; a line "
        "of one name is no link in any format.\n"
        "- Lines with one comma, the first \"Source,Target\" (line 1): the reader takes the text "
        "after the comma for the third field, so the second name is empty. --format csv reads "
        "both names.\n"
        "- Names in double quotes, the first line \"\"d\",e,x\" (line 4): the reader keeps the "
        "quotes in the names, and a comma inside quotes still separates. --format csv reads "
        "quoted fields.\n"
        "- Names with blanks trimmed, the first line \" f ,g\\x01,x\" (line 7): blanks, tabs and "
        "control bytes before and after a name are removed. Nothing to change: every reader "
        "trims them.\n"
        "- Bytes that are neither UTF-8 nor code page 936, the first line \"h\\xFF,i,x\" (line "
        "8): the reader keeps them in the names as they are; the window shows them as U+FFFD, "
        "the JSON summary as hex. No option changes them: save the file as UTF-8.\n"
        "- Ctrl-Z ending the input (line 15): a Ctrl-Z at the start of a line ends the input; "
        "the reader leaves the 4 bytes from it on unread. No reader reads past it: remove the "
        "Ctrl-Z to read them.\n"
        "\n"
        "To read it as it probably means: lumova-report mixed.txt --format csv --header\n");
}

// A compressed file's account says so in one line, and the rest is the inflated file's, the
// bytes behind a Ctrl-Z counted inflated.
TEST(LinkFileCheckText, TheAccountOfACompressedFile) {
    // The expected text is built from the plain account, so this test pins just the added line and
    // its place after the first.
    const std::string plain = LinkFileCheckText(Check(kMixed), "mixed");
    const LinkFileCheck compressed = Check(testing::GzipBytes(kMixed, 2));
    EXPECT_TRUE(compressed.inflated);
    EXPECT_FALSE(Check(kMixed).inflated);
    const std::string first = "Check of mixed by the link file's rules\n";
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test. It must hold before substr cuts that many characters off below.
    ASSERT_EQ(plain.rfind(first, 0), 0u);
    EXPECT_EQ(LinkFileCheckText(compressed, "mixed"),
              first +
                  "Compressed: gzip (the file starts with 1F 8B); what follows is of the "
                  "inflated bytes, as every reader reads them\n" +
                  plain.substr(first.size()));
    EXPECT_EQ(LinkFileWarning(compressed, "mixed"), LinkFileWarning(Check(kMixed), "mixed"));
    // Compressed and clean: nothing to find.
    EXPECT_TRUE(Check(testing::GzipBytes("a,b,x\n")).findings.empty());
}

TEST(LinkFileCheckText, LineListsAndANameOfControlBytes) {
    std::string bytes;
    for (int i = 1; i <= 9; ++i) bytes += "w" + std::to_string(i) + "\n";
    const std::string text = LinkFileCheckText(Check(bytes), "a\tb\n.txt");
    // Nine lines without a comma: the list names the first five and counts the rest, 9 - 5 = 4.
    EXPECT_NE(text.find("(lines 1, 2, 3, 4, 5 and 4 more)"), std::string::npos) << text;
    // Control bytes in the file's name are escaped too; a raw newline would break the account's
    // first line in two.
    EXPECT_EQ(text.rfind("Check of a\\x09b\\x0A.txt by", 0), 0u) << text;
    EXPECT_NE(Check("a,b,x\nc,d,x\n\n").findings.size(), 0u);
    // A list short enough to be given whole joins its last two numbers with "and".
    EXPECT_NE(LinkFileCheckText(Check("a,b,x\nc\nd\n"), "f").find("(lines 2 and 3)"),
              std::string::npos);
    EXPECT_NE(LinkFileCheckText(Check("a,b,x\n"), "f").find("Findings: none"), std::string::npos);
}

// Five of the eight findings reach the warning. The trimmed blanks, the bytes in neither code and
// the Ctrl-Z stay out, as does the name merged by letter case.
TEST(LinkFileWarning, OneLineThatNamesTheCheck) {
    const std::string warning = LinkFileWarning(Check(kMixed), "mixed.txt");
    EXPECT_EQ(warning,
              "mixed.txt is probably not read as it means (a header line, 1 blank-separated line, "
              "5 lines without a comma, 1 line with one comma, names in quotes on 1 line); try "
              "--format csv --header; lumova-report --check mixed.txt says more");
    EXPECT_EQ(std::count(warning.begin(), warning.end(), '\n'), 0);

    // What the link rules read as meant is no reason for a warning.
    EXPECT_EQ(LinkFileWarning(Check(" a , b ,x\nc\xFF,d,x\n\x1A"), "f"), "");
    // The literal is split after the byte-order mark because a hex escape takes every hex digit
    // that follows: unsplit, the a of the first name would become part of the last byte's escape.
    EXPECT_EQ(LinkFileWarning(Check("\xEF\xBB\xBF"
                                    "a,b,x\n"),
                              "f"),
              "f is probably not read as it means (a byte-order mark); try --format csv; "
              "lumova-report --check f says more");
}

TEST(ReaderOptionsText, TheOptionsOfAReader) {
    EXPECT_EQ(ReaderOptionsText(ReaderChoice{}), "");
    ReaderChoice reader;
    // With the format left at its default, being chosen is what turns the empty text into
    // "--format links".
    reader.chosen = true;
    EXPECT_EQ(ReaderOptionsText(reader), "--format links");
    reader.format = LinkFormat::kBlank;
    reader.header = true;
    reader.comment = '%';
    EXPECT_EQ(ReaderOptionsText(reader), "--format ws --header --comment '%'");
}

}  // namespace
}  // namespace lumova
