// The degree figure's axes without cairo: which ticks a log or a linear axis gets and which of
// them are labelled (and how), on wide, narrow and one-value ranges; the steps of the linear
// axes; and the map from values to the page.
#include "outputs/figure_axes.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lumova {
namespace {

// Unlabelled ticks are kept too, in the axis's own order, so a size check against this list covers
// the minor ticks as well.
std::vector<double> TickValues(const FigureAxis& axis) {
    std::vector<double> values;
    for (const FigureTick& tick : axis.ticks) values.push_back(tick.value);
    return values;
}

// An empty label marks a tick that is drawn without text. Skipping it leaves the texts in axis
// order but drops which tick each belongs to.
std::vector<std::string> Labels(const FigureAxis& axis) {
    std::vector<std::string> labels;
    for (const FigureTick& tick : axis.ticks) {
        if (!tick.label.empty()) labels.push_back(tick.label);
    }
    return labels;
}

// Opening tag of a raised exponent in Pango markup; an expected label appends the exponent and the
// closing tag itself. As a std::string it also lets the literals around it be joined with +.
const std::string kUp = "<span size=\"smaller\" rise=\"2600\">";

TEST(LogAxis, TicksAndLabels) {
    struct Case {
        const char* name;
        double lo, hi;
        std::vector<double> ticks;
        std::vector<std::string> labels;
    };
    // The ends need not be ticks: 1 / 1.3 is about 0.77, so 0.7 falls outside and 0.8 comes first,
    // while 130 lies short of 200 and leaves 100 last. A range between two neighbouring multiples,
    // such as 6.1 to 6.9, gives an axis with no ticks at all.
    const Case cases[] = {
        {"three powers of ten inside: only they are labelled",
         1.0 / 1.3,
         100 * 1.3,
         {0.8, 0.9, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100},
         {"1", "10", "100"}},
        {"two powers inside: the multiples 2 and 5 as well",
         2.0,
         150.0,
         {2, 3, 4, 5, 6, 7, 8, 9, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100},
         {"2", "5", "10", "20", "50", "100"}},
        {"a single degree (4, with the figure's margins): every multiple inside",
         4.0 / 1.3,
         4.0 * 1.3,
         {4, 5},
         {"4", "5"}},
        {"a single degree of 1", 1.0 / 1.3, 1.3, {0.8, 0.9, 1}, {"0.8", "0.9", "1"}},
        {"a range with no tick but its multiples of 1..9 (6.1 to 6.9)", 6.1, 6.9, {}, {}},
        {"an end a hair past a tick keeps it",
         10.0 * (1 + 1e-13),
         30.0,
         {10, 20, 30},
         {"10", "20", "30"}},
        {"the ccdf's small values: plain down to 0.001",
         0.001,
         1.35,
         {0.001, 0.002, 0.003, 0.004, 0.005, 0.006, 0.007, 0.008, 0.009, 0.01,
          0.02,  0.03,  0.04,  0.05,  0.06,  0.07,  0.08,  0.09,  0.1,   0.2,
          0.3,   0.4,   0.5,   0.6,   0.7,   0.8,   0.9,   1},
         {"0.001", "0.01", "0.1", "1"}},
    };
    for (const Case& c : cases) {
        const FigureAxis axis = LogAxis(c.lo, c.hi);
        EXPECT_TRUE(axis.log) << c.name;
        const std::vector<double> ticks = TickValues(axis);
        // Must stop the test on a mismatch, because the loop below indexes the expected list by
        // the axis's own tick count.
        ASSERT_EQ(ticks.size(), c.ticks.size()) << c.name;
        for (std::size_t i = 0; i < ticks.size(); ++i) {
            // The tolerance scales with the tick, since one axis can run from 0.001 to 1; this
            // works because values on a log axis are above zero.
            EXPECT_NEAR(ticks[i], c.ticks[i], 1e-12 * c.ticks[i]) << c.name << " tick " << i;
        }
        EXPECT_EQ(Labels(axis), c.labels) << c.name;
    }
}

TEST(LogAxis, PowersBeyondTenThousandAreRaised) {
    // 10^-5 .. 10^-7 and 10^6 are written as powers, with a true minus sign.
    EXPECT_EQ(
        Labels(LogAxis(1e-7, 2e-5)),
        (std::vector<std::string>{"10" + kUp + "\u22127</span>", "10" + kUp + "\u22126</span>",
                                  "10" + kUp + "\u22125</span>"}));
    // One power inside: the multiples 2 and 5 are labelled as 2×10^k.
    EXPECT_EQ(
        Labels(LogAxis(1.5e5, 3e6)),
        (std::vector<std::string>{"2\u00d710" + kUp + "5</span>", "5\u00d710" + kUp + "5</span>",
                                  "10" + kUp + "6</span>", "2\u00d710" + kUp + "6</span>"}));
    // 10^4 is the last plain label.
    EXPECT_EQ(Labels(LogAxis(900.0, 1.1e5)),
              (std::vector<std::string>{"1000", "10000", "10" + kUp + "5</span>"}));
}

TEST(NiceStep, OneTwoOrFiveTimesAPowerOfTen) {
    struct Case {
        double span, target, floor_step, step;
    };
    // The step is span / target rounded up to 1, 2 or 5 times a power of ten, then raised to
    // floor_step if smaller. So 26 / 5 = 5.2 gives 10, while a quotient already on a step, such as
    // 0.3 / 6 = 0.05, must stay there.
    const Case cases[] = {
        {10.0, 5.0, 1.0, 2.0},       // exactly 2
        {7.0, 6.0, 1.0, 2.0},        // 1.17 rounds up to 2
        {45.0, 5.0, 1.0, 10.0},      // 9 rounds up to the next power
        {100.0, 6.0, 1.0, 20.0},     // 16.7
        {26.0, 5.0, 1.0, 10.0},      // 5.2 passes 5
        {5000.0, 5.0, 1.0, 1000.0},  // 1000 exactly
        {2.0, 6.0, 1.0, 1.0},        // 0.33 is below the floor: a flat class panel's ±1
        {0.3, 6.0, 0.01, 0.05},      // a floor below the step leaves it
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(NiceStep(c.span, c.target, c.floor_step), c.step)
            << c.span << " / " << c.target;
    }
}

TEST(LinearAxis, TicksAtTheMultiplesOfTheStep) {
    struct Case {
        const char* name;
        double lo, hi, step;
        std::vector<double> ticks;
        std::vector<std::string> labels;
    };
    // Ticks are multiples of the step, not offsets from lo: from -0.06 with step 1 the first is 0.
    // In floating point 3 × 0.1 comes out slightly above 0.3, so a strict comparison with hi would
    // lose the last tick.
    const Case cases[] = {
        {"from 0", 0.0, 10.0, 2.0, {0, 2, 4, 6, 8, 10}, {"0", "2", "4", "6", "8", "10"}},
        {"ends between multiples", -0.06, 2.06, 1.0, {0, 1, 2}, {"0", "1", "2"}},
        {"a single degree, one either side", 3.0, 5.0, 1.0, {3, 4, 5}, {"3", "4", "5"}},
        {"a last multiple just above hi by rounding (3 × 0.1)",
         0.0,
         0.3,
         0.1,
         {0, 0.1, 0.2, 0.3},
         {"0", "0.1", "0.2", "0.3"}},
        {"negative values get a true minus; zero reads 0",
         -0.2,
         0.1,
         0.1,
         {-0.2, -0.1, 0, 0.1},
         {"\u22120.2", "\u22120.1", "0", "0.1"}},
        {"a large count axis",
         0.0,
         3000.0,
         1000.0,
         {0, 1000, 2000, 3000},
         {"0", "1000", "2000", "3000"}},
    };
    for (const Case& c : cases) {
        const FigureAxis axis = LinearAxis(c.lo, c.hi, c.step);
        EXPECT_FALSE(axis.log) << c.name;
        const std::vector<double> ticks = TickValues(axis);
        ASSERT_EQ(ticks.size(), c.ticks.size()) << c.name;
        for (std::size_t i = 0; i < ticks.size(); ++i) {
            // An absolute tolerance here, because a tick can be 0 and a relative one would then
            // shrink to nothing.
            EXPECT_NEAR(ticks[i], c.ticks[i], 1e-12) << c.name << " tick " << i;
        }
        EXPECT_EQ(Labels(axis), c.labels) << c.name;
    }
}

TEST(FigurePanel, MapsTheAxesOntoItsArea) {
    FigurePanel panel;
    // Left, top, width and height: the area runs from 40 to 140 across and from 19 to 69 down the
    // page.
    panel.area = {40.0, 19.0, 100.0, 50.0};
    panel.x = LogAxis(1.0, 100.0);
    panel.y = LinearAxis(0.0, 10.0, 2.0);
    EXPECT_DOUBLE_EQ(panel.X(1.0), 40.0);
    EXPECT_DOUBLE_EQ(panel.X(10.0), 90.0);  // the middle decade of a log axis
    EXPECT_DOUBLE_EQ(panel.X(100.0), 140.0);
    EXPECT_DOUBLE_EQ(panel.Y(0.0), 69.0);  // the bottom edge: y grows upwards
    EXPECT_DOUBLE_EQ(panel.Y(10.0), 19.0);
    // A value between ticks is interpolated: a quarter of the axis is 12.5 of the 50 in height,
    // and 69 - 12.5 = 56.5.
    EXPECT_DOUBLE_EQ(panel.Y(2.5), 56.5);
}

TEST(FigureRect, OverlapIsTheSharedArea) {
    const FigureRect a{0.0, 0.0, 4.0, 2.0};
    // Shared from 3 to 4 across and from 1 to 2 down, so 1 × 1.
    EXPECT_DOUBLE_EQ(a.Overlap({3.0, 1.0, 4.0, 4.0}), 1.0);
    EXPECT_DOUBLE_EQ(a.Overlap({1.0, 0.5, 1.0, 1.0}), 1.0);  // inside
    EXPECT_DOUBLE_EQ(a.Overlap({4.0, 0.0, 1.0, 1.0}), 0.0);  // touching edges share nothing
    // The two share a width of 1 but lie 3 apart vertically; the negative height must count as 0,
    // not give an area of -3.
    EXPECT_DOUBLE_EQ(a.Overlap({0.0, 5.0, 1.0, 1.0}), 0.0);
}

}  // namespace
}  // namespace lumova
