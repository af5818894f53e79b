#pragma once
// Reads the network file into the LinkTable. The file is bytes, nothing is decoded: a line ends
// at LF, CR is dropped wherever it stands, a Ctrl-Z as the first byte of a line ends the input,
// any byte left after the last LF starts one more line. Each line is cut at its first two
// commas and each field trimmed of bytes <= 0x20. The file is streamed in large blocks.
// Throws FileReadFailure (with the system's reason) when the file cannot be opened or read.

#include <string>
#include <string_view>

#include "network/link_record.hpp"

namespace lumova {

LinkTable ReadNetworkFile(const std::string& path);

// The record of one line's text (without its line end).
LinkRecord SplitLinkLine(std::string_view line);

}  // namespace lumova
