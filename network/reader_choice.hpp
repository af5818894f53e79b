#pragma once
// How the network file is read: the link rules of the default reader, or a reader the user
// chose for another common shape of edge list. The formats are a table of names, so that a
// format is added by its entry and its reading function (network/link_readers).

#include <optional>
#include <string_view>

namespace lumova {

enum class LinkFormat {
    kLinks,  // the link rules: three comma-separated fields, no quoting
    kCsv,    // RFC 4180: comma-separated, fields in double quotes, "" for a quote
    kTsv,    // tab-separated
    kBlank,  // any run of blanks and tabs separates
};

struct ReaderChoice {
    LinkFormat format = LinkFormat::kLinks;
    bool header = false;          // the first record names the columns, and is skipped
    std::optional<char> comment;  // lines whose first byte but blanks is this are skipped
    // Any reader option was given.
    bool chosen = false;
    // The name of the format of another tool's file the network is read from instead (graphml,
    // gexf, gml, pajek), for the summary to record; empty for the edge-list formats.
    std::string_view other_format;

    bool IsDefault() const { return !chosen; }
};

// The name of `format` as --format takes it.
std::string_view LinkFormatName(LinkFormat format);

}  // namespace lumova
