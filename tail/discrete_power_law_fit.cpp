#include "tail/discrete_power_law_fit.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "tail/hurwitz_zeta.hpp"

namespace lumova {
namespace {

constexpr int kMaxNewtonSteps = 200;

// What every candidate reads: the logarithms of the distinct values, and from each index up
// the number of values and the sum of their logarithms.
struct TailSums {
    std::vector<long double> logs;
    std::vector<std::int64_t> count_from;
    std::vector<long double> log_sum_from;
};

TailSums SumTails(const ValueCounts& sample) {
    const std::size_t u = sample.values.size();
    TailSums sums;
    sums.logs.resize(u);
    sums.count_from.assign(u + 1, 0);
    sums.log_sum_from.assign(u + 1, 0.0L);
    for (std::size_t i = u; i-- > 0;) {
        sums.logs[i] = std::log(static_cast<long double>(sample.values[i]));
        sums.count_from[i] = sums.count_from[i + 1] + sample.counts[i];
        sums.log_sum_from[i] =
            sums.log_sum_from[i + 1] + static_cast<long double>(sample.counts[i]) * sums.logs[i];
    }
    return sums;
}

// D for the tail from `first` under exponent α, ζ(α, xmin) = `zeta`. Between two distinct
// values v < w the empirical CDF is flat and the model's rises, so the largest gap on the
// whole numbers v .. w-1 is at v or at w - 1; both are compared, as upper tails (the share
// above x, model ζ(α, x + 1) / ζ(α, xmin)), which keeps the small ones exact. Returns as soon
// as the distance reaches `stop`: such a candidate cannot win.
long double TailDistance(const ValueCounts& sample, const TailSums& sums, std::size_t first,
                         long double alpha, long double zeta, long double stop) {
    const std::size_t u = sample.values.size();
    const long double tail = static_cast<long double>(sums.count_from[first]);
    const long double shift = ZetaShiftPoint(alpha);
    long double distance = 0.0L;
    long double zeta_here = zeta;  // ζ(α, v_i)
    for (std::size_t i = first; i < u; ++i) {
        const long double above = static_cast<long double>(sums.count_from[i + 1]) / tail;
        const long double v = sample.values[i];
        // ζ(α, v + 1): the share above v.
        const long double zeta_after = zeta_here - std::exp(-alpha * sums.logs[i]);
        distance = std::max(distance, std::fabs(zeta_after / zeta - above));
        if (i + 1 == u) break;
        const long double next = sample.values[i + 1];
        if (next >= shift) {
            zeta_here = HurwitzZetaExpansion(alpha, next, sums.logs[i + 1]);
        } else {
            // Below the shift point the values are small and close: take the terms off.
            zeta_here = zeta_after;
            for (long double k = v + 1.0L; k < next; k += 1.0L) {
                zeta_here -= std::exp(-alpha * std::log(k));
            }
        }
        // At next - 1 the empirical share above is still `above`.
        if (next > v + 1.0L) distance = std::max(distance, std::fabs(zeta_here / zeta - above));
        if (distance >= stop) break;
    }
    return distance;
}

PowerLawTailFit FitAt(const ValueCounts& sample, const TailSums& sums, std::size_t first,
                      long double stop) {
    PowerLawTailFit fit;
    fit.xmin = sample.values[first];
    fit.xmin_index = first;
    fit.tail_count = sums.count_from[first];
    fit.sample_count = sums.count_from[0];
    const ExponentEstimate estimate =
        EstimateExponent(fit.tail_count, sums.log_sum_from[first], fit.xmin);
    fit.alpha = estimate.alpha;
    const long double n_tail = static_cast<long double>(fit.tail_count);
    fit.alpha_standard_error = 1.0L / std::sqrt(n_tail * estimate.log_variance);
    fit.log_likelihood = -n_tail * estimate.log_zeta - estimate.alpha * sums.log_sum_from[first];
    fit.distance = TailDistance(sample, sums, first, estimate.alpha, estimate.zeta, stop);
    return fit;
}

}  // namespace

std::int64_t ValueCounts::Total() const {
    std::int64_t total = 0;
    for (const std::int64_t count : counts) total += count;
    return total;
}

ValueCounts CountValues(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    ValueCounts histogram;
    for (const double value : values) {
        if (!histogram.values.empty() && histogram.values.back() == value) {
            ++histogram.counts.back();
        } else {
            histogram.values.push_back(value);
            histogram.counts.push_back(1);
        }
    }
    return histogram;
}

ExponentEstimate EstimateExponent(std::int64_t count, long double log_sum, long double xmin) {
    const long double mean_log = log_sum / static_cast<long double>(count);
    // Step 1: Clauset, Shalizi and Newman's (2009) 1 + n / Σ ln(x / (xmin - 1/2)) as the start.
    long double alpha = 1.0L + 1.0L / (mean_log - std::log(xmin - 0.5L));
    // Step 2: Newton on the score g(α) = E_α[ln X] - mean_log, which falls from +∞ at α = 1
    // to ln xmin - mean_log < 0, with slope -Var_α[ln X]. Every evaluation narrows the bracket
    // (lo, hi) around the root; a step that leaves it is replaced by the bracket's midpoint.
    long double lo = 1.0L;
    long double hi = std::numeric_limits<long double>::infinity();
    ExponentEstimate estimate;
    for (int step = 0; step < kMaxNewtonSteps; ++step) {
        const ZetaJet jet = HurwitzZetaJet(alpha, xmin);
        const long double first = jet.first / jet.value;
        const long double variance = jet.second / jet.value - first * first;
        estimate = {alpha, std::log(jet.value), jet.value, variance};
        const long double score = -first - mean_log;
        if (score == 0.0L) break;
        (score > 0.0L ? lo : hi) = alpha;
        long double next = alpha + score / variance;
        if (!(variance > 0.0L) || !(next > lo && next < hi)) {
            next = std::isinf(hi) ? 2.0L * alpha - 1.0L : 0.5L * (lo + hi);
        }
        // Newton converges quadratically: a step this small leaves a root exact to the
        // precision of the score itself.
        const bool converged = std::fabs(next - alpha) <= 1e-16L * alpha;
        alpha = next;
        if (converged || hi - lo <= 1e-18L * alpha) break;
    }
    if (estimate.alpha != alpha) {
        const ZetaJet jet = HurwitzZetaJet(alpha, xmin);
        const long double first = jet.first / jet.value;
        estimate = {alpha, std::log(jet.value), jet.value, jet.second / jet.value - first * first};
    }
    return estimate;
}

PowerLawTailFit FitPowerLawTailAt(const ValueCounts& sample, std::size_t xmin_index) {
    return FitAt(sample, SumTails(sample), xmin_index,
                 std::numeric_limits<long double>::infinity());
}

std::optional<PowerLawTailFit> FitPowerLawTail(const ValueCounts& sample) {
    const std::size_t u = sample.values.size();
    if (u < 3) return std::nullopt;
    const TailSums sums = SumTails(sample);
    std::optional<PowerLawTailFit> best;
    for (std::size_t first = 0; first + 2 < u; ++first) {
        const long double stop =
            best ? best->distance : std::numeric_limits<long double>::infinity();
        const PowerLawTailFit fit = FitAt(sample, sums, first, stop);
        if (!best || fit.distance < best->distance) best = fit;
    }
    return best;
}

}  // namespace lumova
