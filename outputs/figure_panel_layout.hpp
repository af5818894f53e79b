#pragma once
// The layout of the degree figure's two panels, without drawing: the axes each panel gets for a
// given headroom, where its data lies on the page, and what its legend must not hide. The left
// panel is the ccdf on log-log axes with the power-law lines, the right one the ten degree
// classes as bars with the counts the chi-square models expect. Cost: O(u) for u distinct
// degrees, O(curve points) for the fitted lines.

#include <optional>
#include <vector>

#include "outputs/degree_figure_data.hpp"
#include "outputs/figure_axes.hpp"
#include "outputs/figure_legend_place.hpp"

namespace lumova {

// The left panel in `area`: log axes a little beyond the degrees and the ccdf, with room below
// that grows by a factor 1.8 for each step of `headroom` (the bottom left is the legend's
// first corner, as the ccdf falls from the top left). Without degrees the axes span 1 to 10 and
// 0.1 to 1.
FigurePanel CcdfPanel(const DegreeFigureData& data, const FigureRect& area, int headroom);

// A fitted line's points on the page, up to its first point that is not a positive finite
// ccdf. Far below the panel the log grows without bound: the points stop 10 points beyond its
// bottom edge, which the clip hides.
std::vector<FigurePoint> CurveOnPage(const FigurePanel& panel, const FigurePowerLaw& fit);

// The degrees' points, the fitted lines, the ring at each xmin and (as guides) the dotted line
// below it.
std::vector<LegendObstacle> CcdfObstacles(const FigurePanel& panel, const DegreeFigureData& data);

// Whether the ten classes have no width (every degree the same).
bool FlatClasses(const DegreeFigureData& data);

// The right panel in `area`: a linear degree axis 3% beyond the classes (one degree either side
// of a flat one), and a count axis up to 1.1 + 0.15 × `headroom` times the largest bar or
// expected count, each in steps of 1, 2 or 5 times a power of ten (the top right is the
// legend's first corner).
FigurePanel ClassPanel(const DegreeFigureData& data, const FigureRect& area, int headroom);

// The models whose fits the report holds, binomial, Poisson and exponential in that order.
std::vector<const FigureModel*> ShownModelFits(const DegreeFigureData& data);

// The model's expected counts on the page at the middles of the classes: none where it has no
// count.
std::vector<std::optional<FigurePoint>> ModelOnPage(const FigurePanel& panel,
                                                    const DegreeFigureData& data,
                                                    const FigureModel& model);

// A class's bar, from 0 up to its frequency.
FigureRect BarOnPage(const FigurePanel& panel, const FigureClass& c);

// The bars that hold nodes, and each model's counts and the lines between neighbouring ones.
std::vector<LegendObstacle> ClassObstacles(const FigurePanel& panel, const DegreeFigureData& data);

}  // namespace lumova
