#include "network/link_file_check.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <tuple>

#include "ground/code_page_936.hpp"

namespace lumova {
namespace {

// Counted in bytes, not characters: of a text in three-byte characters an example keeps 20.
constexpr std::size_t kExampleBytes = 60;
constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// Names that spreadsheets and other tools give the two columns of an edge list.
constexpr std::string_view kColumnNames[] = {
    "source",      "target",     "from",     "to",     "src",       "dst",       "dest",
    "destination", "node",       "node1",    "node2",  "nodea",     "nodeb",     "node_a",
    "node_b",      "node 1",     "node 2",   "node_1", "node_2",    "vertex1",   "vertex2",
    "v1",          "v2",         "id1",      "id2",    "source_id", "target_id", "sourceid",
    "targetid",    "head",       "tail",     "sender", "receiver",  "origin",    "name1",
    "name2",       "protein1",   "protein2", "gene1",  "gene2",     "from_id",   "to_id",
    "source node", "target node"};

std::string Example(std::string_view text) { return std::string(text.substr(0, kExampleBytes)); }

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// A loose test of the bytes used, not of the value: "1.2.3" and "1-2" pass, "1e5" and "+3" do not,
// and an empty name is no number.
bool IsNumber(std::string_view name) {
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= '0' && c <= '9') || c == '.' || c == '-';
    });
}

// A name as a column heading would be compared: without a byte-order mark, quotes and letter
// case.
std::string Heading(std::string_view name) {
    // The mark goes first because it stands before the opening quote: a marked "Source" in quotes
    // becomes source.
    if (name.substr(0, kUtf8ByteOrderMark.size()) == kUtf8ByteOrderMark) {
        name.remove_prefix(kUtf8ByteOrderMark.size());
    }
    // The size test keeps a lone quote from being taken as both the opening and the closing one.
    if (name.size() >= 2 && name.front() == '"' && name.back() == '"') {
        name = name.substr(1, name.size() - 2);
    }
    std::string lower(name);
    // The cast matters: std::tolower is undefined for the negative values a plain char may have
    // above 127.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

bool IsColumnName(std::string_view name) {
    const std::string heading = Heading(name);
    return std::find(std::begin(kColumnNames), std::end(kColumnNames), heading) !=
           std::end(kColumnNames);
}

// The first two words of a line without commas, split at blanks and tabs.
std::array<std::string_view, 2> FirstTwoWords(std::string_view text) {
    // A word that the text does not have stays empty, so the caller can compare both without
    // asking how many there are: "from" alone gives "from" and an empty view.
    std::array<std::string_view, 2> words;
    std::size_t at = 0;
    for (std::string_view& word : words) {
        while (at < text.size() && IsBlank(text[at])) ++at;
        const std::size_t begin = at;
        while (at < text.size() && !IsBlank(text[at])) ++at;
        word = text.substr(begin, at - begin);
    }
    return words;
}

bool HasByteAbove127(std::string_view text) {
    return std::any_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

// Neither UTF-8 nor code page 936: a byte that no reading of the file shows as a character.
bool HoldsInvalidBytes(std::string_view text) {
    // ASCII and valid UTF-8 leave here, which spares most files the conversion. What remains is
    // converted, and a replacement character in the result marks a byte that could not be read.
    if (!HasByteAbove127(text) || IsValidUtf8(text)) return false;
    return Cp936ToUtf8(text).find("\xEF\xBF\xBD") != std::string::npos;
}

}  // namespace

// The pointer leads into findings and holds only while that list is unchanged.
const LinkFileFinding* LinkFileCheck::Find(FindingKind kind) const {
    for (const LinkFileFinding& finding : findings) {
        if (finding.kind == kind) return &finding;
    }
    return nullptr;
}

bool FindingCallsForWarning(FindingKind kind) {
    // The kinds are listed without a default, so that a compiler can point out a new kind that has
    // not been decided on.
    switch (kind) {
        case FindingKind::kUtf16:
        case FindingKind::kByteOrderMark:
        case FindingKind::kHeader:
        case FindingKind::kBlankSeparated:
        case FindingKind::kNoComma:
        case FindingKind::kOneComma:
        case FindingKind::kQuotedFields:
        case FindingKind::kLoneCarriageReturns:
            return true;
        case FindingKind::kCommentLines:  // they have no comma, or quote one: said by those
        case FindingKind::kTrimmedBlanks:
        case FindingKind::kInvalidBytes:
        case FindingKind::kCtrlZEnd:
            return false;
    }
    return false;
}

bool CheckCallsForWarning(const LinkFileCheck& check) {
    return std::any_of(check.findings.begin(), check.findings.end(),
                       [](const LinkFileFinding& f) { return FindingCallsForWarning(f.kind); });
}

ReaderChoice SuggestedReader(const LinkFileCheck& check) {
    ReaderChoice reader;
    const auto found = [&](FindingKind kind) { return check.Find(kind) != nullptr; };
    const LinkFileFinding* blank = check.Find(FindingKind::kBlankSeparated);
    // Blanks must separate more than half of all lines: 6 of 10 are enough, 5 are not. A few stray
    // lines thus do not change the format, and this test comes first, so a mostly blank-separated
    // file is not read as CSV for its byte-order mark.
    if (blank != nullptr && blank->lines.count * 2 > check.lines) {
        reader.format = blank->all_tabs ? LinkFormat::kTsv : LinkFormat::kBlank;
    } else if (found(FindingKind::kUtf16) || found(FindingKind::kQuotedFields) ||
               found(FindingKind::kByteOrderMark) || found(FindingKind::kOneComma) ||
               found(FindingKind::kLoneCarriageReturns)) {
        reader.format = LinkFormat::kCsv;
    }
    reader.header = found(FindingKind::kHeader);
    if (const LinkFileFinding* comments = check.Find(FindingKind::kCommentLines)) {
        // SeeLine stores this example already trimmed and starting with '#' or '%', so it is not
        // empty and its first byte is the comment sign.
        reader.comment = comments->example.front();
    }
    reader.chosen =
        reader.format != LinkFormat::kLinks || reader.header || reader.comment.has_value();
    return reader;
}

// Asking for a kind records it, so call this only when the sign has been met. Adding a kind may
// move the others: finish with one returned reference before the next call, as SeeLine does.
LinkFileFinding& LinkFileChecker::Met(FindingKind kind) {
    for (LinkFileFinding& finding : met_) {
        if (finding.kind == kind) return finding;
    }
    met_.push_back(LinkFileFinding{kind, {}, {}, 0, false});
    return met_.back();
}

void LinkFileChecker::SeeStart(const ByteSource& source) { check_.inflated = source.inflating(); }

void LinkFileChecker::SeeFirstLine(std::string_view text, const LinkFields& fields,
                                   const LineNodes& numbers) {
    if (text.substr(0, kUtf8ByteOrderMark.size()) == kUtf8ByteOrderMark) {
        Met(FindingKind::kByteOrderMark).lines.Add(1);
    } else if (text.substr(0, 2) == "\xFF\xFE" || text.substr(0, 2) == "\xFE\xFF") {
        Met(FindingKind::kUtf16).lines.Add(1);
    }
    first_line_ = Example(
        text.substr(0, kUtf8ByteOrderMark.size()) == kUtf8ByteOrderMark ? text.substr(3) : text);
    // Kept to notice whether a later line names either node again, which speaks against a header.
    first_a_ = numbers.a;
    first_b_ = numbers.b;
    first_has_comma_ = text.find(',') != std::string_view::npos;
    // The names a header would give its columns: with one comma the second is the third
    // field, without a comma the words.
    std::array<std::string_view, 2> names{fields.node_a, fields.node_b};
    if (!first_has_comma_) {
        names = FirstTwoWords(text);
    } else if (text.find(',', text.find(',') + 1) == std::string_view::npos) {
        names[1] = fields.third;
    }
    first_names_are_words_ = IsColumnName(names[0]) && IsColumnName(names[1]);
    // One number is enough to rule out the guess at an unknown header, whereas the known column
    // names above must match on both sides.
    first_names_are_numbers_ = IsNumber(names[0]) || IsNumber(names[1]);
}

void LinkFileChecker::SeeLine(std::string_view text, const LineShape& shape,
                              const LinkFields& fields, const LineNodes& numbers,
                              const NodeTable& nodes) {
    // Lines count from 1, and every line must pass through here, since the findings, the header
    // guess and the total all rest on line_.
    const std::int64_t line = ++line_;
    if (line == 1) {
        SeeFirstLine(text, fields, numbers);
    } else {
        for (const std::int32_t number : {numbers.a, numbers.b}) {
            if (number == first_a_ || number == first_b_) first_names_seen_again_ = true;
        }
        // Once false this stays false: a single later name that is not a number ends the guess at
        // an unknown header.
        if (later_names_all_numbers_ && !(IsNumber(fields.node_a) && IsNumber(fields.node_b))) {
            later_names_all_numbers_ = false;
        }
    }

    const std::size_t first_comma = text.find(',');
    if (first_comma == std::string_view::npos) {
        // A line without a comma is counted here and may be counted once more below. The comment
        // sign is tested before the blanks, so "# made by hand" is a comment line and does not add
        // to the blank-separated ones.
        LinkFileFinding& no_comma = Met(FindingKind::kNoComma);
        if (no_comma.lines.count == 0) no_comma.example = Example(text);
        no_comma.lines.Add(line);
        const std::string_view words = TrimLinkField(text);
        if (!words.empty() && (words.front() == '#' || words.front() == '%')) {
            LinkFileFinding& comments = Met(FindingKind::kCommentLines);
            if (comments.lines.count == 0) comments.example = Example(words);
            comments.lines.Add(line);
        } else if (std::any_of(words.begin(), words.end(), IsBlank)) {
            LinkFileFinding& blank = Met(FindingKind::kBlankSeparated);
            if (blank.lines.count == 0) blank.example = Example(text);
            blank.lines.Add(line);
            // One blank-separated line without a tab settles it for the whole file, and
            // SuggestedReader then chooses kBlank over kTsv.
            if (words.find('\t') == std::string_view::npos) blank_lines_all_tabs_ = false;
        }
    } else {
        const std::size_t second_comma = text.find(',', first_comma + 1);
        if (second_comma == std::string_view::npos) {
            LinkFileFinding& one = Met(FindingKind::kOneComma);
            if (one.lines.count == 0) one.example = Example(text);
            one.lines.Add(line);
        }
        // The fields as they stand before trimming. With a single comma there is no middle field,
        // so raw_b stays empty.
        const std::string_view raw_a = text.substr(0, first_comma);
        const std::string_view raw_b =
            second_comma == std::string_view::npos
                ? std::string_view()
                : text.substr(first_comma + 1, second_comma - first_comma - 1);
        if ((!fields.node_a.empty() && fields.node_a.front() == '"') ||
            (!fields.node_b.empty() && fields.node_b.front() == '"')) {
            LinkFileFinding& quoted = Met(FindingKind::kQuotedFields);
            if (quoted.lines.count == 0) quoted.example = Example(text);
            quoted.lines.Add(line);
        }
        // Trimming can only shorten a field, so comparing sizes is enough: in " a,b,1" raw_a has 2
        // bytes and node_a has 1. A field of nothing but blanks is not counted.
        if ((!fields.node_a.empty() && raw_a.size() != fields.node_a.size()) ||
            (!fields.node_b.empty() && raw_b.size() != fields.node_b.size())) {
            LinkFileFinding& trimmed = Met(FindingKind::kTrimmedBlanks);
            if (trimmed.lines.count == 0) trimmed.example = Example(text);
            trimmed.lines.Add(line);
        }
    }
    if (shape.LoneCrs() > 0) Met(FindingKind::kLoneCarriageReturns).lines.Add(line);
    if (HoldsInvalidBytes(text)) {
        LinkFileFinding& invalid = Met(FindingKind::kInvalidBytes);
        if (invalid.lines.count == 0) invalid.example = Example(text);
        invalid.lines.Add(line);
    }
    // The reader's node is the first spelling; a later one that differs in letter case only is
    // read as that node.
    const std::tuple<std::int32_t, std::string_view, bool> named[] = {
        {numbers.a, fields.node_a, numbers.a_spelled_as_stored},
        {numbers.b, fields.node_b, numbers.b_spelled_as_stored}};
    for (const auto& [number, name, spelled_as_stored] : named) {
        if (spelled_as_stored) continue;
        // Only the first case is kept as an example: if "Ann" came first and "ann" is met now,
        // case_merged_as is "ann" and case_merged_first is "Ann".
        if (check_.case_merged.count == 0) {
            check_.case_merged_as = Example(name);
            check_.case_merged_first = Example(nodes.Name(number));
        }
        check_.case_merged.Add(line);
        break;  // a line is counted once
    }
}

void LinkFileChecker::SeeEnd(const LinesEnd& end, ByteSource& source) {
    if (!end.ended_by_ctrl_z) return;
    LinkFileFinding& ctrl_z = Met(FindingKind::kCtrlZEnd);
    // The Ctrl-Z comes after the last line seen, hence the next number.
    ctrl_z.lines.Add(line_ + 1);
    // What follows the Ctrl-Z is partly in the block already read and partly still in the source,
    // so both are added up.
    ctrl_z.bytes_left = end.unread_in_block + source.Skip();
}

LinkFileCheck LinkFileChecker::FinishFindings(const NodeTable& nodes) {
    // A first line of column names, or one whose two names are words that no other line
    // names, in a file whose other names are all numbers.
    const bool header =
        line_ >= 1 &&
        (first_names_are_words_ || (first_has_comma_ && line_ >= 3 && !first_names_are_numbers_ &&
                                    !first_names_seen_again_ && later_names_all_numbers_));
    if (header) {
        LinkFileFinding& found = Met(FindingKind::kHeader);
        found.lines.Add(1);
        found.example = first_line_;
    }
    // Known only now, because any line up to the last could have lacked a tab.
    for (LinkFileFinding& finding : met_) {
        if (finding.kind == FindingKind::kBlankSeparated) finding.all_tabs = blank_lines_all_tabs_;
    }
    // Sorting by kind makes the order of the report independent of which sign the file showed
    // first.
    std::sort(met_.begin(), met_.end(),
              [](const LinkFileFinding& x, const LinkFileFinding& y) { return x.kind < y.kind; });
    LinkFileCheck check = check_;
    check.findings = met_;
    check.lines = line_;
    check.nodes = nodes.NodeCount();
    return check;
}

// Call this once, after the last line: FinishFindings adds the header to met_, and a second call
// would count it again.
LinkFileCheck LinkFileChecker::Finish(const NodeTable& nodes, const LinkPairs& pairs) {
    LinkFileCheck check = FinishFindings(nodes);
    std::vector<std::uint64_t> keys;
    keys.reserve(static_cast<std::size_t>(pairs.LinkCount()));
    pairs.ForEach([&](std::int32_t a, std::int32_t b) {
        // Self-links are counted at each occurrence, and they stay among the keys below, so they
        // are also part of distinct_links.
        if (a == b) ++check.self_links;
        const auto low = static_cast<std::uint64_t>(std::min(a, b));
        const auto high = static_cast<std::uint64_t>(std::max(a, b));
        // The smaller number goes into the upper half, so both directions of a link give one key:
        // (7, 3) and (3, 7) both become 3 * 2^32 + 7. This relies on node numbers not being
        // negative, as a sign extended to 64 bits would spill into the other half.
        keys.push_back(low << 32 | high);
    });
    // std::unique drops only neighbours that are equal, so the keys must be sorted first. Of 5
    // links with 3 different keys, distinct_links is 3 and repeated_links 2.
    std::sort(keys.begin(), keys.end());
    check.distinct_links =
        static_cast<std::int64_t>(std::unique(keys.begin(), keys.end()) - keys.begin());
    check.repeated_links = pairs.LinkCount() - check.distinct_links;
    return check;
}

}  // namespace lumova
