#pragma once
// What the degree-distribution figure shows and the degree table lists, read from the run's
// degree classes and fits: the distinct degrees of at least 1 with their counts and the
// complementary cumulative distribution P(X >= x) among the nodes of degree >= 1; the report's
// power-law fit and, when the caller has one, a discrete tail fit; the ten classes of the
// report's histogram with the count each chi-square model expects in them, and the three
// statistics. A fit is kept only when the report holds its lines (the run reached it and met no
// fault before its last value), as the other views show it. Nothing here reads the report's
// text or draws; the drawing is outputs/degree_figure. Cost: O(N) for N nodes.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "pipeline/analysis_results.hpp"

namespace lumova {

// One distinct degree: how many nodes have it and P(X >= degree) over the nodes of degree >= 1.
struct DegreeCount {
    std::int32_t degree = 0;
    std::int64_t count = 0;
    double ccdf = 0.0;  // nodes of degree >= `degree`, divided by the nodes of degree >= 1
};

// The rows of `sorted_degrees` (1-based and non-increasing, entry 0 unused) in ascending order
// of degree, degree 0 left out.
std::vector<DegreeCount> DegreeCounts(const std::vector<std::int32_t>& sorted_degrees);

// A discrete power-law fit of the tail, p(x) proportional to x^-alpha for x >= xmin: its ccdf
// is the Hurwitz zeta quotient zeta(alpha, x) / zeta(alpha, xmin). The tail test makes one
// (--tail-test); lumova-report passes it to CollectDegreeFigureData.
struct FigureTailFit {
    std::int32_t xmin = 0;
    long double alpha = 0.0L;
};

struct FigurePoint {
    double x = 0.0;
    double y = 0.0;
};

// A power-law line in the left panel, scaled to the ccdf at its xmin, and the points it is drawn
// through from xmin to the largest degree: the ends of the continuous form (straight on log-log
// axes), or the discrete form at the integers (at most 401 of them, evenly spread on a log
// scale).
struct FigurePowerLaw {
    std::int32_t xmin = 0;
    double alpha = 0.0;
    double ccdf_at_xmin = 0.0;
    std::vector<FigurePoint> curve;
};

// The report's fit: the continuous form C (x / xmin)^(1 - alpha), with its distance D and
// verdict.
struct FigureReportPowerLaw {
    FigurePowerLaw line;
    double d = 0.0;
    bool fits = false;
};

// One of the ten classes [lower, upper) of the report's histogram.
struct FigureClass {
    double lower = 0.0;
    double upper = 0.0;
    std::int32_t frequency = 0;
};

// A chi-square model: its statistic and verdict, and the count it expects in each of the ten
// classes (0-based) where it has one.
struct FigureModel {
    double chi_square = 0.0;
    bool fits = false;
    std::vector<std::optional<double>> expected;
};

struct DegreeFigureData {
    std::vector<DegreeCount> degrees;  // ascending, degree >= 1
    std::int64_t counted_nodes = 0;    // the nodes of degree >= 1
    std::int32_t smallest_degree = 0;  // of all nodes, as the classes start from it
    std::int32_t largest_degree = 0;
    double class_width = 0.0;
    std::optional<FigureReportPowerLaw> power_law;
    std::optional<FigurePowerLaw> tail;
    std::vector<FigureClass> classes;  // ten, in order
    std::optional<FigureModel> binomial;
    std::optional<FigureModel> poisson;
    std::optional<FigureModel> exponential;
};

// The figure's values, or nothing when the run did not reach the degree classes. `tail` is kept
// when its xmin is a degree of at least 1 and its alpha is finite and above 1.
std::optional<DegreeFigureData> CollectDegreeFigureData(
    const AnalysisResults& results, const std::optional<FigureTailFit>& tail = std::nullopt);

// P(X >= x) of a discrete power law of exponent `alpha` > 1 from `xmin` >= 1, for x >= xmin:
// zeta(alpha, x) / zeta(alpha, xmin), the tail test's Hurwitz zeta (tail/hurwitz_zeta) in 80
// bits, the quotient rounded to a double.
double DiscretePowerLawCcdf(double alpha, std::int32_t xmin, std::int32_t x);

// The figure's file formats, chosen by the extension of the file name (any letter case).
enum class FigureFormat { kSvg, kPdf, kPng };
std::optional<FigureFormat> FigureFormatOfPath(std::string_view path);

}  // namespace lumova
