#include "degree/dispersion_indices.hpp"

#include <cmath>

#include "ground/number_format.hpp"

namespace lumova {
namespace {

const char* Verdict(long double index) {
    return index > 1.0L ? "It is likely a complex network." : "It is likely a random network.";
}

}  // namespace

long double ReportDispersionIndices(std::int32_t node_count,
                                    const std::vector<std::int32_t>& sorted_degrees,
                                    long double degree_sum, long double degree_pair_sum,
                                    Report& report) {
    // Step 1.
    report.Append("II. Network properties and network type detection");
    report.Append();

    const long double n = node_count;

    // Step 2: the sum is exact, so the mean equals DegreeSum / N.
    long double sum = 0.0L;
    for (std::int32_t i = 1; i <= node_count; ++i)
        sum += static_cast<long double>(sorted_degrees[i]);
    const long double mean = sum / n;

    // Step 3: the sample variance, divisor N - 1.
    long double squares = 0.0L;
    for (std::int32_t i = 1; i <= node_count; ++i) {
        const long double difference = static_cast<long double>(sorted_degrees[i]) - mean;
        squares += difference * difference;
    }
    const long double variance = squares / (n - 1.0L);

    // Step 4: not a third moment, but this very expression; with N = 2 or V = 0 the divisor is 0
    // and the fault ends the run at this line.
    const long double skewness = n / (std::sqrt(variance) * (n - 2.0L));
    report.Append("Skewness of degree distribution: " + FormatReal(skewness));
    report.Append();

    // Steps 5 and 6.
    const long double pair_term = n * degree_pair_sum;
    const long double sum_term = (degree_sum - 1.0L) * degree_sum;
    const long double aggregation = pair_term / sum_term;
    report.Append("Aggregation index of network: " + FormatReal(aggregation));
    report.Append(Verdict(aggregation));
    report.Append();

    // Steps 7 to 9: H is the variance over the mean, E the variance minus the mean; the verdict
    // is on H alone.
    const long double variation = variance / mean;
    report.Append("Variation coefficient H of network: " + FormatReal(variation));
    const long double entropy = variance - mean;
    report.Append("Entropy E of network: " + FormatReal(entropy));
    report.Append(Verdict(variation));
    report.Append();
    return mean;
}

}  // namespace lumova
