#include "degree/power_law_fit.hpp"

#include <cmath>
#include <string>

#include "ground/exact_elementary.hpp"
#include "ground/number_format.hpp"
#include "ground/real80.hpp"

namespace lumova {
namespace {

// The degrees as runs of equal values, ascending: the tail of any xmin is a suffix of these.
struct DegreeRuns {
    std::vector<std::int32_t> values;  // 0-based, strictly ascending
    std::vector<std::int32_t> counts;  // entries of each value
};

DegreeRuns RunsOf(const std::vector<std::int32_t>& sorted_degrees) {
    DegreeRuns runs;
    const auto node_count = static_cast<std::ptrdiff_t>(sorted_degrees.size()) - 1;
    for (std::ptrdiff_t i = node_count; i >= 1; --i) {
        if (runs.values.empty() || runs.values.back() != sorted_degrees[i]) {
            runs.values.push_back(sorted_degrees[i]);
            runs.counts.push_back(0);
        }
        ++runs.counts.back();
    }
    return runs;
}

// ln of the quotient rounded to 80 bits, not ln x - ln xmin.
Real80 LogRatio(std::int32_t degree, std::int32_t xmin) {
    const Real80 quotient = static_cast<Real80>(degree) / static_cast<Real80>(xmin);
    return ExactLog(quotient);
}

// The largest |M - E| over a run whose model CDF is the float `model` and whose empirical CDF
// takes the float values of (k - 1) / n for k - 1 = position .. position + count - 1. The
// empirical values grow with k (both roundings keep order) and |M - E| is convex in E, so the
// largest difference is at the run's first or last entry; rounding the differences to 80 bits
// keeps that order too.
Real80 RunDistance(Real80 model, std::int64_t position, std::int32_t count, Real80 n) {
    const auto empirical = [n](std::int64_t k_minus_1) {
        return static_cast<Real80>(static_cast<float>(static_cast<Real80>(k_minus_1) / n));
    };
    const Real80 first = Abs(model - empirical(position));
    const Real80 last = Abs(model - empirical(position + count - 1));
    return first > last ? first : last;
}

// Scratch lists of one candidate, kept between candidates to spare the allocations.
struct CandidateWork {
    std::vector<Real80> log_ratios;  // ln(x / xmin) of each run of the tail
    std::vector<Real80> estimates;   // each run's distance from a quick model CDF
};

// CandidateD of the tail from run `first` on.
float CandidateDistance(const DegreeRuns& runs, std::size_t first, std::int32_t tail_count,
                        CandidateWork& work) {
    const std::int32_t xmin = runs.values[first];
    const std::size_t run_count = runs.values.size();
    work.log_ratios.assign(run_count, 0.0L);
    work.estimates.assign(run_count, 0.0L);

    // The candidate's exponent from S = Σ ln(x / xmin), taken term by term in ascending list order,
    // one addition per entry, since adding t r times rounds differently from adding r t; equal
    // degrees share the logarithm. The xmin run adds ln 1 = +0 to +0, which changes nothing, so it
    // is left out.
    Real80 log_sum = 0.0L;
    for (std::size_t g = first + 1; g < run_count; ++g) {
        const Real80 term = LogRatio(runs.values[g], xmin);
        work.log_ratios[g] = term;
        for (std::int32_t r = 0; r < runs.counts[g]; ++r) log_sum += term;
    }
    const Real80 n = tail_count;
    const Real80 exponent = n / log_sum;

    // The distance: the largest |model CDF - empirical CDF| over the tail. The running maximum,
    // narrowed to a float at each rise, always ends as the float of the largest difference it
    // meets, in whatever order it meets them: a later, larger difference rounds to at least the
    // stored float, and one that rises above the stored float without exceeding the largest rounds
    // to the same float. So it is enough to meet the largest difference, and the runs that cannot
    // hold it may be skipped.
    //
    // The exact model CDF needs the correctly rounded 80-bit power (ExactPow, MPFR), which
    // costs some 4 us, for each run of each candidate; so a run's distance is first estimated
    // from 1 - exp(-exponent ln(x / xmin)) in double, the C library's exponential: only an
    // estimate, it needs no correct rounding, only the C library's documented error of less
    // than an ulp. The estimate is within `slack` of the distance the steps give: narrowing M
    // to a float moves it by at most 2^-25; the double exponential (its argument rounded to
    // double, then its own error below 2^-52, the power being at most 1), the 80-bit product and
    // logarithm and the half ulp of the exact power stay below 2^-50 (the power times its
    // exponent is at most 1/e); and ln(x / xmin) against -ln(xmin / x), the quotients rounded
    // apart, differs by at most 2^-63, which the exponent multiplies. Each term is taken several
    // times over. Only the runs whose estimate comes within twice the slack of the largest
    // estimate can hold the largest distance, and only those get the exact model value.
    const Real80 slack = 0x1p-25L + 0x1p-48L + exponent * 0x1p-60L;
    std::int64_t position = 0;  // entries of the tail before run g
    Real80 largest_estimate = -1.0L;
    for (std::size_t g = first; g < run_count; ++g) {
        const double power = std::exp(-static_cast<double>(exponent * work.log_ratios[g]));
        const Real80 estimate =
            RunDistance(1.0L - static_cast<Real80>(power), position, runs.counts[g], n);
        work.estimates[g] = estimate;
        if (estimate > largest_estimate) largest_estimate = estimate;
        position += runs.counts[g];
    }
    const Real80 threshold = largest_estimate - 2.0L * slack;

    float distance = -1e20F;
    position = 0;
    for (std::size_t g = first; g < run_count; ++g) {
        // A NaN estimate is never skipped.
        if (!(work.estimates[g] < threshold)) {
            const Real80 base = static_cast<Real80>(xmin) / static_cast<Real80>(runs.values[g]);
            const float model = static_cast<float>(1.0L - ExactPow(base, exponent));
            const Real80 difference =
                RunDistance(static_cast<Real80>(model), position, runs.counts[g], n);
            if (difference > static_cast<Real80>(distance)) {
                distance = static_cast<float>(difference);
            }
        }
        position += runs.counts[g];
    }
    return distance;
}

}  // namespace

PowerLawFit FitPowerLaw(const std::vector<std::int32_t>& sorted_degrees) {
    PowerLawFit fit;
    const DegreeRuns runs = RunsOf(sorted_degrees);
    const std::size_t u = runs.values.size();

    // The candidates: the distinct degrees, ascending.
    fit.XminCandidates.assign(1, 0);
    fit.XminCandidates.insert(fit.XminCandidates.end(), runs.values.begin(), runs.values.end());

    // Each candidate's distance but the last one's: candidate c's tail is runs c..u (1-based), in
    // ascending order.
    fit.CandidateD.assign(1, 0.0F);
    std::int32_t tail_count = static_cast<std::int32_t>(sorted_degrees.size()) - 1;
    CandidateWork work;
    for (std::size_t c = 0; c + 1 < u; ++c) {
        fit.CandidateD.push_back(CandidateDistance(runs, c, tail_count, work));
        tail_count -= runs.counts[c];
    }

    // D: the smallest distance.
    fit.PowerLawD = 1e20L;
    for (std::size_t c = 1; c < u; ++c) {
        if (fit.PowerLawD > static_cast<Real80>(fit.CandidateD[c])) {
            fit.PowerLawD = fit.CandidateD[c];
        }
    }
    // xmin: the first candidate at the smallest distance.
    for (std::size_t c = 1; c < u; ++c) {
        if (!(static_cast<Real80>(fit.CandidateD[c]) > fit.PowerLawD)) {
            fit.Xmin = fit.XminCandidates[c];
            break;
        }
    }

    // α from the tail of xmin counted again, now in descending order. With no candidate Xmin is 0,
    // every degree is in the tail, and the quotient x / 0 raises the fault that ends the run.
    fit.TailCount = 0;
    Real80 log_sum = 0.0L;
    for (std::size_t g = u; g-- > 0 && runs.values[g] >= fit.Xmin;) {
        const Real80 term = LogRatio(runs.values[g], fit.Xmin);
        for (std::int32_t r = 0; r < runs.counts[g]; ++r) log_sum += term;
        fit.TailCount += runs.counts[g];
    }
    fit.PowerLawAlpha = static_cast<Real80>(fit.TailCount) / log_sum + 1.0L;
    fit.FitFault = PendingArithmeticFault();
    fit.Threshold = Formed(kPowerLawCritical / Sqrt(static_cast<Real80>(fit.TailCount)));
    return fit;
}

void AppendPowerLawFit(const PowerLawFit& fit, Report& report) {
    const PendingFaultsSetAside set_aside;
    const std::string alpha_text(kAlpha);
    report.Append("Power law distribution Kolmogorov-Smirnov goodness-of-fit statistic D:=" +
                      FormatReal(fit.PowerLawD),
                  fit.FitFault);
    const ArithmeticFault fault = fit.Threshold.fault;
    if (IsPowerLawFit(fit)) {
        report.Append("Node degrees are power-law distributed (Power law distri.: p(x)=x^(-" +
                          alpha_text + "), x" + std::string(kGreaterOrEqual) +
                          "xmin; x: node degree), thus it is a scale-free complex network.",
                      fault);
    }
    report.Append("Power law " + alpha_text + ":=" + FormatReal(fit.PowerLawAlpha), fault);
    report.Append("Power law xmin:=" + FormatReal(fit.Xmin), fault);
    report.Append({}, fault);
}

}  // namespace lumova
