/*
 * Analyses many files in one command and writes each file's outputs into one folder, with an
 * optional summary of them all. The command line is parsed and every output path is worked out and
 * checked against the inputs and existing files before the first run starts. Small files then run
 * side by side on one thread each, and large ones follow one at a time with all threads. Each run
 * leaves its messages, status and summary line in its own entry, and these are gathered at the end
 * in command-line order.
 */
#include "app/batch_command.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <new>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "app/analysis_arguments.hpp"
#include "app/input_arguments.hpp"
#include "app/output_table.hpp"
#include "app/output_writing.hpp"
#include "app/report_usage.hpp"
#include "app/run_messages.hpp"
#include "app/stop_signals.hpp"
#include "ground/output_file.hpp"
#include "ground/report.hpp"
#include "outputs/batch_summary_tsv.hpp"
#include "outputs/link_file_check_text.hpp"
#include "pipeline/run_analysis.hpp"

namespace lumova {
namespace {

// A file up to this size runs on one thread beside others; a larger one has every thread to
// itself. The all-pairs search of a network that small takes well under a second, so a few
// thousand of them keep every CPU busy with no one run waiting on another.
constexpr std::uintmax_t kSmallFileBytes = 4 << 20;

struct BatchArguments {
    std::vector<std::string> files;
    // Empty means not given; a successful Parse leaves it filled.
    std::string outdir;
    // None when no summary is asked for; "-" is kept as given and later passed on as no path at
    // all.
    std::optional<std::string> summary;
    // Whether each output of OutputTable() is written, by its index: the report always, the
    // others a batch writes when their option asks.
    std::vector<bool> outputs;
    bool force = false;
    // Of what the run computes and says, a batch takes --standard-measures, --threads and
    // --quiet.
    AnalysisArguments analysis;
    InputArguments input;
};

// NAME of FILE: its name without the folder, a .gz and the last extension after that.
std::string OutputStem(const std::string& file) {
    std::filesystem::path name = std::filesystem::path(file).filename();
    // The .gz goes first so that two endings can go: net.txt.gz becomes net.txt, then net. Only
    // one more is removed, so a.b.txt gives a.b.
    if (name.extension() == ".gz") name = name.stem();
    if (name.has_extension() && !name.stem().empty()) name = name.stem();
    return name.string();
}

// The usage error, or none; `arguments` filled.
std::optional<int> Parse(int argc, char** argv, BatchArguments& arguments) {
    // The vector is sized to the table here, because the later loops index both with the same
    // number.
    arguments.outputs.assign(OutputTable().size(), false);
    arguments.outputs[kReportOutput] = true;
    bool files_only = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // The empty test must stand before arg[0]. An empty argument is taken as a file name, and
        // after -- so is one that starts with a dash.
        if (files_only || arg == "-" || arg.empty() || arg[0] != '-') {
            if (arg == "-") return UsageError("--outdir needs named FILEs, not standard input");
            arguments.files.emplace_back(arg);
            continue;
        }
        if (arg == "--") {
            files_only = true;
            continue;
        }
        std::string message;
        ArgumentTaken taken = TakeInputArgument(argc, argv, i, arguments.input, message);
        // The analysis parser knows more options than a batch takes, so it is offered these three
        // alone. Others, such as --tail-test, go on to the tests below instead of being stored and
        // ignored.
        if (taken == ArgumentTaken::kNotMine &&
            (arg == "--standard-measures" || arg == "--threads" || arg == "--quiet")) {
            taken = TakeAnalysisArgument(argc, argv, i, arguments.analysis, message);
        }
        if (taken == ArgumentTaken::kWrong) return UsageError(message);
        if (taken == ArgumentTaken::kTaken) continue;
        // The returned value is the exit status, so help ends the program through the same path as
        // an error, but with 0. Arguments are read left to right, so a wrong one before --help is
        // reported first.
        if (arg == "--help") {
            std::cout << ReportUsage();
            return 0;
        }
        // An option the table knows but does not offer in a batch falls through to the refusal at
        // the end of the loop.
        if (const std::optional<std::size_t> output = FindOutput(arg);
            output && OutputTable()[*output].option_in_batch) {
            arguments.outputs[*output] = true;
            continue;
        }
        if (arg == "--force") {
            arguments.force = true;
            continue;
        }
        if (arg == "--outdir" || arg == "--summary") {
            if (i + 1 >= argc) return UsageError(std::string(arg) + " needs a value");
            const std::string_view value = argv[++i];
            if (arg == "--outdir") {
                if (!arguments.outdir.empty()) return UsageError("--outdir is given twice");
                arguments.outdir = std::string(value);
            } else {
                if (arguments.summary) return UsageError("--summary is given twice");
                arguments.summary = std::string(value);
            }
            continue;
        }
        return UsageError("option " + std::string(arg) + " is not for --outdir runs");
    }
    // These checks wait until the whole line is read, since --outdir may come after the files.
    if (arguments.outdir.empty()) return UsageError("--outdir needs a folder");
    if (arguments.files.empty()) return UsageError("no FILE given");
    if (arguments.input.check) return UsageError("--check takes one FILE, not --outdir");
    if (const std::optional<std::string> problem = InputArgumentsProblem(arguments.input)) {
        return UsageError(*problem);
    }
    std::set<std::string> stems;
    for (const std::string& file : arguments.files) {
        if (!stems.insert(OutputStem(file)).second) {
            return UsageError("two FILEs would write " + arguments.outdir + "/" + OutputStem(file) +
                              std::string(OutputTable()[kReportOutput].batch_name));
        }
    }
    return std::nullopt;
}

// One file of the batch: where its outputs go, and what its run left for the summary and
// standard error.
struct BatchFile {
    std::string file;
    // Where each output written goes, by its index in OutputTable(); empty for the others.
    std::vector<std::string> paths;
    // Decides between the small and the large group; stays 0 when the file's size cannot be read.
    std::uintmax_t size = 0;
    // Collected here and printed after all runs, so that parallel runs do not mix their lines on
    // standard error.
    std::string messages;
    std::string summary_line;
    int status = 0;
};

// Runs single files against shared settings. It holds references, so the arguments, the control
// and the signal handling must outlive it. Several workers call Run at once on one object: the
// arguments are only read, and each call must get an entry of its own, which it fills without a
// lock.
class Batch {
  public:
    Batch(const BatchArguments& arguments, RunControl& control, StopSignals& stop)
        : arguments_(arguments), control_(control), stop_(stop) {}

    // Analyses one file, makes its outputs in memory, writes them together and then composes the
    // summary line. Failures are recorded in the entry's messages and status.
    void Run(BatchFile& entry, unsigned threads) {
        Report report;
        AnalysisOptions options;
        options.thread_count = threads;
        ChooseNetworkReader(arguments_.input, options);
        // The input facts and the links are asked of the run only when a chosen output needs them.
        options.describe_input = Needed(kNeedsInputFacts);
        options.keep_links = Needed(kNeedsLinks);
        options.standard_measures = arguments_.analysis.standard_measures;
        options.control = &control_;
        AnalysisResults results;
        const RunOutcome outcome = RunAnalysis(entry.file, report, options, &results);
        if (outcome.stopped) return;  // the process ends with no more output

        if (!arguments_.analysis.quiet && results.input_check) {
            const std::string warning = LinkFileWarning(*results.input_check, entry.file);
            if (!warning.empty()) entry.messages += "lumova-report: warning: " + warning + "\n";
        }
        const OutcomeAccount account =
            AccountOfOutcome(outcome, "lumova-report: " + entry.file + ": ", false);
        entry.messages += account.messages;
        entry.status = account.status;
        std::vector<Output> outputs;
        // After running out of memory or failing to read the file there is nothing to make. The
        // list stays empty, but the entry still gets its summary line.
        if (!account.out_of_memory && !outcome.file_unreadable) {
            // Declared outside the inner block because the sources below keep a pointer to it
            // while the outputs are made.
            std::optional<DegreeFigureData> degree_data;
            if (Needed(kNeedsDegreeClasses)) {
                degree_data = CollectDegreeFigureData(results, TailFitOfResults(results));
            }
            const OutputSources sources{report, results, outcome,
                                        degree_data ? &*degree_data : nullptr, nullptr};
            try {
                for (std::size_t i = 0; i < OutputTable().size(); ++i) {
                    if (!arguments_.outputs[i]) continue;
                    MadeOutput made = OutputTable()[i].make(sources, entry.paths[i]);
                    // One output that cannot be made does not hold back the others; it raises the
                    // status to at least 1 and the loop goes on.
                    if (!made.made()) {
                        entry.messages += "lumova-report: " + entry.file + ": " + made.error + "\n";
                        entry.status = std::max(entry.status, 1);
                        continue;
                    }
                    outputs.push_back({entry.paths[i], std::move(made)});
                }
            } catch (const std::bad_alloc&) {
                // As out of memory in its run: none of this file's outputs is written.
                outputs.clear();
                entry.messages += "lumova-report: " + entry.file +
                                  ": out of memory while its outputs were made; no output was "
                                  "written\n";
                // Set outright, replacing whatever status the run had left.
                entry.status = kOutOfMemoryStatus;
            }
        }
        const auto say = [&entry](const std::string& line) { entry.messages += line; };
        if (!WriteOutputs(outputs, stop_, control_, Placing::kGroup, say)) {
            entry.status = std::max(entry.status, 1);
        }
        // Composed last so that the status in the line also covers outputs that could not be made
        // or written.
        entry.summary_line = BatchSummaryLine(entry.file, results, outcome, entry.status);
    }

    // The summary, whole or not at all; false when it could not be written (said in
    // `messages`).
    bool WriteSummary(const std::optional<std::string>& path, std::string summary,
                      std::string& messages) {
        std::vector<Output> outputs(1);
        outputs[0].path = path;
        outputs[0].made.bytes = std::move(summary);
        const auto say = [&messages](const std::string& line) { messages += line; };
        return WriteOutputs(outputs, stop_, control_, Placing::kGroup, say);
    }

  private:
    // Whether an output the batch writes needs `need` (OutputNeed).
    bool Needed(std::uint8_t need) const {
        // The needs are bits, so one match between a chosen output and the asked bit is enough.
        for (std::size_t i = 0; i < OutputTable().size(); ++i) {
            if (arguments_.outputs[i] && (OutputTable()[i].needs & need) != 0) return true;
        }
        return false;
    }

    const BatchArguments& arguments_;
    RunControl& control_;
    StopSignals& stop_;
};

// An output of the batch that would land on one of its FILEs (--outdir the FILEs' own folder,
// a FILE named like another's report, --summary naming a FILE), by the files themselves.
std::optional<std::string> OutputOnInput(const BatchArguments& arguments,
                                         const std::vector<BatchFile>& entries,
                                         bool summary_to_file) {
    // Identities are compared because one file can be spelled in several ways, as net.txt and
    // ./net.txt. An input without an identity is left out, having nothing to compare.
    std::vector<std::pair<std::string, FileIdentity>> inputs;
    for (const std::string& file : arguments.files) {
        if (std::optional<FileIdentity> identity = ExistingFileIdentity(file)) {
            inputs.emplace_back(file, std::move(*identity));
        }
    }
    const auto problem = [&inputs](const std::string& option,
                                   const std::string& path) -> std::optional<std::string> {
        const std::optional<FileIdentity> identity = OutputFileIdentity(path);
        for (const auto& [file, input] : inputs) {
            if (identity && *identity == input) {
                std::string message = option;
                message += " would write " + path;
                message += ", which is the input file " + file;
                return message;
            }
        }
        return std::nullopt;
    };
    for (const BatchFile& entry : entries) {
        for (std::size_t i = 0; i < OutputTable().size(); ++i) {
            // An empty path marks an output that was not asked for.
            if (entry.paths[i].empty()) continue;
            const std::string option =
                i == kReportOutput ? "--outdir" : std::string(OutputTable()[i].option);
            if (std::optional<std::string> found = problem(option, entry.paths[i])) return found;
        }
    }
    // The flag implies that a summary path is present, which makes the dereference valid.
    if (summary_to_file) return problem("--summary", *arguments.summary);
    return std::nullopt;
}

}  // namespace

// Looks for --outdir ahead of real parsing, so that the caller can choose the batch path. The
// search ends at --, after which an argument of that spelling is a file name.
bool IsBatchCommand(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--") return false;
        if (arg == "--outdir") return true;
    }
    return false;
}

// Returns the exit status: the highest among the files' own, raised to at least 1 when the summary
// fails. Problems found before the runs return early, with no file analysed.
int RunBatchCommand(int argc, char** argv) {
    BatchArguments arguments;
    if (const std::optional<int> status = Parse(argc, argv, arguments)) return *status;
    // The unset value 0 must be resolved before the workers are counted: the smaller of 0 and the
    // number of small files is 0, and no small file would run.
    arguments.analysis.threads = ResolveThreadCount(arguments.analysis.threads);

    std::error_code error;
    std::filesystem::create_directories(arguments.outdir, error);
    // The folder test decides, not the error code: a folder that already exists is fine, and a
    // plain file of that name is caught here.
    if (!std::filesystem::is_directory(arguments.outdir)) {
        std::cerr << "lumova-report: cannot make the folder " << arguments.outdir
                  << (error ? ": " + error.message() : std::string()) << "\n";
        return 1;
    }

    std::vector<BatchFile> entries;
    std::vector<std::string> existing;
    const auto exists = [](const std::string& path) {
        struct stat status {};
        // lstat does not follow links, so a symbolic link whose target is gone still counts as
        // existing.
        return ::lstat(path.c_str(), &status) == 0;
    };
    for (const std::string& file : arguments.files) {
        BatchFile entry;
        entry.file = file;
        const std::string stem =
            (std::filesystem::path(arguments.outdir) / OutputStem(file)).string();
        entry.paths.resize(OutputTable().size());
        for (std::size_t i = 0; i < OutputTable().size(); ++i) {
            if (!arguments.outputs[i]) continue;
            entry.paths[i] = stem + std::string(OutputTable()[i].batch_name);
            if (exists(entry.paths[i])) existing.push_back(entry.paths[i]);
        }
        struct stat status {};
        // stat follows links, so the size is that of the file to be read. On failure the size
        // stays 0 and the file joins the small ones, where its own run meets the problem.
        if (::stat(file.c_str(), &status) == 0)
            entry.size = static_cast<std::uintmax_t>(status.st_size);
        entries.push_back(std::move(entry));
    }
    const bool summary_to_file = arguments.summary && *arguments.summary != "-";
    // Tested before --force is looked at, so --force cannot let an output replace an input.
    if (const std::optional<std::string> problem =
            OutputOnInput(arguments, entries, summary_to_file)) {
        return UsageError(*problem);
    }
    if (summary_to_file && exists(*arguments.summary)) existing.push_back(*arguments.summary);
    // The whole list is gathered first, so one attempt names every file in the way.
    if (!arguments.force && !existing.empty()) {
        for (const std::string& path : existing) {
            std::cerr << "lumova-report: " << path << " exists (--force replaces it)\n";
        }
        std::cerr << "lumova-report: nothing was analysed\n";
        return 1;
    }

    RunControl control;
    StopSignals stop(control, {});
    Batch batch(arguments, control, stop);
    // These lists point into entries, which must not grow from here on, as a reallocation would
    // leave the pointers dangling.
    std::vector<BatchFile*> small;
    std::vector<BatchFile*> large;
    for (BatchFile& entry : entries)
        (entry.size <= kSmallFileBytes ? small : large).push_back(&entry);

    // The small files side by side, a thread each; the workers never take the stop signals.
    std::atomic<std::size_t> next{0};
    // With 8 threads and 3 small files, 3 workers start; with no small files, none do.
    const std::size_t workers = std::min<std::size_t>(arguments.analysis.threads, small.size());
    std::vector<std::thread> threads;
    for (std::size_t w = 0; w < workers; ++w) {
        threads.push_back(StartThreadWithoutStopSignals([&] {
            // The atomic counter hands out each index once. With 2 workers and 3 files, indexes 0,
            // 1 and 2 go to runs, and 3 and 4 end the two loops. A worker that finishes early
            // takes the next file at once.
            for (std::size_t i = next++; i < small.size(); i = next++) batch.Run(*small[i], 1);
        }));
    }
    // All workers must be done before the large files start, which use the full thread count, and
    // before the entries are read.
    for (std::thread& thread : threads) thread.join();
    stop.ExitIfStopped();
    for (BatchFile* entry : large) {
        batch.Run(*entry, arguments.analysis.threads);
        // A stopped run returns with its entry unfinished, so the stop is acted on here, before
        // the next file or the summary.
        stop.ExitIfStopped();
    }

    int status = 0;
    std::string summary = BatchSummaryHeader();
    // Walks the entries in command-line order, so messages and summary rows do not depend on which
    // run finished first.
    for (const BatchFile& entry : entries) {
        std::cerr << entry.messages;
        summary += entry.summary_line;
        status = std::max(status, entry.status);
    }
    if (arguments.summary) {
        std::string messages;
        const bool written = batch.WriteSummary(summary_to_file ? arguments.summary : std::nullopt,
                                                std::move(summary), messages);
        std::cerr << messages;
        if (!written) status = std::max(status, 1);
    }
    return status;
}

}  // namespace lumova
