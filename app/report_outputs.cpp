/*
 * Walks the output table and the arguments' outputs in step, makes the bytes of each wanted entry
 * in memory, and returns them with their paths in table order.
 */
#include "app/report_outputs.hpp"

#include <iostream>
#include <optional>
#include <string>
#include <utility>

namespace lumova {

std::vector<Output> MakeReportOutputs(const ReportArguments& arguments,
                                      const OutputSources& sources, StopSignals& stop,
                                      int& status) {
    const bool unreadable = sources.outcome.file_unreadable;
    std::vector<Output> outputs;
    for (std::size_t i = 0; i < OutputTable().size(); ++i) {
        const OutputEntry& entry = OutputTable()[i];
        // Paired by index alone, so the arguments must hold their outputs in the table's order.
        const std::optional<std::string>& named = arguments.outputs[i];
        const bool wanted = i == kReportOutput ? arguments.ReportWanted() : named.has_value();
        if (!wanted) continue;
        // Without the entry's own flag, even kStandardStream is taken as a file path.
        const bool to_standard_output =
            !named || (entry.to_standard_output && *named == kStandardStream);
        // The table and the summary describe a network; without one there is nothing to write,
        // and the report's reference block goes nowhere but standard output.
        if (unreadable && ((entry.needs & kNeedsNetwork) != 0 || !to_standard_output)) continue;
        MadeOutput made = entry.make(sources, named.value_or(std::string()));
        stop.ExitIfStopped();
        if (!made.made()) {
            std::cerr << "lumova-report: " << made.error << "\n";
            status = 1;
            // One failure does not end the loop: later outputs are still made, and `status` stays
            // 1.
            continue;
        }
        Output output;
        // `named` holds a value here, since an unnamed output counts as standard output.
        if (!to_standard_output) output.path = *named;
        output.made = std::move(made);
        outputs.push_back(std::move(output));
    }
    return outputs;
}

}  // namespace lumova
