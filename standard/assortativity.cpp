#include "standard/assortativity.hpp"

#include <cstdint>

namespace lumova {
namespace {

__extension__ typedef __int128 Int128;

// a * b - c * d, exactly when it fits in 128 bits.
std::optional<Int128> ProductDifference(Int128 a, Int128 b, Int128 c, Int128 d) {
    Int128 ab = 0;
    Int128 cd = 0;
    Int128 difference = 0;
    if (__builtin_mul_overflow(a, b, &ab) || __builtin_mul_overflow(c, d, &cd) ||
        __builtin_sub_overflow(ab, cd, &difference)) {
        return std::nullopt;
    }
    return difference;
}

}  // namespace

std::optional<double> ComputeDegreeAssortativity(const AdjacencyMatrix& matrix) {
    // Over the M = 2m ordered pairs (v, w) of linked nodes, with x = k(v) and y = k(w): both
    // ends run over the same values, so the two variances are one, and
    //   r = (M sum xy - (sum x)^2) / (M sum x^2 - (sum x)^2),
    // where sum x = sum over v of k(v)^2 and sum x^2 = sum over v of k(v)^3. Each sum is below
    // M k_max^2 < 2^33 x 2^62 for any matrix that fits in memory.
    const std::int32_t n = matrix.NodeCount();
    Int128 pairs = 0;
    Int128 sum_x = 0;
    Int128 sum_xx = 0;
    Int128 sum_xy = 0;
    for (std::int32_t v = 1; v <= n; ++v) {
        const auto neighbours = matrix.Neighbours(v);
        const auto k = static_cast<Int128>(neighbours.size());
        std::int64_t neighbour_degrees = 0;
        for (const std::int32_t w : neighbours) {
            neighbour_degrees += static_cast<std::int64_t>(matrix.Neighbours(w).size());
        }
        pairs += k;
        sum_x += k * k;
        sum_xx += k * k * k;
        sum_xy += k * neighbour_degrees;
    }

    const std::optional<Int128> numerator = ProductDifference(pairs, sum_xy, sum_x, sum_x);
    const std::optional<Int128> denominator = ProductDifference(pairs, sum_xx, sum_x, sum_x);
    if (numerator && denominator) {
        if (*denominator == 0) return std::nullopt;
        return static_cast<double>(static_cast<long double>(*numerator) /
                                   static_cast<long double>(*denominator));
    }
    // Past 128 bits, which takes a hub of some billions of links: the same formula in the
    // 64-bit significand of long double.
    const auto m = static_cast<long double>(pairs);
    const auto sx = static_cast<long double>(sum_x);
    const long double wide_denominator = m * static_cast<long double>(sum_xx) - sx * sx;
    if (wide_denominator == 0.0L) return std::nullopt;
    return static_cast<double>((m * static_cast<long double>(sum_xy) - sx * sx) / wide_denominator);
}

}  // namespace lumova
