#pragma once
// The summary of a batch of runs (lumova-report --outdir ... --summary): tab-separated text with
// LF line ends, a header line, then one line a file in the order the files were given, so that
// its bytes do not depend on the order the runs end in. A line holds the file's name, its node
// and link totals, section II's verdicts, the power law's alpha and xmin, whether the run ended
// early and why, and its exit status. The values are those of the file's JSON summary (its
// verdicts judged alike); a value the run did not reach is empty. Tabs, line ends and
// backslashes in a text are written \t, \n, \r and \\.

#include <string>
#include <string_view>

#include "pipeline/analysis_results.hpp"
#include "pipeline/run_analysis.hpp"

namespace lumova {

std::string BatchSummaryHeader();

// The line of one file (with its LF).
std::string BatchSummaryLine(std::string_view file, const AnalysisResults& results,
                             const RunOutcome& outcome, int status);

}  // namespace lumova
