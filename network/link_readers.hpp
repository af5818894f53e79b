#pragma once
// The readers by name, as --format names them, and the one reading the run does: the file (or
// standard input) opened, inflated when it starts with gzip's magic, and read by the
// chosen format into the numbered links the analysis takes. A format is one entry of the
// table: its name, a line for the help, and its reading function.

#include <span>
#include <string>
#include <string_view>

#include "ground/run_control.hpp"
#include "network/byte_source.hpp"
#include "network/link_file_check.hpp"
#include "network/network_file_reader.hpp"
#include "network/reader_choice.hpp"

namespace lumova {

struct LinkFormatEntry {
    std::string_view name;
    LinkFormat format;
    std::string_view summary;
    NumberedLinks (*read)(ByteSource& source, const ReaderChoice& choice, LinkLabels* labels);
};

std::span<const LinkFormatEntry> LinkFormats();
// The entry named `name`, or none.
const LinkFormatEntry* FindLinkFormat(std::string_view name);

// Reads `name` (standard input when `standard_input`) as `choice` says. `checker`, when given,
// watches a default reading (a chosen reader is not checked); `labels`, when given, receives
// every link's third field. Throws FileReadFailure.
NumberedLinks ReadChosenLinks(const std::string& name, bool standard_input,
                              const ReaderChoice& choice, InputFacts* facts = nullptr,
                              RunControl* control = nullptr, LinkFileChecker* checker = nullptr,
                              LinkLabels* labels = nullptr);

// Reads `name` by the default rules and checks it, with the counts of every pair.
LinkFileCheck CheckLinkFile(const std::string& name, bool standard_input,
                            RunControl* control = nullptr);

}  // namespace lumova
