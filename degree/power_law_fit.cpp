#include "degree/power_law_fit.hpp"

#include <cmath>
#include <string>

#include "app/number_format.hpp"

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
long double LogRatio(std::int32_t degree, std::int32_t xmin) {
    const long double quotient = static_cast<long double>(degree) / static_cast<long double>(xmin);
    return std::log(quotient);
}

// The distance of the tail from run `first` on: the steps of one candidate.
float CandidateDistance(const DegreeRuns& runs, std::size_t first, std::int32_t tail_count) {
    const std::int32_t xmin = runs.values[first];
    const std::size_t run_count = runs.values.size();

    // Step 4.2: S term by term in ascending list order, one addition per entry, since adding
    // t r times rounds differently from adding r t; equal degrees share the logarithm. The
    // xmin run adds ln 1 = +0 to +0, which changes nothing, so it is left out.
    long double log_sum = 0.0L;
    for (std::size_t g = first + 1; g < run_count; ++g) {
        const long double term = LogRatio(runs.values[g], xmin);
        for (std::int32_t r = 0; r < runs.counts[g]; ++r) log_sum += term;
    }
    const long double n = tail_count;
    const long double exponent = n / log_sum;

    // Steps 4.3 and 4.4. Within a run the model CDF M is one value and the empirical CDF E_k
    // grows with k (k - 1 over n, rounded to 80 and then 32 bits: both roundings keep order),
    // so |M - E_k|, convex in E_k, is largest at the run's first or last entry; rounding the
    // differences keeps that order too. The running maximum of the steps, narrowed to a float
    // at each rise, always ends as the float of the largest difference it meets, in whatever
    // order: a later, larger difference rounds to at least the stored float, and one that
    // rises above the stored float without exceeding the largest rounds to the same float.
    // So the first and last entry of each run give the very CandidateD that all entries give.
    float distance = -1e20F;
    auto consider = [&distance](float model, std::int64_t k_minus_1, long double n_entries) {
        const float empirical = static_cast<float>(static_cast<long double>(k_minus_1) / n_entries);
        const long double difference =
            std::fabs(static_cast<long double>(model) - static_cast<long double>(empirical));
        if (difference > static_cast<long double>(distance))
            distance = static_cast<float>(difference);
    };
    std::int64_t position = 0;  // entries of the tail before this run
    for (std::size_t g = first; g < run_count; ++g) {
        const long double base =
            static_cast<long double>(xmin) / static_cast<long double>(runs.values[g]);
        const float model = static_cast<float>(1.0L - std::pow(base, exponent));
        consider(model, position, n);
        if (runs.counts[g] > 1) consider(model, position + runs.counts[g] - 1, n);
        position += runs.counts[g];
    }
    return distance;
}

}  // namespace

PowerLawFit FitPowerLaw(const std::vector<std::int32_t>& sorted_degrees) {
    PowerLawFit fit;
    const DegreeRuns runs = RunsOf(sorted_degrees);
    const std::size_t u = runs.values.size();

    // Steps 1 and 2: the distinct degrees, ascending.
    fit.XminCandidates.assign(1, 0);
    fit.XminCandidates.insert(fit.XminCandidates.end(), runs.values.begin(), runs.values.end());

    // Steps 3 and 4: candidate c's tail is runs c..u (1-based), in ascending order.
    fit.CandidateD.assign(1, 0.0F);
    std::int32_t tail_count = static_cast<std::int32_t>(sorted_degrees.size()) - 1;
    for (std::size_t c = 0; c + 1 < u; ++c) {
        fit.CandidateD.push_back(CandidateDistance(runs, c, tail_count));
        tail_count -= runs.counts[c];
    }

    // Step 5.
    fit.PowerLawD = 1e20L;
    for (std::size_t c = 1; c < u; ++c) {
        if (fit.PowerLawD > static_cast<long double>(fit.CandidateD[c])) {
            fit.PowerLawD = fit.CandidateD[c];
        }
    }
    // Step 6: the first candidate at the smallest distance.
    for (std::size_t c = 1; c < u; ++c) {
        if (!(static_cast<long double>(fit.CandidateD[c]) > fit.PowerLawD)) {
            fit.Xmin = fit.XminCandidates[c];
            break;
        }
    }

    // Steps 7 and 8: the tail again, now in descending order. With no candidate Xmin is 0,
    // every degree is in the tail, and the quotient x / 0 raises the fault that ends the run.
    fit.TailCount = 0;
    long double log_sum = 0.0L;
    for (std::size_t g = u; g-- > 0 && runs.values[g] >= fit.Xmin;) {
        const long double term = LogRatio(runs.values[g], fit.Xmin);
        for (std::int32_t r = 0; r < runs.counts[g]; ++r) log_sum += term;
        fit.TailCount += runs.counts[g];
    }
    fit.PowerLawAlpha = static_cast<long double>(fit.TailCount) / log_sum + 1.0L;
    return fit;
}

void ReportPowerLawFit(const std::vector<std::int32_t>& sorted_degrees, Report& report) {
    const PowerLawFit fit = FitPowerLaw(sorted_degrees);
    AppendPowerLawBlock(fit.PowerLawD, fit.PowerLawAlpha, fit.Xmin, fit.TailCount, report);
}

void AppendPowerLawBlock(long double power_law_d, long double alpha, std::int32_t xmin,
                         std::int32_t tail_count, Report& report) {
    const std::string alpha_text(kAlpha);
    report.Append("Power law distribution Kolmogorov-Smirnov goodness-of-fit statistic D:=" +
                  FormatReal(power_law_d));
    if (power_law_d < kPowerLawCritical / std::sqrt(static_cast<long double>(tail_count))) {
        report.Append("Node degrees are power-law distributed (Power law distri.: p(x)=x^(-" +
                      alpha_text + "), x" + std::string(kGreaterOrEqual) +
                      "xmin; x: node degree), thus it is a scale-free complex network.");
    }
    report.Append("Power law " + alpha_text + ":=" + FormatReal(alpha));
    report.Append("Power law xmin:=" + FormatReal(xmin));
    report.Append();
}

}  // namespace lumova
