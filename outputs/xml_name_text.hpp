#pragma once
// A node name or a line's label as XML 1.0 text: the name as the JSON summary writes it (its
// bytes when they are UTF-8, else their code-page-936 reading), with U+FFFD in place of each
// character XML 1.0 cannot carry (the control characters other than tab, line feed and carriage
// return, and U+FFFE and U+FFFF). When the text is not the name's bytes, the GraphML and GEXF
// files give the bytes in hex beside it (network/name_bytes.hpp), and read them back from there.

#include <string>
#include <string_view>

namespace lumova {

struct XmlNameText {
    std::string text;      // UTF-8, every character one XML 1.0 carries
    bool altered = false;  // text differs from the bytes
};

XmlNameText XmlNameOf(std::string_view bytes);

}  // namespace lumova
