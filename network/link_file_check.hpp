#pragma once
// The check of a link file: what the default reader sees in it that an ordinary edge list
// would not hold, line by line, and the account of the network it reads. It watches the
// reader (LinkFileChecker, given to ReadNumberedLinks) and so costs one look at each line
// beside the reading; the totals that need every pair (the repeated links) are counted once
// the reading is done (FinishLinkFileCheck). It changes nothing the reader reads.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "network/byte_source.hpp"
#include "network/link_fields.hpp"
#include "network/link_lines.hpp"
#include "network/link_pairs.hpp"
#include "network/node_table.hpp"
#include "network/reader_choice.hpp"

namespace lumova {

// In the order the check's account lists them.
enum class FindingKind {
    kUtf16,                // a UTF-16 byte-order mark
    kByteOrderMark,        // a UTF-8 byte-order mark, read into the first name
    kHeader,               // the first line names columns
    kCommentLines,         // lines that start with # or %
    kBlankSeparated,       // no comma, but blanks or tabs between words
    kNoComma,              // no comma at all (empty lines included)
    kOneComma,             // one comma: the second name goes to the third field
    kQuotedFields,         // a name in double quotes
    kTrimmedBlanks,        // blanks or control bytes trimmed off a name
    kLoneCarriageReturns,  // CRs that end no line
    kInvalidBytes,         // a line that is neither UTF-8 nor code page 936
    kCtrlZEnd,             // a Ctrl-Z at the start of a line ends the input
};

// The lines a finding was met on: how many, and the first few.
struct FindingLines {
    static constexpr std::size_t kFirstKept = 5;
    std::int64_t count = 0;
    std::vector<std::int64_t> first;

    void Add(std::int64_t line) {
        ++count;
        if (first.size() < kFirstKept) first.push_back(line);
    }
};

struct LinkFileFinding {
    FindingKind kind;
    FindingLines lines;
    // The first line's text, or the part of it that shows the finding (at most 60 bytes).
    std::string example;
    // Of a Ctrl-Z end: the bytes from the Ctrl-Z on, which the reader leaves unread.
    std::uint64_t bytes_left = 0;
    // Of blank-separated lines: whether every one of them holds a tab.
    bool all_tabs = false;
};

struct LinkFileCheck {
    std::int64_t lines = 0;           // the lines read: the report's link total
    std::int32_t nodes = 0;           // the report's node total
    std::int64_t distinct_links = 0;  // pairs of nodes linked, in either order
    std::int64_t self_links = 0;      // lines that link a node with itself
    std::int64_t repeated_links = 0;  // lines whose pair an earlier line already linked
    // The lines with a name that met an earlier name of another spelling, which the reader takes
    // for the same node, and the first such pair of spellings.
    FindingLines case_merged;
    std::string case_merged_as;             // the later spelling
    std::string case_merged_first;          // the node's first spelling
    std::vector<LinkFileFinding> findings;  // in FindingKind order, only those met
    // The file was gzip-compressed: the lines and findings are those of its inflated bytes, as
    // every reader reads them.
    bool inflated = false;

    const LinkFileFinding* Find(FindingKind kind) const;
};

// Whether a finding makes the network read probably not the one the file means: a warning is
// then due on an ordinary run.
bool FindingCallsForWarning(FindingKind kind);
bool CheckCallsForWarning(const LinkFileCheck& check);

// The reader that would read the file as it probably means, by what the check found; the
// default when nothing calls for another.
ReaderChoice SuggestedReader(const LinkFileCheck& check);

// The node numbers one line got: NodeA's and NodeB's, and how many nodes there were before;
// and whether each name is spelled as its node's stored name.
struct LineNodes {
    std::int32_t a;
    std::int32_t b;
    std::int32_t nodes_before;
    bool a_spelled_as_stored = true;
    bool b_spelled_as_stored = true;
};

class LinkFileChecker {
  public:
    // Before the first line, the source inflating already if it is compressed.
    void SeeStart(const ByteSource& source);
    void SeeLine(std::string_view text, const LineShape& shape, const LinkFields& fields,
                 const LineNodes& numbers, const NodeTable& nodes);
    // After the last line: reads, when a Ctrl-Z ended the lines, what is left behind it.
    void SeeEnd(const LinesEnd& end, ByteSource& source);

    // The check of the whole file, the links counted from `pairs`.
    LinkFileCheck Finish(const NodeTable& nodes, const LinkPairs& pairs);
    // The same without the counts that take the pairs: what a warning needs.
    LinkFileCheck FinishFindings(const NodeTable& nodes);

  private:
    LinkFileFinding& Met(FindingKind kind);
    void SeeFirstLine(std::string_view text, const LinkFields& fields, const LineNodes& numbers);

    std::int64_t line_ = 0;
    std::vector<LinkFileFinding> met_;
    LinkFileCheck check_;
    // The header's signs: the first line's two node numbers, whether a later line named one,
    // whether every later name is a number, and whether its names are column names.
    std::int32_t first_a_ = 0;
    std::int32_t first_b_ = 0;
    bool first_has_comma_ = false;
    bool first_names_are_words_ = false;
    bool first_names_are_numbers_ = false;
    bool first_names_seen_again_ = false;
    bool later_names_all_numbers_ = true;
    std::string first_line_;
    bool blank_lines_all_tabs_ = true;
};

}  // namespace lumova
