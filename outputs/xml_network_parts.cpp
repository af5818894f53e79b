/*
 * Opens the root and edge elements and leaves them open, so the caller can add further attributes
 * or children and must call End() for each.
 */
#include "outputs/xml_network_parts.hpp"

#include "outputs/network_edges.hpp"

namespace lumova {

void StartXmlRoot(XmlWriter& xml, const char* element, const char* name_space,
                  const char* schema_location) {
    xml.Start(element);
    // Attributes have to follow Start() directly: libxml2 accepts them only while the start tag is
    // still open.
    xml.Attribute("xmlns", name_space);
    xml.Attribute("xmlns:xsi", "http://www.w3.org/2001/XMLSchema-instance");
    xml.Attribute("xsi:schemaLocation", schema_location);
}

void StartXmlEdge(XmlWriter& xml, std::int64_t line, std::int32_t a, std::int32_t b) {
    xml.Start("edge");
    xml.Attribute("id", NumberedId('e', line));
    xml.Attribute("source", NumberedId('n', a));
    xml.Attribute("target", NumberedId('n', b));
}

}  // namespace lumova
