/*
 * Parses a Pajek file line by line, with the current section deciding how each plain line is read.
 * Lines starting with an asterisk switch the section; the others add labels or links, which are
 * held in memory until the end of the input. Only then are the linked vertices declared to the
 * builder, followed by the links and the count of isolated vertices, and the builder finishes the
 * network. The vertex count must be known before a vertex number is checked, so link sections are
 * refused until the *Vertices line has been read.
 */
#include "network/pajek_reader.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <limits>
#include <optional>
#include <unordered_map>
#include <vector>

namespace lumova {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 0x20) : c; }

// Whether `line` starts with the keyword `word` (given in lower case), in any case, followed by
// the end or a blank.
bool StartsWithKeyword(std::string_view line, std::string_view word) {
    if (line.size() < word.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i) {
        if (Lower(line[i]) != word[i]) return false;
    }
    // The blank or end is what keeps `*edges` from matching `*Edgeslist`, so the caller may test
    // the shorter keyword first.
    return line.size() == word.size() || IsBlank(line[word.size()]);
}

// The words of a line: a word in double quotes runs to the next double quote, white space
// included; any other runs to the next blank.
class Words {
  public:
    Words(std::string_view line, std::int64_t number, const ForeignNetworkBuilder& builder)
        : line_(line), number_(number), builder_(builder) {}

    // Returns views into the line, so they live only as long as its bytes. At the end it returns
    // nothing, however often it is called, which lets callers skip a value that may be absent. An
    // empty pair of quotes is a word of length zero, not the end of the line.
    std::optional<std::string_view> Next() {
        while (at_ < line_.size() && IsBlank(line_[at_])) ++at_;
        if (at_ == line_.size()) return std::nullopt;
        if (line_[at_] == '"') {
            const std::size_t close = line_.find('"', at_ + 1);
            if (close == std::string_view::npos) builder_.Fail(number_, "the quote is not closed");
            const std::string_view word = line_.substr(at_ + 1, close - at_ - 1);
            // The next word may start right after the closing quote, with no blank: `"A"0.5` gives
            // A, then 0.5.
            at_ = close + 1;
            return word;
        }
        const std::size_t begin = at_;
        while (at_ < line_.size() && !IsBlank(line_[at_])) ++at_;
        return line_.substr(begin, at_ - begin);
    }

  private:
    std::string_view line_;
    std::size_t at_ = 0;
    std::int64_t number_;
    const ForeignNetworkBuilder& builder_;
};

enum class Section { kNone, kVertices, kLinks, kLinkLists, kOther };

class PajekReader {
  public:
    PajekReader(const std::string& name, RunControl* control) : builder_(name, control) {}

    ForeignNetwork Read(std::string_view bytes) {
        std::int64_t number = 0;
        std::size_t at = 0;
        while (at < bytes.size()) {
            // A line ends with LF, CR LF or a lone CR, as each system's editors write it.
            std::size_t end = at;
            while (end < bytes.size() && bytes[end] != '\n' && bytes[end] != '\r') ++end;
            std::string_view line = bytes.substr(at, end - at);
            at = end + 1;
            // Steps over the LF of a CR LF pair, which would otherwise count as an empty line and
            // shift every later line number in the messages.
            if (end + 1 < bytes.size() && bytes[end] == '\r' && bytes[end + 1] == '\n') ++at;
            // Counted before blank and comment lines are skipped, so that messages give the line's
            // real place in the file.
            ++number;
            while (!line.empty() && IsBlank(line.back())) line.remove_suffix(1);
            while (!line.empty() && IsBlank(line.front())) line.remove_prefix(1);
            if (line.empty() || line[0] == '%') continue;
            if (line[0] == '*') {
                StartSection(line, number);
            } else {
                ReadLine(line, number);
            }
        }
        // Tests whether a count was given, not its value: `*Vertices 0` passes.
        if (!vertex_count_) builder_.Fail(number, "the file has no *Vertices line");
        DeclareLinkedVertices();
        return builder_.Finish();
    }

  private:
    void StartSection(std::string_view line, std::int64_t number) {
        if (StartsWithKeyword(line, "*network")) {
            section_ = Section::kNone;
        } else if (StartsWithKeyword(line, "*vertices")) {
            if (vertex_count_) builder_.Fail(number, "a second *Vertices line");
            Words words(line, number, builder_);
            // Drops the keyword itself; the count is the word after it, and further words on the
            // line are not looked at.
            words.Next();
            const std::optional<std::string_view> count = words.Next();
            vertex_count_ = VertexCount(count, number);
            vertices_line_ = number;
            section_ = Section::kVertices;
        } else if (StartsWithKeyword(line, "*edges") || StartsWithKeyword(line, "*arcs")) {
            LinksNeedVertices(number);
            // The keyword has already matched, so its second character is enough to tell arcs from
            // edges. One arcs section marks the network, whatever other sections it has.
            if (Lower(line[1]) == 'a') builder_.NoteDirected();
            section_ = Section::kLinks;
        } else if (StartsWithKeyword(line, "*edgeslist") || StartsWithKeyword(line, "*arcslist")) {
            LinksNeedVertices(number);
            if (Lower(line[1]) == 'a') builder_.NoteDirected();
            section_ = Section::kLinkLists;
        } else if (StartsWithKeyword(line, "*matrix")) {
            builder_.Fail(number,
                          "a *Matrix section is not read: save the network with *Edges "
                          "or *Arcs");
        } else {
            // A partition, a vector or another section of a project file: not the network.
            section_ = Section::kOther;
        }
    }

    // The count of a *Vertices line, its second word.
    std::int32_t VertexCount(std::optional<std::string_view> word, std::int64_t number) const {
        std::int32_t n = 0;
        std::from_chars_result parsed{};
        if (word) parsed = std::from_chars(word->data(), word->data() + word->size(), n);
        // An overflowing number still has all its digits consumed, so it gets past this test and
        // is reported as too large or negative below. `12x` stops early and `+5` does not parse,
        // so both fail here.
        if (!word || parsed.ec == std::errc::invalid_argument ||
            parsed.ptr != word->data() + word->size()) {
            builder_.Fail(number, "*Vertices needs the number of vertices");
        }
        const std::string said = "*Vertices \"" + std::string(*word) + "\": ";
        // On overflow n keeps its 0, so the sign must come from the text: `-5` is caught by n < 0,
        // `-99999999999` by its first character.
        if (n < 0 || (parsed.ec != std::errc() && word->front() == '-')) {
            builder_.Fail(number, said + "the number of vertices cannot be negative");
        }
        if (parsed.ec != std::errc()) {
            builder_.Fail(number, said + "the number of vertices is too large (at most " +
                                      std::to_string(std::numeric_limits<std::int32_t>::max()) +
                                      ")");
        }
        return n;
    }

    // Called before a link section is entered. Together with the *Vertices branch it guarantees
    // that Vertex() finds a count to compare with.
    void LinksNeedVertices(std::int64_t number) const {
        if (!vertex_count_) builder_.Fail(number, "links come before the *Vertices line");
    }

    // The vertex of `word`, a number from 1 to n.
    std::int32_t Vertex(std::string_view word, std::int64_t number) const {
        std::int32_t vertex = 0;
        const auto parsed = std::from_chars(word.data(), word.data() + word.size(), vertex);
        const std::int32_t n = *vertex_count_;
        // The whole word must be the number: with n = 5, the words `0`, `6`, `3x` and an empty
        // quoted word are all refused. Every vertex number stored later is therefore within 1 to
        // n.
        if (parsed.ec != std::errc() || parsed.ptr != word.data() + word.size() || vertex < 1 ||
            vertex > n) {
            builder_.Fail(number, "\"" + std::string(word) +
                                      "\" is not a vertex number from 1 to " + std::to_string(n));
        }
        return vertex;
    }

    void ReadLine(std::string_view line, std::int64_t number) {
        Words words(line, number, builder_);
        switch (section_) {
            case Section::kVertices: {
                // The first word can be taken without a test, because Read passes only trimmed,
                // non-empty lines.
                const std::int32_t vertex = Vertex(*words.Next(), number);
                if (const std::optional<std::string_view> label = words.Next()) {
                    // When a vertex has several lines the last one decides, and a last line
                    // without a label takes the earlier label away.
                    labels_[vertex] = {std::string(*label), number};
                } else {
                    labels_.erase(vertex);
                }
                NoteVertexProperties(words);
                break;
            }
            case Section::kLinks: {
                const std::int32_t a = Vertex(*words.Next(), number);
                const std::optional<std::string_view> b = words.Next();
                if (!b) builder_.Fail(number, "the link needs the numbers of its two vertices");
                const std::int32_t vertex_b = Vertex(*b, number);
                if (const std::optional<std::string_view> weight = words.Next()) {
                    builder_.NoteWeight(*weight);
                    // The rest of the line is read as pairs: the key is noted and its value
                    // skipped. A key with no value is still noted.
                    while (const std::optional<std::string_view> key = words.Next()) {
                        builder_.NoteAttribute(*key);
                        words.Next();
                    }
                }
                AddLink(a, vertex_b, number);
                break;
            }
            case Section::kLinkLists: {
                const std::int32_t a = Vertex(*words.Next(), number);
                // `1 2 3` gives the links 1-2 and 1-3. A line with only its first vertex is
                // checked but adds no link, so that vertex may still end up isolated.
                while (const std::optional<std::string_view> b = words.Next()) {
                    AddLink(a, Vertex(*b, number), number);
                }
                break;
            }
            case Section::kNone:
                builder_.Fail(number, "a line outside the *Vertices and link sections");
            case Section::kOther:
                break;
        }
    }

    // What follows a vertex's label: its coordinates (up to three numbers), then its shape
    // and its properties as pairs of a key and a value, none of which the report shows.
    void NoteVertexProperties(Words& words) {
        static constexpr std::array<std::string_view, 3> kCoordinates{"x", "y", "z"};
        std::size_t coordinate = 0;
        std::optional<std::string_view> word = words.Next();
        for (; word && coordinate < kCoordinates.size(); word = words.Next(), ++coordinate) {
            double value = 0;
            const auto parsed = std::from_chars(word->data(), word->data() + word->size(), value);
            // A word that is not a number ends the coordinates early and stays in `word`, to be
            // taken as the shape. For `0.1 0.2 box ic Red`, x and y are noted, then shape, then
            // ic. After three numbers the loop has already fetched the next word, so both ways out
            // leave `word` at the shape or empty.
            if (parsed.ec != std::errc() || parsed.ptr != word->data() + word->size()) break;
            builder_.NoteAttribute(kCoordinates[coordinate]);
        }
        if (!word) return;
        builder_.NoteAttribute("shape");
        while ((word = words.Next())) {
            builder_.NoteAttribute(*word);
            words.Next();
        }
    }

    void AddLink(std::int32_t a, std::int32_t b, std::int64_t number) {
        links_.push_back({a, b, number});
    }

    // The vertices are declared in number order once the file is read; only those with a link
    // are, so that a large *Vertices count costs nothing, and the others are counted as the
    // isolated nodes they are.
    void DeclareLinkedVertices() {
        std::vector<std::int32_t> linked;
        linked.reserve(links_.size() * 2);
        for (const Link& link : links_) {
            linked.push_back(link.a);
            linked.push_back(link.b);
        }
        // Sorting gives the number order and puts repeats side by side for unique to drop. Links
        // 4-2 and 2-2 give 4, 2, 2, 2, which becomes 2, 4.
        std::sort(linked.begin(), linked.end());
        linked.erase(std::unique(linked.begin(), linked.end()), linked.end());
        for (const std::int32_t vertex : linked) {
            const std::string id = std::to_string(vertex);
            const auto label = labels_.find(vertex);
            if (label != labels_.end()) {
                builder_.DeclareNode(id, label->second.text, label->second.line);
            } else {
                // A linked vertex without a label has no line recorded for it, so the *Vertices
                // line stands in.
                builder_.DeclareNode(id, id, vertices_line_);
            }
        }
        // The edges name their ends by the same decimal ids as the declarations above, and follow
        // them in file order, repeats included.
        for (const Link& link : links_) {
            builder_.AddEdge(std::to_string(link.a), std::to_string(link.b), link.line);
        }
        // Never negative, since the linked vertices are distinct and within 1 to n. With n = 5 and
        // vertices 2 and 4 linked, 3 are isolated. A vertex linked only to itself counts as
        // linked.
        builder_.AddIsolated(*vertex_count_ - static_cast<std::int64_t>(linked.size()));
    }

    ForeignNetworkBuilder builder_;
    Section section_ = Section::kNone;
    struct Label {
        std::string text;
        std::int64_t line;
    };
    struct Link {
        std::int32_t a;
        std::int32_t b;
        std::int64_t line;
    };
    // Empty until the *Vertices line is read, which also serves to detect a second one.
    std::optional<std::int32_t> vertex_count_;  // from *Vertices
    std::int64_t vertices_line_ = 0;
    // The vertices' labels; a vertex without one is named by its number.
    std::unordered_map<std::int32_t, Label> labels_;
    // In file order, each with its line number, because no edge reaches the builder before the
    // whole file is read.
    std::vector<Link> links_;
};

}  // namespace

// Each call makes its own reader, so no section, label or link carries over from one file to the
// next.
ForeignNetwork ReadPajek(std::string_view bytes, const std::string& name, RunControl* control) {
    return PajekReader(name, control).Read(bytes);
}

}  // namespace lumova
