#pragma once
// ReadGml: a network saved as GML, the nested key-value lists of `graph [ node [ id 1 label
// "a" ] edge [ source 1 target 2 ] ]`. Keys are words; values are numbers, strings in double
// quotes (which hold no double quote: one is written as the character reference &#34;, as are
// the other characters some writers keep to ASCII, so &#N;, &#xH; and the XML entities &amp;
// &lt; &gt; &quot; &apos; are read as the characters they stand for) or lists in brackets; `#`
// starts a comment to the end of the line (LF, CR LF or a lone CR). Lists may nest to any
// depth. A node is named by its label, else its name, else its id. `directed 1` is noted and
// read as undirected; an edge's weight and every other key of a node or an edge are noted as
// ignored. Throws FileReadFailure naming the line for an unclosed string or list, a bracket
// without its match, a second graph, a node without an id, an edge without its two ends or
// naming a node that is not declared.

#include <string>
#include <string_view>

#include "ground/run_control.hpp"
#include "network/foreign_network.hpp"

namespace lumova {

// `control`, when given, may stop the reading (RunStopped).
ForeignNetwork ReadGml(std::string_view bytes, const std::string& name,
                       RunControl* control = nullptr);

}  // namespace lumova
