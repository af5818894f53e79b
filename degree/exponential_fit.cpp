#include "degree/exponential_fit.hpp"

#include <cmath>
#include <string>

#include "ground/number_format.hpp"
#include "degree/occupied_class_chi_square.hpp"

namespace lumova {

void ReportExponentialFit(std::int32_t node_count, const std::vector<std::int32_t>& sorted_degrees,
                          std::int32_t class_count, long double class_width,
                          const std::vector<std::int32_t>& class_frequencies,
                          long double mean_degree, Report& report) {
    const long double n = node_count;
    const long double smallest = sorted_degrees[node_count];
    const long double w = class_width;
    // The intervals run from midpoint to midpoint; the first midpoint is formed once.
    const long double first_midpoint = smallest + w / 2.0L;
    long double chi_square = 0.0L;
    for (std::int32_t j = 1; j <= class_count; ++j) {
        if (class_frequencies[j] == 0) continue;
        // Steps 1 and 2: the product first, then the sum.
        const long double a = first_midpoint + static_cast<long double>(j - 1) * w;
        const long double b = first_midpoint + static_cast<long double>(j) * w;
        // Step 3.
        const long double expected = n * (std::exp(-a / mean_degree) - std::exp(-b / mean_degree));
        // Step 4.
        const long double difference = static_cast<long double>(class_frequencies[j]) - expected;
        chi_square += difference * difference / expected;
    }
    AppendExponentialBlock(chi_square, 1.0L / mean_degree, report);
}

void AppendExponentialBlock(long double chi_square, long double rate, Report& report) {
    const std::string lambda(kLambda);
    report.Append("Exponential distribution Chi-square:=" + FormatReal(chi_square));
    report.Append("Exponential distribution " + lambda + "(Exponential distri.: F(x)=1-e^(-" +
                  lambda + "x), x" + std::string(kGreaterOrEqual) +
                  "0; x: node degree):=" + FormatReal(rate));
    report.Append(chi_square <= kChiSquareCritical
                      ? "Node degrees are exponentially distributed."
                      : "Node degrees are not exponentially distributed.");
    report.Append();
}

}  // namespace lumova
