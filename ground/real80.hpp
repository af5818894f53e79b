#pragma once
// Real80: the type every statistic of the report is computed in, IEEE binary80 (a 64-bit
// significand with its leading bit, a 15-bit exponent, subnormals) rounded to nearest. On x86
// it is the x87's own long double. Where long double is another format (binary128 on aarch64)
// the build turns LUMOVA_SOFT_BINARY80 on and Real80 is SoftBinary80
// (ground/soft_binary80.hpp), which rounds every operation as the x87 does and raises the same
// fault flags on the calling thread, so that the report's bytes are the same. The switch can be
// turned on on x86 too, where the tests compare the two bit for bit.
//
// The code writes Real80 and the functions below, never long double and <cmath> on it: the
// functions are the x87's own instructions in the native build and the soft type's in the
// other.

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <system_error>

#ifndef LUMOVA_SOFT_BINARY80
#define LUMOVA_SOFT_BINARY80 0
#endif

#if LUMOVA_SOFT_BINARY80
#include "ground/soft_binary80.hpp"
#endif

namespace lumova {

// The two fields of a binary80 value as the x87 stores it in memory: the significand with its
// explicit leading bit, and the sign above the biased exponent.
struct Binary80Bits {
    std::uint64_t significand = 0;
    std::uint16_t sign_exponent = 0;
};

#if LUMOVA_SOFT_BINARY80

using Real80 = SoftBinary80;
inline constexpr bool kSoftBinary80 = true;

#else

static_assert(std::numeric_limits<long double>::digits == 64 &&
                  std::numeric_limits<long double>::max_exponent == 16384,
              "long double is not binary80 here: build with LUMOVA_SOFT_BINARY80");

using Real80 = long double;
inline constexpr bool kSoftBinary80 = false;

inline Real80 Sqrt(Real80 x) { return std::sqrt(x); }
inline Real80 Abs(Real80 x) { return std::fabs(x); }
inline bool IsNan(Real80 x) { return std::isnan(x); }
inline bool IsInf(Real80 x) { return std::isinf(x); }
inline bool IsFinite(Real80 x) { return std::isfinite(x); }
inline bool SignBit(Real80 x) { return std::signbit(x); }
// FP_NAN, FP_INFINITE, FP_ZERO, FP_SUBNORMAL or FP_NORMAL.
inline int Classify(Real80 x) { return std::fpclassify(x); }
// The quiet comparisons: false for a NaN without raising invalid (unless it signals).
inline bool IsGreaterEqual(Real80 x, Real80 y) { return std::isgreaterequal(x, y); }
inline bool IsLessEqual(Real80 x, Real80 y) { return std::islessequal(x, y); }
// x 2^exponent, rounded once; the next value after x towards `toward`.
inline Real80 Ldexp(Real80 x, int exponent) { return std::ldexp(x, exponent); }
inline Real80 NextAfter(Real80 x, Real80 toward) { return std::nextafter(x, toward); }

inline Binary80Bits BitsOf(Real80 x) {
    Binary80Bits bits;
    std::memcpy(&bits.significand, &x, sizeof bits.significand);
    std::memcpy(&bits.sign_exponent, reinterpret_cast<const unsigned char*>(&x) + 8,
                sizeof bits.sign_exponent);
    return bits;
}

inline Real80 FromBits(Binary80Bits bits) {
    Real80 x = 0.0L;
    std::memcpy(&x, &bits.significand, sizeof bits.significand);
    std::memcpy(reinterpret_cast<unsigned char*>(&x) + 8, &bits.sign_exponent,
                sizeof bits.sign_exponent);
    return x;
}

// std::to_chars and std::from_chars of the value, in the same formats.
inline std::to_chars_result ToChars(char* first, char* last, Real80 x, std::chars_format format,
                                    int precision) {
    return std::to_chars(first, last, x, format, precision);
}
inline std::from_chars_result FromChars(const char* first, const char* last, Real80& x) {
    return std::from_chars(first, last, x);
}

#endif

}  // namespace lumova
