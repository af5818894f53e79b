#pragma once
// ReadPajek: a network saved in Pajek's .net form: `*Vertices n`, then a line a vertex
// (`number label [x y z] [shape and properties]`, the label in double quotes when it holds
// white space), then `*Edges` or `*Arcs` (a line a link: `a b [weight]`) or `*Edgeslist` or
// `*Arcslist` (`a b c ...`: a linked to each of b, c, ...). A line ends with LF, CR LF or a
// lone CR. Keywords in any case; `%` starts a comment line; a vertex with no line of its own is
// named by its number. The vertices with a link are declared in number order; the others are only
// counted, as isolated nodes, so that a large n costs nothing. Arcs are noted and read as
// undirected, a weight other than 1 is noted as ignored, and so are the vertices' coordinates,
// shapes and properties. Throws FileReadFailure naming the line for a missing `*Vertices` or a
// count that is not a number from 0 to 2147483647 (saying which of these it is), a vertex or link
// naming a number outside 1..n, an unclosed quote, a link line without its two ends, and a
// `*Matrix` section (which this reader does not read).

#include <string>
#include <string_view>

#include "ground/run_control.hpp"
#include "network/foreign_network.hpp"

namespace lumova {

// `control`, when given, may stop the reading (RunStopped).
ForeignNetwork ReadPajek(std::string_view bytes, const std::string& name,
                         RunControl* control = nullptr);

}  // namespace lumova
