#pragma once
// The formats lumova-report reads a network in (--format), one table of them: the edge lists
// (the link file, CSV, TSV, blank-separated; network/link_readers), and the files that other
// tools save, GraphML, GEXF, GML and Pajek (network/foreign_network.hpp). The options, their
// messages and --help read the names from the table, so that a new reader is its entry here
// and its own file pair. GraphML and GEXF are read with libxml2, which a build may leave out
// (LUMOVA_XML): then they are not available, and say so.

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "ground/run_control.hpp"
#include "network/foreign_network.hpp"
#include "network/network_file_reader.hpp"
#include "network/reader_choice.hpp"

namespace lumova {

enum class NetworkFormat { kLinks, kGraphml, kGexf, kGml, kPajek };

// A network another tool saved, read from its bytes; `name` names the file in the messages.
using ForeignReader = ForeignNetwork (*)(std::string_view bytes, const std::string& name,
                                         RunControl* control);

struct ReadFormat {
    std::string_view name;  // as --format takes it
    // An edge list, read by network/link_readers; none for a network another tool saved.
    std::optional<LinkFormat> edge_list;
    NetworkFormat network;  // kLinks for every edge list
    std::string_view help;  // an edge list's words in --help ("tab-separated")
    ForeignReader read;     // a saved network's reader; null for an edge list, and when this
                            // build does not read the format
};

// Every format, the edge lists first, in the order --help names them.
std::span<const ReadFormat> ReadFormats();

// The entry named `name`, or none.
const ReadFormat* FindReadFormat(std::string_view name);

// The format of a --format name ("links", "graphml", "gexf", "gml", "pajek"), or none (also
// for the other edge lists).
std::optional<NetworkFormat> NetworkFormatNamed(std::string_view name);

// Whether this build reads the format.
bool NetworkFormatBuilt(NetworkFormat format);

// Reads a file of `format` (not kLinks, and built): the descriptor `fd`, or the file `name`
// opened when `fd` < 0. `facts` and `control` as the link-file reader takes them.
ForeignNetwork ReadForeignNetwork(NetworkFormat format, int fd, const std::string& name,
                                  InputFacts* facts = nullptr, RunControl* control = nullptr);

}  // namespace lumova
