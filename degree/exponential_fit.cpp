/*
 * Compares the degree histogram with an exponential distribution whose rate is the reciprocal of
 * the mean degree, and reports the verdict. The compute step walks the classes twice, first for
 * the statistic and then for the expected counts. The append step formats the stored results and
 * recomputes nothing but the verdict.
 */
#include "degree/exponential_fit.hpp"

#include <string>

#include "degree/occupied_class_chi_square.hpp"
#include "ground/exact_elementary.hpp"
#include "ground/number_format.hpp"
#include "ground/real80.hpp"

namespace lumova {

ExponentialFit ComputeExponentialFit(std::int32_t node_count,
                                     const std::vector<std::int32_t>& sorted_degrees,
                                     std::int32_t class_count, Real80 class_width,
                                     const std::vector<std::int32_t>& class_frequencies,
                                     Real80 mean_degree) {
    ExponentialFit fit;
    const Real80 n = node_count;
    // The list is 1-based and non-increasing, so its entry at node_count is the smallest degree.
    const Real80 smallest = sorted_degrees[node_count];
    const Real80 w = class_width;
    // The intervals run from midpoint to midpoint; the first midpoint is formed once.
    const Real80 first_midpoint = smallest + w / 2.0L;
    Real80 chi_square = 0.0L;
    for (std::int32_t j = 1; j <= class_count; ++j) {
        // Without this skip an empty class would add its whole expected count, since (0 - E)^2 / E
        // = E.
        if (class_frequencies[j] == 0) continue;
        // Each midpoint: the product first, then the sum.
        const Real80 a = first_midpoint + static_cast<Real80>(j - 1) * w;
        // With smallest degree 2 and w = 1, class 1 runs from 2.5 to 3.5 and class 2 from 3.5 to
        // 4.5. The b of one class is formed by the same operations as the a of the next, so the
        // intervals meet exactly.
        const Real80 b = first_midpoint + static_cast<Real80>(j) * w;
        // The expected count between the two midpoints.
        const Real80 expected = n * (ExactExp(-a / mean_degree) - ExactExp(-b / mean_degree));
        const Real80 difference = static_cast<Real80>(class_frequencies[j]) - expected;
        chi_square += difference * difference / expected;
    }
    fit.ChiSquare = Formed(chi_square);
    // Keep this after the chi-square: AppendExponentialFit takes the fault for its whole block
    // from Rate alone.
    fit.Rate = Formed(1.0L / mean_degree);
    // The same expected counts for every class, for the views; formed after the block's
    // values, so that nothing here can reach their faults.
    fit.ExpectedCounts.assign(static_cast<std::size_t>(class_count) + 1, 0.0L);
    // Empty classes are kept here, so index j matches class_frequencies[j]; entry 0 stays 0.
    for (std::int32_t j = 1; j <= class_count; ++j) {
        const Real80 a = first_midpoint + static_cast<Real80>(j - 1) * w;
        const Real80 b = first_midpoint + static_cast<Real80>(j) * w;
        fit.ExpectedCounts[j] = n * (ExactExp(-a / mean_degree) - ExactExp(-b / mean_degree));
    }
    return fit;
}

void AppendExponentialFit(const ExponentialFit& fit, Report& report) {
    const PendingFaultsSetAside set_aside;
    const ArithmeticFault fault = fit.Rate.fault;
    const Real80 chi_square = fit.ChiSquare.value;
    const std::string lambda(kLambda);
    report.Append("Exponential distribution Chi-square:=" + FormatReal(chi_square), fault);
    report.Append("Exponential distribution " + lambda + "(Exponential distri.: F(x)=1-e^(-" +
                      lambda + "x), x" + std::string(kGreaterOrEqual) +
                      "0; x: node degree):=" + FormatReal(fit.Rate.value),
                  fault);
    report.Append(FitsChiSquareCritical(chi_square)
                      ? "Node degrees are exponentially distributed."
                      : "Node degrees are not exponentially distributed.",
                  fault);
    report.Append({}, fault);
}

}  // namespace lumova
