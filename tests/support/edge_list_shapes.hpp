#pragma once
// One network, the karate club with a quote in one name and a UTF-8 name, written as the
// edge lists people have: a spreadsheet's CSV export, quoted CSV, tab- and blank-separated
// text, comments, gzip, the line ends of several systems. Each comes with what the check must
// find in it, whether an ordinary run warns, and the reader that reads it as the link file
// CleanLinkFile() does.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "network/link_file_check.hpp"
#include "network/reader_choice.hpp"

namespace lumova::testing {

// The reader of `format` as --format chooses it, with or without a header and a comment mark.
ReaderChoice Chosen(LinkFormat format, bool header = false, std::optional<char> comment = {});

// The network as a link file that the default rules read as meant.
std::string CleanLinkFile();

struct EdgeListShape {
    std::string name;
    std::string bytes;
    std::vector<FindingKind> findings;  // in the check's order
    bool warns = false;
    ReaderChoice reader;         // reads it as CleanLinkFile() is read
    std::string reader_options;  // the same on the command line
};

std::vector<EdgeListShape> EdgeListShapes();

// `bytes` gzip-compressed, in `members` members one after the other.
std::string GzipBytes(std::string_view bytes, int members = 1);

}  // namespace lumova::testing
