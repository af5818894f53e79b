#pragma once
// The quotient of two whole numbers of the network (counts, sums of distances) as the nearest
// binary64: the one rounding of the division while both are below 2^53, as every count of a
// network held in memory is; above that through the 64-bit significand of long double, which
// rounds once more on the way to binary64.

#include <cstdint>

namespace lumova {

inline double IntegerRatio(std::int64_t numerator, std::int64_t denominator) {
    constexpr std::int64_t kExact = std::int64_t{1} << 53;
    if (numerator <= kExact && numerator >= -kExact && denominator <= kExact &&
        denominator >= -kExact) {
        return static_cast<double>(numerator) / static_cast<double>(denominator);
    }
    return static_cast<double>(static_cast<long double>(numerator) /
                               static_cast<long double>(denominator));
}

}  // namespace lumova
