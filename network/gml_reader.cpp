#include "network/gml_reader.hpp"

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "network/xml_character_references.hpp"

namespace lumova {
namespace {

// Declared ahead because the two types contain each other: a value holds a vector of entries, and
// an entry holds a value.
struct GmlEntry;

// One value of the file: a number or a word as its text, a string as its characters, or a list.
struct GmlValue {
    enum class Kind { kAtom, kString, kList };
    Kind kind = Kind::kAtom;
    std::string text;
    std::int64_t line = 0;
    std::vector<GmlEntry> entries;  // of a list

    // The value of the first entry of `key`, or none.
    const GmlValue* Find(std::string_view key) const;
};

struct GmlEntry {
    std::string key;
    GmlValue value;
};

// The pointer leads into this tree and holds while the tree lives unchanged. Atoms and strings
// have no entries, so they give null like a list without the key.
const GmlValue* GmlValue::Find(std::string_view key) const {
    for (const GmlEntry& entry : entries) {
        if (entry.key == key) return &entry.value;
    }
    return nullptr;
}

bool IsKeyStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool IsKeyByte(char c) { return IsKeyStart(c) || (c >= '0' && c <= '9'); }
// Compares plain bytes, so the result depends on no locale and bytes above 127 are never space.
bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// The depth of the deepest list whose entries are kept: the file's top level is 0, its graph
// 1, the graph's nodes and edges 2. What a list inside a node or an edge holds (a node's
// graphics) is never read, only its key, so the lists from depth 3 on are checked for their
// brackets, keys and strings and not kept: a file nesting lists thousands deep costs no more
// than its bytes.
constexpr std::size_t kDeepestKept = 2;

// The file is read with a stack of its open lists in place of a call for each list, so that no
// depth of nesting can exhaust the program's stack.
class GmlParser {
  public:
    GmlParser(std::string_view bytes, const ForeignNetworkBuilder& builder)
        : bytes_(bytes), builder_(builder) {}

    // The file's top level, a list without brackets.
    GmlValue ParseFile() {
        std::vector<OpenList> open(1);
        open.front().value.kind = GmlValue::Kind::kList;
        open.front().value.line = 1;
        for (;;) {
            SkipSpaceAndComments();
            const std::size_t depth = open.size() - 1;  // of the innermost open list
            if (at_ == bytes_.size()) {
                if (depth > 0) {
                    builder_.Fail(line_, "the file ends inside the list opened at line " +
                                             std::to_string(open.back().value.line) +
                                             " (a ']' is missing)");
                }
                return std::move(open.front().value);
            }
            if (bytes_[at_] == ']') {
                if (depth == 0) builder_.Fail(line_, "a ']' closes no list");
                ++at_;
                OpenList closed = std::move(open.back());
                open.pop_back();
                if (depth - 1 <= kDeepestKept) {
                    open.back().value.entries.push_back(
                        {std::move(closed.key), std::move(closed.value)});
                }
                continue;
            }
            if (!IsKeyStart(bytes_[at_])) {
                builder_.Fail(line_, "a key is expected here, not \"" +
                                         std::string(bytes_.substr(at_, 1)) + "\"");
            }
            const std::size_t key_begin = at_;
            while (at_ < bytes_.size() && IsKeyByte(bytes_[at_])) ++at_;
            const std::string_view key = bytes_.substr(key_begin, at_ - key_begin);
            const std::int64_t key_line = line_;
            SkipSpaceAndComments();
            if (at_ == bytes_.size()) {
                builder_.Fail(key_line,
                              "the file ends before the value of \"" + std::string(key) + "\"");
            }
            const bool kept = depth <= kDeepestKept;
            if (bytes_[at_] == '[') {
                OpenList list;
                if (kept) list.key = std::string(key);
                list.value.kind = GmlValue::Kind::kList;
                list.value.line = line_;
                ++at_;
                open.push_back(std::move(list));
            } else {
                GmlValue value = ParseWord(kept);
                if (kept) open.back().value.entries.push_back({std::string(key), std::move(value)});
            }
        }
    }

  private:
    // A list read so far, under the key it is the value of.
    struct OpenList {
        std::string key;
        GmlValue value;
    };

    // Whether the byte at `at` ends a line: a line ends with LF, CR LF or a lone CR.
    bool EndsLine(std::size_t at) const {
        return bytes_[at] == '\n' ||
               (bytes_[at] == '\r' && (at + 1 == bytes_.size() || bytes_[at + 1] != '\n'));
    }

    void SkipSpaceAndComments() {
        while (at_ < bytes_.size()) {
            const char c = bytes_[at_];
            if (IsSpace(c)) {
                if (EndsLine(at_)) ++line_;
                ++at_;
            } else if (c == '#') {
                while (at_ < bytes_.size() && bytes_[at_] != '\n' && bytes_[at_] != '\r') ++at_;
            } else {
                return;
            }
        }
    }

    // A value other than a list: a string, or a number or a word. Its text is made only when
    // `kept`.
    GmlValue ParseWord(bool kept) {
        GmlValue value;
        value.line = line_;
        const char c = bytes_[at_];
        if (c == '"') {
            ++at_;
            value.kind = GmlValue::Kind::kString;
            const std::size_t begin = at_;
            while (at_ < bytes_.size() && bytes_[at_] != '"') {
                if (EndsLine(at_)) ++line_;
                ++at_;
            }
            if (at_ == bytes_.size()) {
                builder_.Fail(value.line, "the string opened here is not closed");
            }
            if (kept) value.text = ReplaceCharacterReferences(bytes_.substr(begin, at_ - begin));
            ++at_;
        } else if (c == ']') {
            builder_.Fail(line_, "a value is expected here, not ']'");
        } else {
            const std::size_t begin = at_;
            while (at_ < bytes_.size() && !IsSpace(bytes_[at_]) && bytes_[at_] != '[' &&
                   bytes_[at_] != ']' && bytes_[at_] != '"' && bytes_[at_] != '#') {
                ++at_;
            }
            if (kept) value.text = std::string(bytes_.substr(begin, at_ - begin));
        }
        return value;
    }

    std::string_view bytes_;
    const ForeignNetworkBuilder& builder_;
    std::size_t at_ = 0;
    std::int64_t line_ = 1;
};

// The text of an id or a name: a string's characters, a number's digits.
std::optional<std::string> TextOf(const GmlValue* value) {
    // A missing key and a list look the same to callers. Atoms and strings both give their text,
    // so source "1" matches id 1, while 1 and 1.0 are different ids.
    if (value == nullptr || value->kind == GmlValue::Kind::kList) return std::nullopt;
    return value->text;
}

void ReadNode(const GmlValue& node, ForeignNetworkBuilder& builder) {
    const std::optional<std::string> id = TextOf(node.Find("id"));
    if (!id) builder.Fail(node.line, "the node has no id");
    std::optional<std::string> name = TextOf(node.Find("label"));
    // Reached also when the label is a list, since TextOf gives no text for one.
    if (!name) name = TextOf(node.Find("name"));
    for (const auto& [key, value] : node.entries) {
        if (key != "id" && key != "label" && key != "name") builder.NoteAttribute(key);
    }
    builder.DeclareNode(*id, name ? *name : *id, node.line);
}

void ReadEdge(const GmlValue& edge, ForeignNetworkBuilder& builder) {
    const std::optional<std::string> source = TextOf(edge.Find("source"));
    const std::optional<std::string> target = TextOf(edge.Find("target"));
    // Fail does not return, so both ends hold a value when they are dereferenced below.
    if (!source || !target) builder.Fail(edge.line, "the edge lacks its source or its target");
    for (const auto& [key, value] : edge.entries) {
        if (key == "weight") {
            // A weight given as a list has empty text, which NoteWeight counts as other than 1.
            builder.NoteWeight(value.text);
        } else if (key != "source" && key != "target") {
            builder.NoteAttribute(key);
        }
    }
    builder.AddEdge(*source, *target, edge.line);
}

}  // namespace

ForeignNetwork ReadGml(std::string_view bytes, const std::string& name, RunControl* control) {
    ForeignNetworkBuilder builder(name, control);
    const GmlValue top = GmlParser(bytes, builder).ParseFile();
    const GmlValue* graph = top.Find("graph");
    if (graph == nullptr || graph->kind != GmlValue::Kind::kList) {
        builder.Fail(1, "the file holds no \"graph [ ... ]\"");
    }
    // A second network would be lost from the report without a word: it is refused.
    for (const auto& [key, value] : top.entries) {
        if (key == "graph" && value.kind == GmlValue::Kind::kList && &value != graph) {
            builder.Fail(value.line,
                         "a second \"graph [ ... ]\" is not read: only a file of one network is");
        }
    }
    for (const auto& [key, value] : graph->entries) {
        const bool list = value.kind == GmlValue::Kind::kList;
        if (key == "node" && list) {
            ReadNode(value, builder);
        } else if (key == "edge" && list) {
            ReadEdge(value, builder);
        } else if (key == "directed" && value.text != "0") {
            builder.NoteDirected();
        }
    }
    return builder.Finish();
}

}  // namespace lumova
