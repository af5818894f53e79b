/*
 * Turns the result of a link file's check into English text, as a full account or as a one-line
 * warning. Both go through the findings in the order the check holds them and end with the options
 * for the reader that SuggestedReader picks. The account takes its words for a finding from
 * WordsOf and the warning takes shorter ones from ShortName, so a new kind of finding needs a case
 * in both. The file name and the quoted bytes pass through Shown first, so a control byte in them
 * can't break a line. The functions share no state and build their strings from their arguments
 * alone.
 */
#include "outputs/link_file_check_text.hpp"

#include <cctype>
#include <cstdio>
#include <vector>

namespace lumova {
namespace {

// The file's bytes as they may go to a terminal.
std::string Shown(std::string_view bytes, bool escape_high = false) {
    std::string shown;
    // The cast matters where char is signed: there byte 0xE4 would be negative, pass the test for
    // values below 0x20 and print with extra F digits.
    for (const char byte : bytes) {
        const auto value = static_cast<unsigned char>(byte);
        // Bytes from 0x80 up pass unchanged unless escape_high is set, so names in UTF-8 or
        // another multibyte encoding stay readable. A line feed becomes the four characters \x0A,
        // which keeps the warning on one line.
        if (value < 0x20 || value == 0x7F || (escape_high && value >= 0x80)) {
            // Exactly enough room: backslash, x, two hex digits and the closing NUL. The value
            // can't exceed 0xFF, so two digits always do.
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", value);
            shown += escaped;
        } else {
            shown += byte;
        }
    }
    return shown;
}

// The quotes make blanks at either end of the bytes visible.
std::string Quoted(std::string_view bytes, bool escape_high = false) {
    return "\"" + Shown(bytes, escape_high) + "\"";
}

// "line 4", "lines 2, 3 and 9", "lines 2, 3, 5, 8, 9 and 12 more".
std::string LinesText(const FindingLines& lines) {
    // The count is the total number of lines, while first holds just the leading line numbers, so
    // singular or plural goes by the count and not by the size of first.
    std::string text = lines.count == 1 ? "line " : "lines ";
    const std::size_t shown = lines.first.size();
    for (std::size_t i = 0; i < shown; ++i) {
        if (i > 0)
            text +=
                i + 1 == shown && lines.count == static_cast<std::int64_t>(shown) ? " and " : ", ";
        text += std::to_string(lines.first[i]);
    }
    if (lines.count > static_cast<std::int64_t>(shown)) {
        text += " and " + std::to_string(lines.count - static_cast<std::int64_t>(shown)) + " more";
    }
    return text;
}

std::string CommentOption(char comment) { return std::string("--comment '") + comment + "'"; }

// Three pieces that LinkFileCheckText joins as "- title (lines): does. option." It adds the full
// stops itself, so none of the pieces ends with one.
struct FindingWords {
    std::string title;   // "Lines without a comma"
    std::string does;    // what the reader does with them
    std::string option;  // what reads them as meant
};

// Each kind returns its own words. There is no default case, so a compiler that checks switches
// over enums can point out a kind left out here.
FindingWords WordsOf(const LinkFileFinding& finding) {
    switch (finding.kind) {
        case FindingKind::kUtf16:
            return {"UTF-16 text",
                    "the file starts with a UTF-16 byte-order mark; the reader reads it byte by "
                    "byte, every other byte a NUL",
                    "--format csv (or tsv, ws) reads it as UTF-16"};
        case FindingKind::kByteOrderMark:
            return {"Byte-order mark",
                    "the file starts with the UTF-8 byte-order mark EF BB BF, which the reader "
                    "keeps as the first bytes of the first name",
                    "--format csv (or tsv, ws) skips it"};
        case FindingKind::kHeader:
            return {"Header line " + Quoted(finding.example),
                    "the first line names the columns; the reader reads it as a link between "
                    "two nodes of those names",
                    "--header skips it"};
        // The first byte of the example is taken as the comment character, both in the description
        // and in the option: an example "# nodes" gives --comment '#'. The example must not be
        // empty, since front() needs a byte to return.
        case FindingKind::kCommentLines:
            return {"Comment lines, the first " + Quoted(finding.example),
                    "lines that start with " + std::string(1, finding.example.front()) +
                        "; the reader reads each as a link",
                    CommentOption(finding.example.front()) + " skips them"};
        // all_tabs decides the wording and the option together: tabs alone lead to tsv, while
        // blanks, or blanks mixed with tabs, lead to ws.
        case FindingKind::kBlankSeparated:
            return {"Blank-separated lines, the first " + Quoted(finding.example),
                    std::string("no comma, but ") + (finding.all_tabs ? "tabs" : "blanks or tabs") +
                        " between words; the reader reads each line as one link of the empty "
                        "name with itself, the words its third field",
                    finding.all_tabs ? "--format tsv separates at tabs"
                                     : "--format ws separates at any run of blanks and tabs"};
        // An empty first line is named by the word empty, as a pair of quotes with nothing between
        // them would be easy to overlook.
        case FindingKind::kNoComma:
            return {"Lines without a comma, the first " +
                        (finding.example.empty() ? std::string("empty") : Quoted(finding.example)),
                    "the reader reads each as a link of the empty-named node with itself, the "
                    "whole line its third field (an empty line too)",
                    "--format csv (or tsv, ws) skips empty lines; a line of one name is no link "
                    "in any format"};
        case FindingKind::kOneComma:
            return {"Lines with one comma, the first " + Quoted(finding.example),
                    "the reader takes the text after the comma for the third field, so the "
                    "second name is empty",
                    "--format csv reads both names"};
        case FindingKind::kQuotedFields:
            return {"Names in double quotes, the first line " + Quoted(finding.example),
                    "the reader keeps the quotes in the names, and a comma inside quotes "
                    "still separates",
                    "--format csv reads quoted fields"};
        case FindingKind::kTrimmedBlanks:
            return {"Names with blanks trimmed, the first line " + Quoted(finding.example),
                    "blanks, tabs and control bytes before and after a name are removed",
                    "Nothing to change: every reader trims them"};
        case FindingKind::kLoneCarriageReturns:
            return {"CRs that end no line",
                    "the reader drops every CR, so lines ended by CR alone run together into "
                    "one",
                    "--format csv (or tsv, ws) ends a line at a CR"};
        // The one kind that asks for high bytes to be escaped. This applies to every byte from
        // 0x80 up in the example, including those of characters that are well formed.
        case FindingKind::kInvalidBytes:
            return {"Bytes that are neither UTF-8 nor code page 936, the first line " +
                        Quoted(finding.example, true),
                    "the reader keeps them in the names as they are; the window shows them as "
                    "U+FFFD, the JSON summary as hex",
                    "No option changes them: save the file as UTF-8"};
        case FindingKind::kCtrlZEnd:
            return {"Ctrl-Z ending the input",
                    "a Ctrl-Z at the start of a line ends the input; the reader leaves the " +
                        std::to_string(finding.bytes_left) + " bytes from it on unread",
                    "No reader reads past it: remove the Ctrl-Z to read them"};
    }
    // Reached only by a value outside the cases above; the finding would then be listed with empty
    // words.
    return {};
}

// The words a warning names a finding by.
std::string ShortName(const LinkFileFinding& finding) {
    const std::string count = std::to_string(finding.lines.count);
    const std::string s = finding.lines.count == 1 ? "" : "s";
    // The kinds that break out at the end have no short name and give an empty string. A kind for
    // which FindingCallsForWarning is true needs words here, or the warning would list an empty
    // item between its commas.
    switch (finding.kind) {
        case FindingKind::kUtf16:
            return "UTF-16 text";
        case FindingKind::kByteOrderMark:
            return "a byte-order mark";
        case FindingKind::kHeader:
            return "a header line";
        case FindingKind::kBlankSeparated:
            return count + " blank-separated line" + s;
        case FindingKind::kNoComma:
            return count + " line" + s + " without a comma";
        case FindingKind::kOneComma:
            return count + " line" + s + " with one comma";
        case FindingKind::kQuotedFields:
            return "names in quotes on " + count + " line" + s;
        case FindingKind::kLoneCarriageReturns:
            return "CRs that end no line";
        case FindingKind::kCommentLines:
        case FindingKind::kTrimmedBlanks:
        case FindingKind::kInvalidBytes:
        case FindingKind::kCtrlZEnd:
            break;
    }
    return {};
}

}  // namespace

std::string ReaderOptionsText(const ReaderChoice& reader) {
    // Callers take the empty string as the sign that there is nothing to suggest, and leave out
    // their sentence about options.
    if (reader.IsDefault()) return {};
    // The format is named whenever the reader isn't the default, even if only the header or
    // comment setting differs. A csv reader with a header and comment character # gives --format
    // csv --header --comment '#'.
    std::string text = "--format " + std::string(LinkFormatName(reader.format));
    if (reader.header) text += " --header";
    if (reader.comment) text += " " + CommentOption(*reader.comment);
    return text;
}

std::string LinkFileCheckText(const LinkFileCheck& check, std::string_view file_name) {
    std::string text = "Check of " + Shown(file_name) + " by the link file's rules\n";
    if (check.inflated) {
        text +=
            "Compressed: gzip (the file starts with 1F 8B); what follows is of the inflated "
            "bytes, as every reader reads them\n";
    }
    text += "Lines read: " + std::to_string(check.lines) + " (the report's link total)\n";
    text += "Nodes: " + std::to_string(check.nodes) + "\n";
    text += "Links: " + std::to_string(check.distinct_links) + " distinct pairs of nodes\n";
    text += "Self-links: " + std::to_string(check.self_links) + "\n";
    text += "Repeated links: " + std::to_string(check.repeated_links) + "\n";
    // No line end yet, because the bracketed example may follow on the same line. The two line
    // feeds after it close the line and leave a blank one before the findings.
    text += "Names merged by letter case: " + std::to_string(check.case_merged.count);
    if (check.case_merged.count > 0) {
        text += " (" + LinesText(check.case_merged) + "; " + Quoted(check.case_merged_as) +
                " is read as the node " + Quoted(check.case_merged_first) +
                ": names that differ only in the letters a to z are one node)";
    }
    text += "\n\n";
    // Merged names are reported with the totals and don't count as a finding, so a file can have
    // some and still get this line. Returning here also skips the suggested command.
    if (check.findings.empty()) {
        text += "Findings: none; the file reads as a link file.\n";
        return text;
    }
    text += "Findings: " + std::to_string(check.findings.size()) + "\n";
    for (const LinkFileFinding& finding : check.findings) {
        const FindingWords words = WordsOf(finding);
        text += "- " + words.title + " (" + LinesText(finding.lines) + "): " + words.does + ". " +
                words.option + ".\n";
    }
    // A file can have findings and still get no command, when the suggested reader is the default
    // one.
    const std::string options = ReaderOptionsText(SuggestedReader(check));
    if (!options.empty()) {
        text += "\nTo read it as it probably means: lumova-report " + Shown(file_name) + " " +
                options + "\n";
    }
    return text;
}

std::string LinkFileWarning(const LinkFileCheck& check, std::string_view file_name) {
    std::vector<std::string> names;
    for (const LinkFileFinding& finding : check.findings) {
        // Findings that call for no warning are dropped here, yet the account still lists them.
        if (FindingCallsForWarning(finding.kind)) names.push_back(ShortName(finding));
    }
    // Callers can test for the empty string to know that nothing needs to be said.
    if (names.empty()) return {};
    std::string text = Shown(file_name) + " is probably not read as it means (";
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0) text += ", ";
        text += names[i];
    }
    text += ")";
    const std::string options = ReaderOptionsText(SuggestedReader(check));
    // With a header line and three one-comma lines found, and csv with a header suggested, the
    // result for a.txt reads: a.txt is probably not read as it means (a header line, 3 lines with
    // one comma); try --format csv --header; lumova-report --check a.txt says more.
    if (!options.empty()) text += "; try " + options;
    text += "; lumova-report --check " + Shown(file_name) + " says more";
    return text;
}

}  // namespace lumova
