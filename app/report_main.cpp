// lumova-report: the headless program. Runs the analysis on one network file and writes the
// report file's bytes (every line followed by CR LF) to standard output or to -o OUT, and on
// request the node table, the JSON summary, the degree table, the degree figure and the network
// as GraphML or GEXF beside it; it reads link files, and with --format the files other tools
// save (GraphML, GEXF, GML, Pajek).
// Every output file is written whole or not at all: an existing file of that name survives a
// run that fails. The run's progress is shown on standard error (app/progress_display), and
// SIGINT and SIGTERM stop it without leaving any output (app/stop_signals).

#include <unistd.h>

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/batch_command.hpp"
#include "app/check_command.hpp"
#include "app/input_arguments.hpp"
#include "app/progress_display.hpp"
#include "app/stop_signals.hpp"
#include "ground/memory_limits.hpp"
#include "ground/output_file.hpp"
#include "ground/report.hpp"
#include "ground/start_up.hpp"
#include "ground/worker_threads.hpp"
#include "network/network_format.hpp"
#include "outputs/degree_figure_data.hpp"
#include "outputs/degree_figure_module.hpp"
#include "outputs/degree_table_tsv.hpp"
#include "outputs/json_summary.hpp"
#include "outputs/link_file_check_text.hpp"
#include "outputs/node_table_csv.hpp"
#include "outputs/tail_test_notes.hpp"
#include "pipeline/run_analysis.hpp"
#if LUMOVA_XML_BUILT
#include "outputs/gexf_file.hpp"
#include "outputs/graphml_file.hpp"
#endif

#if LUMOVA_MPI_BUILT
#include "distributed/process_group.hpp"
#include "distributed/spread_search.hpp"
#endif

namespace {

constexpr const char* kUsage =
    "Usage: lumova-report FILE [-o OUT] [--nodes TABLE.csv] [--json SUMMARY.json]\n"
    "                     [--standard-measures] [--threads N] [--quiet]\n"
    "                     [--plot FIGURE.svg|.pdf|.png] [--degree-table TABLE.tsv]\n"
    "                     [--tail-test [--bootstrap N] [--seed S]] [--progress]\n"
    "                     [--format FORMAT] [--header] [--comment CHAR]\n"
    "                     [--graphml OUT.graphml] [--gexf OUT.gexf]\n"
    "       lumova-report FILE --check\n"
    "       lumova-report FILE... --outdir DIR [--nodes] [--json] [--summary SUMMARY.tsv]\n"
    "                     [--force] [reader and analysis options]\n"
    "Analyses the network in FILE (one link a line: name,name,third field) and writes its\n"
    "report, each line ended by CR LF, to standard output or to OUT. FILE - reads standard\n"
    "input; an output named - is standard output, and at most one output may be.\n"
    "\n"
    "  -o OUT             write the report to OUT instead of standard output\n"
    "  --graphml OUT.graphml\n"
    "                     also write the network as GraphML: a node per node with every\n"
    "                     node table column, an edge per line of FILE, the summary's\n"
    "                     network-wide figures as graph data\n"
    "  --gexf OUT.gexf    also write the network as GEXF 1.2, with the same values\n"
    "  --nodes TABLE.csv  also write the node table: one CSV row per node with its degree,\n"
    "                     closeness, betweenness and their ranks\n"
    "  --json SUMMARY.json\n"
    "                     also write the JSON summary: the input, every figure of\n"
    "                     sections I and II, the first ten of each ranking, how the run ended\n"
    "  --standard-measures\n"
    "                     also compute the standard measures on the simple graph:\n"
    "                     components, eccentricity, harmonic and scaled closeness,\n"
    "                     betweenness over every shortest path, clustering (node table\n"
    "                     columns) and the network-wide figures (JSON summary)\n"
    "  --plot FIGURE      also draw the degree distribution: its ccdf on log-log axes\n"
    "                     with the power-law fit, and the ten degree classes with the\n"
    "                     counts the three models expect; a 16 cm x 7 cm SVG or PDF\n"
    "                     page, or a PNG at 200 dpi, by the name's extension (not -)\n"
    "  --degree-table TABLE.tsv\n"
    "                     also write the figure's data: degree, count and P(X >= degree),\n"
    "                     tab-separated, one line per distinct degree\n"
    "  --tail-test        also test whether the degrees' tail is a discrete power law:\n"
    "                     xmin, alpha, the bootstrap p-value, the log-normal, exponential,\n"
    "                     Poisson and cut-off alternatives, a verdict (JSON summary's\n"
    "                     \"tail\", or a few lines on standard error without --json)\n"
    "  --bootstrap N      the tail test's bootstrap replicates (default 1000)\n"
    "  --seed S           the tail test's random seed (default 1); the same seed gives\n"
    "                     the same p for any number of threads\n"
    "  --threads N        worker threads of the shortest-path search and of the tail\n"
    "                     test's bootstrap (default: the CPUs this process may use)\n"
    "  --progress         show the run's progress on standard error also when that is\n"
    "                     not a terminal: a line as each lasting stage starts, and one\n"
    "                     every 5 s of a counted stage (on a terminal it is always shown,\n"
    "                     as one line redrawn in place)\n"
    "  --check            read FILE by the link file's rules and say what it holds (lines,\n"
    "                     nodes, links, self-links, repeats, names merged by letter case)\n"
    "                     and what an edge list would not hold (a byte-order mark, a\n"
    "                     header, lines without commas, quotes, ...), each with the option\n"
    "                     that reads it as it probably means; no analysis\n"
    "  --format FORMAT    read FILE as FORMAT: links (the link file, the default), csv\n"
    "                     (RFC 4180, fields in quotes), tsv (tab-separated) or ws (any run\n"
    "                     of blanks and tabs separates), the first two fields being the\n"
    "                     names; or graphml, gexf, gml or pajek (a network another tool\n"
    "                     saved: read as undirected, nodes in the file's order, nodes\n"
    "                     without a link left out). With --header, --comment or --format\n"
    "                     links, csv, tsv or ws a gzip-compressed FILE (or standard input)\n"
    "                     is read inflated\n"
    "  --header           the first line names the columns: skip it\n"
    "  --comment CHAR     skip the lines whose first byte but blanks is CHAR\n"
    "  --outdir DIR       analyse every FILE into DIR: DIR/NAME.report.txt for FILE\n"
    "                     NAME.txt, with --nodes DIR/NAME.nodes.csv and --json\n"
    "                     DIR/NAME.json (there --nodes and --json take no value)\n"
    "  --summary SUMMARY.tsv\n"
    "                     with --outdir: one tab-separated line per FILE, in the order\n"
    "                     given: nodes, links, section II's verdicts, the power law's alpha\n"
    "                     and xmin, whether and why the run ended early, its exit status\n"
    "  --force            with --outdir: replace outputs that exist (kept by default)\n"
    "  --quiet            no notes, no warning and no progress on standard error\n"
    "                     (failures are still said)\n"
    "  --help             show this text\n"
    "  --version          show the version\n"
    "\n"
    "The report goes to standard output unless -o names a file or another output is -.\n"
    "Each output file appears whole when the run ends, or not at all. When the link file's\n"
    "rules probably do not read FILE as it means (a header, a byte-order mark, lines without\n"
    "a comma, quotes, ...), a warning on standard error says so and names --check.\n"
    "\n"
    "Exit status: 0 when every output was written (also when the analysis ended early,\n"
    "which is said on standard error), 1 when FILE or an output cannot be used (an\n"
    "unreadable FILE writes no output file; standard output still gets the report's\n"
    "reference block) or the standard measures or the tail test asked for could not be\n"
    "computed, or the figure or the degree table could not be made (a run that ended\n"
    "before the degree classes), or FILE is not a network of its --format (said with its\n"
    "line), 2 for wrong usage (also --plot in a build without cairo and pango, and GraphML\n"
    "and GEXF in a build without libxml2), 4 when the run ran out of memory (said with\n"
    "the stage and the memory in use; no output is written), 130 when stopped by SIGINT\n"
    "(Ctrl-C) and 143 when stopped by SIGTERM: a stopped run writes no output, and an\n"
    "existing file of an output's name stays as it was. --check exits with 0 when it found\n"
    "nothing to say, 3 when it did, 1 when FILE cannot be read. With --outdir the status\n"
    "is the largest of the files' (each in the summary), and 1 when an output exists and\n"
    "--force is not given.\n"
    "\n"
    "Examples:\n"
    "  lumova-report network.txt -o report.txt --nodes nodes.csv\n"
    "  lumova-report - --json - < network.txt\n"
    "  lumova-report network.txt -o report.txt --plot degrees.pdf\n"
    "  lumova-report network.txt -o report.txt --tail-test --bootstrap 500 --seed 7\n"
    "  lumova-report large.txt -o report.txt --progress 2> progress.log\n"
    "  lumova-report export.csv --check\n"
    "  lumova-report export.csv --format csv --header -o report.txt\n"
    "  lumova-report a.txt b.txt.gz --format links --outdir reports --summary summary.tsv\n"
    "  lumova-report network.txt -o report.txt --standard-measures --graphml network.graphml\n"
    "  lumova-report --format gml network.gml -o report.txt\n";

constexpr std::string_view kStandardStream = "-";

// The run, the standard measures or the tail test could not have the memory they needed.
constexpr int kOutOfMemoryStatus = 4;
// The processes of an MPI run could not talk to each other.
constexpr int kProcessesLostStatus = 5;

#if LUMOVA_MPI_BUILT
constexpr const char* kMpiUsage =
    "\n"
    "Under mpirun (this build has MPI), the shortest-path search of closeness and\n"
    "betweenness is shared among the processes, each with its own worker threads\n"
    "(--threads, else its own CPUs); the first process reads FILE, sends the network\n"
    "to the others and alone writes every output, the same bytes as a run alone:\n"
    "  mpirun -np 4 --bind-to none lumova-report network.txt -o report.txt\n"
    "A process that fails or loses its connection ends every process of the run with\n"
    "a status other than 0 (5 when the processes lost touch) and writes no output.\n";

// The processes of the MPI run, when mpirun started this one.
lumova::ProcessGroup* process_group = nullptr;
#endif

struct Arguments {
    std::string file;
    std::optional<std::string> report;  // -o
    std::optional<std::string> nodes;   // --nodes
    std::optional<std::string> json;    // --json
    unsigned threads = 0;
    bool standard_measures = false;
    bool tail_test = false;
    std::optional<std::int64_t> bootstrap;  // --bootstrap
    std::optional<std::uint64_t> seed;      // --seed
    bool quiet = false;
    bool progress = false;  // --progress

    // The degree figure and its data.
    std::optional<std::string> plot;          // --plot
    std::optional<std::string> degree_table;  // --degree-table

    // The network written out for other tools.
    std::optional<std::string> graphml;  // --graphml
    std::optional<std::string> gexf;     // --gexf
};

constexpr const char* kWithoutLibxml2 = lumova::kBuiltWithoutLibxml2;

// A whole number that fills `text`.
template <typename T>
bool ParseWhole(std::string_view text, T& value) {
    const auto parsed = std::from_chars(text.data(), text.data() + text.size(), value);
    return parsed.ec == std::errc() && parsed.ptr == text.data() + text.size();
}

int UsageError(const std::string& message) {
    std::cerr << "lumova-report: " << message << "\nTry 'lumova-report --help'.\n";
    return 2;
}

// One output: where it goes and the bytes it gets.
struct Output {
    std::optional<std::string> path;  // none: standard output
    std::string made;                 // the bytes, unless they are the report's
    // The report is written from where its bytes lie: a copy would be the size of the file.
    const lumova::Report* report = nullptr;

    std::string_view bytes() const { return report != nullptr ? report->FileBytes() : made; }
};

// Says on standard error why an output could not be written; false then.
bool Said(const lumova::OutputFileResult& result) {
    if (!result.ok()) std::cerr << "lumova-report: " << result.message << "\n";
    return result.ok();
}

// Writes the outputs so that a stop leaves none of them: every file into its temporary file
// first; then standard output and the devices and FIFOs, which cannot be taken back; then all
// files in place at once. A stop at any point before that ends the process (StopSignals::Exit).
// False when an output could not be written.
bool WriteOutputs(const std::vector<Output>& outputs, lumova::StopSignals& stop,
                  const lumova::RunControl& control) {
    bool ok = true;
    std::vector<lumova::PendingOutputFile> pending;
    std::vector<const Output*> pending_outputs;
    for (const Output& output : outputs) {
        if (!output.path) continue;
        lumova::PendingOutputFile file;
        const lumova::OutputFileResult result = stop.Prepare(*output.path, output.bytes(), file);
        stop.ExitIfStopped();
        if (!Said(result)) {
            ok = false;
            continue;
        }
        pending.push_back(std::move(file));
        pending_outputs.push_back(&output);
    }
    for (std::size_t i = 0; i < pending.size(); ++i) {
        if (!pending[i].in_place()) continue;
        const lumova::OutputFileResult result =
            lumova::PlaceOutputFile(pending[i], pending_outputs[i]->bytes(), &control);
        stop.ExitIfStopped();
        ok = Said(result) && ok;
    }
    for (const Output& output : outputs) {
        if (output.path) continue;
        const lumova::OutputFileResult result =
            lumova::WriteStandardOutput(output.bytes(), &control);
        stop.ExitIfStopped();
        ok = Said(result) && ok;
    }
    for (const lumova::OutputFileResult& result : stop.PlaceAll(pending)) {
        ok = Said(result) && ok;
    }
    return ok;
}

// How the progress is shown, if at all: a status line on a terminal that can redraw one, log
// lines elsewhere when --progress asks for them, never with --quiet.
std::optional<lumova::ProgressStyle> ProgressStyleFor(const Arguments& arguments) {
    if (arguments.quiet) return std::nullopt;
    const char* term = std::getenv("TERM");
    const bool redraws = term == nullptr || std::string_view(term) != "dumb";
    if (::isatty(STDERR_FILENO) == 1 && redraws) return lumova::ProgressStyle::kStatusLine;
    if (arguments.progress) return lumova::ProgressStyle::kLogLines;
    return std::nullopt;
}

int ReportMain(int argc, char** argv) {
    // Several files into a folder are a run of their own.
    if (lumova::IsBatchCommand(argc, argv)) return lumova::RunBatchCommand(argc, argv, kUsage);

    Arguments arguments;
    lumova::InputArguments input;
    bool have_file = false;
    for (int i = 1; i < argc; ++i) {
        std::string message;
        switch (lumova::TakeInputArgument(argc, argv, i, input, message)) {
            case lumova::ArgumentTaken::kTaken:
                continue;
            case lumova::ArgumentTaken::kWrong:
                return UsageError(message);
            case lumova::ArgumentTaken::kNotMine:
                break;
        }
        const std::string_view arg = argv[i];
        if (arg == "--help") {
            std::cout << kUsage;
#if LUMOVA_MPI_BUILT
            std::cout << kMpiUsage;
#endif
            return 0;
        }
        if (arg == "--version") {
            std::cout << "lumova-report 1.0\n";
            return 0;
        }
        if (arg == "--standard-measures") {
            arguments.standard_measures = true;
            continue;
        }
        if (arg == "--quiet") {
            arguments.quiet = true;
            continue;
        }
        if (arg == "--progress") {
            arguments.progress = true;
            continue;
        }
        if (arg == "--plot" || arg == "--degree-table") {
            if (i + 1 >= argc) return UsageError(std::string(arg) + " needs a value");
            std::optional<std::string>& target =
                arg == "--plot" ? arguments.plot : arguments.degree_table;
            if (target) return UsageError(std::string(arg) + " is given twice");
            target = std::string(argv[++i]);
            continue;
        }
        if (arg == "--graphml" || arg == "--gexf") {
            if (i + 1 >= argc) return UsageError(std::string(arg) + " needs a value");
            if constexpr (LUMOVA_XML_BUILT == 0) {
                return UsageError(std::string(arg) + " is not available: " + kWithoutLibxml2);
            }
            std::optional<std::string>& target =
                arg == "--graphml" ? arguments.graphml : arguments.gexf;
            if (target) return UsageError(std::string(arg) + " is given twice");
            target = std::string(argv[++i]);
            continue;
        }
        if (arg == "--tail-test") {
            arguments.tail_test = true;
            continue;
        }
        if (arg == "--bootstrap" || arg == "--seed") {
            if (i + 1 >= argc) return UsageError(std::string(arg) + " needs a value");
            const std::string_view value = argv[++i];
            if (arg == "--bootstrap") {
                std::int64_t count = 0;
                if (!ParseWhole(value, count) || count < 1) {
                    return UsageError("--bootstrap takes a whole number of at least 1");
                }
                arguments.bootstrap = count;
            } else {
                std::uint64_t seed = 0;
                if (!ParseWhole(value, seed)) {
                    return UsageError("--seed takes a whole number from 0 to 2^64 - 1");
                }
                arguments.seed = seed;
            }
            continue;
        }
        if (arg == "-o" || arg == "--nodes" || arg == "--json" || arg == "--threads") {
            if (i + 1 >= argc) return UsageError(std::string(arg) + " needs a value");
            const std::string_view value = argv[++i];
            if (arg == "--threads") {
                if (!lumova::ParseThreadCount(value, arguments.threads)) {
                    return UsageError("--threads takes a whole number of at least 1");
                }
                continue;
            }
            std::optional<std::string>& target = arg == "-o"        ? arguments.report
                                                 : arg == "--nodes" ? arguments.nodes
                                                                    : arguments.json;
            if (target) return UsageError(std::string(arg) + " is given twice");
            target = std::string(value);
            continue;
        }
        if (arg.size() > 1 && arg[0] == '-' && arg != "--") {
            return UsageError("unknown option " + std::string(arg));
        }
        if (arg == "--" && i + 1 < argc) {
            if (have_file || i + 2 != argc) return UsageError("exactly one FILE is needed");
            arguments.file = argv[++i];
            have_file = true;
            continue;
        }
        if (have_file) return UsageError("exactly one FILE is needed");
        arguments.file = std::string(arg);
        have_file = true;
    }
    if (!have_file) return UsageError("no FILE given");
    if (const std::optional<std::string> problem = lumova::InputArgumentsProblem(input)) {
        return UsageError(*problem);
    }
    if (input.check) {
        if (arguments.report || arguments.nodes || arguments.json || arguments.plot ||
            arguments.degree_table || arguments.standard_measures || arguments.tail_test) {
            return UsageError("--check writes its account alone, and analyses nothing");
        }
        return lumova::RunCheckCommand(arguments.file, arguments.file == kStandardStream);
    }
    // More workers than CPUs only cost memory: each has its own search state.
    if (const unsigned cpus = lumova::DefaultThreadCount(); arguments.threads > cpus) {
        if (!arguments.quiet) {
            std::cerr << "lumova-report: note: --threads " << arguments.threads
                      << " is more than the " << cpus << " CPUs this process may use; using "
                      << cpus << "\n";
        }
        arguments.threads = cpus;
    }
    if ((arguments.bootstrap || arguments.seed) && !arguments.tail_test) {
        return UsageError("--bootstrap and --seed belong to --tail-test");
    }
    if (arguments.plot) {
        if constexpr (LUMOVA_FIGURE_BUILT == 0) {
            return UsageError(
                "--plot is not available: this lumova-report was built without cairo and pango");
        }
        if (!lumova::FigureFormatOfPath(*arguments.plot)) {
            return UsageError("--plot needs a file name ending in .svg, .pdf or .png");
        }
    }

    // Standard output goes to at most one output: the report's by default, unless another
    // output asks for it and -o does not.
    int on_standard_output = 0;
    for (const std::optional<std::string>* named :
         {&arguments.report, &arguments.nodes, &arguments.json, &arguments.degree_table,
          &arguments.graphml, &arguments.gexf}) {
        if (*named && **named == kStandardStream) ++on_standard_output;
    }
    if (on_standard_output > 1) return UsageError("only one output may be standard output (-)");
    const bool report_wanted = arguments.report.has_value() || on_standard_output == 0;

    // The figure's module is loaded before the run, so that a figure that cannot be drawn costs
    // no analysis.
    lumova::DegreeFigureModule figure_module;
    if (arguments.plot) {
        figure_module = lumova::LoadDegreeFigureModule(lumova::DegreeFigureModuleBesideProgram());
        if (figure_module.draw == nullptr) {
            std::cerr << "lumova-report: cannot draw the figure: " << figure_module.error << "\n";
            return 1;
        }
    }

    lumova::Report report;
    lumova::AnalysisOptions options;
    options.thread_count = arguments.threads;
    options.read_standard_input = arguments.file == kStandardStream;
    options.describe_input = arguments.json.has_value();
    options.standard_measures = arguments.standard_measures;
    options.tail_test = arguments.tail_test;
    if (arguments.bootstrap) options.bootstrap_count = *arguments.bootstrap;
    if (arguments.seed) options.seed = *arguments.seed;
    options.keep_links = arguments.graphml || arguments.gexf;
    lumova::ChooseNetworkReader(input, options);
    // The run can be followed and stopped from here on: a stop ends the process, with no
    // output, wherever it comes.
    lumova::RunControl control;
    options.control = &control;
    std::optional<lumova::ProgressDisplay> progress;
    if (const std::optional<lumova::ProgressStyle> style = ProgressStyleFor(arguments)) {
        progress.emplace(control, *style, STDERR_FILENO);
    }
    bool spread = false;
#if LUMOVA_MPI_BUILT
    if (process_group != nullptr && process_group->spread()) {
        spread = true;
        options.all_pairs_search = [](const lumova::AdjacencyMatrix& matrix, unsigned threads,
                                      lumova::RunControl* run_control) {
            return lumova::SpreadSearchFromEveryNode(matrix, threads, run_control, *process_group);
        };
    }
#endif
    lumova::StopSignals stop(
        control,
        [&progress, spread] {
            if (progress) progress->Abandon();
            // mpirun ends every process of the run, this one too, when one of them has failed.
            if (spread) {
                std::cerr << "lumova-report: process 0 of the MPI run ended by a signal (mpirun "
                             "ends every process when one of them has failed or the run is "
                             "stopped)\n";
            }
        },
        spread);
    if (progress) progress->Start();
    lumova::AnalysisResults results;
    lumova::RunOutcome outcome;
    try {
        outcome = lumova::RunAnalysis(arguments.file, report, options, &results);
    } catch (const lumova::RunFailure& failure) {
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
    if (!arguments.quiet && results.input_check) {
        const std::string warning = lumova::LinkFileWarning(*results.input_check, arguments.file);
        if (!warning.empty()) std::cerr << "lumova-report: warning: " << warning << "\n";
    }

    // Out of memory is a failure, never a result: no output, a status of its own, and what the
    // run had taken, so that the user can tell a machine too small from a limit set too low.
    if (outcome.out_of_memory) {
        const std::string& where = !outcome.failure.empty() ? outcome.failure
                                   : !outcome.standard_measures_failure.empty()
                                       ? outcome.standard_measures_failure
                                       : outcome.tail_test_failure;
        std::cerr << "lumova-report: " << where << " (the run had "
                  << lumova::MemoryAmountText(outcome.memory_peak)
                  << " of memory at its peak); no output was written\n";
        return kOutOfMemoryStatus;
    }

    int status = 0;
    if (outcome.file_unreadable) {
        std::cerr << "lumova-report: cannot read " << outcome.failure << "\n";
        status = 1;
    } else if (!outcome.complete) {
        std::cerr << "lumova-report: analysis ended early: " << outcome.failure << "\n";
    }
    if (!outcome.standard_measures_failure.empty()) {
        std::cerr << "lumova-report: no standard measures: " << outcome.standard_measures_failure
                  << "\n";
        status = 1;
    }
    if (!outcome.tail_test_failure.empty()) {
        std::cerr << "lumova-report: no tail test: " << outcome.tail_test_failure << "\n";
        status = 1;
    }
    if (!arguments.quiet) {
        for (const std::string& note : results.input_notes) {
            std::cerr << "lumova-report: note: " << note << "\n";
        }
    }
    // Without a summary to hold it, the tail test is said on standard error.
    if (!arguments.quiet && !arguments.json && results.tail) {
        for (const std::string& line : lumova::TailTestNotes(*results.tail)) {
            std::cerr << "lumova-report: tail test: " << line << "\n";
        }
    }
    // Closeness, the report's and the scaled one alike, is taken within each component: worth
    // a word when there are several.
    const lumova::StandardMeasures* measures =
        results.standard_measures ? &*results.standard_measures : nullptr;
    if (!arguments.quiet && measures != nullptr && measures->component_count > 1) {
        std::cerr << "lumova-report: note: the network has " << measures->component_count
                  << " components, the largest of " << measures->largest_component_size
                  << " nodes; closeness is taken within each component\n";
    }

    const auto path_of = [](const std::optional<std::string>& named) {
        return *named == kStandardStream ? std::nullopt : named;
    };
    // The bytes of a large network's outputs take a while to make: a stop is looked at after
    // each.
    std::vector<Output> outputs;
    // An unreadable FILE leaves every output file as it was; the reference block alone goes to
    // standard output, as it always has.
    const bool report_to_file = arguments.report && *arguments.report != kStandardStream;
    if (report_wanted && !(outcome.file_unreadable && report_to_file)) {
        outputs.push_back(
            {arguments.report ? path_of(arguments.report) : std::nullopt, {}, &report});
        stop.ExitIfStopped();
    }
    // The table and the summary describe a network; without one there is nothing to write.
    if (!outcome.file_unreadable) {
        if (arguments.nodes) {
            outputs.push_back({path_of(arguments.nodes), lumova::NodeTableCsv(results)});
            stop.ExitIfStopped();
        }
        if (arguments.json) {
            outputs.push_back(
                {path_of(arguments.json),
                 lumova::JsonSummary(results, outcome, "lumova-report", LUMOVA_VERSION)});
            stop.ExitIfStopped();
        }
#if LUMOVA_XML_BUILT
        if (arguments.graphml) {
            outputs.push_back(
                {path_of(arguments.graphml),
                 lumova::GraphmlFile(results, outcome, "lumova-report", LUMOVA_VERSION)});
            stop.ExitIfStopped();
        }
        if (arguments.gexf) {
            outputs.push_back(
                {path_of(arguments.gexf),
                 lumova::GexfFile(results, outcome, "lumova-report", LUMOVA_VERSION)});
            stop.ExitIfStopped();
        }
#endif
    }
    // The degree table and the figure need the degree classes.
    if (!outcome.file_unreadable && (arguments.degree_table || arguments.plot)) {
        // The tail test's discrete fit, when it was asked for and has one, drawn beside the
        // report's power law.
        std::optional<lumova::FigureTailFit> tail_fit;
        if (results.tail && results.tail->fit) {
            tail_fit = lumova::FigureTailFit{static_cast<std::int32_t>(results.tail->fit->xmin),
                                             results.tail->fit->alpha};
        }
        const std::optional<lumova::DegreeFigureData> figure =
            lumova::CollectDegreeFigureData(results, tail_fit);
        for (const char* view : {arguments.degree_table ? "degree table" : nullptr,
                                 arguments.plot ? "figure" : nullptr}) {
            if (!figure && view != nullptr) {
                std::cerr << "lumova-report: no " << view
                          << ": the analysis ended before the degree classes\n";
                status = 1;
            }
        }
        if (figure && arguments.degree_table) {
            outputs.push_back(
                {path_of(arguments.degree_table), lumova::DegreeTableTsv(figure->degrees)});
        }
        if (figure && arguments.plot) {
            lumova::FigureBytes drawn;
            figure_module.draw(*figure, *lumova::FigureFormatOfPath(*arguments.plot), drawn);
            stop.ExitIfStopped();
            if (drawn.ok()) {
                outputs.push_back({*arguments.plot, std::move(drawn.bytes)});
            } else {
                std::cerr << "lumova-report: cannot draw " << *arguments.plot << ": " << drawn.error
                          << "\n";
                status = 1;
            }
        }
    }
    if (!WriteOutputs(outputs, stop, control)) status = 1;
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    lumova::StartUp();
#if LUMOVA_MPI_BUILT
    // Started by mpirun: process 0 runs the program, the others only search their share.
    std::optional<lumova::ProcessGroup> group;
    try {
        group.emplace(argc, argv);
    } catch (const lumova::ProcessGroupFailure& failure) {
        std::cerr << "lumova-report: " << failure.what() << "\n";
        return kProcessesLostStatus;
    }
    if (group->rank() != 0) return lumova::ServeSearches(*group);
    process_group = &*group;
    return lumova::EndRun(*group, ReportMain(argc, argv));
#else
    return ReportMain(argc, argv);
#endif
}
