#include "outputs/degree_figure_data.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "degree/occupied_class_chi_square.hpp"
#include "ground/real80.hpp"
#include "tail/hurwitz_zeta.hpp"

namespace lumova {
namespace {

// The ccdf at `x`: the first row at or above it, 0 beyond the largest degree.
double CcdfAt(const std::vector<DegreeCount>& rows, std::int32_t x) {
    for (const DegreeCount& row : rows) {
        if (row.degree >= x) return row.ccdf;
    }
    return 0.0;
}

// A model's expected counts spread over the ten classes: `expected[first + j]` belongs to the
// j-th class chosen by `take` (in class order).
template <typename Take>
std::vector<std::optional<double>> SpreadOverClasses(const std::vector<Real80>& expected,
                                                     std::size_t first,
                                                     const std::vector<FigureClass>& classes,
                                                     Take take) {
    std::vector<std::optional<double>> spread(classes.size());
    std::size_t next = first;
    for (std::size_t i = 0; i < classes.size() && next < expected.size(); ++i) {
        if (!take(classes[i])) continue;
        if (IsFinite(expected[next])) spread[i] = static_cast<double>(expected[next]);
        ++next;
    }
    return spread;
}

FigureModel Model(const FormedReal& chi_square, std::vector<std::optional<double>> expected) {
    return {static_cast<double>(chi_square.value), FitsChiSquareCritical(chi_square.value),
            std::move(expected)};
}

// The report's continuous line: straight on log-log axes, so its two ends draw it.
std::vector<FigurePoint> ContinuousCurve(const FigurePowerLaw& fit, std::int32_t largest) {
    const double end = std::max(fit.xmin, largest);
    return {{static_cast<double>(fit.xmin), fit.ccdf_at_xmin},
            {end, fit.ccdf_at_xmin * std::pow(end / fit.xmin, 1.0 - fit.alpha)}};
}

// The discrete form at the integers from xmin to `largest`, at most 401 of them.
std::vector<FigurePoint> DiscreteCurve(const FigurePowerLaw& fit, std::int32_t largest) {
    constexpr int kSteps = 400;
    std::vector<FigurePoint> curve;
    const double span = std::log(static_cast<double>(std::max(fit.xmin, largest)) / fit.xmin);
    std::int32_t last = 0;
    for (int i = 0; i <= kSteps; ++i) {
        const auto x = static_cast<std::int32_t>(
            std::lround(fit.xmin * std::exp(span * i / static_cast<double>(kSteps))));
        if (x <= last || x > std::max(fit.xmin, largest)) continue;
        curve.push_back({static_cast<double>(x),
                         fit.ccdf_at_xmin * DiscretePowerLawCcdf(fit.alpha, fit.xmin, x)});
        last = x;
    }
    return curve;
}

bool Occupied(const FigureClass& c) { return c.frequency > 0; }
bool Any(const FigureClass& /*c*/) { return true; }

}  // namespace

std::vector<DegreeCount> DegreeCounts(const std::vector<std::int32_t>& sorted_degrees) {
    // Descending runs of equal degrees, read from the smallest up; `at_least` counts the nodes
    // of degree >= the current one.
    std::vector<DegreeCount> rows;
    std::int64_t counted = 0;
    for (std::size_t i = 1; i < sorted_degrees.size(); ++i) {
        if (sorted_degrees[i] >= 1) ++counted;
    }
    std::int64_t at_least = counted;
    std::size_t i = sorted_degrees.size();
    while (i > 1) {
        const std::int32_t degree = sorted_degrees[i - 1];
        std::int64_t count = 0;
        while (i > 1 && sorted_degrees[i - 1] == degree) {
            ++count;
            --i;
        }
        if (degree < 1) continue;
        // Both counts are exact in a binary64 (below 2^53): one rounding, the division's.
        rows.push_back(
            {degree, count, static_cast<double>(at_least) / static_cast<double>(counted)});
        at_least -= count;
    }
    return rows;
}

double DiscretePowerLawCcdf(double alpha, std::int32_t xmin, std::int32_t x) {
    if (x <= xmin) return 1.0;
    // The tail test's own zeta, in 80 bits: the quotient rounded once to the figure's double.
    const long double s = alpha;
    return static_cast<double>(HurwitzZeta(s, x) / HurwitzZeta(s, xmin));
}

std::optional<DegreeFigureData> CollectDegreeFigureData(const AnalysisResults& results,
                                                        const std::optional<FigureTailFit>& tail) {
    if (!results.degree_classes) return std::nullopt;
    const DegreeData& classes = *results.degree_classes;
    const std::vector<std::int32_t>& sorted = classes.SortedDegrees;
    if (sorted.size() < 2) return std::nullopt;

    DegreeFigureData data;
    data.degrees = DegreeCounts(sorted);
    for (const DegreeCount& row : data.degrees) data.counted_nodes += row.count;
    data.largest_degree = sorted[1];
    data.smallest_degree = sorted.back();
    data.class_width = static_cast<double>(classes.ClassWidth);

    // The class bounds as the report forms them: the product rounded to 80 bits, then the sum.
    const Real80 s = data.smallest_degree;
    for (std::int32_t i = 1; i <= classes.ClassCount; ++i) {
        const Real80 lower = static_cast<Real80>(i - 1) * classes.ClassWidth + s;
        const Real80 upper = static_cast<Real80>(i) * classes.ClassWidth + s;
        const auto index = static_cast<std::size_t>(i);
        const std::int32_t frequency =
            index < classes.ClassFrequencies.size() ? classes.ClassFrequencies[index] : 0;
        data.classes.push_back({static_cast<double>(lower), static_cast<double>(upper), frequency});
    }

    // The flags are sticky: a block's last value formed without a fault means that no fault
    // came before it, and the report holds the block.
    if (const auto& fit = results.binomial; fit && fit->ChiSquare.fault == ArithmeticFault::kNone) {
        data.binomial = Model(fit->ChiSquare,
                              SpreadOverClasses(fit->ExpectedCounts, 0, data.classes, Occupied));
    }
    if (const auto& fit = results.poisson; fit && fit->ChiSquare.fault == ArithmeticFault::kNone) {
        data.poisson = Model(fit->ChiSquare,
                             SpreadOverClasses(fit->ExpectedCounts, 0, data.classes, Occupied));
    }
    if (const auto& fit = results.exponential; fit && fit->Rate.fault == ArithmeticFault::kNone) {
        data.exponential =
            Model(fit->ChiSquare, SpreadOverClasses(fit->ExpectedCounts, 1, data.classes, Any));
    }
    if (const auto& fit = results.power_law; fit && fit->FitFault == ArithmeticFault::kNone &&
                                             fit->Threshold.fault == ArithmeticFault::kNone &&
                                             fit->Xmin >= 1 && IsFinite(fit->PowerLawAlpha)) {
        FigurePowerLaw line{fit->Xmin,
                            static_cast<double>(fit->PowerLawAlpha),
                            CcdfAt(data.degrees, fit->Xmin),
                            {}};
        line.curve = ContinuousCurve(line, data.largest_degree);
        data.power_law =
            FigureReportPowerLaw{line, static_cast<double>(fit->PowerLawD), IsPowerLawFit(*fit)};
    }
    if (tail && tail->xmin >= 1 && std::isfinite(tail->alpha) && tail->alpha > 1.0L &&
        tail->xmin <= data.largest_degree) {
        data.tail = FigurePowerLaw{
            tail->xmin, static_cast<double>(tail->alpha), CcdfAt(data.degrees, tail->xmin), {}};
        data.tail->curve = DiscreteCurve(*data.tail, data.largest_degree);
    }
    return data;
}

std::optional<FigureFormat> FigureFormatOfPath(std::string_view path) {
    const std::size_t slash = path.find_last_of('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.find_last_of('.');
    if (dot == std::string_view::npos || dot == 0) return std::nullopt;
    std::string_view extension = name.substr(dot + 1);
    const auto is = [extension](std::string_view lower) {
        if (extension.size() != lower.size()) return false;
        for (std::size_t i = 0; i < lower.size(); ++i) {
            const char c = extension[i];
            const char folded = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
            if (folded != lower[i]) return false;
        }
        return true;
    };
    if (is("svg")) return FigureFormat::kSvg;
    if (is("pdf")) return FigureFormat::kPdf;
    if (is("png")) return FigureFormat::kPng;
    return std::nullopt;
}

}  // namespace lumova
