/*
 * Copies a text from left to right, putting the UTF-8 bytes of a character in place of each
 * reference to it. ReplaceCharacterReferences cuts out the span between '&' and ';', Referenced
 * turns the span into a code point or none, and AppendUtf8 writes the code point. What has been
 * written is not scanned again, so &amp;lt; gives &lt; and not '<'.
 */
#include "network/xml_character_references.hpp"

#include <array>
#include <charconv>
#include <cstdint>
#include <optional>

namespace lumova {
namespace {

constexpr char32_t kLastCodePoint = 0x10FFFF;

bool IsSurrogate(char32_t code) { return code >= 0xD800 && code <= 0xDFFF; }

// The character `reference` (without '&' and ';') stands for, or none.
std::optional<char32_t> Referenced(std::string_view reference) {
    struct Entity {
        std::string_view name;
        char32_t code;
    };
    static constexpr std::array<Entity, 5> kEntities{
        {{"amp", U'&'}, {"lt", U'<'}, {"gt", U'>'}, {"quot", U'"'}, {"apos", U'\''}}};
    for (const Entity& entity : kEntities) {
        if (reference == entity.name) return entity.code;
    }
    if (reference.size() < 2 || reference[0] != '#') return std::nullopt;
    const bool hex = reference[1] == 'x' || reference[1] == 'X';
    const std::string_view digits = reference.substr(hex ? 2 : 1);
    std::uint32_t code = 0;
    const auto parsed =
        std::from_chars(digits.data(), digits.data() + digits.size(), code, hex ? 16 : 10);
    // The whole span must be digits: from_chars stops at the first other character, so "#12a"
    // leaves parsed.ptr short of the end, and a number beyond 32 bits sets parsed.ec.
    if (digits.empty() || parsed.ec != std::errc() || parsed.ptr != digits.data() + digits.size() ||
        code == 0 || code > kLastCodePoint || IsSurrogate(code)) {
        return std::nullopt;
    }
    return static_cast<char32_t>(code);
}

}  // namespace

// Each byte after the first carries six bits, the highest first: U+20AC takes the three-byte form
// and gives E2 82 AC.
void AppendUtf8(char32_t code, std::string& out) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

std::string ReplaceCharacterReferences(std::string_view text) {
    // A reference is short: a longer run after '&' is not one.
    constexpr std::size_t kLongestReference = 10;
    std::string out;
    // Enough for the whole result: the shortest references, such as &lt; and &#9;, take four
    // bytes, and a character takes at most four in UTF-8.
    out.reserve(text.size());
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t amp = text.find('&', at);
        if (amp == std::string_view::npos) break;
        out.append(text.substr(at, amp - at));
        const std::size_t semicolon = text.find(';', amp + 1);
        std::optional<char32_t> code;
        if (semicolon != std::string_view::npos && semicolon - amp - 1 <= kLongestReference) {
            code = Referenced(text.substr(amp + 1, semicolon - amp - 1));
        }
        if (code) {
            AppendUtf8(*code, out);
            at = semicolon + 1;
        } else {
            // Going on just after this '&' finds a reference inside the failed span: "&&lt;" gives
            // "&<".
            out += '&';
            at = amp + 1;
        }
    }
    out.append(text.substr(at));
    return out;
}

}  // namespace lumova
