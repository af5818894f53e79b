#pragma once
// ReadGexf: a network saved as GEXF (1.1 to 1.3). The node attributes (`<attributes
// class="node">`) say what each `<attvalue for>` holds; a node is named by its attribute titled
// "name_bytes" (the original bytes, in hex, of a name that XML could not carry: lumova-report's
// own files), else "name", else by its label, else by its id. `defaultedgetype="directed"` or an
// edge's `type="directed"` is noted and read as undirected; a weight other than 1 and every
// other attribute of a node or an edge (its label, its attvalues, its viz: look) are noted as
// ignored. Throws FileReadFailure naming the line for XML that is not well-formed, a root that
// is not gexf, a node without an id, an edge without both ends or naming a node that is not
// declared, a hyperedge, the nodes or edges of a hierarchy (inside a node), and an entity.

#include <string>
#include <string_view>

#include "ground/run_control.hpp"
#include "network/foreign_network.hpp"

namespace lumova {

// `control`, when given, may stop the reading (RunStopped).
ForeignNetwork ReadGexf(std::string_view bytes, const std::string& name,
                        RunControl* control = nullptr);

}  // namespace lumova
