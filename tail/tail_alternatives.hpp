#pragma once
// The power law against its alternatives on the same tail (Clauset, Shalizi and Newman, §5):
// R = ℓ_power_law - ℓ_alternative, positive when the power law fits better. The log-normal,
// the exponential and the Poisson are not nested in the power law: Vuong's test normalises R
// by σ sqrt(n_tail), σ² the variance (divisor n_tail) of the pointwise log-likelihood
// differences, with the two-sided p-value erfc(|R| / (σ sqrt(2 n_tail))). The power law with
// exponential cut-off holds the power law (λ = 0): 2(ℓ_cutoff - ℓ_power_law) = -2R is judged
// by the upper tail of the chi-square with one degree of freedom, erfc(sqrt(-R)). Reads the
// tail's histogram and the power-law fit; costs what the fits of tail_models cost.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tail/discrete_power_law_fit.hpp"

namespace lumova {

struct TailAlternative {
    std::string name;  // "log_normal", "exponential", "poisson", "power_law_cutoff"
    bool nested = false;
    std::vector<std::pair<std::string, long double>> parameters;
    long double log_likelihood = 0.0L;
    long double log_likelihood_ratio = 0.0L;  // R
    // R / (σ sqrt(n_tail)); none for the nested alternative, and when σ = 0 (the two models
    // give every value the same log-likelihood difference).
    std::optional<long double> normalised_ratio;
    long double p_value = 1.0L;
    // The log-normal's fit ran off toward its power-law limit (LogNormalRunsOff): R and p
    // compare the power law with that limit, and `parameters` are where the search stopped, which
    // the views give as kRunsOffWords instead.
    bool runs_off = false;
};

// What the views say of an alternative whose fit ran off, in place of its parameters.
inline constexpr const char* kRunsOffWords =
    "the fit runs off toward its power-law limit (sigma above 10 ln(x_max / xmin)): no finite "
    "mu and sigma";

// Vuong's comparison from the pointwise log-probabilities of two models on the tail's
// distinct values: R, R / (σ sqrt n) and the two-sided p.
struct VuongTest {
    long double ratio = 0.0L;
    std::optional<long double> normalised;
    long double p_value = 1.0L;
};

VuongTest CompareByVuong(const ValueCounts& tail, const std::vector<long double>& first,
                         const std::vector<long double>& second);

// The tail of `sample` from the fit's xmin.
ValueCounts TailOf(const ValueCounts& sample, const PowerLawTailFit& fit);

// In the order log-normal, exponential, Poisson, power law with cut-off.
std::vector<TailAlternative> CompareTailAlternatives(const ValueCounts& sample,
                                                     const PowerLawTailFit& fit);

}  // namespace lumova
