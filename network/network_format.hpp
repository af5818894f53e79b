#pragma once
// The formats lumova-report reads a network in (--format): the link file, and the files that
// other tools save, GraphML, GEXF, GML and Pajek (network/foreign_network.hpp). GraphML and
// GEXF are read with libxml2, which a build may leave out (LUMOVA_XML): then they are not
// available, and say so.

#include <optional>
#include <string>
#include <string_view>

#include "ground/run_control.hpp"
#include "network/foreign_network.hpp"
#include "network/network_file_reader.hpp"

namespace lumova {

enum class NetworkFormat { kLinks, kGraphml, kGexf, kGml, kPajek };

// The format of a --format name ("links", "graphml", "gexf", "gml", "pajek"), or none.
std::optional<NetworkFormat> NetworkFormatNamed(std::string_view name);

// Whether this build reads the format.
bool NetworkFormatBuilt(NetworkFormat format);

// Reads a file of `format` (not kLinks, and built): the descriptor `fd`, or the file `name`
// opened when `fd` < 0. `facts` and `control` as the link-file reader takes them.
ForeignNetwork ReadForeignNetwork(NetworkFormat format, int fd, const std::string& name,
                                  InputFacts* facts = nullptr, RunControl* control = nullptr);

}  // namespace lumova
