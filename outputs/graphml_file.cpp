/*
 * Builds the run's network as one GraphML document in memory, written front to back through an
 * XmlWriter. All keys are declared first, for the graph's figures, the node columns and the edge
 * labels; the graph element then carries the figures, the nodes and the edges as data that refer
 * back to those keys. Figures and columns are collected once and walked twice, for declaration and
 * for values, so both walks must see the same content in the same order.
 */
#include "outputs/graphml_file.hpp"

#include <vector>

#include "network/name_bytes.hpp"
#include "outputs/network_edges.hpp"
#include "outputs/network_figures.hpp"
#include "outputs/node_columns.hpp"
#include "outputs/xml_name_text.hpp"
#include "outputs/xml_network_parts.hpp"
#include "outputs/xml_writer.hpp"

namespace lumova {
namespace {

constexpr const char* kNamespace = "http://graphml.graphdrawing.org/xmlns";
constexpr const char* kSchemaLocation =
    "http://graphml.graphdrawing.org/xmlns http://graphml.graphdrawing.org/xmlns/1.0/graphml.xsd";

// With no default label, a compiler that checks enum switches can point out a new FigureType left
// out here; at run time such a value would be declared as "string".
const char* GraphmlType(FigureType type) {
    switch (type) {
        case FigureType::kBoolean:
            return "boolean";
        case FigureType::kLong:
            return "long";
        case FigureType::kDouble:
            return "double";
        case FigureType::kString:
            break;
    }
    return "string";
}

// `id` is what data elements refer to and `name` is what a reading program shows; they differ for
// the figures and coincide for columns and labels.
void Key(XmlWriter& xml, std::string_view id, const char* domain, std::string_view name,
         const char* type) {
    xml.Start("key");
    xml.Attribute("id", id);
    xml.Attribute("for", domain);
    xml.Attribute("attr.name", name);
    xml.Attribute("attr.type", type);
    xml.End();
}

// `key` must be the id of a key declared for the element now open: graph, node or edge.
void Data(XmlWriter& xml, std::string_view key, std::string_view text) {
    xml.Start("data");
    xml.Attribute("key", key);
    xml.Text(text);
    xml.End();
}

}  // namespace

std::string GraphmlFile(const AnalysisResults& results, const RunOutcome& outcome,
                        std::string_view program, std::string_view version) {
    const std::vector<NetworkFigure> figures =
        CollectNetworkFigures(results, outcome, program, version);
    const NodeColumns columns = CollectNodeColumns(results, outcome);

    XmlWriter xml;
    StartXmlRoot(xml, "graphml", kNamespace, kSchemaLocation);
    // A figure's id comes from its index: figures[2] is declared as g2 here and written under g2
    // by the second loop. Reordering `figures` between the two would put values under the wrong
    // names.
    for (std::size_t i = 0; i < figures.size(); ++i) {
        Key(xml, NumberedId('g', static_cast<std::int64_t>(i)), "graph", figures[i].key,
            GraphmlType(figures[i].type));
    }
    ForEachNodeValueName(columns, "int", "double", [&](std::string_view name, const char* type) {
        Key(xml, name, "node", name, type);
    });
    // Key ids share one space across graph, node and edge, so a node column named "label" or
    // "label_bytes" would clash with these two.
    Key(xml, "label", "edge", "label", "string");
    Key(xml, "label_bytes", "edge", "label_bytes", "string");

    xml.Start("graph");
    xml.Attribute("id", "G");
    xml.Attribute("edgedefault", "undirected");
    // Written while the graph element is open and before any node starts, which makes these values
    // the graph's own.
    for (std::size_t i = 0; i < figures.size(); ++i) {
        Data(xml, NumberedId('g', static_cast<std::int64_t>(i)), figures[i].text);
    }
    // Scratch text reused from node to node; the views passed to the callback may refer to it and
    // are written out immediately.
    std::string cell;
    for (std::int32_t node = 1; node <= results.nodes.NodeCount(); ++node) {
        xml.Start("node");
        xml.Attribute("id", NumberedId('n', node));
        const std::string& bytes = results.nodes.Name(node);
        const XmlNameText name = XmlNameOf(bytes);
        ForEachNodeValue(
            columns, node, bytes, name, cell,
            [&](std::string_view key, std::string_view text) { Data(xml, key, text); });
        xml.End();
    }
    ForEachEdge(results,
                [&](std::int64_t line, std::int32_t a, std::int32_t b, const XmlNameText& label) {
                    StartXmlEdge(xml, line, a, b);
                    if (!label.text.empty()) Data(xml, "label", label.text);
                    // Does not depend on the test before it: an altered label gets its original
                    // bytes in hex even if its text is empty.
                    if (label.altered)
                        Data(xml, "label_bytes", HexOfBytes(results.link_labels->Label(line)));
                    xml.End();
                });
    // Closes the graph, then the root.
    xml.End();
    xml.End();
    return xml.Finish();
}

}  // namespace lumova
