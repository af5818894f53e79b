#pragma once
// The degree figure's axes: where the ticks of a log or a linear axis stand and which of them
// carry a label (as pango markup), and the map from a panel's values to the page's points.
// Plain arithmetic, no cairo: the drawing (outputs/degree_figure) only strokes what this gives.
// Cost: O(decades) ticks for a log axis, O(span / step) for a linear one.

#include <string>
#include <vector>

namespace lumova {

// A rectangle on the page, in points from the top left corner, y growing downwards.
struct FigureRect {
    double x = 0, y = 0, w = 0, h = 0;

    // The area the two rectangles share, 0 when they only touch or are apart.
    double Overlap(const FigureRect& o) const;
};

struct FigureTick {
    double value;
    std::string label;  // empty for a minor tick
};

struct FigureAxis {
    double lo = 0, hi = 1;
    bool log = false;
    std::vector<FigureTick> ticks;

    // Where `v` lies between lo (0) and hi (1), on the axis's scale.
    double Fraction(double v) const;
};

// A log axis over [lo, hi], 0 < lo < hi: a tick at each multiple 1..9 of a power of ten inside,
// labelled at the powers of ten when three or more are inside, else also at the multiples 2 and
// 5, and at every multiple when that still gives fewer than three labels. A label is plain
// from 0.001 to 10000 ("0.02", "5000"), a power of ten beyond ("10⁵", "2×10⁵").
FigureAxis LogAxis(double lo, double hi);

// A step of 1, 2 or 5 times a power of ten giving about `target` intervals over `span` > 0, at
// least `floor_step`.
double NiceStep(double span, double target, double floor_step);

// A linear axis over [lo, hi] with labelled ticks at the multiples of `step` inside (a tick
// within a billionth of a step of lo or hi counts as inside; one within that of 0 reads "0").
FigureAxis LinearAxis(double lo, double hi, double step);

// A panel's plotting area on the page and its two axes.
struct FigurePanel {
    FigureRect area;
    FigureAxis x, y;

    // The page's x of the value `v` of the x axis, and the page's y of the value `v` of the y
    // axis (the y axis grows upwards on the page).
    double X(double v) const { return area.x + x.Fraction(v) * area.w; }
    double Y(double v) const { return area.y + area.h - y.Fraction(v) * area.h; }
};

}  // namespace lumova
