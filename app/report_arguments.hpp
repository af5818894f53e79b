#pragma once
// The command line of a run of lumova-report on one FILE: read once, checked whole, and the
// thread count resolved, before anything is read or analysed.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/analysis_arguments.hpp"
#include "app/input_arguments.hpp"
#include "app/output_table.hpp"

namespace lumova {

inline constexpr std::string_view kStandardStream = "-";

struct ReportArguments {
    std::string file;
    InputArguments input;
    // The file each output of OutputTable() was given, by its index; "-" is standard output.
    std::vector<std::optional<std::string>> outputs;
    // What the run computes and says; its worker threads resolved: never 0, never more than
    // the CPUs this process may use.
    AnalysisArguments analysis;

    bool Asked(std::size_t output) const { return outputs[output].has_value(); }
    // Whether any output asked for needs `need` (OutputNeed).
    bool AnyNeeds(std::uint8_t need) const;
    // Whether the report is written: -o asks for it, and it takes standard output when no other
    // output does.
    bool ReportWanted() const;
};

// Reads the command line into `arguments`, says what is wrong or prints --help or --version,
// and returns the exit status then; none when the run is to go on. The note of a thread count
// cut to the CPUs is said here, unless --quiet.
std::optional<int> ParseReportArguments(int argc, char** argv, ReportArguments& arguments);

}  // namespace lumova
