#pragma once
// The discrete power law p(x) = x^-α / ζ(α, xmin), x >= xmin, fitted to the tail of a sample
// of whole numbers >= 1 as Clauset, Shalizi and Newman define it ("Power-law distributions in
// empirical data", SIAM Review 51(4), 2009, §3): every distinct value but the two largest is
// tried as xmin (so that a tail holds at least three distinct values); each gets the
// maximum-likelihood α and the Kolmogorov-Smirnov distance D = max over whole x in
// [xmin, largest value] of |S(x) - P(x)| between the tail's empirical CDF and the fitted one.
// The smallest D wins, the smaller xmin on a tie. Reads the sample's histogram only; 80-bit
// arithmetic, no fault raised. Cost: for u distinct values, O(u) Newton solves and O(u^2)
// zeta values, less where a candidate's distance passes the best so far before its end.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace lumova {

// A sample as its distinct values, ascending, with how often each occurs. Values are whole
// numbers >= 1 held as doubles (a synthetic draw can pass every integer type).
struct ValueCounts {
    std::vector<double> values;
    std::vector<std::int64_t> counts;

    std::int64_t Total() const;
};

// The histogram of `values` (each a whole number >= 1).
ValueCounts CountValues(std::vector<double> values);

// The maximum-likelihood exponent of a tail of `count` values >= xmin whose logarithms sum
// to `log_sum`: the root of the score -ζ'(α, xmin)/ζ(α, xmin) = log_sum / count, by Newton's
// steps kept inside a bracket that every step narrows; exact to the last few places.
struct ExponentEstimate {
    long double alpha = 0.0L;
    long double log_zeta = 0.0L;  // ln ζ(α, xmin)
    long double zeta = 0.0L;      // ζ(α, xmin)
    // The variance of ln X under the fitted law, ζ''/ζ - (ζ'/ζ)²: the observed information
    // of one value.
    long double log_variance = 0.0L;
};

// `log_sum / count` must exceed ln xmin (the tail holds a value above xmin).
ExponentEstimate EstimateExponent(std::int64_t count, long double log_sum, long double xmin);

struct PowerLawTailFit {
    double xmin = 0.0;
    std::size_t xmin_index = 0;  // of xmin among the sample's distinct values
    long double alpha = 0.0L;
    long double alpha_standard_error = 0.0L;  // 1 / sqrt(n_tail × the information)
    std::int64_t tail_count = 0;              // n_tail: the values >= xmin
    std::int64_t sample_count = 0;            // n
    long double distance = 0.0L;              // D
    long double log_likelihood = 0.0L;        // of the tail: -n_tail ln ζ(α, xmin) - α Σ ln x
};

// The fit with xmin the distinct value at `xmin_index`, which must leave at least two distinct
// values above it.
PowerLawTailFit FitPowerLawTailAt(const ValueCounts& sample, std::size_t xmin_index);

// The scan over every candidate; none when the sample has fewer than three distinct values.
std::optional<PowerLawTailFit> FitPowerLawTail(const ValueCounts& sample);

}  // namespace lumova
