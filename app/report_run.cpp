#include "app/report_run.hpp"

#include <unistd.h>

#include <cstdlib>
#include <iostream>
#include <new>
#include <optional>
#include <string>
#include <string_view>

#include "app/output_writing.hpp"
#include "app/progress_display.hpp"
#include "app/report_outputs.hpp"
#include "app/run_messages.hpp"
#include "app/stop_signals.hpp"
#include "ground/memory_limits.hpp"
#include "ground/report.hpp"
#include "outputs/link_file_check_text.hpp"
#include "outputs/tail_test_notes.hpp"
#include "pipeline/run_analysis.hpp"
#if LUMOVA_MPI_BUILT
#include "distributed/process_group.hpp"
#include "distributed/spread_search.hpp"
#endif

namespace lumova {
namespace {

// How the progress is shown, if at all: a status line on a terminal that can redraw one, log
// lines elsewhere when --progress asks for them, never with --quiet.
std::optional<ProgressStyle> ProgressStyleFor(const ReportArguments& arguments) {
    if (arguments.analysis.quiet) return std::nullopt;
    const char* term = std::getenv("TERM");
    const bool redraws = term == nullptr || std::string_view(term) != "dumb";
    if (::isatty(STDERR_FILENO) == 1 && redraws) return ProgressStyle::kStatusLine;
    if (arguments.analysis.progress) return ProgressStyle::kLogLines;
    return std::nullopt;
}

AnalysisOptions OptionsOf(const ReportArguments& arguments) {
    AnalysisOptions options;
    options.thread_count = arguments.analysis.threads;
    options.read_standard_input = arguments.file == kStandardStream;
    options.describe_input = arguments.AnyNeeds(kNeedsInputFacts);
    options.standard_measures = arguments.analysis.standard_measures;
    options.tail_test = arguments.analysis.tail_test;
    if (arguments.analysis.bootstrap) options.bootstrap_count = *arguments.analysis.bootstrap;
    if (arguments.analysis.seed) options.seed = *arguments.analysis.seed;
    options.keep_links = arguments.AnyNeeds(kNeedsLinks);
    ChooseNetworkReader(arguments.input, options);
    return options;
}

// The notes of a run that went well enough for outputs: how FILE was read, the tail test when
// no output holds it, and the components that closeness is taken within.
void SayNotes(const ReportArguments& arguments, const AnalysisResults& results) {
    if (arguments.analysis.quiet) return;
    for (const std::string& note : results.input_notes) {
        std::cerr << "lumova-report: note: " << note << "\n";
    }
    if (!arguments.AnyNeeds(kHoldsTailTest) && results.tail) {
        for (const std::string& line : TailTestNotes(*results.tail)) {
            std::cerr << "lumova-report: tail test: " << line << "\n";
        }
    }
    // Closeness, the report's and the scaled one alike, is taken within each component: worth
    // a word when there are several.
    if (results.standard_measures && results.standard_measures->component_count > 1) {
        std::cerr << "lumova-report: note: the network has "
                  << results.standard_measures->component_count << " components, the largest of "
                  << results.standard_measures->largest_component_size
                  << " nodes; closeness is taken within each component\n";
    }
}

}  // namespace

int RunReport(const ReportArguments& arguments, ProcessGroup* group) {
    // The figure's module is loaded before the run, so that a figure that cannot be drawn costs
    // no analysis.
    DegreeFigureModule figure_module;
    if (arguments.AnyNeeds(kNeedsFigureModule)) {
        figure_module = LoadDegreeFigureModule(DegreeFigureModuleBesideProgram());
        if (figure_module.draw == nullptr) {
            std::cerr << "lumova-report: cannot draw the figure: " << figure_module.error << "\n";
            return 1;
        }
    }

    Report report;
    AnalysisOptions options = OptionsOf(arguments);
    // The run can be followed and stopped from here on: a stop ends the process, with no
    // output, wherever it comes.
    RunControl control;
    options.control = &control;
    std::optional<ProgressDisplay> progress;
    if (const std::optional<ProgressStyle> style = ProgressStyleFor(arguments)) {
        progress.emplace(control, *style, STDERR_FILENO);
    }
    bool spread = false;
#if LUMOVA_MPI_BUILT
    if (group != nullptr && group->spread()) {
        spread = true;
        options.all_pairs_search = [group](const AdjacencyMatrix& matrix, unsigned threads,
                                           RunControl* run_control) {
            return SpreadSearchFromEveryNode(matrix, threads, run_control, *group);
        };
    }
#else
    (void)group;
#endif
    // mpirun ends every process of the run, this one too, when one of them has failed: that is
    // then what the stop says, in place of a plain "stopped".
    StopSignals stop(
        control,
        [&progress] {
            if (progress) progress->Abandon();
        },
        spread,
        spread ? "lumova-report: process 0 of the MPI run ended by a signal (mpirun ends every "
                 "process when one of them has failed or the run is stopped)\n"
               : std::string());
    if (progress) progress->Start();
    AnalysisResults results;
    RunOutcome outcome;
    try {
        outcome = RunAnalysis(arguments.file, report, options, &results);
    } catch (const RunFailure& failure) {
        // Only the processes of an MPI run fail this way: they lost touch with each other.
        if (progress) progress->Finish();
        std::cerr << "lumova-report: the processes of the run lost touch: " << failure.what()
                  << "; no output was written\n";
        return kProcessesLostStatus;
    }
    if (progress) progress->Finish();
    stop.ExitIfStopped();
    // A file the link rules probably do not read as it means is worth a word, never more: the
    // outputs stay as the rules make them.
    if (!arguments.analysis.quiet && results.input_check) {
        const std::string warning = LinkFileWarning(*results.input_check, arguments.file);
        if (!warning.empty()) std::cerr << "lumova-report: warning: " << warning << "\n";
    }
    const OutcomeAccount account = AccountOfOutcome(outcome, "lumova-report: ", true);
    std::cerr << account.messages;
    if (account.out_of_memory) return account.status;
    int status = account.status;
    SayNotes(arguments, results);

    std::optional<DegreeFigureData> degree_data;
    if (!outcome.file_unreadable && arguments.AnyNeeds(kNeedsDegreeClasses)) {
        degree_data = CollectDegreeFigureData(results, TailFitOfResults(results));
    }
    const OutputSources sources{report, results, outcome, degree_data ? &*degree_data : nullptr,
                                &figure_module};
    // The outputs are made in memory, whole: the largest (GraphML, GEXF) can take more than the
    // run itself did. Out of memory there is the run's failure as anywhere else.
    try {
        const std::vector<Output> outputs = MakeReportOutputs(arguments, sources, stop, status);
        const bool written = WriteOutputs(outputs, stop, control, Placing::kLast,
                                          [](const std::string& line) { std::cerr << line; });
        return written ? status : 1;
    } catch (const std::bad_alloc&) {
        stop.DiscardEvery();
        std::cerr << "lumova-report: out of memory while the outputs were made (the run had "
                  << MemoryAmountText(ResidentMemoryPeak())
                  << " of memory at its peak); no output was written\n";
        return kOutOfMemoryStatus;
    }
}

}  // namespace lumova
