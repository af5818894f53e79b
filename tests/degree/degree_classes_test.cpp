/*
 * Checks BuildDegreeClasses in two ways: against worked examples that fix each field of its
 * result, and against an integer-only classification of pseudo-random degrees. Both pass node
 * degrees through OneBased, because the lists going in and coming out carry an unused 0 at index
 * 0. The classes divide the range from the smallest to the largest degree into ten equal widths.
 */
#include "degree/degree_classes.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "ground/real80.hpp"

namespace lumova {
namespace {

using Degrees = std::vector<std::int32_t>;

// The degrees in node order, with the unused entry 0 in front.
Degrees OneBased(const Degrees& degrees) {
    Degrees list = {0};
    list.insert(list.end(), degrees.begin(), degrees.end());
    return list;
}

// One worked example. The lists here leave out the front 0, which the test adds before comparing.
struct ClassCase {
    std::string name;
    Degrees degrees;  // node order
    Degrees sorted;
    // The sum of d(d - 1) over the nodes: degrees 1, 2, 1 give 0 + 2 + 0 = 2.
    Real80 degree_pair_sum;
    // A tenth of the largest minus the smallest degree, so 0 when all degrees are equal.
    Real80 class_width;
    Degrees frequencies;  // classes 1..10
    // The non-zero entries of frequencies in class order; empty when no class holds a degree.
    std::vector<float> occupied;
};

class DegreeClassesTest : public ::testing::TestWithParam<ClassCase> {};

TEST_P(DegreeClassesTest, SortsSumsAndCounts) {
    const ClassCase& c = GetParam();
    const DegreeData data = BuildDegreeClasses(OneBased(c.degrees));
    EXPECT_EQ(data.SortedDegrees, OneBased(c.sorted));
    // Whole-number degrees add up exactly in Real80, so comparing for equality is sound.
    Real80 sum = 0.0L;
    for (const std::int32_t d : c.degrees) sum += d;
    EXPECT_EQ(data.DegreeSum, sum);
    EXPECT_EQ(data.DegreePairSum, c.degree_pair_sum);
    EXPECT_EQ(data.ClassCount, 10);
    EXPECT_EQ(data.ClassWidth, c.class_width);
    EXPECT_EQ(data.ClassFrequencies, OneBased(c.frequencies));
    EXPECT_EQ(data.OccupiedClassCount, static_cast<std::int32_t>(c.occupied.size()));
    // The front 0 stays even when no class is occupied: Triangle expects a count of 0 and a list
    // holding just that entry.
    std::vector<float> occupied = {0.0F};
    occupied.insert(occupied.end(), c.occupied.begin(), c.occupied.end());
    EXPECT_EQ(data.OccupiedFrequencies, occupied);
}

// The largest degree lies in no class: its count is missing from the ten.
INSTANTIATE_TEST_SUITE_P(
    Examples, DegreeClassesTest,
    ::testing::Values(
        ClassCase{"Path", {1, 2, 1}, {2, 1, 1}, 2, 1.0L / 10, {2, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {2}},
        ClassCase{"Triangle", {2, 2, 2}, {2, 2, 2}, 6, 0, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {}},
        ClassCase{"OneLink", {1, 1}, {1, 1}, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {}},
        ClassCase{
            "SelfLinkAndLink", {2, 1}, {2, 1}, 2, 1.0L / 10, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {1}},
        ClassCase{"EightDegrees",
                  {1, 7, 2, 3, 1, 5, 2, 1},
                  {7, 5, 3, 2, 2, 1, 1, 1},
                  42 + 20 + 6 + 2 + 2,
                  6.0L / 10,
                  {3, 2, 0, 1, 0, 0, 1, 0, 0, 0},
                  {3, 2, 1, 1}},
        // An empty class between occupied ones leaves no gap in the occupied counts.
        ClassCase{"FifteenDegrees",
                  {1, 3, 2, 5, 1, 4, 2, 3, 1, 2, 4, 1, 3, 2, 1},
                  {5, 4, 4, 3, 3, 3, 2, 2, 2, 2, 1, 1, 1, 1, 1},
                  20 + 24 + 18 + 8,
                  4.0L / 10,
                  {5, 0, 4, 0, 0, 3, 0, 2, 0, 0},
                  {5, 4, 3, 2}},
        ClassCase{"StarOfFive",
                  {5, 1, 1, 1, 1, 1},
                  {5, 1, 1, 1, 1, 1},
                  20,
                  4.0L / 10,
                  {5, 0, 0, 0, 0, 0, 0, 0, 0, 0},
                  {5}},
        // d(d - 1) = 2,499,950,000 would wrap as a 32-bit product.
        ClassCase{"DegreeBeyond46341",
                  {1, 50000},
                  {50000, 1},
                  2'499'950'000.0L,
                  49999.0L / 10,
                  {1, 0, 0, 0, 0, 0, 0, 0, 0, 0},
                  {1}}),
    [](const ::testing::TestParamInfo<ClassCase>& info) { return info.param.name; });

// For whole-number degrees the rounded bounds classify exactly as the integer rule
// (i - 1) R <= 10 (d - s) < i R does, the largest degree in no class.
TEST(DegreeClasses, MatchTheIntegerRuleOnSeededDegrees) {
    // The fixed seed makes a failing trial number reproducible with the same standard library.
    std::mt19937_64 random(20240611);
    for (int trial = 0; trial < 300; ++trial) {
        const int node_count = std::uniform_int_distribution<int>(2, 200)(random);
        const int smallest = std::uniform_int_distribution<int>(1, 50)(random);
        // Every third trial may spread over up to 10000 degrees; the others stay within 40, where
        // degrees fall on a class bound more often.
        const int spread =
            std::uniform_int_distribution<int>(1, trial % 3 == 0 ? 10000 : 40)(random);
        std::uniform_int_distribution<int> degree(smallest, smallest + spread);
        Degrees degrees(static_cast<std::size_t>(node_count));
        for (std::int32_t& d : degrees) d = degree(random);

        const DegreeData data = BuildDegreeClasses(OneBased(degrees));
        const std::int64_t s = *std::min_element(degrees.begin(), degrees.end());
        const std::int64_t r = *std::max_element(degrees.begin(), degrees.end()) - s;
        Degrees expected(10, 0);
        for (const std::int32_t d : degrees) {
            for (std::int64_t i = 1; i <= 10; ++i) {
                // A degree on a bound goes to the upper class: with r = 20 and d - s = 2, 20 <= 20
                // < 40 holds for i = 2 only. The largest degree gives 10 r < i r, which fails up
                // to i = 10. With r = 0 no class takes anything, so the check on class 1 below
                // needs at least two different degrees.
                if ((i - 1) * r <= 10 * (d - s) && 10 * (d - s) < i * r) ++expected[i - 1];
            }
        }
        ASSERT_EQ(data.ClassFrequencies, OneBased(expected)) << "trial " << trial;
        ASSERT_GE(data.ClassFrequencies[1], 1) << "the smallest degree is in class 1";
    }
}

}  // namespace
}  // namespace lumova
