// The degree figure's panels laid out without cairo: their axes on ordinary, one-degree and
// empty data, the headroom's effect, the fitted line's points cut where the ccdf leaves the
// log scale, and the models shown in their order.
#include "outputs/figure_panel_layout.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

namespace lumova {
namespace {

const FigureRect kArea{40.0, 19.0, 178.8, 152.4};

std::vector<double> TickValues(const FigureAxis& axis) {
    std::vector<double> values;
    for (const FigureTick& tick : axis.ticks) values.push_back(tick.value);
    return values;
}

TEST(CcdfPanel, AxesAroundTheDegreesWithHeadroomBelow) {
    DegreeFigureData data;
    data.degrees = {{1, 6, 1.0}, {2, 3, 0.4}, {40, 1, 0.1}};
    const FigurePanel panel = CcdfPanel(data, kArea, 0);
    EXPECT_TRUE(panel.x.log);
    EXPECT_DOUBLE_EQ(panel.x.lo, 1.0 / 1.3);
    EXPECT_DOUBLE_EQ(panel.x.hi, 40.0 * 1.3);
    EXPECT_DOUBLE_EQ(panel.y.lo, 0.1 / 1.5);
    EXPECT_DOUBLE_EQ(panel.y.hi, 1.35);
    // Each step of headroom lowers the bottom by a factor 1.8.
    EXPECT_DOUBLE_EQ(CcdfPanel(data, kArea, 2).y.lo, 0.1 / (1.5 * 1.8 * 1.8));
    EXPECT_DOUBLE_EQ(CcdfPanel(data, kArea, 2).x.hi, panel.x.hi);
}

TEST(CcdfPanel, OneDegreeAndNoDegree) {
    DegreeFigureData one;
    one.degrees = {{4, 12, 1.0}};
    const FigurePanel panel = CcdfPanel(one, kArea, 0);
    EXPECT_EQ(TickValues(panel.x), (std::vector<double>{4, 5}));
    EXPECT_FALSE(panel.x.ticks.front().label.empty());
    // The point sits in the middle of the x axis, inside the area.
    EXPECT_NEAR(panel.X(4.0), kArea.x + kArea.w / 2.0, 1e-9);

    const FigurePanel empty = CcdfPanel(DegreeFigureData{}, kArea, 0);
    EXPECT_DOUBLE_EQ(empty.x.lo, 1.0 / 1.3);
    EXPECT_DOUBLE_EQ(empty.x.hi, 13.0);
    EXPECT_DOUBLE_EQ(empty.y.lo, 0.1 / 1.5);
}

TEST(CurveOnPage, StopsAtTheFirstPointOffTheLogScale) {
    DegreeFigureData data;
    data.degrees = {{1, 6, 1.0}, {100, 1, 0.01}};
    const FigurePanel panel = CcdfPanel(data, kArea, 0);
    FigurePowerLaw fit;
    fit.curve = {{1.0, 1.0}, {10.0, 1e-300}, {20.0, 0.0}, {30.0, 0.5}};
    const std::vector<FigurePoint> points = CurveOnPage(panel, fit);
    ASSERT_EQ(points.size(), 2u);
    EXPECT_DOUBLE_EQ(points[0].x, panel.X(1.0));
    EXPECT_DOUBLE_EQ(points[0].y, panel.Y(1.0));
    // Far below the panel: held 10 points under its bottom edge.
    EXPECT_DOUBLE_EQ(points[1].y, kArea.y + kArea.h + 10.0);
}

TEST(ClassPanel, AxesOverTheClassesAndTheModels) {
    DegreeFigureData data;
    data.smallest_degree = 1;
    data.largest_degree = 101;
    data.class_width = 10.0;
    for (int i = 0; i < 10; ++i) data.classes.push_back({1.0 + 10 * i, 11.0 + 10 * i, 40 - 4 * i});
    FigureModel poisson;
    poisson.expected = {std::nullopt, 95.0};  // above every bar: it sets the count axis
    data.poisson = poisson;
    const FigurePanel panel = ClassPanel(data, kArea, 0);
    EXPECT_DOUBLE_EQ(panel.x.lo, 1.0 - 3.0);
    EXPECT_DOUBLE_EQ(panel.x.hi, 101.0 + 3.0);
    EXPECT_EQ(TickValues(panel.x), (std::vector<double>{0, 20, 40, 60, 80, 100}));
    // 95 × 1.1 = 104.5 in steps of 50: up to 150.
    EXPECT_DOUBLE_EQ(panel.y.hi, 150.0);
    // Headroom 8: 95 × 2.3 = 218.5, steps of 50 up to 250.
    EXPECT_DOUBLE_EQ(ClassPanel(data, kArea, 8).y.hi, 250.0);

    const std::vector<const FigureModel*> shown = ShownModelFits(data);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], &*data.poisson);
    const std::vector<std::optional<FigurePoint>> points = ModelOnPage(panel, data, *shown[0]);
    ASSERT_EQ(points.size(), 2u);
    EXPECT_FALSE(points[0]);
    EXPECT_DOUBLE_EQ(points[1]->x, panel.X(16.0));
    EXPECT_DOUBLE_EQ(points[1]->y, panel.Y(95.0));
    const FigureRect bar = BarOnPage(panel, data.classes[0]);
    EXPECT_DOUBLE_EQ(bar.y + bar.h, panel.Y(0.0));
    EXPECT_DOUBLE_EQ(bar.w, panel.X(11.0) - panel.X(1.0));
}

TEST(ClassPanel, AFlatDistributionSpansOneDegreeEitherSide) {
    DegreeFigureData data;
    data.smallest_degree = data.largest_degree = 3;
    data.class_width = 0.0;
    data.classes.assign(10, FigureClass{3.0, 3.0, 0});
    EXPECT_TRUE(FlatClasses(data));
    const FigurePanel panel = ClassPanel(data, kArea, 0);
    EXPECT_EQ(TickValues(panel.x), (std::vector<double>{2, 3, 4}));
    EXPECT_EQ(TickValues(panel.y), (std::vector<double>{0, 1, 2}));  // a count of 1 at least
    EXPECT_TRUE(ClassObstacles(panel, data).empty());                // no bar holds a node
}

}  // namespace
}  // namespace lumova
