/*
 * Turns an 80-bit value into at most 15 significant digits of text in two stages: reduction to a
 * digit string with a decimal exponent, then layout as fixed or E notation. NaN, infinities, zero
 * and subnormals are answered before the reduction, so it works on a finite value whose first
 * digit is not zero. The separator is shared state for the whole process; the overload without a
 * separator argument reads it at the call, so it has to be set before the first report line is
 * formatted.
 */
#include "ground/number_format.hpp"

#include <array>
#include <cfenv>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstring>

#include "ground/real80.hpp"

namespace lumova {
namespace {

char g_decimal_separator = '.';

constexpr int kLeadingDigits = 18;
constexpr int kPrintedDigits = 15;

struct DecimalDigits {
    std::array<char, kLeadingDigits> digit{};  // '0'..'9'
    int count = 0;                             // digits kept after rounding, trailing zeros cut
    int exponent = 0;                          // magnitude = 0.d1d2...dk x 10^exponent
};

// Step 1: the 18 leading significant digits of |value|, correctly rounded (ties to even).
// Step 2: round to 15 by the 16th digit alone, carrying left; drop trailing zeros.
DecimalDigits ReduceToDigits(Real80 magnitude) {
    // Ample room: 18 digits, a point and an exponent of at most four digits with its sign, so the
    // conversion cannot run out of space and its error code is not looked at.
    std::array<char, 64> text{};
    const auto result = ToChars(text.data(), text.data() + text.size(), magnitude,
                                std::chars_format::scientific, kLeadingDigits - 1);
    // text is "d.ddddddddddddddddde[+-]XX"
    DecimalDigits digits;
    int n = 0;
    const char* p = text.data();
    for (; p != result.ptr && *p != 'e'; ++p) {
        if (*p >= '0' && *p <= '9') digits.digit[n++] = *p;
    }
    int scientific_exponent = 0;
    // from_chars accepts a minus sign but rejects a plus, so the plus is stepped over.
    std::from_chars(p + 1 + (p[1] == '+' ? 1 : 0), result.ptr, scientific_exponent);
    // Moves the point before the first digit: 1234.5 arrives as 1.2345e+03 and gets exponent 4.
    digits.exponent = scientific_exponent + 1;

    int count = kPrintedDigits;
    if (digits.digit[kPrintedDigits] >= '5') {
        int i = kPrintedDigits - 1;
        while (i >= 0 && digits.digit[i] == '9') digits.digit[i--] = '0';
        if (i >= 0) {
            ++digits.digit[i];
        } else {
            // All fifteen digits were 9 and are now 0: 0.999... x 10^3 becomes 0.1 x 10^4, one
            // digit and a higher exponent.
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

std::string FormatReal(Real80 value) { return FormatReal(value, g_decimal_separator); }

std::string FormatReal(Real80 value, char decimal_separator) {
    if (IsNan(value)) return "NAN";
    if (IsInf(value)) return value < 0 ? "-INF" : "INF";
    const int category = Classify(value);
    if (category == FP_ZERO || category == FP_SUBNORMAL) return "0";

    // Formatting must not disturb the status flags the run reads to detect faults.
    std::fexcept_t saved_flags;
    // Saved before the digit conversion, whose inexact results could raise flags, and put back
    // after it.
    std::fegetexceptflag(&saved_flags, FE_ALL_EXCEPT);
    const bool negative = SignBit(value);
    std::string text = Render(ReduceToDigits(Abs(value)), negative, decimal_separator);
    std::fesetexceptflag(&saved_flags, FE_ALL_EXCEPT);
    return text;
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
