/*
 * Builds an axis as its bounds plus ticks in ascending order, and maps a value onto it as a
 * fraction of its length. The log builder sets the flag that the mapping reads to choose its
 * scale. Both builders test ticks with a little slack, because powers and quotients are rounded
 * and a tick standing on a bound could otherwise drop out.
 */
#include "outputs/figure_axes.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <initializer_list>

#include "outputs/figure_markup.hpp"

namespace lumova {

// Both extents must be positive: for rectangles apart in both directions, two negative extents
// would multiply to a positive area.
double FigureRect::Overlap(const FigureRect& o) const {
    const double dx = std::min(x + w, o.x + o.w) - std::max(x, o.x);
    const double dy = std::min(y + h, o.y + o.h) - std::max(y, o.y);
    return dx > 0 && dy > 0 ? dx * dy : 0.0;
}

// Values outside the bounds are not clamped, and a log axis needs v above 0. On a log axis from 1
// to 100, 10 gives 0.5.
double FigureAxis::Fraction(double v) const {
    if (log) return (std::log10(v) - std::log10(lo)) / (std::log10(hi) - std::log10(lo));
    return (v - lo) / (hi - lo);
}

FigureAxis LogAxis(double lo, double hi) {
    FigureAxis axis;
    axis.lo = lo;
    axis.hi = hi;
    axis.log = true;
    const int first = static_cast<int>(std::floor(std::log10(lo)));
    const int last = static_cast<int>(std::ceil(std::log10(hi)));
    const auto inside = [&](double v) { return v >= lo * (1 - 1e-12) && v <= hi * (1 + 1e-12); };
    const auto count_inside = [&](std::initializer_list<int> multiples) {
        int count = 0;
        for (int k = first; k <= last; ++k) {
            for (const int m : multiples) count += inside(m * std::pow(10.0, k)) ? 1 : 0;
        }
        return count;
    };
    // From 1 to 50 only 1 and 10 are powers of ten inside, so 2 and 5 join: the labels are 1, 2,
    // 5, 10, 20 and 50.
    std::array<bool, 10> labelled{};
    labelled[1] = true;
    if (count_inside({1}) < 3) {
        labelled[2] = labelled[5] = true;
        if (count_inside({1, 2, 5}) < 3) labelled.fill(true);
    }
    for (int k = first; k <= last; ++k) {
        for (int m = 1; m <= 9; ++m) {
            const double v = m * std::pow(10.0, k);
            if (!inside(v)) continue;
            std::string label;
            if (labelled[static_cast<std::size_t>(m)]) {
                if (k >= -3 && k <= 4) {
                    label = NumberMarkup(v, 6);
                } else {
                    label = m == 1 ? PowerOfTenMarkup(k)
                                   : IntegerText(m) + "\u00d7" + PowerOfTenMarkup(k);
                }
            }
            axis.ticks.push_back({v, label});
        }
    }
    return axis;
}

double NiceStep(double span, double target, double floor_step) {
    const double raw = span / target;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    double step = power;
    // The 10 serves raw steps above 5 times the power: a span of 47 over 5 intervals gives 9.4,
    // hence 10.
    for (const double m : {1.0, 2.0, 5.0, 10.0}) {
        step = m * power;
        if (step >= raw) break;
    }
    return std::max(step, floor_step);
}

FigureAxis LinearAxis(double lo, double hi, double step) {
    FigureAxis axis;
    axis.lo = lo;
    axis.hi = hi;
    const double first = std::ceil(lo / step - 1e-9);
    // Multiplying a whole k keeps rounding from building up along the axis, as repeated adding of
    // the step would.
    for (double k = first; k * step <= hi + step * 1e-9; k += 1.0) {
        const double v = k * step;
        axis.ticks.push_back({v, NumberMarkup(std::abs(v) < step * 1e-9 ? 0.0 : v, 6)});
    }
    return axis;
}

}  // namespace lumova
