#pragma once
// The hex form of a node name's bytes, which the GraphML and GEXF files carry beside a name that
// XML cannot hold as it is (bytes that are not UTF-8, control characters): lower-case digits,
// two a byte, written by the outputs and read back by the readers so that such a name survives.

#include <optional>
#include <string>
#include <string_view>

namespace lumova {

std::string HexOfBytes(std::string_view bytes);

// The bytes of `hex` (digits of either case, two a byte); none when it is not such a text.
std::optional<std::string> BytesOfHex(std::string_view hex);

}  // namespace lumova
