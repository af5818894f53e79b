#include "app/batch_command.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "app/input_arguments.hpp"
#include "app/stop_signals.hpp"
#include "ground/output_file.hpp"
#include "ground/report.hpp"
#include "ground/worker_threads.hpp"
#include "outputs/batch_summary_tsv.hpp"
#include "outputs/json_summary.hpp"
#include "outputs/link_file_check_text.hpp"
#include "outputs/node_table_csv.hpp"
#include "pipeline/run_analysis.hpp"

namespace lumova {
namespace {

// A file up to this size runs on one thread beside others; a larger one has every thread to
// itself. The all-pairs search of a network that small takes well under a second, so a few
// thousand of them keep every CPU busy with no one run waiting on another.
constexpr std::uintmax_t kSmallFileBytes = 4 << 20;

constexpr int kUsageStatus = 2;
constexpr int kOutOfMemoryStatus = 4;

struct BatchArguments {
    std::vector<std::string> files;
    std::string outdir;
    std::optional<std::string> summary;
    bool nodes = false;
    bool json = false;
    bool force = false;
    bool quiet = false;
    bool standard_measures = false;
    unsigned threads = 0;
    InputArguments input;
};

int UsageError(const std::string& message) {
    std::cerr << "lumova-report: " << message << "\nTry 'lumova-report --help'.\n";
    return kUsageStatus;
}

// NAME of FILE: its name without the folder, a .gz and the last extension after that.
std::string OutputStem(const std::string& file) {
    std::filesystem::path name = std::filesystem::path(file).filename();
    if (name.extension() == ".gz") name = name.stem();
    if (name.has_extension() && !name.stem().empty()) name = name.stem();
    return name.string();
}

// The usage error, or none; `arguments` filled.
std::optional<int> Parse(int argc, char** argv, const char* usage, BatchArguments& arguments) {
    bool files_only = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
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
        switch (TakeInputArgument(argc, argv, i, arguments.input, message)) {
            case ArgumentTaken::kTaken:
                continue;
            case ArgumentTaken::kWrong:
                return UsageError(message);
            case ArgumentTaken::kNotMine:
                break;
        }
        if (arg == "--help") {
            std::cout << usage;
            return 0;
        }
        if (arg == "--nodes" || arg == "--json" || arg == "--force" || arg == "--quiet" ||
            arg == "--standard-measures") {
            bool& flag = arg == "--nodes"   ? arguments.nodes
                         : arg == "--json"  ? arguments.json
                         : arg == "--force" ? arguments.force
                         : arg == "--quiet" ? arguments.quiet
                                            : arguments.standard_measures;
            flag = true;
            continue;
        }
        if (arg == "--outdir" || arg == "--summary" || arg == "--threads") {
            if (i + 1 >= argc) return UsageError(std::string(arg) + " needs a value");
            const std::string_view value = argv[++i];
            if (arg == "--threads") {
                if (!ParseThreadCount(value, arguments.threads)) {
                    return UsageError("--threads takes a whole number of at least 1");
                }
            } else if (arg == "--outdir") {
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
                              ".report.txt");
        }
    }
    return std::nullopt;
}

// One file of the batch: where its outputs go, and what its run left for the summary and
// standard error.
struct BatchFile {
    std::string file;
    std::string report_path;
    std::string nodes_path;
    std::string json_path;
    std::uintmax_t size = 0;
    std::string messages;
    std::string summary_line;
    int status = 0;
};

class Batch {
  public:
    Batch(const BatchArguments& arguments, RunControl& control, StopSignals& stop)
        : arguments_(arguments), control_(control), stop_(stop) {}

    void Run(BatchFile& entry, unsigned threads) {
        Report report;
        AnalysisOptions options;
        options.thread_count = threads;
        ChooseNetworkReader(arguments_.input, options);
        options.describe_input = arguments_.json;
        options.standard_measures = arguments_.standard_measures;
        options.control = &control_;
        AnalysisResults results;
        const RunOutcome outcome = RunAnalysis(entry.file, report, options, &results);
        if (outcome.stopped) return;  // the process ends with no more output

        const std::string says = "lumova-report: " + entry.file + ": ";
        if (!arguments_.quiet && results.input_check) {
            const std::string warning = LinkFileWarning(*results.input_check, entry.file);
            if (!warning.empty()) entry.messages += "lumova-report: warning: " + warning + "\n";
        }
        std::vector<std::string> paths;
        std::vector<std::string> bytes;
        if (outcome.out_of_memory) {
            entry.messages += says + outcome.failure + "; no output was written\n";
            entry.status = kOutOfMemoryStatus;
        } else if (outcome.file_unreadable) {
            entry.messages += "lumova-report: cannot read " + outcome.failure + "\n";
            entry.status = 1;
        } else {
            if (!outcome.complete) {
                entry.messages += says + "analysis ended early: " + outcome.failure + "\n";
            }
            if (!outcome.standard_measures_failure.empty()) {
                entry.messages +=
                    says + "no standard measures: " + outcome.standard_measures_failure + "\n";
                entry.status = 1;
            }
            paths.push_back(entry.report_path);
            bytes.push_back(ReportFileBytes(report));
            if (arguments_.nodes) {
                paths.push_back(entry.nodes_path);
                bytes.push_back(NodeTableCsv(results));
            }
            if (arguments_.json) {
                paths.push_back(entry.json_path);
                bytes.push_back(JsonSummary(results, outcome, "lumova-report", LUMOVA_VERSION));
            }
        }
        if (!Write(paths, bytes, entry.messages)) entry.status = std::max(entry.status, 1);
        entry.summary_line = BatchSummaryLine(entry.file, results, outcome, entry.status);
    }

    // Each file whole or not at all, its temporary file known to the stop; false when one
    // could not be written (said in `messages`).
    bool Write(const std::vector<std::string>& paths, const std::vector<std::string>& bytes,
               std::string& messages) {
        std::vector<PendingOutputFile> pending;
        std::vector<std::string_view> pending_bytes;
        bool ok = true;
        for (std::size_t i = 0; i < paths.size(); ++i) {
            PendingOutputFile file;
            const OutputFileResult result = stop_.Prepare(paths[i], bytes[i], file);
            stop_.ExitIfStopped();
            if (!result.ok()) {
                messages += "lumova-report: " + result.message + "\n";
                ok = false;
                continue;
            }
            pending.push_back(std::move(file));
            pending_bytes.push_back(bytes[i]);
        }
        for (const OutputFileResult& result : stop_.PlaceGroup(pending, pending_bytes)) {
            if (!result.ok()) {
                messages += "lumova-report: " + result.message + "\n";
                ok = false;
            }
        }
        return ok;
    }

  private:
    const BatchArguments& arguments_;
    RunControl& control_;
    StopSignals& stop_;
};

}  // namespace

bool IsBatchCommand(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--") return false;
        if (arg == "--outdir") return true;
    }
    return false;
}

int RunBatchCommand(int argc, char** argv, const char* usage) {
    BatchArguments arguments;
    if (const std::optional<int> status = Parse(argc, argv, usage, arguments)) return *status;
    const unsigned cpus = DefaultThreadCount();
    if (arguments.threads == 0 || arguments.threads > cpus) arguments.threads = cpus;

    std::error_code error;
    std::filesystem::create_directories(arguments.outdir, error);
    if (!std::filesystem::is_directory(arguments.outdir)) {
        std::cerr << "lumova-report: cannot make the folder " << arguments.outdir
                  << (error ? ": " + error.message() : std::string()) << "\n";
        return 1;
    }

    std::vector<BatchFile> entries;
    std::vector<std::string> existing;
    const auto exists = [](const std::string& path) {
        struct stat status {};
        return ::lstat(path.c_str(), &status) == 0;
    };
    for (const std::string& file : arguments.files) {
        BatchFile entry;
        entry.file = file;
        const std::string stem =
            (std::filesystem::path(arguments.outdir) / OutputStem(file)).string();
        entry.report_path = stem + ".report.txt";
        entry.nodes_path = stem + ".nodes.csv";
        entry.json_path = stem + ".json";
        for (const std::string* path :
             {&entry.report_path, arguments.nodes ? &entry.nodes_path : nullptr,
              arguments.json ? &entry.json_path : nullptr}) {
            if (path != nullptr && exists(*path)) existing.push_back(*path);
        }
        struct stat status {};
        if (::stat(file.c_str(), &status) == 0)
            entry.size = static_cast<std::uintmax_t>(status.st_size);
        entries.push_back(std::move(entry));
    }
    const bool summary_to_file = arguments.summary && *arguments.summary != "-";
    if (summary_to_file && exists(*arguments.summary)) existing.push_back(*arguments.summary);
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
    std::vector<BatchFile*> small;
    std::vector<BatchFile*> large;
    for (BatchFile& entry : entries)
        (entry.size <= kSmallFileBytes ? small : large).push_back(&entry);

    // The small files side by side, a thread each; the workers never take the stop signals.
    std::atomic<std::size_t> next{0};
    const std::size_t workers = std::min<std::size_t>(arguments.threads, small.size());
    std::vector<std::thread> threads;
    for (std::size_t w = 0; w < workers; ++w) {
        threads.push_back(StartThreadWithoutStopSignals([&] {
            for (std::size_t i = next++; i < small.size(); i = next++) batch.Run(*small[i], 1);
        }));
    }
    for (std::thread& thread : threads) thread.join();
    stop.ExitIfStopped();
    for (BatchFile* entry : large) {
        batch.Run(*entry, arguments.threads);
        stop.ExitIfStopped();
    }

    int status = 0;
    std::string summary = BatchSummaryHeader();
    for (const BatchFile& entry : entries) {
        std::cerr << entry.messages;
        summary += entry.summary_line;
        status = std::max(status, entry.status);
    }
    if (arguments.summary) {
        std::string messages;
        bool written = true;
        if (summary_to_file) {
            written = batch.Write({*arguments.summary}, {summary}, messages);
        } else {
            const OutputFileResult result = WriteStandardOutput(summary, &control);
            if (!result.ok()) messages = "lumova-report: " + result.message + "\n";
            written = result.ok();
        }
        std::cerr << messages;
        if (!written) status = std::max(status, 1);
    }
    return status;
}

}  // namespace lumova
