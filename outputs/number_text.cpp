#include "outputs/number_text.hpp"

#include <array>
#include <charconv>
#include <cmath>

#include "ground/number_format.hpp"
#include "ground/real80.hpp"

namespace lumova {
namespace {

// The shortest form is at most 24 characters ("-2.2250738585072014e-308").
constexpr std::size_t kShortestTextCapacity = 32;

// The value a decimal text reads back as, in the type asked for; from_chars, unlike strtod,
// does not read the process locale.
double ReadBinary64(const char* first, const char* last) {
    double value = 0.0;
    std::from_chars(first, last, value);
    return value;
}

Real80 ReadReal80(const char* first, const char* last) {
    Real80 value = 0.0L;
    FromChars(first, last, value);
    return value;
}

// The smallest magnitude that rounds to infinity under round-to-nearest: DBL_MAX plus half its
// last place, 2^1024 - 2^970 (a tie there goes to the even significand, which is 2^1024).
const Real80 kBinary64OverflowBound = 0x1.fffffffffffff8p1023L;

}  // namespace

void AppendShortestRoundTrip(double value, std::string& out) {
    std::array<char, kShortestTextCapacity> text;
    const auto result = std::to_chars(text.data(), text.data() + text.size(), value);
    out.append(text.data(), result.ptr);
}

std::string ShortestRoundTrip(double value) {
    std::string text;
    AppendShortestRoundTrip(value, text);
    return text;
}

bool AppendValueText(Real80 value, std::string& out) {
    const std::optional<double> binary64 = FiniteBinary64(value);
    if (!binary64) return false;
    std::array<char, kShortestTextCapacity> text;
    const auto result = std::to_chars(text.data(), text.data() + text.size(), *binary64);
    // A decimal of 15 significant digits or fewer is its own 15-digit form, and the 80-bit
    // value, within a binary64 step of it, is too far from any 15-digit rounding point to
    // round elsewhere: only longer ones need the check.
    int digits = 0;
    bool leading = true;
    for (const char* c = text.data(); c != result.ptr && *c != 'e'; ++c) {
        if (*c < '0' || *c > '9' || (leading && *c == '0')) continue;
        leading = false;
        ++digits;
    }
    if (digits > 15) {
        const std::string shown = FormatReal(value, '.');
        if (FormatReal(ReadReal80(text.data(), result.ptr), '.') != shown) {
            // The 80-bit value's own digits, as few as keep both properties; 18 always keep
            // the report's (its rule starts from the 18 leading digits), and more only matter
            // when those 18 leave the binary64's rounding interval.
            for (int precision = 15; precision < 40; ++precision) {
                std::array<char, 64> longer;
                const auto end = ToChars(longer.data(), longer.data() + longer.size(), value,
                                         std::chars_format::general, precision);
                if (ReadBinary64(longer.data(), end.ptr) == *binary64 &&
                    FormatReal(ReadReal80(longer.data(), end.ptr), '.') == shown) {
                    out.append(longer.data(), end.ptr);
                    return true;
                }
            }
        }
    }
    out.append(text.data(), result.ptr);
    return true;
}

std::optional<double> FiniteBinary64(Real80 value) {
    // isfinite classifies without raising a flag; the comparison then only meets finite
    // operands, and the narrowing of a value below the bound raises at most inexact and
    // underflow, which are not faults of the analysis.
    if (!IsFinite(value) || Abs(value) >= kBinary64OverflowBound) return std::nullopt;
    return static_cast<double>(value);
}

}  // namespace lumova
