/*
 * Builds the run's network as one GEXF document in memory, in a single pass over an XmlWriter. The
 * figures and node columns are collected first; the document then goes out in order: root, meta
 * text, attribute declarations, nodes, edges. The same NodeColumns drives both the declarations
 * and each node's values, which is what ties an attvalue to its declared attribute. Every Start is
 * closed by a hand-placed End, so moving either one changes the nesting of all that follows.
 */
#include "outputs/gexf_file.hpp"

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

constexpr const char* kNamespace = "http://www.gexf.net/1.2draft";
constexpr const char* kSchemaLocation =
    "http://www.gexf.net/1.2draft http://www.gexf.net/1.2draft/gexf.xsd";

void Attribute(XmlWriter& xml, std::string_view id, std::string_view title, const char* type) {
    xml.Start("attribute");
    xml.Attribute("id", id);
    xml.Attribute("title", title);
    xml.Attribute("type", type);
    xml.End();
}

// `id` has to be one that Attribute declared for the same class, node or edge, since "for" is a
// reference to it.
void Value(XmlWriter& xml, std::string_view id, std::string_view value) {
    xml.Start("attvalue");
    xml.Attribute("for", id);
    xml.Attribute("value", value);
    xml.End();
}

// The graph's figures as text: one "key = value" a line.
std::string Description(const std::vector<NetworkFigure>& figures) {
    // Every line ends with LF, the last one too; no figures gives an empty text.
    std::string text;
    for (const NetworkFigure& figure : figures) {
        text += figure.key;
        text += " = ";
        text += figure.text;
        text += '\n';
    }
    return text;
}

}  // namespace

std::string GexfFile(const AnalysisResults& results, const RunOutcome& outcome,
                     std::string_view program, std::string_view version) {
    const std::vector<NetworkFigure> figures =
        CollectNetworkFigures(results, outcome, program, version);
    const NodeColumns columns = CollectNodeColumns(results, outcome);

    XmlWriter xml;
    StartXmlRoot(xml, "gexf", kNamespace, kSchemaLocation);
    xml.Attribute("version", "1.2");
    xml.Start("meta");
    xml.Element("creator", std::string(program) + " " + std::string(version));
    // The figures are the summary's strings and digits: XML text as they are.
    xml.Element("description", XmlNameOf(Description(figures)).text);
    xml.End();

    xml.Start("graph");
    xml.Attribute("defaultedgetype", "undirected");
    xml.Attribute("mode", "static");
    xml.Start("attributes");
    xml.Attribute("class", "node");
    xml.Attribute("mode", "static");
    // The column name serves as both id and title, so ForEachNodeValue can refer to a column by
    // name below without a lookup table.
    ForEachNodeValueName(
        columns, "integer", "double",
        [&](std::string_view name, const char* type) { Attribute(xml, name, name, type); });
    xml.End();
    // Edges need a declaration block of their own, because ids are declared per class. Only the
    // bytes are declared: the readable label is an attribute of the edge element itself.
    xml.Start("attributes");
    xml.Attribute("class", "edge");
    xml.Attribute("mode", "static");
    Attribute(xml, "label_bytes", "label_bytes", "string");
    xml.End();

    xml.Start("nodes");
    // One scratch buffer for all nodes. The callback gets views that may point into it, so each
    // value is to be written at once and not kept.
    std::string cell;
    // Node numbers are 1-based and NodeCount() is itself a valid number: three nodes give n1, n2
    // and n3.
    for (std::int32_t node = 1; node <= results.nodes.NodeCount(); ++node) {
        const std::string& bytes = results.nodes.Name(node);
        const XmlNameText name = XmlNameOf(bytes);
        xml.Start("node");
        xml.Attribute("id", NumberedId('n', node));
        xml.Attribute("label", name.text);
        xml.Start("attvalues");
        ForEachNodeValue(
            columns, node, bytes, name, cell,
            [&](std::string_view id, std::string_view value) { Value(xml, id, value); });
        xml.End();
        xml.End();
    }
    xml.End();

    xml.Start("edges");
    ForEachEdge(results,
                [&](std::int64_t line, std::int32_t a, std::int32_t b, const XmlNameText& label) {
                    StartXmlEdge(xml, line, a, b);
                    if (!label.text.empty()) xml.Attribute("label", label.text);
                    // Tested apart from the empty text above, so a label whose altered text came
                    // out empty would still keep its original bytes. `link_labels` is dereferenced
                    // only here, and must be present whenever a label is altered.
                    if (label.altered) {
                        xml.Start("attvalues");
                        Value(xml, "label_bytes", HexOfBytes(results.link_labels->Label(line)));
                        xml.End();
                    }
                    xml.End();
                });
    // Closes edges, graph and the root, in that order, before Finish hands over the text.
    xml.End();
    xml.End();
    xml.End();
    return xml.Finish();
}

}  // namespace lumova
