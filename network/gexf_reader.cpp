/*
 * Reads a GEXF document in one pass, turning its elements into calls on a ForeignNetworkBuilder.
 * The XML stream calls Start and End in document order, and in_ remembers whether a node or an
 * edge is open, which decides what an inner element belongs to. An edge is handed over at its
 * start tag, a node at its end tag, since the values inside it may still change its name. Once the
 * document has been read, the builder's Finish checks and numbers what was collected.
 */
#include "network/gexf_reader.hpp"

#include <cstdint>
#include <optional>
#include <unordered_map>

#include "network/name_bytes.hpp"
#include "network/xml_stream.hpp"

namespace lumova {
namespace {

class GexfReader {
  public:
    GexfReader(std::string_view bytes, const std::string& name, RunControl* control)
        : builder_(name, control), stream_(bytes, builder_) {}

    ForeignNetwork Read() {
        // Only the attributes carry values in GEXF: its text is passed over.
        stream_.ReadDocument(
            "gexf", "GEXF", [this](std::string_view element) { Start(element); },
            [this](std::string_view element) { End(element); }, [] {});
        return builder_.Finish();
    }

  private:
    enum class In { kNothing, kNode, kEdge };

    void Start(std::string_view element) {
        if (element == "graph") {
            // A missing defaultedgetype means undirected here. A directed default and a directed
            // edge set the same flag, so the user gets a single note.
            if (stream_.Attribute("defaultedgetype").value_or("undirected") == "directed") {
                builder_.NoteDirected();
            }
        } else if (element == "attributes") {
            // The class stays in force for the attribute elements that follow, until the next
            // attributes element sets it again.
            attribute_class_ = stream_.Attribute("class").value_or("node");
        } else if (element == "attribute") {
            const std::optional<std::string> id = stream_.Attribute("id");
            if (id) {
                // Node and edge attributes have separate maps, so id "0" may carry one title for
                // nodes and another for edges. An attribute without a title goes by its id.
                auto& titles = attribute_class_ == "edge" ? edge_titles_ : node_titles_;
                titles[*id] = stream_.Attribute("title").value_or(*id);
            }
        } else if (element == "node" && in_ == In::kNothing) {
            const std::optional<std::string> id = stream_.Attribute("id");
            if (!id) builder_.Fail(stream_.Line(), "the node has no id");
            id_ = *id;
            // The start tag's line is kept because the node is declared later, at its end tag, and
            // messages should point to where it begins.
            line_ = stream_.Line();
            label_ = stream_.Attribute("label");
            // Cleared for every node, or one without these values would take over the name of the
            // node before it.
            name_.reset();
            name_bytes_.reset();
            in_ = In::kNode;
        } else if (element == "edge" && in_ == In::kNothing) {
            const std::optional<std::string> source = stream_.Attribute("source");
            const std::optional<std::string> target = stream_.Attribute("target");
            if (!source || !target) {
                builder_.Fail(stream_.Line(), "the edge lacks its source or its target");
            }
            if (stream_.Attribute("type").value_or("undirected") == "directed") {
                builder_.NoteDirected();
            }
            if (const std::optional<std::string> weight = stream_.Attribute("weight")) {
                builder_.NoteWeight(*weight);
            }
            if (stream_.Attribute("label")) builder_.NoteAttribute("label");
            // The edge can go out at once, as its ends are attributes of the start tag and the
            // builder accepts ids not yet declared.
            builder_.AddEdge(*source, *target, stream_.Line());
            // While this state holds, values inside the edge are looked up in edge_titles_ and
            // cannot touch a node's name.
            in_ = In::kEdge;
        } else if (element == "hyperedge") {
            builder_.Fail(stream_.Line(), "a hyperedge is not read: only edges of two ends are");
        } else if ((element == "nodes" || element == "edges") && in_ == In::kNode) {
            // A hierarchy's nodes inside their parent: they would be missing from the flat
            // graph read, and an edge naming one would be refused as naming no node.
            builder_.Fail(stream_.Line(), "the " + std::string(element) + " inside the node \"" +
                                              id_ +
                                              "\" make a nested graph, which is not read: only "
                                              "flat graphs are");
        } else if (element == "attvalue" && in_ != In::kNothing) {
            const std::string key = stream_.Attribute("for").value_or(std::string());
            const auto& titles = in_ == In::kEdge ? edge_titles_ : node_titles_;
            const auto title = titles.find(key);
            // A key that no attribute element has defined stands for itself, so for="name" works
            // even without a definition.
            const std::string& name = title != titles.end() ? title->second : key;
            // Just these two titles feed a node's name; on an edge the same titles are noted as
            // ignored, like any other.
            if (in_ == In::kNode && name == "name_bytes") {
                name_bytes_ = stream_.Attribute("value");
            } else if (in_ == In::kNode && name == "name") {
                name_ = stream_.Attribute("value");
            } else {
                builder_.NoteAttribute(name);
            }
        } else if (in_ != In::kNothing && element != "attvalues") {
            // A node's look (viz:color, viz:position, viz:size), its spells, its parents.
            builder_.NoteAttribute(element);
        }
    }

    void End(std::string_view element) {
        // The state is checked along with the element, so an end tag acts only when its start tag
        // opened that state.
        if (element == "node" && in_ == In::kNode) {
            in_ = In::kNothing;
            std::optional<std::string> bytes;
            if (name_bytes_) bytes = BytesOfHex(*name_bytes_);
            // The order of preference is name_bytes, name, label, id: a node with id "n1", label
            // "Ann" and the value "Bob" for name is declared as "Bob", and with neither name nor
            // label as "n1". A value that is present but empty still wins over the ones after it.
            const std::string& name = bytes ? *bytes : name_ ? *name_ : label_ ? *label_ : id_;
            builder_.DeclareNode(id_, name, line_);
        } else if (element == "edge" && in_ == In::kEdge) {
            in_ = In::kNothing;
        }
    }

    // Must stay declared before stream_, whose constructor is given a reference to it; members are
    // built in the order of their declaration.
    ForeignNetworkBuilder builder_;
    XmlStream stream_;
    // Starts as "node", so definitions met before any attributes element count as node attributes.
    std::string attribute_class_ = "node";
    std::unordered_map<std::string, std::string> node_titles_;  // attribute id -> title
    std::unordered_map<std::string, std::string> edge_titles_;
    In in_ = In::kNothing;
    std::string id_;
    std::int64_t line_ = 0;
    std::optional<std::string> label_;
    std::optional<std::string> name_;
    std::optional<std::string> name_bytes_;
};

}  // namespace

// The reader lives for this one call, so titles and state from one file never reach the next.
ForeignNetwork ReadGexf(std::string_view bytes, const std::string& name, RunControl* control) {
    return GexfReader(bytes, name, control).Read();
}

}  // namespace lumova
