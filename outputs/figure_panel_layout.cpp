/*
 * Turns the figure's data into page coordinates, with one group of functions for the ccdf panel
 * and one for the class panel. A panel's axes come first, from the data and a headroom; curves,
 * model counts and bars are then placed through that panel's X and Y. The obstacle lists are built
 * from the same placements, so they hold just for the panel they were computed with and must be
 * rebuilt when the headroom changes.
 */
#include "outputs/figure_panel_layout.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace lumova {

FigurePanel CcdfPanel(const DegreeFigureData& data, const FigureRect& area, int headroom) {
    const std::vector<DegreeCount>& rows = data.degrees;
    // The first row is taken as the smallest degree, the last as the largest degree with the
    // lowest ccdf, so the rows must be in ascending order of degree.
    const double x_lo = rows.empty() ? 1.0 : rows.front().degree;
    const double x_hi = rows.empty() ? 10.0 : rows.back().degree;
    const double y_lo = rows.empty() ? 0.1 : rows.back().ccdf;
    FigurePanel panel;
    panel.area = area;
    // On a log axis a margin is a factor: degrees 1 to 100 give an axis from about 0.77 to 130.
    panel.x = LogAxis(x_lo / 1.3, x_hi * 1.3);
    // Headroom 0 divides the lowest ccdf by 1.5, headroom 2 by 1.5 × 3.24 = 4.86. The top stays
    // fixed, so the added room is all at the bottom.
    panel.y = LogAxis(y_lo / (1.5 * std::pow(1.8, headroom)), 1.35);
    return panel;
}

std::vector<FigurePoint> CurveOnPage(const FigurePanel& panel, const FigurePowerLaw& fit) {
    std::vector<FigurePoint> points;
    for (const FigurePoint& point : fit.curve) {
        // The negated comparison stops the curve at a NaN as well, which a plain `point.y <= 0.0`
        // would let through to the second test alone.
        if (!(point.y > 0.0) || !std::isfinite(point.y)) break;
        points.push_back(
            {panel.X(point.x), std::min(panel.Y(point.y), panel.area.y + panel.area.h + 10.0)});
    }
    return points;
}

std::vector<LegendObstacle> CcdfObstacles(const FigurePanel& panel, const DegreeFigureData& data) {
    std::vector<LegendObstacle> obstacles;
    for (const DegreeCount& row : data.degrees) {
        obstacles.push_back(ObstacleAround(panel.X(row.degree), panel.Y(row.ccdf), 1.8));
    }
    const auto add_curve = [&](const FigurePowerLaw& fit) {
        const std::vector<FigurePoint> points = CurveOnPage(panel, fit);
        // Starting at 1 means that a curve of one point or none adds no segment.
        for (std::size_t i = 1; i < points.size(); ++i) {
            AddSegmentObstacles(points[i - 1].x, points[i - 1].y, points[i].x, points[i].y,
                                obstacles);
        }
        // The ring at xmin, and the dotted line below it, which only guides the eye.
        const double px = panel.X(fit.xmin);
        const double py = panel.Y(fit.ccdf_at_xmin);
        obstacles.push_back(ObstacleAround(px, py, 3.5));
        // Marked as a guide, so it weighs in just when two corners hide equally much of the data.
        AddSegmentObstacles(px, py, px, panel.area.y + panel.area.h, obstacles, true);
    };
    if (data.power_law) add_curve(data.power_law->line);
    if (data.tail) add_curve(*data.tail);
    return obstacles;
}

// Negated so that a NaN width counts as flat too.
bool FlatClasses(const DegreeFigureData& data) { return !(data.class_width > 0.0); }

std::vector<const FigureModel*> ShownModelFits(const DegreeFigureData& data) {
    std::vector<const FigureModel*> models;
    for (const std::optional<FigureModel>* model :
         {&data.binomial, &data.poisson, &data.exponential}) {
        // These point into `data`, which must outlive the returned vector.
        if (*model) models.push_back(&**model);
    }
    return models;
}

FigurePanel ClassPanel(const DegreeFigureData& data, const FigureRect& area, int headroom) {
    const double s = data.smallest_degree;
    const double top = data.largest_degree;
    const bool flat = FlatClasses(data);
    const double span = top - s;
    // Degrees 1 to 101 span 100 and give an axis from -2 to 104; a flat set at 4 has no span, so
    // it gets 3 to 5 rather than an axis of no width.
    const double x_lo = flat ? s - 1.0 : s - span * 0.03;
    const double x_hi = flat ? s + 1.0 : top + span * 0.03;
    // Starting at 1 keeps the count axis from collapsing when there are no classes or all are
    // empty.
    double most = 1.0;
    for (const FigureClass& c : data.classes) most = std::max<double>(most, c.frequency);
    for (const FigureModel* model : ShownModelFits(data)) {
        for (const std::optional<double>& e : model->expected) {
            // An infinite expected count would leave the axis without an end, so it is passed
            // over.
            if (e && std::isfinite(*e)) most = std::max(most, *e);
        }
    }
    FigurePanel panel;
    panel.area = area;
    const double wanted = most * (1.1 + 0.15 * headroom);
    const double y_step = NiceStep(wanted, 5.0, 1.0);
    panel.x = LinearAxis(x_lo, x_hi, NiceStep(x_hi - x_lo, 6.0, 1.0));
    // The end is rounded up to a whole step: with `wanted` 44 and a step of 10 the axis ends at
    // 50, on a tick.
    panel.y = LinearAxis(0.0, std::ceil(wanted / y_step) * y_step, y_step);
    return panel;
}

std::vector<std::optional<FigurePoint>> ModelOnPage(const FigurePanel& panel,
                                                    const DegreeFigureData& data,
                                                    const FigureModel& model) {
    std::vector<std::optional<FigurePoint>> points;
    for (std::size_t i = 0; i < data.classes.size() && i < model.expected.size(); ++i) {
        const std::optional<double>& e = model.expected[i];
        if (!e) {
            // The empty place keeps index i of the points in step with class i, and marks a gap in
            // the model's line.
            points.emplace_back();
            continue;
        }
        const FigureClass& c = data.classes[i];
        points.push_back(FigurePoint{panel.X((c.lower + c.upper) / 2.0), panel.Y(*e)});
    }
    return points;
}

FigureRect BarOnPage(const FigurePanel& panel, const FigureClass& c) {
    const double left = panel.X(c.lower);
    const double y = panel.Y(c.frequency);
    // Page y grows downwards, so the height is the y of count 0 less the y of the bar's top.
    return {left, y, panel.X(c.upper) - left, panel.Y(0.0) - y};
}

std::vector<LegendObstacle> ClassObstacles(const FigurePanel& panel, const DegreeFigureData& data) {
    std::vector<LegendObstacle> obstacles;
    for (const FigureClass& c : data.classes) {
        if (c.frequency > 0) obstacles.push_back({BarOnPage(panel, c), false});
    }
    for (const FigureModel* model : ShownModelFits(data)) {
        const std::vector<std::optional<FigurePoint>> points = ModelOnPage(panel, data, *model);
        for (std::size_t i = 0; i < points.size(); ++i) {
            if (!points[i]) continue;
            obstacles.push_back(ObstacleAround(points[i]->x, points[i]->y, 2.0));
            // Two neighbours with points are joined; a gap on either side is not bridged.
            if (i > 0 && points[i - 1]) {
                AddSegmentObstacles(points[i - 1]->x, points[i - 1]->y, points[i]->x, points[i]->y,
                                    obstacles);
            }
        }
    }
    return obstacles;
}

}  // namespace lumova
