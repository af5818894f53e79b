/*
 * Turns the cut-off sum into a logarithm by one of three routes chosen from λ in LogCutoffSum: the
 * zeta function without a cut-off, term-by-term summation for a strong one, and an expansion for a
 * weak one. The two summing routes take PeakOf's position, divide every term by the term there and
 * add its logarithm back at the end, so both work with numbers of moderate size even when the sum
 * itself would not fit.
 */
#include "tail/power_law_cutoff_sum.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "tail/hurwitz_zeta.hpp"

namespace lumova {
namespace {

// The expansion uses derivatives up to order 2 × 12 - 1 = 23. BernoulliCoefficient holds 15
// entries, so this must not pass 15.
constexpr int kBernoulliTerms = 12;

// ln of the term x^-α e^(-λx).
long double LogTerm(long double alpha, long double lambda, long double x) {
    return -alpha * std::log(x) - lambda * x;
}

// Where the terms peak on [xmin, ∞): at -α/λ when that is above xmin.
long double PeakOf(long double alpha, long double lambda, long double xmin) {
    // Only a negative α makes the terms rise at first. α = -3, λ = 0.4 peaks at 7.5 and returns 7;
    // the term at 8 is a shade larger, so a scaled term may slightly exceed 1.
    if (alpha >= 0.0L || lambda <= 0.0L) return xmin;
    return std::max(xmin, std::floor(-alpha / lambda));
}

long double DirectLogSum(long double alpha, long double lambda, long double xmin) {
    const long double peak = PeakOf(alpha, lambda, xmin);
    const long double scale = LogTerm(alpha, lambda, peak);
    long double sum = 0.0L;
    for (long double x = xmin;; x += 1.0L) {
        const long double term = std::exp(LogTerm(alpha, lambda, x) - scale);
        sum += term;
        // Before the peak a small term says nothing about those to come, hence the first test. At
        // α = 0, λ = 1/2 the loop ends after about 100 terms.
        if (x > peak && term < 1e-22L * sum) break;
    }
    return scale + std::log(sum);
}

// ∫_K^∞ x^-α e^(-λx) dx / e^scale, as ∫ exp(v - α ln(K + e^v) - λ(K + e^v) - scale) dv.
long double ScaledIntegral(long double alpha, long double lambda, long double k,
                           long double scale) {
    constexpr long double kStep = 0.125L;
    constexpr int kMaxSteps = 400000;
    // The leading v is the logarithm of dx = e^v dv.
    const auto log_integrand = [&](long double v) {
        const long double s = std::exp(v);
        return v - alpha * std::log(k + s) - lambda * (k + s) - scale;
    };
    // Starting at s = K e^-50 leaves out a sliver about 2e-22 K wide.
    long double v = std::log(k) - 50.0L;
    long double sum = 0.0L;
    long double highest = -std::numeric_limits<long double>::infinity();
    long double previous = highest;
    for (int step = 0; step < kMaxSteps; ++step, v += kStep) {
        const long double value = log_integrand(v);
        sum += std::exp(value);
        highest = std::max(highest, value);
        // While the integrand rises, each value is itself the highest, so the loop cannot end
        // before the maximum; after it, e^-55 is about 1e-24 of the peak.
        if (value < previous && value < highest - 55.0L) break;
        previous = value;
    }
    return kStep * sum;
}

long double ExpansionLogSum(long double alpha, long double lambda, long double xmin) {
    // α = 2.5 gives 35 direct terms. With K this large every factor (α + i - 1) / K below stays
    // under 1 in size, which keeps the Bernoulli terms shrinking.
    const long double k = xmin + std::ceil(30.0L + 2.0L * std::fabs(alpha));
    const long double peak = PeakOf(alpha, lambda, xmin);
    const long double scale = LogTerm(alpha, lambda, peak);
    // Step 1: the first terms, xmin .. K - 1.
    long double sum = 0.0L;
    for (long double x = xmin; x < k; x += 1.0L) sum += std::exp(LogTerm(alpha, lambda, x) - scale);
    // Step 2: the integral from K.
    sum += ScaledIntegral(alpha, lambda, k, scale);
    // Step 3: f(K)/2 - Σ_j B_2j/(2j)! f^(2j-1)(K), with f^(m)(K) / f(K) by Leibniz's rule:
    // Σ_i C(m, i) (-1)^i α(α+1)...(α+i-1) K^-i (-λ)^(m-i).
    const long double f_k = std::exp(LogTerm(alpha, lambda, k) - scale);
    sum += 0.5L * f_k;
    constexpr int kOrders = 2 * kBernoulliTerms;
    std::array<long double, kOrders> power_part{};  // (-1)^i (α)_i K^-i
    std::array<long double, kOrders> cut_part{};    // (-λ)^i
    power_part[0] = cut_part[0] = 1.0L;
    for (int i = 1; i < kOrders; ++i) {
        power_part[i] = -power_part[i - 1] * (alpha + static_cast<long double>(i - 1)) / k;
        cut_part[i] = -cut_part[i - 1] * lambda;
    }
    for (int j = 1; j <= kBernoulliTerms; ++j) {
        const int m = 2 * j - 1;
        long double derivative = 0.0L;
        long double binomial = 1.0L;
        for (int i = 0; i <= m; ++i) {
            derivative += binomial * power_part[i] * cut_part[m - i];
            binomial = binomial * static_cast<long double>(m - i) / static_cast<long double>(i + 1);
        }
        // For j = 1 the derivative is -(λ + α/K) and the coefficient 1/12, so a positive α adds (λ
        // + α/K) f(K) / 12 to the sum.
        const long double term = BernoulliCoefficient(j) * derivative * f_k;
        sum -= term;
        if (std::fabs(term) < 1e-22L * sum) break;
    }
    return scale + std::log(sum);
}

}  // namespace

long double LogCutoffSum(long double alpha, long double lambda, long double xmin) {
    // A negative λ is handled as zero. The α test comes first because HurwitzZeta needs an
    // exponent above 1.
    if (lambda <= 0.0L) {
        if (alpha <= 1.0L) return std::numeric_limits<long double>::infinity();
        return std::log(HurwitzZeta(alpha, xmin));
    }
    // Direct summation needs roughly 50/λ terms, tens of thousands at λ = 0.001, so weak cut-offs
    // go to the expansion.
    if (lambda >= 0.5L) return DirectLogSum(alpha, lambda, xmin);
    return ExpansionLogSum(alpha, lambda, xmin);
}

}  // namespace lumova
