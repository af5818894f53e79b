#pragma once
// Where a legend's box goes in a panel of the degree figure: in the corner that hides the least
// of the data (then of the guide lines), and how much headroom the panel's axes get so that it
// hides none. The box's size comes from the laid-out text (outputs/figure_legend); the choice
// is plain arithmetic on rectangles, without cairo or pango. Cost: O(corners × obstacles) a
// placement, at most nine placements a panel.

#include <array>
#include <optional>
#include <utility>
#include <vector>

#include "outputs/figure_axes.hpp"

namespace lumova {

// What the legend should not hide: a point, a bar or a line of the data, or a guide line, which
// the legend hides rather than the data.
struct LegendObstacle {
    FigureRect area;
    bool guide = false;
};

// How much of the data and of the guides a legend's box hides, in square points.
struct HiddenArea {
    double data = 0.0;
    double guides = 0.0;

    // Less of the data, or as much of it (within 1e-9) and less of the guides.
    bool LessThan(const HiddenArea& other) const;
};

struct LegendSize {
    double width = 0.0;
    double height = 0.0;
};

// The box of `size`, 3 points in from the edges of `area`, in the corner that hides the least
// of `obstacles`, and how much it hides; ties go to the earlier corner of `corners` (0 top
// left, 1 top right, 2 bottom left, 3 bottom right).
std::pair<FigureRect, HiddenArea> PlaceLegendBox(const LegendSize& size, const FigureRect& area,
                                                 const std::vector<LegendObstacle>& obstacles,
                                                 const std::array<int, 4>& corners);

// A point of the data at (x, y) as a square obstacle of half-side r.
LegendObstacle ObstacleAround(double x, double y, double r, bool guide = false);

// The points every 3 points along the segment from (x0, y0) to (x1, y1), its ends included, as
// obstacles of half-side 1.5.
void AddSegmentObstacles(double x0, double y0, double x1, double y1,
                         std::vector<LegendObstacle>& obstacles, bool guide = false);

// Lays out a panel's axes with more and more headroom, `axes(headroom)` for headroom = 0, 1,
// ..., 8, until the legend's box hides none of `obstacles(panel)` (or, failing that, where it
// hides the least of the data: the first such headroom), and returns the panel and the box.
template <typename Axes, typename Obstacles>
std::pair<FigurePanel, FigureRect> ChooseHeadroom(const LegendSize& legend,
                                                  const std::array<int, 4>& corners, Axes axes,
                                                  Obstacles obstacles) {
    constexpr int kMostHeadroom = 8;
    std::optional<std::pair<FigurePanel, FigureRect>> best;
    HiddenArea least;
    for (int headroom = 0; headroom <= kMostHeadroom; ++headroom) {
        const FigurePanel panel = axes(headroom);
        const auto [box, hidden] = PlaceLegendBox(legend, panel.area, obstacles(panel), corners);
        if (!best || hidden.data < least.data - 1e-9) {
            least = hidden;
            best = {panel, box};
        }
        if (hidden.data <= 0.0) break;
    }
    return *best;
}

}  // namespace lumova
