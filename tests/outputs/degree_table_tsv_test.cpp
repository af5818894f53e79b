// The degree table: its exact bytes for small degree lists, and every ccdf reading back to the
// row's binary64.
#include "outputs/degree_table_tsv.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "outputs/degree_figure_data.hpp"

namespace lumova {
namespace {

// Rows come from DegreeCounts, so each case checks the counting and the formatting together. The
// ccdf is the share of counted nodes whose degree is at least the row's: in {0, 4, 2, 1} two of
// three nodes reach degree 2, giving 0.6666666666666666.
TEST(DegreeTableTsv, Bytes) {
    struct Case {
        std::vector<std::int32_t> sorted;  // 1-based, non-increasing
        const char* tsv;
    };
    // Slot 0 of each list is a placeholder. In {0, 3, 0} the node of degree 0 gets no row and
    // stays out of the divisor, so degree 3 has ccdf 1 and not 0.5.
    const Case cases[] = {
        {{0, 2, 2, 1, 1}, "degree\tcount\tccdf\n1\t2\t1\n2\t2\t0.5\n"},
        {{0, 4, 2, 1},
         "degree\tcount\tccdf\n1\t1\t1\n2\t1\t0.6666666666666666\n"
         "4\t1\t0.3333333333333333\n"},
        {{0, 7}, "degree\tcount\tccdf\n7\t1\t1\n"},
        {{0, 3, 0}, "degree\tcount\tccdf\n3\t1\t1\n"},
        {{0}, "degree\tcount\tccdf\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(DegreeTableTsv(DegreeCounts(c.sorted)), c.tsv);
}

// Each line holds three fields; the ccdf reads back as the row's own binary64.
TEST(DegreeTableTsv, CcdfReadsBackExactly) {
    std::mt19937 rng(7);
    std::vector<std::int32_t> sorted = {0};
    for (int i = 0; i < 5000; ++i) {
        // The distribution can draw 0; adding 1 keeps each degree positive, so no node drops out
        // of the rows.
        sorted.push_back(1 + std::geometric_distribution<int>(0.02)(rng));
    }
    // The sort starts after the placeholder, which descending order would otherwise move to the
    // end.
    std::sort(sorted.begin() + 1, sorted.end(), std::greater<>());
    const std::vector<DegreeCount> rows = DegreeCounts(sorted);
    const std::string tsv = DegreeTableTsv(rows);
    std::size_t line_start = tsv.find('\n') + 1;
    for (const DegreeCount& row : rows) {
        const std::size_t line_end = tsv.find('\n', line_start);
        ASSERT_NE(line_end, std::string::npos);
        const std::string line = tsv.substr(line_start, line_end - line_start);
        const std::size_t first_tab = line.find('\t');
        const std::size_t second_tab = line.find('\t', first_tab + 1);
        ASSERT_NE(second_tab, std::string::npos) << line;
        EXPECT_EQ(line.find('\t', second_tab + 1), std::string::npos) << line;
        EXPECT_EQ(line.substr(0, first_tab), std::to_string(row.degree));
        EXPECT_EQ(line.substr(first_tab + 1, second_tab - first_tab - 1),
                  std::to_string(row.count));
        double ccdf = 0.0;
        const char* text = line.data() + second_tab + 1;
        const auto read = std::from_chars(text, line.data() + line.size(), ccdf);
        // Reading must stop exactly at the line's end, so stray characters after the number fail.
        // The comparison below has no tolerance: a ccdf written with too few digits fails too.
        EXPECT_EQ(read.ptr, line.data() + line.size()) << line;
        EXPECT_EQ(ccdf, row.ccdf) << line;
        line_start = line_end + 1;
    }
    // Ending at the text's size shows that nothing follows the last row's newline.
    EXPECT_EQ(line_start, tsv.size());
}

}  // namespace
}  // namespace lumova
