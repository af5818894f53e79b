#pragma once
// The words of the link file's check: the account that lumova-report --check prints, the one
// line of warning an ordinary run says (on standard error, and in the window's box) when the
// file is probably not read as it means, and the reader options the check suggests. Bytes of
// the file in them are shown with control bytes (and, for bytes that are not text, every byte
// above 0x7F) as \xNN.

#include <string>
#include <string_view>

#include "network/link_file_check.hpp"
#include "network/reader_choice.hpp"

namespace lumova {

// The account: the totals, then each finding with its lines, what the reader does with it and
// the option that reads the file as it probably means; LF line ends.
std::string LinkFileCheckText(const LinkFileCheck& check, std::string_view file_name);

// One line, without a line end; empty when no finding calls for a warning.
std::string LinkFileWarning(const LinkFileCheck& check, std::string_view file_name);

// The options that make `reader` ("--format csv --header"); empty for the default reader.
std::string ReaderOptionsText(const ReaderChoice& reader);

}  // namespace lumova
