#include "outputs/figure_markup.hpp"

#include <array>
#include <charconv>
#include <cmath>
#include <cstddef>

namespace lumova {
namespace {

// Pango 1.50's own <sub> and <sup> scale the text by a font size that an explicit resolution
// throws off; a smaller size and a rise in pango units (1/1024 of a point) do not.
constexpr std::string_view kSubscript = "<span size=\"smaller\" rise=\"-1100\">";
constexpr std::string_view kSuperscript = "<span size=\"smaller\" rise=\"2600\">";
constexpr std::string_view kSpanEnd = "</span>";

}  // namespace

std::string SubscriptMarkup(std::string_view markup) {
    return std::string(kSubscript).append(markup).append(kSpanEnd);
}

std::string SuperscriptMarkup(std::string_view markup) {
    return std::string(kSuperscript).append(markup).append(kSpanEnd);
}

std::string WithMinusSigns(std::string_view text) {
    std::string out;
    for (const char c : text) {
        if (c == '-') {
            out += "\u2212";
        } else {
            out += c;
        }
    }
    return out;
}

// to_chars does not read the locale, so the point is '.' everywhere.
std::string NumberMarkup(double value, int digits) {
    if (!std::isfinite(value)) return "\u2014";
    std::array<char, 64> text;
    const auto result = std::to_chars(text.data(), text.data() + text.size(), value,
                                      std::chars_format::general, digits);
    const std::string_view plain(text.data(), static_cast<std::size_t>(result.ptr - text.data()));
    const std::size_t e = plain.find('e');
    if (e == std::string_view::npos) return WithMinusSigns(plain);
    // "e+07" or "e-05": the exponent as a whole number.
    std::string_view digits_after = plain.substr(e + 1);
    if (!digits_after.empty() && digits_after.front() == '+') digits_after.remove_prefix(1);
    int exponent = 0;
    std::from_chars(digits_after.data(), digits_after.data() + digits_after.size(), exponent);
    std::array<char, 16> power;
    const auto written = std::to_chars(power.data(), power.data() + power.size(), exponent);
    const std::string_view power_text(power.data(),
                                      static_cast<std::size_t>(written.ptr - power.data()));
    return WithMinusSigns(plain.substr(0, e)) + "\u00d710" +
           SuperscriptMarkup(WithMinusSigns(power_text));
}

std::string IntegerText(std::int64_t value) {
    std::array<char, 24> text;
    const auto result = std::to_chars(text.data(), text.data() + text.size(), value);
    return {text.data(), result.ptr};
}

std::string PowerOfTenMarkup(int exponent) {
    if (exponent >= -3 && exponent <= 4) return NumberMarkup(std::pow(10.0, exponent), 6);
    return "10" + SuperscriptMarkup(WithMinusSigns(IntegerText(exponent)));
}

}  // namespace lumova
