#pragma once
// Seeded samples of whole numbers for the tail tests, drawn by the tests' own inversions of
// the laws (a table of cumulative masses searched by bisection), apart from the sampler under
// test: a discrete power law above a flat body, Poisson, rounded log-normal, geometric and
// power law with exponential cut-off values.

#include <cstdint>
#include <vector>

namespace lumova::testing {

// `body` values uniform on 1 .. xmin - 1, then `tail` values of p(x) ∝ x^-α, x >= xmin (the
// mass beyond xmin + 2 × 10^5 is left out: at most 10^-5 for the exponents used here).
std::vector<double> PowerLawAboveFlatBody(int body, int tail, double alpha, int xmin,
                                          std::uint64_t seed);

// Poisson of mean μ; a 0 counts as 1 (degrees are at least 1).
std::vector<double> PoissonValues(int n, double mu, std::uint64_t seed);

// exp(μ + σZ) rounded to the nearest whole number, for a standard normal Z, at least 1.
std::vector<double> LogNormalValues(int n, double mu, double sigma, std::uint64_t seed);

// xmin + a geometric number of failures with success probability 1 - e^-λ.
std::vector<double> GeometricValues(int n, double lambda, int xmin, std::uint64_t seed);

// p(x) ∝ x^-α e^(-λx), x >= xmin.
std::vector<double> CutoffValues(int n, double alpha, double lambda, int xmin, std::uint64_t seed);

// The values as degrees.
std::vector<std::int32_t> AsDegrees(const std::vector<double>& values);

}  // namespace lumova::testing
