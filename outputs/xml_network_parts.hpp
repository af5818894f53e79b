#pragma once
// The parts the GraphML and GEXF files share beyond their element names: the root element's
// namespace and schema, the values a node carries and their order, and an edge's ids. Kept in
// one place so that the two files keep giving the same nodes the same values.

#include <cstdint>
#include <string>
#include <string_view>

#include "network/name_bytes.hpp"
#include "outputs/node_columns.hpp"
#include "outputs/xml_name_text.hpp"
#include "outputs/xml_writer.hpp"

namespace lumova {

// Starts the root element `element` in the namespace `name_space`, whose schema stands at
// `schema_location` (the pair "namespace URL" of xsi:schemaLocation).
void StartXmlRoot(XmlWriter& xml, const char* element, const char* name_space,
                  const char* schema_location);

// Starts the element <edge> of line `line` between nodes `a` and `b`: its id and its ends' ids.
void StartXmlEdge(XmlWriter& xml, std::int64_t line, std::int32_t a, std::int32_t b);

// Calls declare(name, type) for each value a node may carry, in the order ForEachNodeValue()
// gives them: the name and its bytes as strings, then the present columns, typed `integer` or
// `real` (each format has its own names for the two).
template <typename Declare>
void ForEachNodeValueName(const NodeColumns& columns, const char* integer, const char* real,
                          Declare&& declare) {
    declare(std::string_view("name"), "string");
    declare(std::string_view("name_bytes"), "string");
    for (const NodeColumn& column : columns.present) {
        declare(column.name, column.type == ColumnType::kInteger ? integer : real);
    }
}

// Calls value(name, text) for each value node `node` carries: its name as XML text (`name`, of
// the node's bytes `bytes`), the bytes in hex where the text had to alter them, and the cells of
// the present columns that are not empty. `cell` is room for the cells' text, kept from node to
// node.
template <typename Value>
void ForEachNodeValue(const NodeColumns& columns, std::int32_t node, const std::string& bytes,
                      const XmlNameText& name, std::string& cell, Value&& value) {
    value(std::string_view("name"), name.text);
    if (name.altered) value(std::string_view("name_bytes"), HexOfBytes(bytes));
    for (const NodeColumn& column : columns.present) {
        cell.clear();
        if (column.cell(node, cell)) value(column.name, cell);
    }
}

}  // namespace lumova
