#pragma once
// The character references of XML (&#N; and &#xH;) and its five entities (&amp; &lt; &gt;
// &quot; &apos;) replaced by the characters they stand for, in UTF-8: how GML writers keep a
// string to ASCII and free of double quotes. A reference to no character (0, a surrogate,
// beyond U+10FFFF) and any other entity stay as they are written.

#include <string>
#include <string_view>

namespace lumova {

std::string ReplaceCharacterReferences(std::string_view text);

// The UTF-8 bytes of code point `code` (at most U+10FFFF, not a surrogate) added to `out`.
void AppendUtf8(char32_t code, std::string& out);

}  // namespace lumova
