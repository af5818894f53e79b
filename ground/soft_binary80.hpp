#pragma once
// SoftBinary80: IEEE binary80 in software, for processors whose long double is another format.
// Every operation gives the bits the x87 gives at 64-bit precision, rounding to nearest: +, -,
// *, / and sqrt are rounded once by MPFR at 64 bits in binary80's exponent range with its
// subnormals (the same setting as ground/exact_elementary), comparisons and conversions from
// integers, double and float are exact bit operations, conversions to double, float and the
// integers round as the x87's stores do. The faults are the x87's too, raised on the calling
// thread with feraiseexcept: invalid for a signalling NaN operand, ∞ − ∞, 0 × ∞, 0 / 0, ∞ / ∞,
// the square root of a negative number, an ordered comparison (<, <=, >, >=) with a NaN and a
// NaN or out-of-range value converted to an integer; division by zero for a finite nonzero
// value over zero; overflow for a result, or a narrowing to double or float, beyond the largest
// finite value. Underflow and inexact, which end nothing, are not raised. NaN operands give the
// x87's NaN: the quiet one of a quiet and a signalling pair, else the larger significand, made
// quiet; an invalid operation gives the x87's default NaN.
//
// Only ground/real80.hpp includes this header, as the type Real80 when LUMOVA_SOFT_BINARY80 is
// on; the code uses the functions declared beside it in namespace lumova.

#include <charconv>
#include <concepts>
#include <cstdint>
#include <limits>

namespace lumova {

struct Binary80Bits;

class SoftBinary80 {
  public:
    constexpr SoftBinary80() = default;
    // Implicit, as the built-in conversions to long double are: the code mixes literals,
    // integers, doubles and floats into its expressions.
    SoftBinary80(long double value);  // NOLINT(google-explicit-constructor)
    SoftBinary80(double value);       // NOLINT(google-explicit-constructor)
    SoftBinary80(float value);        // NOLINT(google-explicit-constructor)
    template <std::integral Integer>
    SoftBinary80(Integer value)  // NOLINT(google-explicit-constructor)
    {
        if constexpr (std::is_signed_v<Integer>) {
            SetInteger(value < 0, value < 0 ? 0 - static_cast<std::uint64_t>(value)
                                            : static_cast<std::uint64_t>(value));
        } else {
            SetInteger(false, static_cast<std::uint64_t>(value));
        }
    }

    static constexpr SoftBinary80 FromFields(std::uint64_t significand,
                                             std::uint16_t sign_exponent) {
        SoftBinary80 x;
        x.significand_ = significand;
        x.sign_exponent_ = sign_exponent;
        return x;
    }
    constexpr std::uint64_t significand() const { return significand_; }
    constexpr std::uint16_t sign_exponent() const { return sign_exponent_; }

    explicit operator double() const;
    // Exact: long double holds every binary80 value where it is binary80 or binary128.
    explicit operator long double() const;
    explicit operator float() const;
    // Truncation, as the x87's integer stores under C's conversion.
    template <std::integral Integer>
    explicit operator Integer() const {
        if constexpr (std::is_same_v<Integer, std::uint64_t> ||
                      (std::is_unsigned_v<Integer> && sizeof(Integer) == 8)) {
            return static_cast<Integer>(ToUnsigned64());
        } else {
            return static_cast<Integer>(ToInteger(std::numeric_limits<Integer>::min(),
                                                  std::numeric_limits<Integer>::max()));
        }
    }

    friend SoftBinary80 operator+(SoftBinary80 a, SoftBinary80 b);
    friend SoftBinary80 operator-(SoftBinary80 a, SoftBinary80 b);
    friend SoftBinary80 operator*(SoftBinary80 a, SoftBinary80 b);
    friend SoftBinary80 operator/(SoftBinary80 a, SoftBinary80 b);
    friend SoftBinary80 operator-(SoftBinary80 a) {
        return FromFields(a.significand_, a.sign_exponent_ ^ 0x8000U);
    }
    SoftBinary80& operator+=(SoftBinary80 b) { return *this = *this + b; }
    SoftBinary80& operator-=(SoftBinary80 b) { return *this = *this - b; }
    SoftBinary80& operator*=(SoftBinary80 b) { return *this = *this * b; }
    SoftBinary80& operator/=(SoftBinary80 b) { return *this = *this / b; }

    // == and != are the quiet comparisons (invalid only for a signalling NaN), the ordered ones
    // signal for any NaN, as GCC's x87 code (fucomi and fcomi) does.
    friend bool operator==(SoftBinary80 a, SoftBinary80 b) { return QuietCompare(a, b) == 0; }
    friend bool operator<(SoftBinary80 a, SoftBinary80 b) { return OrderedCompare(a, b) == -1; }
    friend bool operator>(SoftBinary80 a, SoftBinary80 b) { return OrderedCompare(a, b) == 1; }
    friend bool operator<=(SoftBinary80 a, SoftBinary80 b) {
        const int order = OrderedCompare(a, b);
        return order == -1 || order == 0;
    }
    friend bool operator>=(SoftBinary80 a, SoftBinary80 b) {
        const int order = OrderedCompare(a, b);
        return order == 1 || order == 0;
    }

    // -1, 0 or 1, or 2 when unordered; the first raises invalid for a signalling NaN, the
    // second for any NaN.
    static int QuietCompare(SoftBinary80 a, SoftBinary80 b);
    static int OrderedCompare(SoftBinary80 a, SoftBinary80 b);

  private:
    void SetInteger(bool negative, std::uint64_t magnitude);
    std::int64_t ToInteger(std::int64_t lowest, std::int64_t highest) const;
    std::uint64_t ToUnsigned64() const;

    std::uint64_t significand_ = 0;    // with its explicit leading bit
    std::uint16_t sign_exponent_ = 0;  // sign, then the exponent biased by 16383
};

SoftBinary80 Sqrt(SoftBinary80 x);
SoftBinary80 Abs(SoftBinary80 x);
bool IsNan(SoftBinary80 x);
bool IsInf(SoftBinary80 x);
bool IsFinite(SoftBinary80 x);
bool SignBit(SoftBinary80 x);
int Classify(SoftBinary80 x);
bool IsGreaterEqual(SoftBinary80 x, SoftBinary80 y);
bool IsLessEqual(SoftBinary80 x, SoftBinary80 y);
SoftBinary80 Ldexp(SoftBinary80 x, int exponent);
SoftBinary80 NextAfter(SoftBinary80 x, SoftBinary80 toward);
Binary80Bits BitsOf(SoftBinary80 x);
SoftBinary80 FromBits(Binary80Bits bits);

// As std::to_chars with a format and a precision (scientific or general), and std::from_chars
// in the general format: the decimal digits correctly rounded both ways.
std::to_chars_result ToChars(char* first, char* last, SoftBinary80 x, std::chars_format format,
                             int precision);
std::from_chars_result FromChars(const char* first, const char* last, SoftBinary80& x);

}  // namespace lumova

template <>
class std::numeric_limits<lumova::SoftBinary80> {
    using T = lumova::SoftBinary80;

  public:
    static constexpr bool is_specialized = true;
    static constexpr bool is_signed = true;
    static constexpr bool is_integer = false;
    static constexpr bool is_exact = false;
    static constexpr bool has_infinity = true;
    static constexpr bool has_quiet_NaN = true;
    static constexpr bool has_signaling_NaN = true;
    static constexpr bool is_iec559 = true;
    static constexpr bool is_bounded = true;
    static constexpr bool is_modulo = false;
    static constexpr int digits = 64;
    static constexpr int digits10 = 18;
    static constexpr int max_digits10 = 21;
    static constexpr int radix = 2;
    static constexpr int min_exponent = -16381;
    static constexpr int min_exponent10 = -4931;
    static constexpr int max_exponent = 16384;
    static constexpr int max_exponent10 = 4932;
    static constexpr std::float_round_style round_style = std::round_to_nearest;

    static constexpr T min() { return T::FromFields(std::uint64_t{1} << 63U, 0x0001); }
    static constexpr T max() { return T::FromFields(~std::uint64_t{0}, 0x7FFE); }
    static constexpr T lowest() { return T::FromFields(~std::uint64_t{0}, 0xFFFE); }
    static constexpr T epsilon() { return T::FromFields(std::uint64_t{1} << 63U, 16383 - 63); }
    static constexpr T infinity() { return T::FromFields(std::uint64_t{1} << 63U, 0x7FFF); }
    static constexpr T quiet_NaN() { return T::FromFields(std::uint64_t{3} << 62U, 0x7FFF); }
    static constexpr T signaling_NaN() { return T::FromFields(std::uint64_t{5} << 61U, 0x7FFF); }
    static constexpr T denorm_min() { return T::FromFields(1, 0); }
};
