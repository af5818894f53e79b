#pragma once
// RunAnalysis: the one pass through every stage of the analysis, in the fixed order, each
// appending its lines to the Report as soon as its values are known. A failure (unreadable
// file, floating-point fault, exhausted memory) ends the pass at once; the lines appended so
// far stay. The outcome says whether the pass was complete and, if not, where and why it
// ended; the window ignores it, the headless program reports it on standard error.

#include <optional>
#include <string>

#include "ground/report.hpp"

namespace lumova {

struct AnalysisOptions {
    // Worker threads of the all-pairs search; 0 means the CPUs this process may run on.
    unsigned thread_count = 0;
};

struct RunOutcome {
    bool complete = true;
    bool file_unreadable = false;  // the network file could not be opened or read
    std::string failure;           // e.g. "division by zero in the global properties (...)"
};

RunOutcome RunAnalysis(const std::optional<std::string>& file_name, Report& report,
                       const AnalysisOptions& options = {});

}  // namespace lumova
