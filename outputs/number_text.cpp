#include "outputs/number_text.hpp"

#include <array>
#include <charconv>
#include <cmath>

namespace lumova {
namespace {

// The shortest form is at most 24 characters ("-2.2250738585072014e-308").
constexpr std::size_t kShortestTextCapacity = 32;

// The smallest magnitude that rounds to infinity under round-to-nearest: DBL_MAX plus half its
// last place, 2^1024 - 2^970 (a tie there goes to the even significand, which is 2^1024).
constexpr long double kBinary64OverflowBound = 0x1.fffffffffffff8p1023L;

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

std::optional<double> FiniteBinary64(long double value) {
    // isfinite classifies without raising a flag; the comparison then only meets finite
    // operands, and the narrowing of a value below the bound raises at most inexact and
    // underflow, which are not faults of the analysis.
    if (!std::isfinite(value) || std::fabs(value) >= kBinary64OverflowBound) return std::nullopt;
    return static_cast<double>(value);
}

}  // namespace lumova
