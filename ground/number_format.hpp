#pragma once
// The two number formats of every report line. FormatReal writes an 80-bit value with at most
// 15 significant digits: the 18 leading digits correctly rounded, then cut to 15 by the 16th
// digit alone (half up), trailing zeros dropped; fixed notation for decimal exponents -3..15
// (0.0001 <= |x| < 1E15 after rounding), otherwise "1.5E20" / "1E-5" style. Zero and
// denormals are "0", never signed. FormatInteger writes plain decimal.
// Neither reads the process locale: the decimal separator is the one set by
// UseDecimalSeparator (read from the user's locale once at start-up).

#include <cstdint>
#include <optional>
#include <string>

#include "ground/real80.hpp"

namespace lumova {

std::string FormatReal(Real80 value);
std::string FormatReal(Real80 value, char decimal_separator);
std::string FormatInteger(std::int64_t value);

// The 18 leading significant digits of a positive normal `magnitude`, correctly rounded (ties
// to even), as the integer `digits` in [10^17, 10^18), with magnitude ~ digits 10^(exponent -
// 17): what a conversion to text with 17 digits after the point gives, in integer arithmetic.
// Nothing for magnitudes below 2^-61 or from 10^18 up (and for zero, subnormals, negative
// values, infinities and NaNs), which FormatReal converts to text instead.
struct LeadingDigits {
    std::uint64_t digits = 0;
    int exponent = 0;
};
std::optional<LeadingDigits> EighteenDigits(Real80 magnitude);

// The separator FormatReal uses; "." until start-up sets it.
char DecimalSeparator();
void UseDecimalSeparator(char separator);

// The separator for a locale whose decimal symbol is `symbol` (a C string, or null when the
// locale supplies none): the symbol when it is a single byte, "." otherwise.
char DecimalSeparatorFromSymbol(const char* symbol);

// The user's decimal symbol as the C library resolves LC_ALL / LC_NUMERIC / LANG. The process
// locale is left as it was found.
char ReadLocaleDecimalSeparator();

}  // namespace lumova
