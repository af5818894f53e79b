#pragma once
// lumova-report's outputs, one entry each: the option that asks for it, its lines of --help,
// where it may go, what the run must keep for it, its name in a batch and the maker of its
// bytes. The parser, the one standard output, --check's refusals, the run's outputs and the
// batch's (--outdir) all read this table, so that a new output is an entry here and its view
// in outputs/.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "ground/report.hpp"
#include "outputs/degree_figure_data.hpp"
#include "outputs/degree_figure_module.hpp"
#include "pipeline/analysis_results.hpp"
#include "pipeline/run_analysis.hpp"

namespace lumova {

// What an output needs of the run, as flags.
enum OutputNeed : std::uint8_t {
    kNeedsNothing = 0,
    kNeedsNetwork = 1 << 0,        // describes a network: nothing when FILE could not be read
    kNeedsLinks = 1 << 1,          // writes the links themselves (AnalysisOptions::keep_links)
    kNeedsInputFacts = 1 << 2,     // the input's size and SHA-256 (describe_input)
    kNeedsDegreeClasses = 1 << 3,  // drawn from the degree classes (DegreeFigureData)
    kNeedsFigureModule = 1 << 4,   // drawn by the figure's module, loaded before the run
    kHoldsTailTest = 1 << 5,       // holds the tail test, which then is not said on stderr
};

// What the outputs are made from, once the run has ended.
struct OutputSources {
    const Report& report;
    const AnalysisResults& results;
    const RunOutcome& outcome;
    // The degree classes' data; none when no output needs them or the run ended before them.
    const DegreeFigureData* degree_data = nullptr;
    const DegreeFigureModule* figure_module = nullptr;
};

// An output's bytes, or why there are none.
struct MadeOutput {
    std::string bytes;
    // The report is written from where its bytes lie: a copy would be the size of the file.
    const Report* report = nullptr;
    std::string error;  // the message for standard error; the output then is not written

    bool made() const { return error.empty(); }
    std::string_view view() const { return report != nullptr ? report->FileBytes() : bytes; }
};

struct OutputEntry {
    std::string_view option = {};  // "--nodes"
    std::string_view value = {};   // its value in the synopsis of --help: "TABLE.csv"
    std::string_view help = {};    // its lines of --help, each ended by a line feed
    MadeOutput (*make)(const OutputSources& sources, const std::string& path) = nullptr;
    std::uint8_t needs = kNeedsNothing;  // OutputNeed flags
    bool to_standard_output = false;     // its file may be "-"
    bool with_check = false;             // may be asked for with --check
    // What a batch names it after NAME; empty: not in a batch.
    std::string_view batch_name = {};
    // A batch takes its option without a value; else the batch writes it always (batch_name
    // given) or refuses the option.
    bool option_in_batch = false;
    // Why this build cannot write it, or null.
    const char* unavailable = nullptr;
    // What is wrong with the file name it is given, or null; checked once the line is read.
    const char* (*path_problem)(std::string_view path) = nullptr;
};

// The outputs, in the order they are made and written.
std::span<const OutputEntry> OutputTable();

// The entry of the report itself (-o), which is written also when no option asks for it.
inline constexpr std::size_t kReportOutput = 0;

// The index of the entry of `option`, or none.
std::optional<std::size_t> FindOutput(std::string_view option);

// The tail test's fit drawn beside the report's power law, when it was asked for and has one.
std::optional<FigureTailFit> TailFitOfResults(const AnalysisResults& results);

}  // namespace lumova
