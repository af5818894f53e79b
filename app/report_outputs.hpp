#pragma once
// The outputs of a run of one FILE, made from the table of outputs (app/output_table) in its
// order: the report, unless another output takes standard output; the others that were asked
// for. An unreadable FILE leaves every output file as it was: the reference block alone goes
// to standard output, as it always has.

#include <vector>

#include "app/output_writing.hpp"
#include "app/report_arguments.hpp"
#include "app/stop_signals.hpp"

namespace lumova {

// Makes every output asked for; a stop is looked at after each, since the bytes of a large
// network's outputs take a while to make. An output that cannot be made is said on standard
// error and sets `status` to 1.
std::vector<Output> MakeReportOutputs(const ReportArguments& arguments,
                                      const OutputSources& sources, StopSignals& stop, int& status);

}  // namespace lumova
