/*
 * Turns the command line into a ReportArguments in two passes. The first walks argv once, offering
 * each argument to the input options, then the analysis options, and last to the output table,
 * --help, --version and FILE. The second judges the whole, so the order in which options were
 * given does not matter there. It splits on --check, which has its own short list of refusals,
 * while a normal run gets its thread count resolved and its outputs compared with FILE and with
 * each other. An empty optional means "go on"; a filled one holds an exit status or the text of a
 * problem.
 */
#include "app/report_arguments.hpp"

#include <iostream>
#include <string_view>
#include <utility>
#include <vector>

#include "app/report_usage.hpp"
#include "app/run_messages.hpp"
#include "ground/output_file.hpp"

namespace lumova {
namespace {

// An output's option and its file; the usage error, if any.
std::optional<int> TakeOutput(int argc, char** argv, int& i, std::size_t index,
                              ReportArguments& arguments) {
    const OutputEntry& entry = OutputTable()[index];
    const std::string option(entry.option);
    // `i` is the caller's loop index, moved onto the value below so that the loop resumes after
    // it. The value is taken as it stands, even when it looks like an option: "-o --quiet" names a
    // file "--quiet".
    if (i + 1 >= argc) return UsageError(option + " needs a value");
    if (entry.unavailable != nullptr) {
        return UsageError(option + " is not available: " + entry.unavailable);
    }
    if (arguments.outputs[index]) return UsageError(option + " is given twice");
    arguments.outputs[index] = std::string(argv[++i]);
    return std::nullopt;
}

// What is wrong with --check's command line, if anything: it takes no output.
std::optional<std::string> CheckProblem(const ReportArguments& arguments) {
    for (std::size_t i = 0; i < OutputTable().size(); ++i) {
        const OutputEntry& entry = OutputTable()[i];
        if (arguments.Asked(i) && !entry.with_check) {
            return "--check writes its account alone, and takes no " + std::string(entry.option);
        }
    }
    if (arguments.analysis.standard_measures || arguments.analysis.tail_test) {
        return "--check writes its account alone, and analyses nothing";
    }
    return std::nullopt;
}

// An output that names FILE would destroy it before it is read; two outputs that name one
// file would leave one of them. Both are looked at by the files themselves, so that "./y" and
// "y", a hard link and a symbolic link are seen for what they are.
std::optional<std::string> SameFileProblem(const ReportArguments& arguments) {
    // Standard input has no path to compare, so with FILE "-" the outputs are compared just with
    // each other.
    const std::optional<FileIdentity> input =
        arguments.file == kStandardStream ? std::nullopt : ExistingFileIdentity(arguments.file);
    std::vector<std::pair<std::size_t, FileIdentity>> named;
    for (std::size_t i = 0; i < OutputTable().size(); ++i) {
        if (!arguments.Asked(i) || *arguments.outputs[i] == kStandardStream) continue;
        const std::string& path = *arguments.outputs[i];
        const std::string option(OutputTable()[i].option);
        const std::optional<FileIdentity> identity = OutputFileIdentity(path);
        // Without an identity there is nothing to compare, so the output is passed over here and
        // not kept for later ones.
        if (!identity) continue;
        if (input && *identity == *input) {
            std::string message = option;
            message += " " + path;
            message += " names the input file " + arguments.file;
            message += ", which it would replace";
            return message;
        }
        // `named` holds the outputs earlier in the table, so a pair is compared once and the
        // message names the one earlier in the table first, whatever the order on the command
        // line.
        for (const auto& [other, other_identity] : named) {
            if (other_identity == *identity) {
                std::string message(OutputTable()[other].option);
                message += " " + *arguments.outputs[other];
                message += " and " + option;
                message += " " + path;
                message += " name one file: one output would replace the other";
                return message;
            }
        }
        named.emplace_back(i, *identity);
    }
    return std::nullopt;
}

// What is wrong with a run's command line read whole, if anything.
std::optional<std::string> RunProblem(const ReportArguments& arguments) {
    if (std::optional<std::string> problem = AnalysisArgumentsProblem(arguments.analysis)) {
        return problem;
    }
    int on_standard_output = 0;
    for (std::size_t i = 0; i < OutputTable().size(); ++i) {
        const OutputEntry& entry = OutputTable()[i];
        if (!arguments.Asked(i)) continue;
        if (entry.path_problem != nullptr) {
            if (const char* problem = entry.path_problem(*arguments.outputs[i])) return problem;
        }
        if (entry.to_standard_output && *arguments.outputs[i] == kStandardStream) {
            ++on_standard_output;
        }
    }
    // SameFileProblem skips "-", so two outputs sharing standard output must be caught by this
    // count.
    if (on_standard_output > 1) return "only one output may be standard output (-)";
    return SameFileProblem(arguments);
}

}  // namespace

bool ReportArguments::AnyNeeds(std::uint8_t need) const {
    for (std::size_t i = 0; i < OutputTable().size(); ++i) {
        // `needs` is a set of bits: one bit shared with `need` is enough, so needs 6 answers true
        // for 4 and false for 1.
        if (Asked(i) && (OutputTable()[i].needs & need) != 0) return true;
    }
    return false;
}

bool ReportArguments::ReportWanted() const {
    // Tested first, so that -o wins: with "-o r.txt" the report is written even when another
    // output is "-".
    if (Asked(kReportOutput)) return true;
    for (std::size_t i = 0; i < OutputTable().size(); ++i) {
        if (Asked(i) && OutputTable()[i].to_standard_output && *outputs[i] == kStandardStream) {
            return false;
        }
    }
    return true;
}

std::optional<int> ParseReportArguments(int argc, char** argv, ReportArguments& arguments) {
    // One empty slot for each table entry. Asked and TakeOutput index `outputs` without a bounds
    // check, so this must come before either is used.
    arguments.outputs.assign(OutputTable().size(), std::nullopt);
    bool have_file = false;
    for (int i = 1; i < argc; ++i) {
        std::string message;
        ArgumentTaken taken = TakeInputArgument(argc, argv, i, arguments.input, message);
        if (taken == ArgumentTaken::kNotMine) {
            taken = TakeAnalysisArgument(argc, argv, i, arguments.analysis, message);
        }
        if (taken == ArgumentTaken::kWrong) return UsageError(message);
        if (taken == ArgumentTaken::kTaken) continue;
        const std::string_view arg = argv[i];
        // Acts as soon as it is reached: "--help --bogus" prints the help and returns 0, while
        // "--bogus --help" is a usage error.
        if (arg == "--help") {
            std::cout << ReportHelp();
            return 0;
        }
        if (arg == "--version") {
            std::cout << "lumova-report 1.0\n";
            return 0;
        }
        if (const std::optional<std::size_t> output = FindOutput(arg)) {
            if (const std::optional<int> status = TakeOutput(argc, argv, i, *output, arguments)) {
                return status;
            }
            continue;
        }
        // A lone "-" has size 1 and passes on to become FILE, standard input.
        if (arg.size() > 1 && arg[0] == '-' && arg != "--") {
            return UsageError("unknown option " + std::string(arg));
        }
        if (arg == "--" && i + 1 < argc) {
            // What follows "--" must be the last argument, which lets FILE begin with a dash: in
            // "-- -x", argc is 3 and i is 1, so i + 2 equals argc and FILE is "-x".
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
    if (const std::optional<std::string> problem = InputArgumentsProblem(arguments.input)) {
        return UsageError(*problem);
    }
    if (arguments.input.check) {
        if (const std::optional<std::string> problem = CheckProblem(arguments)) {
            return UsageError(*problem);
        }
        // Returns before the thread count is resolved, so after --check `analysis.threads` is
        // still as the options left it.
        return std::nullopt;
    }
    std::string note;
    arguments.analysis.threads = ResolveThreadCount(arguments.analysis.threads, &note);
    // Read after the loop, so --quiet silences the note wherever it stands on the command line.
    if (!note.empty() && !arguments.analysis.quiet)
        std::cerr << "lumova-report: note: " << note << "\n";
    if (const std::optional<std::string> problem = RunProblem(arguments)) {
        return UsageError(*problem);
    }
    return std::nullopt;
}

}  // namespace lumova
