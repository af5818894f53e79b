// lumova-report: the headless program. Runs the analysis on one network file and writes the
// report file's bytes (every line followed by CR LF) to standard output or to -o OUT.

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include "ground/report.hpp"
#include "ground/start_up.hpp"
#include "pipeline/run_analysis.hpp"

namespace {

constexpr const char* kUsage =
    "Usage: lumova-report FILE [-o OUT] [--threads N]\n"
    "Analyses the network in FILE (one link a line: name,name,third field) and writes its\n"
    "report, each line ended by CR LF, to standard output or to OUT.\n"
    "\n"
    "  -o OUT        write the report to OUT instead of standard output\n"
    "  --threads N   worker threads of the shortest-path search (default: the CPUs\n"
    "                this process may use)\n"
    "  --help        show this text\n"
    "  --version     show the version\n"
    "\n"
    "Exit status: 0 when the report was written (also when the analysis ended early,\n"
    "which is said on standard error), 1 when FILE or OUT cannot be used, 2 for wrong usage.\n";

struct Arguments {
    std::string file;
    std::optional<std::string> output;
    unsigned threads = 0;
};

int UsageError(const std::string& message) {
    std::cerr << "lumova-report: " << message << "\nTry 'lumova-report --help'.\n";
    return 2;
}

bool WriteAll(std::FILE* stream, const std::string& bytes) {
    return std::fwrite(bytes.data(), 1, bytes.size(), stream) == bytes.size() &&
           std::fflush(stream) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    lumova::StartUp();

    Arguments arguments;
    bool have_file = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help") {
            std::cout << kUsage;
            return 0;
        }
        if (arg == "--version") {
            std::cout << "lumova-report 1.0\n";
            return 0;
        }
        if (arg == "-o" || arg == "--threads") {
            if (i + 1 >= argc) return UsageError(std::string(arg) + " needs a value");
            const std::string_view value = argv[++i];
            if (arg == "-o") {
                arguments.output = std::string(value);
                continue;
            }
            const auto parsed =
                std::from_chars(value.data(), value.data() + value.size(), arguments.threads);
            if (parsed.ec != std::errc() || parsed.ptr != value.data() + value.size() ||
                arguments.threads == 0) {
                return UsageError("--threads takes a whole number of at least 1");
            }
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

    lumova::Report report;
    lumova::AnalysisOptions options;
    options.thread_count = arguments.threads;
    const lumova::RunOutcome outcome = lumova::RunAnalysis(arguments.file, report, options);

    int status = 0;
    if (outcome.file_unreadable) {
        std::cerr << "lumova-report: cannot read " << outcome.failure << "\n";
        status = 1;
    } else if (!outcome.complete) {
        std::cerr << "lumova-report: analysis ended early: " << outcome.failure << "\n";
    }

    const std::string bytes = lumova::ReportFileBytes(report);
    if (arguments.output) {
        std::FILE* out = std::fopen(arguments.output->c_str(), "wb");
        if (out == nullptr) {
            std::cerr << "lumova-report: cannot create " << *arguments.output << ": "
                      << std::strerror(errno) << "\n";
            return 1;
        }
        const bool written = WriteAll(out, bytes);
        if (std::fclose(out) != 0 || !written) {
            std::cerr << "lumova-report: cannot write " << *arguments.output << "\n";
            return 1;
        }
    } else if (!WriteAll(stdout, bytes)) {
        std::cerr << "lumova-report: cannot write the report to standard output\n";
        return 1;
    }
    return status;
}
