/*
 * Turns one network into many byte strings and pairs each with the findings, warning state and
 * reader expected for it. KarateLinks reads and renames the links, Render puts a heading before
 * one piece of text per link, and EdgeListShapes gives Render a lambda for each layout, so the
 * rendered shapes share their links and link order and differ only in layout. CleanLinkFile is the
 * plain form, from which the two-member gzip and the Ctrl-Z shapes are also built. Nothing is
 * cached: each rendering reads examples/karate.txt again.
 */
#include "tests/support/edge_list_shapes.hpp"

#include <zlib.h>

#include <array>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "tests/support/test_support.hpp"

namespace lumova::testing {
namespace {

using Link = std::array<std::string, 3>;

// The karate club's links, its nodes 0 and 33 renamed so that quotes and UTF-8 are carried.
std::vector<Link> KarateLinks() {
    std::ifstream in(SourcePath("examples/karate.txt"), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<Link> links;
    std::size_t at = 0;
    while (at < bytes.size()) {
        const std::size_t end = bytes.find('\n', at);
        const std::string line = bytes.substr(at, end - at);
        // A last line without LF gives npos: substr takes the rest, and `at` must then jump to the
        // size, because npos + 1 wraps to 0 and the loop would start over.
        at = end == std::string::npos ? bytes.size() : end + 1;
        Link link;
        std::size_t from = 0;
        for (int field = 0; field < 3; ++field) {
            // The third field looks for no comma, so npos makes substr take the rest of the line.
            // Each line must have its two commas: for `0,1,4`, `from` goes 0, 2, 4.
            const std::size_t comma = field < 2 ? line.find(',', from) : std::string::npos;
            link[field] = line.substr(from, comma - from);
            from = comma + 1;
        }
        for (int end_node = 0; end_node < 2; ++end_node) {
            // Whole fields are compared, so 3 or 10 stays as it is, and a weight in link[2] is
            // left alone. The new names hold no comma or blank, so the unquoted layouts can carry
            // them too.
            if (link[end_node] == "0") link[end_node] = "say\"hi\"";
            if (link[end_node] == "33") link[end_node] = "Zo\xC3\xAB";
        }
        links.push_back(link);
    }
    return links;
}

// Quotes a field when asked to, or when a comma or quote inside it requires that, and doubles
// inner quotes: say"hi" becomes "say""hi""" while 12 stays bare.
std::string CsvField(const std::string& field, bool always_quoted) {
    if (!always_quoted && field.find_first_of(",\"") == std::string::npos) return field;
    std::string quoted = "\"";
    for (const char c : field) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

// `line` gets the link and its 0-based index; the index lets a layout vary its gaps or line ends
// from link to link. `line` must supply the line end itself, since nothing is added between links.
template <typename Line>
std::string Render(const std::string& head, Line&& line) {
    std::string bytes = head;
    const std::vector<Link> links = KarateLinks();
    for (std::size_t i = 0; i < links.size(); ++i) bytes += line(links[i], i);
    return bytes;
}

}  // namespace

// Sets `chosen` even where the other values equal the defaults, which keeps such a reader distinct
// from the plain ReaderChoice{} given to shapes that need no option.
ReaderChoice Chosen(LinkFormat format, bool header, std::optional<char> comment) {
    ReaderChoice reader;
    reader.format = format;
    reader.header = header;
    reader.comment = comment;
    reader.chosen = true;
    return reader;
}

std::string CleanLinkFile() {
    return Render("",
                  [](const Link& l, std::size_t) { return l[0] + "," + l[1] + "," + l[2] + "\n"; });
}

// The spreadsheet CSV must stay first, because a later gzip shape copies its bytes, findings and
// reader through shapes.front().
std::vector<EdgeListShape> EdgeListShapes() {
    using K = FindingKind;
    std::vector<EdgeListShape> shapes;
    // Only names pass through CsvField, and only on need, so the renamed node 0 is what brings
    // quoted fields into this shape.
    shapes.push_back({"spreadsheet CSV with a byte-order mark and a header",
                      Render("\xEF\xBB\xBF"
                             "Source,Target,Weight\r\n",
                             [](const Link& l, std::size_t) {
                                 return CsvField(l[0], false) + "," + CsvField(l[1], false) + "," +
                                        l[2] + "\r\n";
                             }),
                      {K::kByteOrderMark, K::kHeader, K::kQuotedFields},
                      true,
                      Chosen(LinkFormat::kCsv, true),
                      "--format csv --header"});
    shapes.push_back({"CSV with every field quoted",
                      Render("",
                             [](const Link& l, std::size_t) {
                                 return CsvField(l[0], true) + "," + CsvField(l[1], true) + "," +
                                        CsvField(l[2], true) + "\n";
                             }),
                      {K::kQuotedFields},
                      true,
                      Chosen(LinkFormat::kCsv),
                      "--format csv"});
    shapes.push_back(
        {"tab-separated with a header",
         Render("source\ttarget\tweight\n",
                [](const Link& l, std::size_t) { return l[0] + "\t" + l[1] + "\t" + l[2] + "\n"; }),
         {K::kHeader, K::kBlankSeparated, K::kNoComma},
         true,
         Chosen(LinkFormat::kTsv, true),
         "--format tsv --header"});
    shapes.push_back({"blank-separated, with runs of blanks and tabs and empty lines",
                      Render("",
                             [](const Link& l, std::size_t i) {
                                 // The index mixes the cases: link 9 gets two leading blanks (9 %
                                 // 3 == 0), gap 1 of two blanks, and an empty line after it (9 %
                                 // 10 == 9).
                                 const char* gaps[] = {" ", "  ", " \t ", "\t"};
                                 return std::string(i % 3 == 0 ? "  " : "") + l[0] + gaps[i % 4] +
                                        l[1] + " " + l[2] + (i % 10 == 9 ? "\n\n" : "\n");
                             }),
                      {K::kBlankSeparated, K::kNoComma},
                      true,
                      Chosen(LinkFormat::kBlank),
                      "--format ws"});
    // The link lines all have commas, so kNoComma comes from the comment lines. An indented
    // comment precedes links 19, 39 and so on, which also tests a mark that is not at the line's
    // start.
    shapes.push_back({"link file with comment lines",
                      Render("# Zachary's karate club\n",
                             [](const Link& l, std::size_t i) {
                                 return std::string(i % 20 == 19 ? "  # twenty more\n" : "") +
                                        l[0] + "," + l[1] + "," + l[2] + "\n";
                             }),
                      {K::kCommentLines, K::kNoComma},
                      true,
                      Chosen(LinkFormat::kLinks, false, '#'),
                      "--comment '#'"});
    // Every reader inflates gzip, the default one included, and the check is of what that
    // gives.
    shapes.push_back({"gzip-compressed link file, in two members",
                      GzipBytes(CleanLinkFile(), 2),
                      {},
                      false,
                      ReaderChoice{},
                      ""});
    // The new element is built in full, copies included, before push_back can move the vector's
    // storage, so reading front() here is well defined.
    shapes.push_back({"gzip-compressed spreadsheet CSV", GzipBytes(shapes.front().bytes),
                      shapes.front().findings, true, shapes.front().reader,
                      shapes.front().reader_options});
    shapes.push_back({"line ends of three systems, CR alone among them",
                      Render("",
                             [](const Link& l, std::size_t i) {
                                 // Every third link ends in CR alone, so a reader that splits at
                                 // LF only would join it to the next link.
                                 const char* ends[] = {"\n", "\r\n", "\r"};
                                 return l[0] + "," + l[1] + "," + l[2] + ends[i % 3];
                             }),
                      {K::kLoneCarriageReturns},
                      true,
                      Chosen(LinkFormat::kCsv),
                      "--format csv"});
    shapes.push_back({"LF and CR LF line ends",
                      Render("",
                             [](const Link& l, std::size_t i) {
                                 return l[0] + "," + l[1] + "," + l[2] + (i % 2 ? "\r\n" : "\n");
                             }),
                      {},
                      false,
                      ReaderChoice{},
                      ""});
    shapes.push_back(
        {"two columns",
         Render("", [](const Link& l, std::size_t) { return l[0] + "," + l[1] + "\n"; }),
         {K::kOneComma},
         true,
         Chosen(LinkFormat::kCsv),
         "--format csv"});
    // Shows that a finding need not bring a warning: the list has an entry, yet `warns` is false
    // and the default reader is kept.
    shapes.push_back(
        {"blanks around the names",
         Render("", [](const Link& l,
                       std::size_t) { return " " + l[0] + " ,\t" + l[1] + "," + l[2] + "\n"; }),
         {K::kTrimmedBlanks},
         false,
         ReaderChoice{},
         ""});
    // The first line after the Ctrl-Z has the form of a link, so reading past the mark would show
    // up as an extra link.
    shapes.push_back({"a Ctrl-Z, then bytes that are no links",
                      CleanLinkFile() + "\x1A" + "not,a,link\n\xFF\xFF\n",
                      {K::kCtrlZEnd},
                      false,
                      ReaderChoice{},
                      ""});
    return shapes;
}

// Each member is a complete gzip stream over its own slice, and the streams are simply joined.
// Empty input still gives a header and trailer per member; `members` of 0 gives an empty string.
std::string GzipBytes(std::string_view bytes, int members) {
    std::string compressed;
    for (int member = 0; member < members; ++member) {
        // Neighbouring slices share their bound, so no byte is lost or repeated: 10 bytes in 3
        // members split at 0, 3, 6 and 10.
        const std::size_t from = bytes.size() * static_cast<std::size_t>(member) / members;
        const std::size_t to = bytes.size() * static_cast<std::size_t>(member + 1) / members;
        z_stream stream{};
        // Adding 16 to the window bits makes zlib write a gzip wrapper instead of a zlib one. The
        // zeroed stream above selects zlib's default allocators.
        if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) !=
            Z_OK) {
            throw std::runtime_error("deflateInit2");
        }
        // The buffer is sized for the whole member, because deflate is called just once with
        // Z_FINISH and must reach the end of the stream in that call.
        std::string out(deflateBound(&stream, static_cast<uLong>(to - from)) + 64, '\0');
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data() + from));
        stream.avail_in = static_cast<uInt>(to - from);
        stream.next_out = reinterpret_cast<Bytef*>(out.data());
        stream.avail_out = static_cast<uInt>(out.size());
        const int result = deflate(&stream, Z_FINISH);
        out.resize(stream.total_out);
        // Released before the result is tested, so the throw below does not leak zlib's state.
        deflateEnd(&stream);
        if (result != Z_STREAM_END) throw std::runtime_error("deflate");
        compressed += out;
    }
    return compressed;
}

}  // namespace lumova::testing
