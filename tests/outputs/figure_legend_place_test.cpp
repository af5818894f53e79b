// Where the degree figure's legends go, without cairo: the corner that hides the least of the
// data, then of the guides, ties to the corners' order; the obstacles a segment leaves; and the
// headroom the axes get until the legend hides nothing.
#include "outputs/figure_legend_place.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace lumova {
namespace {

const FigureRect kArea{10.0, 20.0, 100.0, 60.0};
const LegendSize kSize{30.0, 10.0};
constexpr std::array<int, 4> kBottomLeftFirst = {2, 3, 1, 0};

TEST(PlaceLegendBox, TheCornersAreInsetByThreePoints) {
    struct Case {
        int corner;
        FigureRect box;
    };
    const Case cases[] = {
        {0, {13.0, 23.0, 30.0, 10.0}},
        {1, {77.0, 23.0, 30.0, 10.0}},
        {2, {13.0, 67.0, 30.0, 10.0}},
        {3, {77.0, 67.0, 30.0, 10.0}},
    };
    for (const Case& c : cases) {
        // Nothing to hide: the first corner listed wins.
        const auto [box, hidden] = PlaceLegendBox(kSize, kArea, {}, {c.corner, 0, 1, 2});
        EXPECT_DOUBLE_EQ(box.x, c.box.x) << c.corner;
        EXPECT_DOUBLE_EQ(box.y, c.box.y) << c.corner;
        EXPECT_DOUBLE_EQ(box.w, c.box.w) << c.corner;
        EXPECT_DOUBLE_EQ(box.h, c.box.h) << c.corner;
        EXPECT_EQ(hidden.data, 0.0);
        EXPECT_EQ(hidden.guides, 0.0);
    }
}

TEST(PlaceLegendBox, HidesTheLeastOfTheDataThenOfTheGuides) {
    const LegendObstacle in_bottom_left = ObstacleAround(20.0, 70.0, 2.0);
    const LegendObstacle in_bottom_right = ObstacleAround(90.0, 70.0, 1.0);
    const LegendObstacle guide_in_top_right{{80.0, 25.0, 5.0, 5.0}, true};
    struct Case {
        const char* name;
        std::vector<LegendObstacle> obstacles;
        double x, y;  // the chosen box's corner
        double data, guides;
    };
    const Case cases[] = {
        {"the first corner hides data: the next one", {in_bottom_left}, 77.0, 67.0, 0.0, 0.0},
        {"every bottom corner hides data: the top right",
         {in_bottom_left, in_bottom_right},
         77.0,
         23.0,
         0.0,
         0.0},
        {"a guide is hidden rather than data",
         {in_bottom_left, in_bottom_right, guide_in_top_right, ObstacleAround(30.0, 25.0, 1.0)},
         77.0,
         23.0,
         0.0,
         25.0},
        {"a corner that hides neither beats one that hides a guide",
         {in_bottom_left, in_bottom_right, guide_in_top_right},
         13.0,
         23.0,
         0.0,
         0.0},
        {"all hide data: the least, its guides not counted against data",
         {ObstacleAround(20.0, 70.0, 3.0), ObstacleAround(90.0, 70.0, 2.0),
          ObstacleAround(90.0, 25.0, 1.5), ObstacleAround(20.0, 25.0, 2.5)},
         77.0,
         23.0,
         9.0,
         0.0},
    };
    for (const Case& c : cases) {
        const auto [box, hidden] = PlaceLegendBox(kSize, kArea, c.obstacles, kBottomLeftFirst);
        EXPECT_DOUBLE_EQ(box.x, c.x) << c.name;
        EXPECT_DOUBLE_EQ(box.y, c.y) << c.name;
        EXPECT_DOUBLE_EQ(hidden.data, c.data) << c.name;
        EXPECT_DOUBLE_EQ(hidden.guides, c.guides) << c.name;
    }
}

TEST(HiddenArea, DataFirstWithinATolerance) {
    EXPECT_TRUE((HiddenArea{1.0, 50.0}).LessThan({2.0, 0.0}));
    EXPECT_FALSE((HiddenArea{2.0, 0.0}).LessThan({1.0, 50.0}));
    // Data within 1e-9 counts as equal: the guides decide.
    EXPECT_TRUE((HiddenArea{1.0 + 1e-12, 1.0}).LessThan({1.0, 2.0}));
    EXPECT_FALSE((HiddenArea{1.0, 2.0}).LessThan({1.0, 2.0 + 1e-12}));
}

TEST(AddSegmentObstacles, PointsEveryThreePointsWithBothEnds) {
    struct Case {
        double x1, y1;
        std::size_t points;
    };
    const Case cases[] = {
        {30.0, 40.0, 17},  // length 50: 16 steps
        {9.0, 0.0, 4},     // 3 steps
        {2.0, 0.0, 2},     // shorter than a step: one step
        {0.0, 0.0, 2},     // a point: still both ends
    };
    for (const Case& c : cases) {
        std::vector<LegendObstacle> obstacles;
        AddSegmentObstacles(0.0, 0.0, c.x1, c.y1, obstacles, true);
        ASSERT_EQ(obstacles.size(), c.points) << c.x1;
        EXPECT_DOUBLE_EQ(obstacles.front().area.x, -1.5);
        EXPECT_DOUBLE_EQ(obstacles.back().area.x, c.x1 - 1.5);
        EXPECT_DOUBLE_EQ(obstacles.back().area.y, c.y1 - 1.5);
        for (const LegendObstacle& o : obstacles) {
            EXPECT_TRUE(o.guide);
            EXPECT_DOUBLE_EQ(o.area.w, 3.0);
        }
    }
}

TEST(ChooseHeadroom, GrowsUntilTheLegendHidesNothing) {
    // The panel carries its headroom in its y axis's lower end, for the obstacles to read.
    int layouts = 0;
    const auto axes = [&layouts](int headroom) {
        ++layouts;
        FigurePanel panel;
        panel.area = kArea;
        panel.y.lo = headroom;
        return panel;
    };
    // A point of data in the bottom-left box (y 67 to 77) that moves up 2 points with each step
    // of headroom, as the ccdf's lowest point does: its square (y 73 - 2h to 75 - 2h) is clear
    // of the box from h = 4.
    const auto rising = [](const FigurePanel& panel) {
        return std::vector<LegendObstacle>{ObstacleAround(20.0, 74.0 - 2.0 * panel.y.lo, 1.0)};
    };
    const auto [panel, box] = ChooseHeadroom(kSize, {2, 2, 2, 2}, axes, rising);
    EXPECT_EQ(panel.y.lo, 4.0);
    EXPECT_EQ(layouts, 5);  // none after the first clear one
    EXPECT_DOUBLE_EQ(box.y, 67.0);

    // Never clear: the least hidden, the first of equals.
    const auto stuck = [](const FigurePanel& panel) {
        return std::vector<LegendObstacle>{
            ObstacleAround(20.0, panel.y.lo == 3.0 ? 67.5 : 70.0, 1.0)};
    };
    layouts = 0;
    EXPECT_EQ(ChooseHeadroom(kSize, {2, 2, 2, 2}, axes, stuck).first.y.lo, 3.0);
    EXPECT_EQ(layouts, 9);  // headroom 0 to 8
}

}  // namespace
}  // namespace lumova
