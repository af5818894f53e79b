#pragma once
// The alternatives to the power law on its tail (xmin and the tail's values fixed), each
// truncated to x >= xmin and fitted by maximum likelihood on the tail alone:
// - discrete log-normal: p(x) ∝ Φ((ln(x + 1) - μ)/σ) - Φ((ln x - μ)/σ), the continuous law's
//   mass on [x, x + 1); μ and σ by Nelder-Mead's simplex on (μ, ln σ), restarted until a
//   restart gains nothing;
// - discrete exponential: p(x) = (1 - e^-λ) e^(-λ(x - xmin)), λ = ln(1 + 1 / mean(x - xmin));
// - Poisson: p(x) = e^-μ μ^x / x! / P(X >= xmin), μ the root of the truncated mean's equation;
// - power law with exponential cut-off: p(x) = x^-α e^(-λx) / C(α, λ), λ >= 0. Its
//   log-likelihood is concave in (α, λ) (an exponential family), so the profile over λ and
//   each α inside it are found by Brent's one-dimensional search; λ = 0 is the power law.
// And the power law itself at its fitted α. Each model gives its parameters, the
// log-probability of every distinct tail value and the tail's log-likelihood. Reads the tail's
// histogram only; the power law with cut-off costs some hundreds of evaluations of
// LogCutoffSum, the others are cheaper.

#include <string>
#include <utility>
#include <vector>

#include "tail/discrete_power_law_fit.hpp"

namespace lumova {

struct TailModelFit {
    std::vector<std::pair<std::string, long double>> parameters;  // in the order listed above
    std::vector<long double> log_probabilities;                   // per distinct tail value
    long double log_likelihood = 0.0L;
};

// `tail` holds the values >= xmin (its first value is xmin), at least three distinct values.
TailModelFit PowerLawModel(const ValueCounts& tail, long double alpha);
TailModelFit FitLogNormal(const ValueCounts& tail);
TailModelFit FitExponential(const ValueCounts& tail);
TailModelFit FitPoisson(const ValueCounts& tail);
// `alpha` is the power law's fitted exponent: the cut-off's search starts from it.
TailModelFit FitPowerLawWithCutoff(const ValueCounts& tail, long double alpha);

// Each model's log-probabilities at `values` (whole numbers >= xmin) for given parameters.
std::vector<long double> LogNormalLogProbabilities(const std::vector<double>& values, double xmin,
                                                   long double mu, long double sigma);
std::vector<long double> ExponentialLogProbabilities(const std::vector<double>& values, double xmin,
                                                     long double lambda);
std::vector<long double> PoissonLogProbabilities(const std::vector<double>& values, double xmin,
                                                 long double mu);
std::vector<long double> CutoffLogProbabilities(const std::vector<double>& values, double xmin,
                                                long double alpha, long double lambda);

// ln Φ̄(z) = ln P(Z > z) for a standard normal Z, accurate far into both tails.
long double LogNormalUpperTail(long double z);

// ln P(X >= k) for a Poisson X of mean μ > 0.
long double LogPoissonUpperTail(long double k, long double mu);

}  // namespace lumova
