#pragma once
// The whole of an input file as bytes, for the readers of formats that are parsed as a whole
// (GraphML, GEXF, GML, Pajek) rather than line by line. Counted and, when asked, measured and
// hashed as the link-file reader does, inflated when gzip-compressed, and read in blocks that a
// stop can interrupt. Throws FileReadFailure (with the system's or zlib's reason) when the file
// cannot be opened, read or inflated.

#include <string>

#include "ground/run_control.hpp"
#include "network/network_file_reader.hpp"

namespace lumova {

// `fd` < 0: open `name`; otherwise read the open descriptor to its end and leave it open.
std::string ReadInputBytes(int fd, const std::string& name, InputFacts* facts = nullptr,
                           RunControl* control = nullptr);

}  // namespace lumova
