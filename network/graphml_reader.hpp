#pragma once
// ReadGraphml: a network saved as GraphML. The keys (`<key id attr.name for>`) say what each
// `<data key>` holds; a node is named by the data of its key named "name_bytes" (the original
// bytes, in hex, of a name that XML could not carry: lumova-report's own files), else "name",
// else "label", else by its id. `edgedefault="directed"` or an edge's `directed="true"` is noted
// and read as undirected; a "weight" other than 1 and every other data of a node or an edge are
// noted as ignored. Throws FileReadFailure naming the line for XML that is not well-formed, a
// root that is not graphml, a node without an id, an edge without both ends or naming a node
// that is not declared, a hyperedge, a graph nested in a node or an edge, and an entity.

#include <string>
#include <string_view>

#include "ground/run_control.hpp"
#include "network/foreign_network.hpp"

namespace lumova {

// `control`, when given, may stop the reading (RunStopped).
ForeignNetwork ReadGraphml(std::string_view bytes, const std::string& name,
                           RunControl* control = nullptr);

}  // namespace lumova
