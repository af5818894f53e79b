/*
 * Checks how node names get their numbers: two names are one node when they differ only in the
 * case of A to Z, and a node keeps the number and spelling of its first appearance. The tests
 * start with the comparison itself, then build tables from link records, and end by adding names
 * directly to one table. Numbers start at 1, and a lookup gives 0 for an unknown name.
 */
#include "network/node_table.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lumova {
namespace {

LinkTable TableOf(const std::vector<LinkRecord>& records) {
    LinkTable table;
    // Appended rather than assigned, so that whatever a new table already holds stays in front of
    // the links.
    table.records.insert(table.records.end(), records.begin(), records.end());
    return table;
}

std::vector<std::string> Names(const NodeTable& table) {
    std::vector<std::string> names;
    for (std::int32_t i = 1; i <= table.NodeCount(); ++i) names.push_back(table.Name(i));
    return names;
}

TEST(SameNodeName, FoldsOnlyAToZ) {
    struct Case {
        std::string a, b;
        bool same;
    };
    const Case cases[] = {
        {"Alpha", "ALPHA", true},
        {"alpha", "Alpha", true},
        {"", "", true},
        {"", " ", false},
        {"a", "ab", false},
        {"\xC3\xA9", "\xC3\x89", false},  // é and É: no folding above 0x7F
        {"\xB0"
         "a",
         "\xB0"
         "A",
         true},             // second byte of a two-byte character folds
        {"[", "{", false},  // 0x5B and 0x7B lie outside a..z
        {"`", "@", false},
        {std::string("a\0", 2), std::string("A\0", 2), true},
    };
    for (const Case& c : cases) {
        // Compared both ways round, since folding only one of the two sides would pass in one
        // order and fail in the other.
        EXPECT_EQ(SameNodeName(c.a, c.b), c.same) << c.a << " / " << c.b;
        EXPECT_EQ(SameNodeName(c.b, c.a), c.same) << c.b << " / " << c.a;
    }
}

TEST(BuildNodeTable, OrderOfFirstAppearanceAndSpelling) {
    // Within a record the first node is numbered before the second: b is 1, a 2, c 3, Alpha 4.
    // ALPHA, alpha and C then add nothing, and the two-byte name becomes 5.
    const NodeTable table = BuildNodeTable(TableOf({{"b", "a", "x"},
                                                    {"a", "c", "x"},
                                                    {"Alpha", "ALPHA", "x"},
                                                    {"alpha", "C", "x"},
                                                    {"\xB0"
                                                     "a",
                                                     "\xB0"
                                                     "A",
                                                     "x"}}));
    EXPECT_EQ(Names(table), (std::vector<std::string>{"b", "a", "c", "Alpha",
                                                      ("\xB0"
                                                       "a")}));
    EXPECT_EQ(table.FindNode("ALPHA"), 4);
    EXPECT_EQ(table.FindNode("B"), 1);
    EXPECT_EQ(table.FindNode("d"), 0);
}

TEST(BuildNodeTable, EmptyNames) {
    // A table without links still has one node, the empty name. With links, the empty name gets
    // its number where it first appears, here 2, after "a".
    EXPECT_EQ(Names(BuildNodeTable(LinkTable{})), std::vector<std::string>{""});
    EXPECT_EQ(Names(BuildNodeTable(TableOf({{"a", "", "b"}, {"", "", ""}}))),
              (std::vector<std::string>{"a", ""}));
}

TEST(BuildNodeTable, GrowsPastTenThousandNames) {
    std::vector<LinkRecord> records;
    records.reserve(30000);
    // The first record gives n0 number 1 and hub number 2, so from n1 on each name's number is its
    // own plus 2: n29999 is 30001, also the total.
    for (int i = 0; i < 30000; ++i) records.push_back({"n" + std::to_string(i), "hub", ""});
    const NodeTable table = BuildNodeTable(TableOf(records));
    EXPECT_EQ(table.NodeCount(), 30001);
    EXPECT_EQ(table.FindNode("HUB"), 2);
    EXPECT_EQ(table.FindNode("N29999"), 30001);
}

// Names around the eight bytes the slots hold: the same up to a letter's case or not, apart
// only past the eighth byte, or only by a trailing NUL, which the slots' zero padding must not
// hide; each lookup also says whether the spelling is the stored one.
TEST(NodeTable, NamesAroundEightBytes) {
    struct Case {
        std::string name;
        std::int32_t number;
        bool spelled_as_stored;
    };
    const Case cases[] = {
        {"abcdefgh", 1, true},
        {"ABCDEFGH", 1, false},
        {"abcdefg", 2, true},
        {std::string("abcdefg\0", 8), 3, true},
        {"abcdefghi", 4, true},
        {"abcdefghj", 5, true},
        {"ABCDEFGHI", 4, false},
        {"abcdefghI", 4, false},
        {"abcdefgh", 1, true},
        {std::string("ab\0", 3), 6, true},
        {"ab", 7, true},
        {"", 8, true},
        {"a{", 9, true},
        {"A[", 10, true},  // '{' and '[' do not fold into each other
        {std::string(300, 'x') + "a", 11, true},
        {std::string(300, 'x') + "b", 12, true},
        {std::string(300, 'X') + "A", 11, false},
    };
    // One table serves all the cases, so their order matters: a new name takes the next number,
    // and a later case expects the number given earlier. A name just added counts as spelled as
    // stored.
    NodeTable table;
    for (const Case& c : cases) {
        const NodeTable::Found found = table.FindOrAddSpelling(c.name);
        EXPECT_EQ(found.number, c.number) << c.name;
        EXPECT_EQ(found.spelled_as_stored, c.spelled_as_stored) << c.name;
        EXPECT_EQ(table.FindNode(c.name), c.number) << c.name;
    }
    EXPECT_EQ(table.NodeCount(), 12);
}

}  // namespace
}  // namespace lumova
