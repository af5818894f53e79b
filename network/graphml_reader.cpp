/*
 * Turns the start tags, end tags and text of an XML stream into calls on a ForeignNetworkBuilder,
 * holding no tree of the document. Start opens a node or an edge in pending_ and sets in_; the
 * data elements inside fill it, and End hands the finished element to the builder and clears in_.
 * A node has to wait for its end tag because its name may come from any data element within it.
 * Keys are looked up when a data element ends, so a key has to come before the data that uses it.
 */
#include "network/graphml_reader.hpp"

#include <cstdint>
#include <optional>
#include <unordered_map>

#include "network/name_bytes.hpp"
#include "network/xml_stream.hpp"

namespace lumova {
namespace {

// What one element being read gathers before its end tag.
struct Pending {
    std::string id;
    std::string source;
    std::string target;
    std::int64_t line = 0;
    std::optional<std::string> name_bytes;
    std::optional<std::string> name;
    std::optional<std::string> label;
};

// builder_ is declared before stream_, and has to stay so: members are built in that order and
// stream_ is constructed from builder_.
class GraphmlReader {
  public:
    GraphmlReader(std::string_view bytes, const std::string& name, RunControl* control)
        : builder_(name, control), stream_(bytes, builder_) {}

    ForeignNetwork Read() {
        stream_.ReadDocument(
            "graphml", "GraphML", [this](std::string_view element) { Start(element); },
            [this](std::string_view element) { End(element); },
            [this] {
                // Appending joins a value that arrives in several pieces; text outside a data
                // element being collected is dropped.
                if (data_key_) data_text_ += stream_.Text();
            });
        return builder_.Finish();
    }

  private:
    enum class In { kNothing, kNode, kEdge };

    void Start(std::string_view element) {
        if (element == "key") {
            const std::optional<std::string> id = stream_.Attribute("id");
            // A key without attr.name goes by its own id, and a repeated id replaces the earlier
            // entry. `<key id="d0" attr.name="label"/>` makes data of key "d0" count as "label".
            if (id) keys_[*id] = stream_.Attribute("attr.name").value_or(*id);
        } else if (element == "graph") {
            if (in_ != In::kNothing) FailWithNestedGraph();
            if (stream_.Attribute("edgedefault").value_or("undirected") == "directed") {
                builder_.NoteDirected();
            }
        } else if (element == "node" && in_ == In::kNothing) {
            const std::optional<std::string> id = stream_.Attribute("id");
            if (!id) builder_.Fail(stream_.Line(), "the node has no id");
            // Assigning a whole new Pending clears the names left by the previous node. The line
            // is that of the start tag, so a later complaint points to where the node opens.
            pending_ = Pending{*id, {}, {}, stream_.Line(), {}, {}, {}};
            in_ = In::kNode;
        } else if (element == "edge" && in_ == In::kNothing) {
            const std::optional<std::string> source = stream_.Attribute("source");
            const std::optional<std::string> target = stream_.Attribute("target");
            if (!source || !target) {
                builder_.Fail(stream_.Line(), "the edge lacks its source or its target");
            }
            if (stream_.Attribute("directed").value_or("false") == "true") builder_.NoteDirected();
            pending_ = Pending{{}, *source, *target, stream_.Line(), {}, {}, {}};
            in_ = In::kEdge;
        } else if (element == "hyperedge") {
            builder_.Fail(stream_.Line(), "a hyperedge is not read: only edges of two ends are");
        } else if (element == "data" && in_ != In::kNothing && !data_key_) {
            const std::optional<std::string> key = stream_.Attribute("key");
            // An engaged data_key_ also serves as the sign that text is being collected, so it is
            // set even when the key attribute is absent.
            data_key_ = key.value_or(std::string());
            data_text_.clear();
        }
    }

    // A graph inside a node or an edge: its nodes would be missing from the flat graph read,
    // and an edge naming one would be refused as naming no node.
    [[noreturn]] void FailWithNestedGraph() const {
        const std::optional<std::string> id = stream_.Attribute("id");
        const std::string graph = id ? "the graph \"" + *id + "\"" : std::string("a graph");
        const std::string holder =
            in_ == In::kNode ? "the node \"" + pending_.id + "\"" : std::string("an edge");
        builder_.Fail(stream_.Line(), graph + " inside " + holder +
                                          " is a nested graph, which is not read: only flat "
                                          "graphs are");
    }

    void End(std::string_view element) {
        if (element == "data" && data_key_) {
            const auto key = keys_.find(*data_key_);
            // A key that was never declared stands for its own name. The reference may point into
            // data_key_, which is why the reset comes after TakeData.
            const std::string& name = key != keys_.end() ? key->second : *data_key_;
            TakeData(name);
            data_key_.reset();
        } else if (element == "node" && in_ == In::kNode) {
            in_ = In::kNothing;
            std::optional<std::string> bytes;
            if (pending_.name_bytes) bytes = BytesOfHex(*pending_.name_bytes);
            // Presence decides here, not content: an empty "name" still wins over a label. With
            // name "Ann", label "A" and id "n1" the node is called "Ann", while edges go on
            // finding it by "n1".
            const std::string& name = bytes            ? *bytes
                                      : pending_.name  ? *pending_.name
                                      : pending_.label ? *pending_.label
                                                       : pending_.id;
            builder_.DeclareNode(pending_.id, name, pending_.line);
        } else if (element == "edge" && in_ == In::kEdge) {
            in_ = In::kNothing;
            builder_.AddEdge(pending_.source, pending_.target, pending_.line);
        }
    }

    // The names have a meaning only for the right element: a "weight" on a node or a "name" on an
    // edge ends in the last branch as an ignored attribute. When a node repeats a name, the last
    // data wins.
    void TakeData(const std::string& name) {
        if (in_ == In::kNode && name == "name_bytes") {
            pending_.name_bytes = data_text_;
        } else if (in_ == In::kNode && name == "name") {
            pending_.name = data_text_;
        } else if (in_ == In::kNode && name == "label") {
            pending_.label = data_text_;
        } else if (in_ == In::kEdge && name == "weight") {
            builder_.NoteWeight(data_text_);
        } else {
            builder_.NoteAttribute(name);
        }
    }

    ForeignNetworkBuilder builder_;
    XmlStream stream_;
    std::unordered_map<std::string, std::string> keys_;  // key id -> attr.name
    In in_ = In::kNothing;
    // Holds the open element only while in_ is kNode or kEdge.
    Pending pending_;
    std::optional<std::string> data_key_;  // inside a node's or an edge's data
    std::string data_text_;
};

}  // namespace

ForeignNetwork ReadGraphml(std::string_view bytes, const std::string& name, RunControl* control) {
    return GraphmlReader(bytes, name, control).Read();
}

}  // namespace lumova
