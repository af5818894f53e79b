#pragma once
// The degree figure's numbers as pango markup: significant digits with '.' as the point
// whatever the locale, U+2212 for the minus, an exponent form as 1.5×10 with the power raised,
// and sub- and superscripts sized for the legends and tick labels. Plain strings: nothing here
// needs pango or cairo, so the axes' labels are tested without them.

#include <cstdint>
#include <string>
#include <string_view>

namespace lumova {

// `markup` lowered or raised in a smaller size.
std::string SubscriptMarkup(std::string_view markup);
std::string SuperscriptMarkup(std::string_view markup);

// `text` with each '-' as U+2212, the minus of typeset numbers.
std::string WithMinusSigns(std::string_view text);

// `value` with `digits` significant digits; an exponent form becomes 1.5×10 with 7 raised, and
// a value that is not finite an em dash.
std::string NumberMarkup(double value, int digits);

// A whole number in decimal, '-' for a negative one.
std::string IntegerText(std::int64_t value);

// A tick label of a log axis: 10^k plainly from 0.001 to 10000, as a power beyond.
std::string PowerOfTenMarkup(int exponent);

}  // namespace lumova
