#pragma once
// RunAnalysis: the one pass through every stage of the analysis, in the fixed order. Each
// stage computes its values, then its lines are appended to the Report; a failure
// (unreadable file, floating-point fault, exhausted memory) ends the pass at once, and the
// lines appended so far stay. The values reach the caller in AnalysisResults, for the views
// other than the report. The outcome says whether the pass was complete and, if not, where
// and why it ended; the window ignores it, the headless program reports it.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "ground/report.hpp"
#include "ground/run_control.hpp"
#include "network/foreign_network.hpp"
#include "network/reader_choice.hpp"
#include "pipeline/analysis_results.hpp"

namespace lumova {

struct AnalysisOptions {
    // Worker threads of the all-pairs search; 0 means the CPUs this process may run on.
    unsigned thread_count = 0;
    // The network comes from standard input; the file name then only names it.
    bool read_standard_input = false;
    // How the file is read: by the link rules unless a reader was chosen.
    ReaderChoice reader{};
    // Whether a default reading is watched by the check, for the warning of a file that is
    // probably not read as it means (AnalysisResults::input_check).
    bool check_input = true;
    // Size and SHA-256 of the input, for the JSON summary (they cost a pass over the bytes).
    bool describe_input = false;
    // The standard measures beside the report's own, once the report's stages are done.
    bool standard_measures = false;
    // The tail test of the degrees beside the report, once the report's stages are done: its
    // bootstrap's replicates and seed.
    bool tail_test = false;
    std::int64_t bootstrap_count = 1000;
    std::uint64_t seed = 1;
    // Reads the network in place of the link-file reader, for a file another tool saved
    // (network/foreign_network.hpp): given the descriptor to read (-1: open the file by its
    // name), the name, and the facts and control as the link-file reader takes them. Its notes
    // reach the caller in AnalysisResults::input_notes. None: the file is a link file.
    std::function<ForeignNetwork(int fd, const std::string& name, InputFacts* facts,
                                 RunControl* control)>
        read_network = nullptr;
    // Keeps the links themselves (each line's pair and third field) in AnalysisResults for the
    // outputs that write them; without it the pairs are freed once the matrix is built and the
    // third fields are never kept.
    bool keep_links = false;
    // Follows the run and may stop it (see ground/run_control.hpp); none: the run is neither
    // followed nor stopped. Not owned; it must outlive the run.
    RunControl* control = nullptr;
    // The all-pairs search behind closeness and betweenness, in place of SearchFromEveryNode
    // with its DefaultSearchOptions (which it must equal): lumova-report under mpirun spreads
    // it over the run's processes. Called with the network, the run's thread count (resolved,
    // at least 1) and the control above.
    std::function<ShortestPathResults(const AdjacencyMatrix&, unsigned, RunControl*)>
        all_pairs_search = {};
};

struct RunOutcome {
    bool complete = true;
    bool file_unreadable = false;  // the network file could not be opened or read
    // The control asked the run to stop, and it did: nothing of it is meant to be kept (the
    // report holds the lines appended before, the results what was computed).
    bool stopped = false;
    // The run, the standard measures or the tail test ran out of memory; the process's peak
    // resident memory then, in bytes, for the message that says so.
    bool out_of_memory = false;
    std::uint64_t memory_peak = 0;
    std::string failure;  // e.g. "division by zero in the global properties (...)"
    // For a run that ended early on a readable file: the fault ("division by zero", "out of
    // memory"), the stage ("the closeness centrality") and the label of the first line that
    // the report does not hold (empty when the fault was met between lines).
    std::string fault;
    std::string stage;
    std::string before_line;
    // Why the standard measures, when asked for, are missing although the network was built.
    std::string standard_measures_failure;
    // Why the tail test, when asked for, is missing although the degrees were computed.
    std::string tail_test_failure;
};

// `results`, when given, receives the values of every stage that was computed.
RunOutcome RunAnalysis(const std::optional<std::string>& file_name, Report& report,
                       const AnalysisOptions& options = {}, AnalysisResults* results = nullptr);

}  // namespace lumova
