#pragma once
// Code page 936 (GBK) decoded to UTF-8, for showing the report's bytes as text: the three
// labels' pairs and node names spelled in code page 936. The report itself never converts;
// this is for whoever shows or exports its lines. And a strict UTF-8 check.

#include <string>
#include <string_view>

namespace lumova {

// The UTF-8 text of `bytes` read as code page 936, through the C library's converter. A byte
// that does not decode, and a lead byte without its trail, becomes U+FFFD and decoding goes on
// with the next byte, so an ASCII byte after a bad lead byte still shows. NUL bytes stay NUL.
// Without a converter for code page 936 on this system, ASCII stays and every other byte is
// U+FFFD.
std::string Cp936ToUtf8(std::string_view bytes);

// Whether `bytes` is well-formed UTF-8: shortest forms only, no surrogates (U+D800..U+DFFF),
// nothing above U+10FFFF, no sequence cut short.
bool IsValidUtf8(std::string_view bytes);

}  // namespace lumova
