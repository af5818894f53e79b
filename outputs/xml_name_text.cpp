#include "outputs/xml_name_text.hpp"

#include <algorithm>

#include "ground/code_page_936.hpp"

namespace lumova {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

// The length of the UTF-8 sequence that starts with `lead`, in text known to be UTF-8.
std::size_t SequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if (lead < 0xE0) return 2;
    if (lead < 0xF0) return 3;
    return 4;
}

}  // namespace

XmlNameText XmlNameOf(std::string_view bytes) {
    const std::string readable = IsValidUtf8(bytes) ? std::string(bytes) : Cp936ToUtf8(bytes);
    XmlNameText name;
    name.text.reserve(readable.size());
    for (std::size_t at = 0; at < readable.size();) {
        const auto lead = static_cast<unsigned char>(readable[at]);
        const std::size_t length = std::min(SequenceLength(lead), readable.size() - at);
        const std::string_view character = std::string_view(readable).substr(at, length);
        at += length;
        const bool control = lead < 0x20 && lead != '\t' && lead != '\n' && lead != '\r';
        // U+FFFE and U+FFFF: EF BF BE and EF BF BF.
        const bool non_character = character == "\xEF\xBF\xBE" || character == "\xEF\xBF\xBF";
        name.text += control || non_character ? kReplacement : character;
    }
    name.altered = name.text != bytes;
    return name;
}

}  // namespace lumova
