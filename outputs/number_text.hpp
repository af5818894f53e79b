#pragma once
// The number form of the node table and the JSON summary: the shortest decimal that reads back
// to the same binary64 (std::to_chars without a precision): '.' as the decimal point whatever
// the locale, no grouping, and the fixed or the exponent form, whichever is shorter ("0.1",
// "0.3333333333333333", "1e-05", "1e+22"). The 80-bit values of the analysis are rounded to
// binary64 first; the report's 15-digit form is a different view and is not used here.

#include <optional>
#include <string>

#include "ground/real80.hpp"

namespace lumova {

// `value` must be finite.
std::string ShortestRoundTrip(double value);

// The same text added at the end of `out`, with no allocation beyond the string's own growth.
void AppendShortestRoundTrip(double value, std::string& out);

// The text of one of the analysis's 80-bit values in the node table and the JSON summary: the
// shortest decimal that reads back to the binary64 nearest `value` and that, cut to 15
// significant digits as the report cuts its numbers, gives the digits the report shows for
// `value`. Nearly always that is ShortestRoundTrip of the binary64; about one value in a
// hundred that is not itself a binary64 lies so near a 15-digit rounding point that the
// binary64's shortest decimal falls on the other side of it, and then the text is the 80-bit
// value's own leading digits, as few as keep both (16 to 20 of them), still reading back to
// the same binary64. Adds nothing and returns false when the binary64 would not be finite.
bool AppendValueText(Real80 value, std::string& out);

// `value` rounded to the nearest binary64, or nothing when the result is not finite (NaN, an
// infinity, or an 80-bit value beyond the binary64 range). Raises no floating-point fault on
// the calling thread: out-of-range values are caught by comparison before the narrowing.
std::optional<double> FiniteBinary64(Real80 value);

}  // namespace lumova
