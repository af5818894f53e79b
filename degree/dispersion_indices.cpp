#include "degree/dispersion_indices.hpp"

#include <cmath>

#include "ground/number_format.hpp"
#include "ground/real80.hpp"

namespace lumova {
namespace {

const char* Verdict(Real80 index) {
    return IndicatesComplexNetwork(index) ? "It is likely a complex network."
                                          : "It is likely a random network.";
}

}  // namespace

DispersionIndices ComputeDispersionIndices(std::int32_t node_count,
                                           const std::vector<std::int32_t>& sorted_degrees,
                                           Real80 degree_sum, Real80 degree_pair_sum) {
    DispersionIndices indices;
    const Real80 n = node_count;

    // The mean from a fresh sum of the sorted degrees: the sum is exact, so it equals
    // DegreeSum / N.
    Real80 sum = 0.0L;
    for (std::int32_t i = 1; i <= node_count; ++i) sum += static_cast<Real80>(sorted_degrees[i]);
    const Real80 mean = sum / n;
    indices.MeanDegree = Formed(mean);

    // The sample variance, divisor N - 1.
    Real80 squares = 0.0L;
    for (std::int32_t i = 1; i <= node_count; ++i) {
        const Real80 difference = static_cast<Real80>(sorted_degrees[i]) - mean;
        squares += difference * difference;
    }
    const Real80 variance = squares / (n - 1.0L);
    indices.Variance = Formed(variance);

    // Not a third moment, but this very expression; with N = 2 or V = 0 the divisor is 0 and
    // the fault ends the run at this line.
    indices.Skewness = Formed(n / (Sqrt(variance) * (n - 2.0L)));

    // The aggregation index: N Σd(d - 1) over (Σd - 1) Σd, each side formed on its own.
    const Real80 pair_term = n * degree_pair_sum;
    const Real80 sum_term = (degree_sum - 1.0L) * degree_sum;
    indices.AggregationIndex = Formed(pair_term / sum_term);

    // H is the variance over the mean, E the variance minus the mean; the verdict is on H.
    indices.VariationCoefficient = Formed(variance / mean);
    indices.Entropy = Formed(variance - mean);
    return indices;
}

void AppendDispersionIndices(const DispersionIndices& indices, Report& report) {
    const PendingFaultsSetAside set_aside;
    report.Append("II. Network properties and network type detection");
    report.Append();
    report.Append("Skewness of degree distribution: " + FormatReal(indices.Skewness.value),
                  indices.Skewness.fault);
    report.Append();
    const FormedReal& aggregation = indices.AggregationIndex;
    report.Append("Aggregation index of network: " + FormatReal(aggregation.value),
                  aggregation.fault);
    report.Append(Verdict(aggregation.value), aggregation.fault);
    report.Append();
    const FormedReal& variation = indices.VariationCoefficient;
    report.Append("Variation coefficient H of network: " + FormatReal(variation.value),
                  variation.fault);
    report.Append("Entropy E of network: " + FormatReal(indices.Entropy.value),
                  indices.Entropy.fault);
    report.Append(Verdict(variation.value), indices.Entropy.fault);
    report.Append();
}

}  // namespace lumova
