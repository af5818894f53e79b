#include "pipeline/run_analysis.hpp"

#include <cfenv>
#include <new>
#include <span>
#include <stdexcept>
#include <utility>
#include <vector>

#include "centrality/centrality_block.hpp"
#include "centrality/ranking_beside.hpp"
#include "degree/degree_classes.hpp"
#include "ground/arithmetic_environment.hpp"
#include "ground/memory_limits.hpp"
#include "ground/number_format.hpp"
#include "ground/real80.hpp"
#include "ground/worker_threads.hpp"
#include "network/adjacency_matrix.hpp"
#include "network/link_file_check.hpp"
#include "network/link_readers.hpp"

namespace lumova {
namespace {

// Where the run is, for the message that says where it ended.
class StageTracker {
  public:
    explicit StageTracker(RunControl* control) : control_(control) {}
    // The order of the checks decides which stage is named: a fault is read before stage_ changes
    // and so is blamed on the stage that raised it, while a stop is read afterwards and names the
    // stage about to begin.
    void Enter(const char* stage) {
        // A fault raised by the stage before (possibly one that appends nothing) ends the run
        // before the next one starts; so does a stop asked for meanwhile.
        ThrowIfArithmeticFault();
        stage_ = stage;
        EnterStage(control_, stage);
        ThrowIfStopped(control_);
    }
    const char* stage() const { return stage_; }

  private:
    RunControl* control_;
    const char* stage_ = "start-up";
};

// Joins into one message the parts it also stores apart: "out of memory" and "the adjacency
// matrix" give "out of memory in the adjacency matrix", and a non-empty before_line is added in
// brackets.
void EndEarly(RunOutcome& outcome, const std::string& fault, const char* stage,
              const std::string& before_line) {
    outcome.complete = false;
    outcome.fault = fault;
    outcome.stage = stage;
    outcome.before_line = before_line;
    outcome.failure = fault + " in " + stage;
    if (!before_line.empty()) outcome.failure += " (before the line \"" + before_line + "\")";
}

// Leaves outcome.complete alone, so the extras after the report can note a memory shortage without
// marking the report as incomplete.
void NoteOutOfMemory(RunOutcome& outcome) {
    outcome.out_of_memory = true;
    outcome.memory_peak = ResidentMemoryPeak();
}

// The tail test on the report's degrees. Every fault of the report has been read by now; its
// arithmetic is judged by nothing, and the flags it raises are cleared again.
void ComputeTailTestBeside(const AnalysisOptions& options, AnalysisResults& results,
                           RunOutcome& outcome) {
    std::fexcept_t flags;
    std::fegetexceptflag(&flags, FE_ALL_EXCEPT);
    const std::vector<std::int32_t>& degrees = results.global_properties->Degrees;
    const std::span<const std::int32_t> in_node_order =
        degrees.empty() ? std::span<const std::int32_t>() : std::span(degrees).subspan(1);
    TailTestOptions tail_options;
    tail_options.bootstrap_count = options.bootstrap_count;
    tail_options.seed = options.seed;
    tail_options.thread_count = results.thread_count;
    EnterStage(options.control, "the tail test");
    try {
        results.tail = ComputeTailTest(in_node_order, tail_options, options.control);
    } catch (const RunStopped&) {
        outcome.complete = false;
        outcome.stopped = true;
        outcome.failure = "stopped in the tail test";
    } catch (const std::bad_alloc&) {
        outcome.tail_test_failure = "out of memory in the tail test";
        NoteOutOfMemory(outcome);
    } catch (const std::length_error&) {
        outcome.tail_test_failure = "out of memory in the tail test";
        NoteOutOfMemory(outcome);
    }
    std::fesetexceptflag(&flags, FE_ALL_EXCEPT);
}

}  // namespace

RunOutcome RunAnalysis(const std::optional<std::string>& file_name, Report& report,
                       const AnalysisOptions& options, AnalysisResults* results_wanted) {
    SetUpArithmeticEnvironment();
    AnalysisResults results_here;
    AnalysisResults& results = results_wanted != nullptr ? *results_wanted : results_here;
    results = AnalysisResults{};
    results.file_name = file_name.value_or(std::string());
    results.reader = options.reader;
    results.decimal_separator = DecimalSeparator();
    results.thread_count = options.thread_count == 0 ? DefaultThreadCount() : options.thread_count;

    StageTracker tracker(options.control);
    RunOutcome outcome;
    // Outside the report's stages: the standard measures want it also after a report that
    // ended early.
    std::optional<AdjacencyMatrix> network;
    try {
        // The names are numbered as they are read: the run keeps the node table and a pair of
        // numbers a line, never the lines' strings.
        tracker.Enter("the network file reader");
        NumberedLinks links;
        if (file_name) {
            InputFacts facts;
            InputFacts* const facts_wanted = options.describe_input ? &facts : nullptr;
            LinkFileChecker checker;
            LinkFileChecker* watching = nullptr;
            if (options.read_network) {
                ForeignNetwork read =
                    options.read_network(options.read_standard_input ? 0 : -1, *file_name,
                                         facts_wanted, options.control);
                links = std::move(read.links);
                results.input_notes = std::move(read.notes);
            } else {
                if (options.check_input && options.reader.IsDefault()) watching = &checker;
                LinkLabels* const labels =
                    options.keep_links ? &results.link_labels.emplace() : nullptr;
                links = ReadChosenLinks(*file_name, options.read_standard_input, options.reader,
                                        facts_wanted, options.control, watching, labels);
            }
            if (facts_wanted != nullptr) results.input = facts;
            if (watching != nullptr) results.input_check = checker.FinishFindings(links.nodes);
        } else {
            links.nodes.FindOrAdd(std::string_view());  // no file: the one empty name
        }
        results.input_read = true;
        results.lines_read = links.LinkCount();
        results.nodes = std::move(links.nodes);
        const NodeTable& nodes = results.nodes;
        const std::int32_t node_count = nodes.NodeCount();
        // The three rankings' rows are most of a large network's report.
        ReserveCentralityBlocks(nodes, 3, report);

        tracker.Enter("the network totals");
        results.totals = NetworkTotals{node_count, links.LinkCount()};
        AppendNetworkTotals(*results.totals, report);

        tracker.Enter("the adjacency matrix");
        // The outputs that write the links keep the pairs, also when the run ends early;
        // otherwise their memory goes before the search.
        if (options.keep_links) results.link_pairs = std::move(links.pairs);
        const AdjacencyMatrix& matrix = network.emplace(BuildAdjacencyMatrix(
            options.keep_links ? *results.link_pairs : links.pairs, node_count, options.control));
        links.pairs = LinkPairs();

        tracker.Enter("the global properties");
        const GlobalProperties& global = results.global_properties.emplace(
            ComputeGlobalProperties(node_count, results.totals->LinkCount, matrix));
        AppendGlobalProperties(global, report);
        // The degree ranking needs only the degrees: it is made while the degree sections are.
        RankingBeside degree_beside(
            node_count, [&] { return ComputeDegreeCentrality(global.Degrees, options.control); });
        // So are the kept worker threads, as many as the degree rows, the first to use them,
        // take, and no more than the search's workers that fit in the memory left: each thread
        // maps its stack and a pool of the allocator, which an address-space limit counts, and
        // the threads stay for the search.
        const unsigned block_threads = std::min(
            results.thread_count, DefaultSearchOptions(matrix, results.thread_count).workers);
        WorkersStarting workers_starting(CentralityBlockWorkers(node_count, block_threads));

        tracker.Enter("the degree classes");
        const DegreeData& degree_data =
            results.degree_classes.emplace(BuildDegreeClasses(global.Degrees));

        tracker.Enter("the dispersion indices");
        const DispersionIndices& dispersion = results.dispersion.emplace(
            ComputeDispersionIndices(node_count, degree_data.SortedDegrees, degree_data.DegreeSum,
                                     degree_data.DegreePairSum));
        AppendDispersionIndices(dispersion, report);
        const Real80 mean_degree = dispersion.MeanDegree.value;

        tracker.Enter("the binomial fit");
        const BinomialFit& binomial = results.binomial.emplace(ComputeBinomialFit(
            node_count, degree_data.OccupiedClassCount, degree_data.OccupiedFrequencies));
        AppendBinomialFit(binomial, report);

        tracker.Enter("the Poisson fit");
        const PoissonFit& poisson = results.poisson.emplace(
            ComputePoissonFit(node_count, degree_data.OccupiedClassCount,
                              degree_data.OccupiedFrequencies, mean_degree));
        AppendPoissonFit(poisson, report);

        tracker.Enter("the exponential fit");
        const ExponentialFit& exponential = results.exponential.emplace(ComputeExponentialFit(
            node_count, degree_data.SortedDegrees, degree_data.ClassCount, degree_data.ClassWidth,
            degree_data.ClassFrequencies, mean_degree));
        AppendExponentialFit(exponential, report);

        tracker.Enter("the power-law fit");
        const PowerLawFit& power_law =
            results.power_law.emplace(FitPowerLaw(degree_data.SortedDegrees));
        AppendPowerLawFit(power_law, report);

        tracker.Enter("the degree centrality");
        AppendDegreeCentralityHeading(report);
        const CentralityRanking& degree_centrality =
            results.degree_centrality.emplace(degree_beside.Take());
        workers_starting.Wait();
        AppendDegreeCentrality(degree_centrality, nodes, report, block_threads);

        tracker.Enter("the closeness centrality");
        AppendClosenessHeading(report);
        const ShortestPathResults& shortest_paths = results.shortest_paths.emplace(
            options.all_pairs_search
                ? options.all_pairs_search(matrix, results.thread_count, options.control)
                : SearchFromEveryNode(matrix, DefaultSearchOptions(matrix, results.thread_count),
                                      options.control));
        // The betweenness ranking needs only the search: it is made while the closeness
        // block is.
        RankingBeside betweenness_beside(node_count, [&] {
            return ComputeBetweennessCentrality(shortest_paths, options.control);
        });
        const CentralityRanking& closeness =
            results.closeness.emplace(ComputeClosenessCentrality(shortest_paths, options.control));
        AppendClosenessCentrality(closeness, nodes, report, block_threads);

        tracker.Enter("the betweenness centrality");
        AppendBetweennessHeading(report);
        const CentralityRanking& betweenness =
            results.betweenness.emplace(betweenness_beside.Take());
        AppendBetweennessCentrality(betweenness, nodes, report, block_threads);

        tracker.Enter("the end of the run");
    } catch (const RunStopped&) {
        outcome.complete = false;
        outcome.stopped = true;
        outcome.failure = "stopped in " + std::string(tracker.stage());
    } catch (const FileReadFailure& failure) {
        outcome.complete = false;
        outcome.file_unreadable = true;
        outcome.failure = failure.what();
    } catch (const ArithmeticFailure& failure) {
        EndEarly(outcome, failure.what(), tracker.stage(), failure.where());
    } catch (const std::bad_alloc&) {
        EndEarly(outcome, "out of memory", tracker.stage(), {});
        NoteOutOfMemory(outcome);
    } catch (const std::length_error&) {
        EndEarly(outcome, "out of memory", tracker.stage(), {});
        NoteOutOfMemory(outcome);
    }
    results.standard_measures_requested = options.standard_measures;
    if (options.standard_measures && network && !outcome.stopped) {
        // Every fault of the report has been read by now; the measures' own arithmetic is
        // binary64 and judged by nothing.
        EnterStage(options.control, "the standard measures");
        try {
            results.standard_measures = ComputeStandardMeasures(
                *network, {.thread_count = results.thread_count}, options.control);
        } catch (const RunStopped&) {
            outcome.complete = false;
            outcome.stopped = true;
            outcome.failure = "stopped in the standard measures";
        } catch (const std::bad_alloc&) {
            outcome.standard_measures_failure = "out of memory in the standard measures";
            NoteOutOfMemory(outcome);
        } catch (const std::length_error&) {
            outcome.standard_measures_failure = "out of memory in the standard measures";
            NoteOutOfMemory(outcome);
        }
    }
    results.tail_test_requested = options.tail_test;
    if (options.tail_test && results.global_properties && !outcome.stopped) {
        ComputeTailTestBeside(options, results, outcome);
    }
    return outcome;
}

}  // namespace lumova
