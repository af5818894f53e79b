/*
 * Turns seeded 64-bit Mersenne Twister output into vectors of whole-number doubles. The Poisson,
 * power-law and cut-off values go through a shared table of cumulative weights on a bounded grid,
 * while the geometric and log-normal values come from direct formulas. Each sampling function
 * seeds its own engine, so equal arguments repeat the same sequence, and adding, dropping or
 * reordering a draw changes what a seed yields.
 */
#include "tests/tail/tail_samples.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <random>

namespace lumova::testing {
namespace {

// The top 53 bits scaled by 2^-53 are exact in a double and stay within [0, 1 - 2^-53]. Never
// reaching 1 lets callers take the logarithm of 1 - Unit.
double Unit(std::mt19937_64& random) { return static_cast<double>(random() >> 11) * 0x1.0p-53; }

// Draws from the masses `weight(x)` of x = first .. last by inversion of their cumulative sums.
std::vector<double> Inverted(int n, double first, double last,
                             const std::function<long double(double)>& weight,
                             std::mt19937_64& random) {
    std::vector<long double> cumulative;
    long double sum = 0.0L;
    for (double x = first; x <= last; x += 1.0) {
        sum += weight(x);
        cumulative.push_back(sum);
    }
    std::vector<double> values;
    for (int i = 0; i < n; ++i) {
        const long double u = Unit(random) * sum;
        // The weights need no normalising, as u spans their total. The first sum strictly above u
        // is taken: weights 1 and 3 give sums 1 and 4, so u = 0.5 picks the first value and u = 1
        // the second.
        const auto at = std::upper_bound(cumulative.begin(), cumulative.end(), u);
        values.push_back(first + static_cast<double>(at - cumulative.begin()));
    }
    return values;
}

}  // namespace

std::vector<double> PowerLawAboveFlatBody(int body, int tail, double alpha, int xmin,
                                          std::uint64_t seed) {
    std::mt19937_64 random(seed);
    std::vector<double> values = Inverted(
        tail, xmin, xmin + 2e5,
        [&](double x) { return std::pow(static_cast<long double>(x), -alpha); }, random);
    for (int i = 0; i < body; ++i) {
        // For xmin = 5 the floor gives 0 to 3, hence body values 1 to 4, all below the tail.
        values.push_back(1.0 + std::floor(Unit(random) * (xmin - 1)));
    }
    return values;
}

std::vector<double> PoissonValues(int n, double mu, std::uint64_t seed) {
    std::mt19937_64 random(seed);
    const double last = mu + 40.0 * std::sqrt(mu) + 40.0;
    std::vector<double> values = Inverted(
        n, 0.0, last,
        [&](double x) { return std::exp(x * std::log(mu) - mu - std::lgamma(x + 1.0)); }, random);
    for (double& value : values) value = std::max(value, 1.0);
    return values;
}

std::vector<double> LogNormalValues(int n, double mu, double sigma, std::uint64_t seed) {
    std::mt19937_64 random(seed);
    std::vector<double> values;
    for (int i = 0; i < n; ++i) {
        // Box and Muller's transform of two uniforms, (0, 1] and [0, 1).
        const double radius = std::sqrt(-2.0 * std::log(1.0 - Unit(random)));
        const double z = radius * std::cos(2.0 * std::numbers::pi * Unit(random));
        // Rounded to the nearest whole number: the tail test's log-normal puts the mass of
        // [x - 1/2, x + 1/2) on x.
        values.push_back(std::max(1.0, std::floor(std::exp(mu + sigma * z) + 0.5)));
    }
    return values;
}

std::vector<double> GeometricValues(int n, double lambda, int xmin, std::uint64_t seed) {
    std::mt19937_64 random(seed);
    std::vector<double> values;
    values.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        // With λ = 0.1 and a Unit of 0.5, ln 0.5 / -0.1 = 6.93 floors to 6 failures.
        values.push_back(xmin + std::floor(std::log(1.0 - Unit(random)) / -lambda));
    }
    return values;
}

std::vector<double> CutoffValues(int n, double alpha, double lambda, int xmin, std::uint64_t seed) {
    std::mt19937_64 random(seed);
    // λ must be positive. By the grid's end the factor e^(-λ(x - xmin)) has fallen below e^-60,
    // about 10^-26.
    const double last = xmin + 60.0 / lambda + 1000.0;
    return Inverted(
        n, xmin, last,
        [&](double x) { return std::exp(-alpha * std::log(x) - lambda * (x - xmin)); }, random);
}

std::vector<std::int32_t> AsDegrees(const std::vector<double>& values) {
    return std::vector<std::int32_t>(values.begin(), values.end());
}

}  // namespace lumova::testing
