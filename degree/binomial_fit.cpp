#include "degree/binomial_fit.hpp"

#include "degree/occupied_class_chi_square.hpp"
#include "ground/number_format.hpp"
#include "ground/real80.hpp"

namespace lumova {
namespace {

// base^exponent by right-to-left square-and-multiply from 1, the order every product of the
// power is taken in.
Real80 SquareAndMultiply(Real80 base, std::int32_t exponent) {
    Real80 result = 1.0L;
    while (exponent > 0) {
        if ((exponent & 1) != 0) result = result * base;
        exponent >>= 1;
        if (exponent > 0) base = base * base;
    }
    return result;
}

}  // namespace

BinomialFit ComputeBinomialFit(std::int32_t node_count, std::int32_t occupied_class_count,
                               const std::vector<float>& occupied_frequencies) {
    BinomialFit fit;
    const std::int32_t m = occupied_class_count;

    // The successes: each occupied class counts its index less one per node in it.
    Real80 successes = 0.0L;
    for (std::int32_t j = 1; j <= m; ++j) {
        successes += static_cast<Real80>(j - 1) * static_cast<Real80>(occupied_frequencies[j]);
    }
    // p over m - 1 trials: the divisor is an integer product, in 64 bits so that it cannot
    // wrap for large networks. With m = 1 it is 0 and p = 0/0 ends the run at the block's
    // first line.
    const std::int64_t trials_times_nodes = static_cast<std::int64_t>(m - 1) * node_count;
    const Real80 p = successes / static_cast<Real80>(trials_times_nodes);
    fit.P = Formed(p);
    // The zero class: q^(m - 1).
    const Real80 q = 1.0L - p;
    const Real80 zero_class = SquareAndMultiply(q, m - 1);

    // The recurrence: each probability is narrowed as it is stored, and the next one is built
    // from the narrowed value.
    std::vector<float> probabilities(static_cast<std::size_t>(m), 0.0F);
    Real80 previous = zero_class;
    for (std::int32_t j = 1; j <= m - 1; ++j) {
        const Real80 numerator = static_cast<Real80>(m - j) * p * previous;
        const Real80 denominator = static_cast<Real80>(j) * q;
        probabilities[j] = static_cast<float>(numerator / denominator);
        previous = probabilities[j];
    }

    fit.ChiSquare = Formed(
        OccupiedClassChiSquare(node_count, m, occupied_frequencies, zero_class, probabilities));
    fit.ExpectedCounts = OccupiedClassExpectedCounts(node_count, m, zero_class, probabilities);
    return fit;
}

void AppendBinomialFit(const BinomialFit& fit, Report& report) {
    const PendingFaultsSetAside set_aside;
    // Every line of the block was appended once the whole fit was known.
    const ArithmeticFault fault = fit.ChiSquare.fault;
    const Real80 chi_square = fit.ChiSquare.value;
    report.Append("Binomial distribution Chi-square:=" + FormatReal(chi_square), fault);
    report.Append("Binomial p:=" + FormatReal(fit.P.value), fault);
    if (FitsChiSquareCritical(chi_square)) {
        report.Append("Node degrees are binomially distributed. ", fault);
        // This fit's positive verdict ends with a blank, unlike the others.
        report.Append("It is likely a random network. ", fault);
    } else {
        report.Append("It is likely not a random network.", fault);
    }
    report.Append({}, fault);
}

}  // namespace lumova
