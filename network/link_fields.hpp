#pragma once
// The three fields of one line of the link file: cut at its first two commas, each trimmed of
// the bytes 0x20 and below at both ends.

#include <string_view>

namespace lumova {

// Views into the line.
struct LinkFields {
    std::string_view node_a;
    std::string_view node_b;
    std::string_view third;
};

// The fields of one line's text (without its line end).
LinkFields SplitLinkFields(std::string_view line);

// `field` without the bytes 0x20 and below at either end.
std::string_view TrimLinkField(std::string_view field);

}  // namespace lumova
