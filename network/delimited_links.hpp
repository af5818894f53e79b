#pragma once
// The readers of the common edge-list shapes besides the link rules: CSV as RFC 4180 gives it
// (fields in double quotes may hold commas, quotes doubled and line ends), tab-separated, and
// blank-separated (any run of blanks and tabs separates). Each record's first two fields are
// the names of a link; the fields after them are not read. A line ends at LF, CR LF or CR
// alone; a UTF-8 byte-order mark at the start is skipped; an empty line (blanks only) is no
// link; a Ctrl-Z at the start of a line ends the input, as in a link file. A name that is not
// quoted is trimmed of the bytes 0x20 and below, as a link file's names are; a quoted name
// keeps every byte between its quotes. The names are then numbered as the link file's are, so
// the network is the one the same links in a link file give.
// Throws FileReadFailure, naming the line, for a record with fewer than two fields and for a
// quoted field that is not closed.

#include "network/byte_source.hpp"
#include "network/network_file_reader.hpp"
#include "network/reader_choice.hpp"

namespace lumova {

// `choice.format` is kCsv, kTsv or kBlank.
NumberedLinks ReadDelimitedLinks(ByteSource& source, const ReaderChoice& choice);

}  // namespace lumova
