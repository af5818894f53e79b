#pragma once
// lumova-report's --help: the usage, the outputs' lines from the table of outputs
// (app/output_table) and --format's from the table of formats (network/network_format).

#include <string>
#include <string_view>

namespace lumova {

// The usage, as a batch's --help also shows it.
std::string ReportUsage();

// --help's text: the usage, and a build with MPI's note on mpirun.
std::string ReportHelp();

// An option's help: `first` (the option and its value, padded to the text's column), then
// `text` wrapped as the option list is, each line ended by a line feed.
std::string WrapOptionHelp(std::string_view first, std::string_view text);

}  // namespace lumova
