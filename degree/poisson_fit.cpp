/*
 * Builds Poisson probabilities for the occupied classes by a recurrence, has the shared chi-square
 * code compare them with the observed counts, and reports the verdict. The probabilities are local
 * to the compute step; only the statistic, the rate and the expected counts leave it.
 */
#include "degree/poisson_fit.hpp"

#include <string>

#include "degree/occupied_class_chi_square.hpp"
#include "ground/exact_elementary.hpp"
#include "ground/number_format.hpp"
#include "ground/real80.hpp"

namespace lumova {

PoissonFit ComputePoissonFit(std::int32_t node_count, std::int32_t occupied_class_count,
                             const std::vector<float>& occupied_frequencies, Real80 mean_degree) {
    PoissonFit fit;
    fit.Rate = mean_degree;
    const std::int32_t m = occupied_class_count;
    // P0 keeps all 80 bits.
    const Real80 zero_class = ExactExp(-mean_degree);
    // μ / j first, then times the stored previous probability; narrowed when stored.
    std::vector<float> probabilities(static_cast<std::size_t>(m), 0.0F);
    // The first step multiplies the 80-bit P0, later steps the narrowed floats. With mean 2, P0 is
    // about 0.1353, then 2/1 gives 0.2707, 2/2 gives 0.2707 again and 2/3 gives 0.1804. With m = 1
    // the loop does not run and P0 alone is compared.
    Real80 previous = zero_class;
    for (std::int32_t j = 1; j <= m - 1; ++j) {
        const Real80 rate_over_j = mean_degree / static_cast<Real80>(j);
        probabilities[j] = static_cast<float>(rate_over_j * previous);
        previous = probabilities[j];
    }
    fit.ChiSquare = Formed(
        OccupiedClassChiSquare(node_count, m, occupied_frequencies, zero_class, probabilities));
    fit.ExpectedCounts = OccupiedClassExpectedCounts(node_count, m, zero_class, probabilities);
    return fit;
}

void AppendPoissonFit(const PoissonFit& fit, Report& report) {
    const PendingFaultsSetAside set_aside;
    // Rate is stored as a plain value without a fault, so every line of the block carries the
    // chi-square's.
    const ArithmeticFault fault = fit.ChiSquare.fault;
    const Real80 chi_square = fit.ChiSquare.value;
    report.Append("Poisson distribution Chi-square:=" + FormatReal(chi_square), fault);
    report.Append("Poisson distribution " + std::string(kLambda) + ":=" + FormatReal(fit.Rate),
                  fault);
    if (FitsChiSquareCritical(chi_square)) {
        report.Append("Node degrees are Poisson distributed. ", fault);
        report.Append("It is likely a random network.", fault);
    } else {
        report.Append("It is likely not a random network.", fault);
    }
    report.Append({}, fault);
}

}  // namespace lumova
