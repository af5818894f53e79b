#include "tail/hurwitz_zeta.hpp"

#include <array>
#include <cmath>

namespace lumova {
namespace {

// Euler-Maclaurin's terms B_2j / (2j)!, j = 1 .. 15, from the exact Bernoulli numbers.
constexpr int kBernoulliTerms = 15;

const std::array<long double, kBernoulliTerms>& BernoulliCoefficients() {
    static const std::array<long double, kBernoulliTerms> coefficients = [] {
        // B_2j as numerator / denominator.
        constexpr std::array<std::array<long double, 2>, kBernoulliTerms> kBernoulli = {{
            {1.0L, 6.0L},
            {-1.0L, 30.0L},
            {1.0L, 42.0L},
            {-1.0L, 30.0L},
            {5.0L, 66.0L},
            {-691.0L, 2730.0L},
            {7.0L, 6.0L},
            {-3617.0L, 510.0L},
            {43867.0L, 798.0L},
            {-174611.0L, 330.0L},
            {854513.0L, 138.0L},
            {-236364091.0L, 2730.0L},
            {8553103.0L, 6.0L},
            {-23749461029.0L, 870.0L},
            {8615841276005.0L, 14322.0L},
        }};
        std::array<long double, kBernoulliTerms> result{};
        long double factorial = 1.0L;
        for (int j = 1; j <= kBernoulliTerms; ++j) {
            factorial *= static_cast<long double>(2 * j - 1) * static_cast<long double>(2 * j);
            result[j - 1] = kBernoulli[j - 1][0] / kBernoulli[j - 1][1] / factorial;
        }
        return result;
    }();
    return coefficients;
}

// A value with its first and second derivatives in s.
struct Jet {
    long double v = 0.0L;
    long double d1 = 0.0L;
    long double d2 = 0.0L;
};

Jet operator*(const Jet& a, const Jet& b) {
    return {a.v * b.v, a.d1 * b.v + a.v * b.d1, a.d2 * b.v + 2.0L * a.d1 * b.d1 + a.v * b.d2};
}

Jet operator+(const Jet& a, const Jet& b) { return {a.v + b.v, a.d1 + b.d1, a.d2 + b.d2}; }

Jet Scaled(const Jet& a, long double factor) {
    return {a.v * factor, a.d1 * factor, a.d2 * factor};
}

// a^-s = exp(-s ln a) and its derivatives.
Jet PowerJet(long double s, long double log_a) {
    const long double value = std::exp(-s * log_a);
    return {value, -log_a * value, log_a * log_a * value};
}

// The expansion's bracket a / (s - 1) + 1/2 + Σ_j c_j s(s+1)...(s+2j-2) a^(1-2j), whose
// product with a^-s is ζ(s, a). The terms are added until they no longer change the sum.
template <bool kWithDerivatives>
Jet ExpansionBracket(long double s, long double a) {
    const auto& c = BernoulliCoefficients();
    const long double inverse_square = 1.0L / (a * a);
    const long double over = 1.0L / (s - 1.0L);
    Jet sum{a * over + 0.5L, -a * over * over, 2.0L * a * over * over * over};
    Jet rising{s, 1.0L, 0.0L};     // s(s+1)...(s+2j-2)
    long double power = 1.0L / a;  // a^(1-2j)
    for (int j = 1; j <= kBernoulliTerms; ++j) {
        const long double scale = c[j - 1] * power;
        const Jet term = Scaled(rising, scale);
        const long double before = sum.v;
        sum = sum + term;
        if (!kWithDerivatives && sum.v == before) break;
        if (kWithDerivatives &&
            std::fabs(term.v) + std::fabs(term.d1) + std::fabs(term.d2) <=
                1e-22L * (std::fabs(sum.v) + std::fabs(sum.d1) + std::fabs(sum.d2))) {
            break;
        }
        const long double low = s + static_cast<long double>(2 * j - 1);
        if constexpr (kWithDerivatives) {
            rising = rising * Jet{low * (low + 1.0L), 2.0L * low + 1.0L, 2.0L};
        } else {
            rising.v *= low * (low + 1.0L);
        }
        power *= inverse_square;
    }
    return sum;
}

}  // namespace

long double BernoulliCoefficient(int j) { return BernoulliCoefficients()[j - 1]; }

long double ZetaShiftPoint(long double s) {
    // The expansion's terms shrink by about ((s + 2j) / (2π a))² each: from a = s + 12 the
    // fifteen terms reach the last place for every s (checked against 60-digit values in the
    // tests).
    return s + 12.0L;
}

long double HurwitzZetaExpansion(long double s, long double q, long double log_q) {
    return std::exp(-s * log_q) * ExpansionBracket<false>(s, q).v;
}

long double HurwitzZeta(long double s, long double q) {
    const long double shift = ZetaShiftPoint(s);
    long double direct = 0.0L;
    long double a = q;
    for (; a < shift; a += 1.0L) {
        const long double term = std::exp(-s * std::log(a));
        direct += term;
        // What is left is below a^(1-s) / (s - 1) + a^-s: once that cannot reach the last
        // place (steep exponents), the rest is dropped.
        if (term * (a / (s - 1.0L) + 1.0L) < 1e-21L * direct) return direct;
    }
    return direct + HurwitzZetaExpansion(s, a, std::log(a));
}

ZetaJet HurwitzZetaJet(long double s, long double q) {
    const long double shift = ZetaShiftPoint(s);
    Jet direct;
    long double a = q;
    for (; a < shift; a += 1.0L) {
        const long double log_a = std::log(a);
        const Jet term = PowerJet(s, log_a);
        direct = direct + term;
        // The same bound for the rest, with the ln factors of the derivatives: each part
        // must be past its own last place (at q = 1 the derivatives start at the second term).
        const long double rest = term.v * (a / (s - 1.0L) + 1.0L);
        const long double log_bound = 1.0L + log_a;
        if (rest < 1e-21L * direct.v && rest * log_bound < -1e-21L * direct.d1 &&
            rest * log_bound * log_bound < 1e-21L * direct.d2) {
            return {direct.v, direct.d1, direct.d2};
        }
    }
    const Jet sum = direct + PowerJet(s, std::log(a)) * ExpansionBracket<true>(s, a);
    return {sum.v, sum.d1, sum.d2};
}

}  // namespace lumova
