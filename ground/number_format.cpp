#include "ground/number_format.hpp"

#include <algorithm>
#include <array>
#include <cfenv>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstring>
#include <optional>

#include "ground/real80.hpp"

namespace lumova {
namespace {

char g_decimal_separator = '.';

__extension__ using UInt128 = unsigned __int128;

// 10^0 .. 10^38, exact.
constexpr int kMostScale = 38;
constexpr std::array<UInt128, kMostScale + 1> MakePowersOfTen() {
    std::array<UInt128, kMostScale + 1> powers{};
    UInt128 power = 1;
    for (auto& p : powers) {
        p = power;
        power *= 10;
    }
    return powers;
}
constexpr std::array<UInt128, kMostScale + 1> kPowersOfTen = MakePowersOfTen();

// The magnitudes EighteenDigits takes, M 2^-shift for shift 1 .. kMostShift: from 2^-61 up to
// 2^63, where M 10^scale has at most 64 + 127 bits.
constexpr int kMostShift = 124;

constexpr int kLeadingDigits = 18;
constexpr int kPrintedDigits = 15;

struct DecimalDigits {
    std::array<char, kLeadingDigits> digit{};  // '0'..'9'
    int count = 0;                             // digits kept after rounding, trailing zeros cut
    int exponent = 0;                          // magnitude = 0.d1d2...dk x 10^exponent
};

// ReduceToDigits' step 1 by the library's conversion to text, for any magnitude.
void DigitsByConversion(Real80 magnitude, DecimalDigits& digits) {
    std::array<char, 64> text{};
    const auto result = ToChars(text.data(), text.data() + text.size(), magnitude,
                                std::chars_format::scientific, kLeadingDigits - 1);
    // text is "d.ddddddddddddddddde[+-]XX"
    int n = 0;
    const char* p = text.data();
    for (; p != result.ptr && *p != 'e'; ++p) {
        if (*p >= '0' && *p <= '9') digits.digit[n++] = *p;
    }
    int scientific_exponent = 0;
    std::from_chars(p + 1 + (p[1] == '+' ? 1 : 0), result.ptr, scientific_exponent);
    digits.exponent = scientific_exponent + 1;
}

// Step 1: the 18 leading significant digits of |value|, correctly rounded (ties to even).
// Step 2: round to 15 by the 16th digit alone, carrying left; drop trailing zeros.
DecimalDigits ReduceToDigits(Real80 magnitude) {
    DecimalDigits digits;
    if (const std::optional<LeadingDigits> leading = EighteenDigits(magnitude)) {
        std::uint64_t rest = leading->digits;
        for (int i = kLeadingDigits - 1; i >= 0; --i) {
            digits.digit[static_cast<std::size_t>(i)] = static_cast<char>('0' + rest % 10);
            rest /= 10;
        }
        digits.exponent = leading->exponent + 1;
    } else {
        // The conversion must not disturb the status flags the run reads to detect faults.
        std::fexcept_t saved_flags;
        std::fegetexceptflag(&saved_flags, FE_ALL_EXCEPT);
        DigitsByConversion(magnitude, digits);
        std::fesetexceptflag(&saved_flags, FE_ALL_EXCEPT);
    }

    int count = kPrintedDigits;
    if (digits.digit[kPrintedDigits] >= '5') {
        int i = kPrintedDigits - 1;
        while (i >= 0 && digits.digit[i] == '9') digits.digit[i--] = '0';
        if (i >= 0) {
            ++digits.digit[i];
        } else {
            digits.digit[0] = '1';
            count = 1;
            ++digits.exponent;
        }
    }
    while (count > 1 && digits.digit[count - 1] == '0') --count;
    digits.count = count;
    return digits;
}

std::string Render(const DecimalDigits& d, bool negative, char separator) {
    std::string text;
    if (negative) text += '-';
    const int k = d.count;
    const int e = d.exponent;
    if (e >= 1 && e <= 15) {
        // Zeros pad a number with fewer digits than integer places: digits "15" with exponent 4
        // give "1500".
        for (int i = 0; i < e; ++i) text += i < k ? d.digit[i] : '0';
        if (k > e) {
            text += separator;
            text.append(d.digit.data() + e, d.digit.data() + k);
        }
    } else if (e >= -3 && e <= 0) {
        text += '0';
        text += separator;
        // Exponent -3 with the digit "1" gives "0." and three zeros, then the digit: 0.0001.
        text.append(static_cast<std::size_t>(-e), '0');
        text.append(d.digit.data(), d.digit.data() + k);
    } else {
        text += d.digit[0];
        if (k > 1) {
            text += separator;
            text.append(d.digit.data() + 1, d.digit.data() + k);
        }
        text += 'E';
        // One less, because here a digit stands before the point: exponent 21 is written as E20.
        text += FormatInteger(e - 1);
    }
    return text;
}

}  // namespace

std::optional<LeadingDigits> EighteenDigits(Real80 magnitude) {
    // magnitude = M 2^-shift, M the 64-bit significand with its leading bit.
    const Binary80Bits bits = BitsOf(magnitude);
    const int shift = 16383 + 63 - (bits.sign_exponent & 0x7fff);
    if ((bits.sign_exponent & 0x8000) != 0 || bits.significand >> 63 == 0 || shift < 1 ||
        shift > kMostShift) {
        return std::nullopt;
    }
    // 10^x <= magnitude < 10^(x + 1): from the binary exponent (floor(e log10 2) for the
    // exponents here), then put right by the digits it gives.
    const int binary_exponent = 63 - shift;
    int x = (binary_exponent * 78913) >> 18;
    while (true) {
        const int scale = kLeadingDigits - 1 - x;
        if (scale < 0 || scale > kMostScale) return std::nullopt;
        // M 10^scale in three 64-bit limbs, exact.
        const UInt128 power = kPowersOfTen[static_cast<std::size_t>(scale)];
        const UInt128 low =
            static_cast<UInt128>(bits.significand) * static_cast<std::uint64_t>(power);
        const UInt128 high =
            static_cast<UInt128>(bits.significand) * static_cast<std::uint64_t>(power >> 64) +
            (low >> 64);
        const std::array<std::uint64_t, 3> limbs = {static_cast<std::uint64_t>(low),
                                                    static_cast<std::uint64_t>(high),
                                                    static_cast<std::uint64_t>(high >> 64)};
        // D = floor(M 10^scale 2^-shift); of the bits cut off, the first (the round bit) and
        // whether any below it is set decide the rounding.
        const auto bit = [&](int i) {
            return (limbs[static_cast<std::size_t>(i / 64)] >> (i % 64)) & 1;
        };
        UInt128 truncated = 0;
        for (int limb = 2; limb >= 0; --limb) {
            const int lowest = limb * 64;  // the limb's lowest bit
            if (lowest + 64 <= shift) continue;
            const std::uint64_t word = limbs[static_cast<std::size_t>(limb)];
            truncated |= lowest >= shift ? static_cast<UInt128>(word) << (lowest - shift)
                                         : static_cast<UInt128>(word >> (shift - lowest));
        }
        if (truncated < kPowersOfTen[kLeadingDigits - 1]) {
            --x;
            continue;
        }
        if (truncated >= kPowersOfTen[kLeadingDigits]) {
            ++x;
            continue;
        }
        const bool round_bit = bit(shift - 1) != 0;
        bool sticky = false;  // any bit below the round bit
        for (int limb = 0; limb < 3 && limb * 64 < shift - 1; ++limb) {
            const int below = std::min(64, shift - 1 - limb * 64);
            const std::uint64_t mask =
                below == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << below) - 1;
            sticky = sticky || (limbs[static_cast<std::size_t>(limb)] & mask) != 0;
        }
        auto digits = static_cast<std::uint64_t>(truncated);
        if (round_bit && (sticky || (digits & 1) != 0)) ++digits;
        if (digits == static_cast<std::uint64_t>(kPowersOfTen[kLeadingDigits])) {
            return LeadingDigits{static_cast<std::uint64_t>(kPowersOfTen[kLeadingDigits - 1]),
                                 x + 1};
        }
        return LeadingDigits{digits, x};
    }
}

std::string FormatReal(Real80 value) { return FormatReal(value, g_decimal_separator); }

std::string FormatReal(Real80 value, char decimal_separator) {
    if (IsNan(value)) return "NAN";
    if (IsInf(value)) return value < 0 ? "-INF" : "INF";
    const int category = Classify(value);
    if (category == FP_ZERO || category == FP_SUBNORMAL) return "0";

    return Render(ReduceToDigits(Abs(value)), SignBit(value), decimal_separator);
}

std::string FormatInteger(std::int64_t value) {
    // The longest value, the lowest 64-bit integer, takes 20 characters, so the conversion always
    // fits.
    std::array<char, 24> text{};
    const auto result = std::to_chars(text.data(), text.data() + text.size(), value);
    return std::string(text.data(), result.ptr);
}

char DecimalSeparator() { return g_decimal_separator; }

void UseDecimalSeparator(char separator) { g_decimal_separator = separator; }

char DecimalSeparatorFromSymbol(const char* symbol) {
    if (symbol == nullptr || std::strlen(symbol) != 1) return '.';
    return symbol[0];
}

char ReadLocaleDecimalSeparator() {
    const char* current = std::setlocale(LC_NUMERIC, nullptr);
    // Copied, because the next setlocale call may overwrite the string that the pointer refers to.
    const std::string previous = current != nullptr ? current : "C";
    char separator = '.';
    if (std::setlocale(LC_NUMERIC, "") != nullptr) {
        // Has to be read before the old locale is restored, since localeconv describes the locale
        // in force. setlocale acts on the whole process, so no other thread should be using the
        // locale meanwhile.
        separator = DecimalSeparatorFromSymbol(std::localeconv()->decimal_point);
    }
    std::setlocale(LC_NUMERIC, previous.c_str());
    return separator;
}

}  // namespace lumova
