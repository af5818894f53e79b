/*
 * Scores a legend box in each candidate corner by the area it covers, and turns points and
 * segments into the small squares to be scored. Callers build one obstacle list in page
 * coordinates; PlaceLegendBox sums the overlaps with it, data apart from guides, and
 * HiddenArea::LessThan picks between corners.
 */
#include "outputs/figure_legend_place.hpp"

#include <algorithm>
#include <cmath>

namespace lumova {
namespace {

constexpr double kInset = 3.0;  // from the panel's edges to the box

}  // namespace

bool HiddenArea::LessThan(const HiddenArea& other) const {
    // Sums of overlaps carry rounding errors, so data areas this close count as equal and the
    // guides decide.
    constexpr double kTolerance = 1e-9;
    if (data < other.data - kTolerance) return true;
    if (data > other.data + kTolerance) return false;
    return guides < other.guides - kTolerance;
}

std::pair<FigureRect, HiddenArea> PlaceLegendBox(const LegendSize& size, const FigureRect& area,
                                                 const std::vector<LegendObstacle>& obstacles,
                                                 const std::array<int, 4>& corners) {
    std::optional<std::pair<FigureRect, HiddenArea>> best;
    for (const int corner : corners) {
        // Even corners are on the left and corners below 2 at the top, so corner 3 is bottom
        // right.
        const double x = corner % 2 == 0 ? area.x + kInset : area.x + area.w - kInset - size.width;
        const double y = corner < 2 ? area.y + kInset : area.y + area.h - kInset - size.height;
        const FigureRect box{x, y, size.width, size.height};
        HiddenArea hidden;
        for (const LegendObstacle& o : obstacles) {
            (o.guide ? hidden.guides : hidden.data) += box.Overlap(o.area);
        }
        if (!best || hidden.LessThan(best->second)) best = {box, hidden};
    }
    // Four corners are tried, so `best` holds a value here.
    return *best;
}

LegendObstacle ObstacleAround(double x, double y, double r, bool guide) {
    return {{x - r, y - r, 2 * r, 2 * r}, guide};
}

void AddSegmentObstacles(double x0, double y0, double x1, double y1,
                         std::vector<LegendObstacle>& obstacles, bool guide) {
    // A segment 10 points long gives 3 steps and four squares; the floor of 1 keeps a segment of
    // no length from dividing by zero.
    const int steps = std::max(1, static_cast<int>(std::hypot(x1 - x0, y1 - y0) / 3.0));
    for (int i = 0; i <= steps; ++i) {
        const double t = static_cast<double>(i) / steps;
        obstacles.push_back(ObstacleAround(x0 + t * (x1 - x0), y0 + t * (y1 - y0), 1.5, guide));
    }
}

}  // namespace lumova
