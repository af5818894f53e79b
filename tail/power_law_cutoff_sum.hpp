#pragma once
// The normalising sum of the discrete power law with exponential cut-off,
// C(α, λ) = Σ_{x >= xmin} x^-α e^(-λx), as its logarithm: for λ > 0 and any α, and for λ = 0
// (ln ζ(α, xmin); +∞ when α <= 1, where the sum diverges). For λ >= 1/2 the terms are summed
// past their peak until they no longer count; below, the first terms up to K = xmin + 30 + 2|α|
// are summed and the rest is Euler-Maclaurin's: ∫_K^∞ x^-α e^(-λx) dx (the trapezoid rule in
// ln(x - K), exact to the last place for an integrand analytic in a strip) plus the Bernoulli
// terms of the derivatives at K. Every part is scaled by the largest term, so that neither
// overflows. Cost: some hundreds of exponentials.

namespace lumova {

long double LogCutoffSum(long double alpha, long double lambda, long double xmin);

}  // namespace lumova
