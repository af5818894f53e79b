/*
 * Checks the decoding of code page 936 bytes into UTF-8 and the validator that judges such output.
 * Fixed cases pin the exact text, a long line checks that decoding carries on across buffer
 * boundaries, and a sweep of short inputs passes the decoder's output to IsValidUtf8. That sweep
 * is only as strong as the validator, which therefore has its own table of accepted and refused
 * sequences.
 */
#include "ground/code_page_936.hpp"

#include <gtest/gtest.h>

#include <string>

namespace lumova {
namespace {

// U+FFFD in UTF-8, three bytes for one unreadable input byte.
const std::string kReplacement = "\xEF\xBF\xBD";

TEST(Cp936ToUtf8, DecodedBytesAndUnreadableOnes) {
    struct Case {
        const char* name;
        std::string bytes;
        std::string utf8;
    };
    // Some literals are split because a hex escape takes in all the hex digits after it, and the
    // letter b is one. Strings holding NUL need an explicit length, or they would end at the first
    // NUL. A lead with no valid trail costs only itself: in 81 20 the space survives.
    const Case cases[] = {
        {"ASCII", "Total number of nodes=34", "Total number of nodes=34"},
        {"lambda", "\xA6\xCB", "\xCE\xBB"},
        {"the three labels' pairs", "\xA6\xCB \xA6\xC1 \xA1\xDD", "\xCE\xBB \xCE\xB1 \xE2\x89\xA5"},
        {"a two-byte name", "\xC4\xE3\xBA\xC3,x", "\xE4\xBD\xA0\xE5\xA5\xBD,x"},
        {"the single-byte euro", "\x80", "\xE2\x82\xAC"},
        {"a byte that is no lead",
         "a\xFF"
         "b",
         "a" + kReplacement + "b"},
        {"a lead before an ASCII byte", "a\x81 b", "a" + kReplacement + " b"},
        {"a lead at the end", "ab\x81", "ab" + kReplacement},
        {"two bad bytes, two replacements", "\xFF\xFF", kReplacement + kReplacement},
        {"NUL bytes stay", std::string("a\0b\0", 4), std::string("a\0b\0", 4)},
        {"empty", "", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(Cp936ToUtf8(c.bytes), c.utf8) << c.name;
}

TEST(Cp936ToUtf8, LongLinesDecodeWhole) {
    // Longer than the converter's output buffer, with unreadable bytes on either side of it.
    std::string bytes;
    std::string utf8;
    for (int i = 0; i < 1000; ++i) {
        // Each run of 100 steps gives 99 pairs and one bad byte, 199 bytes in and 201 out. The odd
        // length moves the following pairs to the other byte alignment, so a pair can straddle a
        // boundary at either parity.
        bytes += i % 100 == 99 ? "\xFF" : "\xA6\xCB";
        utf8 += i % 100 == 99 ? kReplacement : "\xCE\xBB";
    }
    EXPECT_EQ(Cp936ToUtf8(bytes), utf8);
}

TEST(Cp936ToUtf8, EveryOneAndTwoByteInputGivesValidUtf8) {
    for (int first = 0; first < 256; ++first) {
        const std::string one(1, static_cast<char>(first));
        ASSERT_TRUE(IsValidUtf8(Cp936ToUtf8(one))) << first;
        // All 65536 pairs are tried, including a lead followed by a byte that cannot be its trail.
        // ASSERT ends the test at the first bad one instead of flooding the log.
        for (int second = 0; second < 256; ++second) {
            const std::string two = one + static_cast<char>(second);
            ASSERT_TRUE(IsValidUtf8(Cp936ToUtf8(two))) << first << " " << second;
        }
    }
}

TEST(IsValidUtf8, ShortestFormsOfScalarValuesOnly) {
    struct Case {
        const char* name;
        std::string bytes;
        bool valid;
    };
    // The cases sit on both sides of the limits that depend on the lead byte. E0 9F BF carries the
    // bits of U+07FF, which fits two bytes and is refused, while E0 A0 80 is U+0800 and passes. ED
    // is likewise cut at 9F, F0 starts at 90 and F4 ends at 8F.
    const Case cases[] = {
        {"empty", "", true},
        {"ASCII and NUL", std::string("a\0b", 3), true},
        {"U+0080, the first two-byte form", "\xC2\x80", true},
        {"U+0800, the first three-byte form", "\xE0\xA0\x80", true},
        {"U+D7FF, below the surrogates", "\xED\x9F\xBF", true},
        {"U+E000, above the surrogates", "\xEE\x80\x80", true},
        {"U+10000, the first four-byte form", "\xF0\x90\x80\x80", true},
        {"U+10FFFF, the last scalar value", "\xF4\x8F\xBF\xBF", true},
        {"lambda between ASCII",
         "a\xCE\xBB"
         "b",
         true},
        {"overlong '/' in two bytes", "\xC0\xAF", false},
        {"overlong U+007F in two bytes", "\xC1\xBF", false},
        {"overlong '/' in three bytes", "\xE0\x80\xAF", false},
        {"overlong U+07FF in three bytes", "\xE0\x9F\xBF", false},
        {"overlong U+FFFF in four bytes", "\xF0\x8F\xBF\xBF", false},
        {"the first surrogate", "\xED\xA0\x80", false},
        {"the last surrogate", "\xED\xBF\xBF", false},
        {"U+110000", "\xF4\x90\x80\x80", false},
        {"lead F5", "\xF5\x80\x80\x80", false},
        {"byte FF", "\xFF", false},
        {"a trail byte alone", "\x80", false},
        {"a trail byte after a whole character", "\xCE\xBB\xBB", false},
        {"two-byte form cut short", "\xCE", false},
        {"three-byte form cut short", "a\xE2\x82", false},
        {"four-byte form cut short", "\xF0\x90\x80", false},
        {"ASCII where a trail belongs",
         "\xC2"
         "A",
         false},
        {"ASCII as the third byte", "\xE2\x82(", false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsValidUtf8(c.bytes), c.valid) << c.name;
}

}  // namespace
}  // namespace lumova
