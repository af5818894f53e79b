#pragma once
// The alternatives to the power law on its tail (xmin and the tail's values fixed), each
// truncated to x >= xmin and fitted by maximum likelihood on the tail alone:
// - discrete log-normal: p(x) ∝ Φ((ln(x + 1/2) - μ)/σ) - Φ((ln(x - 1/2) - μ)/σ), the
//   continuous law's mass on [x - 1/2, x + 1/2); μ and σ by Nelder-Mead's simplex on (μ, ln σ),
//   restarted until a restart gains nothing. Where the likelihood grows without bound toward
//   the power-law limit (σ → ∞ with μ/σ² held), the fit is said to run off (LogNormalRunsOff);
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
    // The log-normal's search ran off toward its power-law limit: its parameters are where the
    // search stopped, not a maximum (LogNormalRunsOff). False for the other models.
    bool runs_off = false;
};

// The log-normal's fit runs off when σ exceeds this many times ln(x_max / xmin), the tail's
// range on the log scale (docs/methods.md, section 10).
inline constexpr long double kRunOffSigmaPerLogRange = 10.0L;

// Whether a log-normal of this σ on `tail` has run off toward its power-law limit: its
// log-density, −ln x − (ln x − μ)²/(2σ²), then bends by less than 1/200 over the tail, and the
// likelihood still grows as σ → ∞ with μ/σ² held (the limit is the power law of exponent
// 1 − μ/σ²), so that no finite (μ, σ) is its maximum. The fits that reach a maximum have σ
// within a few times the range.
bool LogNormalRunsOff(const ValueCounts& tail, long double sigma);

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
