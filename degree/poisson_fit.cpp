#include "degree/poisson_fit.hpp"

#include <cmath>
#include <string>

#include "ground/number_format.hpp"
#include "degree/occupied_class_chi_square.hpp"

namespace lumova {

void ReportPoissonFit(std::int32_t node_count, std::int32_t occupied_class_count,
                      const std::vector<float>& occupied_frequencies, long double mean_degree,
                      Report& report) {
    const std::int32_t m = occupied_class_count;
    // Step 1: P0 keeps all 80 bits.
    const long double zero_class = std::exp(-mean_degree);
    // Step 2: μ / j first, then times the stored previous probability; narrowed when stored.
    std::vector<float> probabilities(static_cast<std::size_t>(m), 0.0F);
    long double previous = zero_class;
    for (std::int32_t j = 1; j <= m - 1; ++j) {
        const long double rate_over_j = mean_degree / static_cast<long double>(j);
        probabilities[j] = static_cast<float>(rate_over_j * previous);
        previous = probabilities[j];
    }
    const long double chi_square =
        OccupiedClassChiSquare(node_count, m, occupied_frequencies, zero_class, probabilities);
    AppendPoissonBlock(chi_square, mean_degree, report);
}

void AppendPoissonBlock(long double chi_square, long double mean_degree, Report& report) {
    report.Append("Poisson distribution Chi-square:=" + FormatReal(chi_square));
    report.Append("Poisson distribution " + std::string(kLambda) + ":=" + FormatReal(mean_degree));
    if (chi_square <= kChiSquareCritical) {
        report.Append("Node degrees are Poisson distributed. ");
        report.Append("It is likely a random network.");
    } else {
        report.Append("It is likely not a random network.");
    }
    report.Append();
}

}  // namespace lumova
