#pragma once
// lumova-report's options of what the run computes and says: --standard-measures, --tail-test
// with --bootstrap and --seed, --threads, --quiet and --progress, taken one at a time as the
// program's own loop meets them, as the options of how FILE is read are (app/input_arguments).

#include <cstdint>
#include <optional>
#include <string>

#include "app/input_arguments.hpp"

namespace lumova {

struct AnalysisArguments {
    unsigned threads = 0;  // --threads; 0 until the run resolves it
    bool standard_measures = false;
    bool tail_test = false;
    std::optional<std::int64_t> bootstrap;  // --bootstrap
    std::optional<std::uint64_t> seed;      // --seed
    bool quiet = false;
    bool progress = false;  // --progress
};

// Takes argv[i] (and its value, moving i past it) when it is one of these options.
ArgumentTaken TakeAnalysisArgument(int argc, char** argv, int& i, AnalysisArguments& analysis,
                                   std::string& message);

// What is wrong with the options taken together (--seed without --tail-test); none when they
// are fine.
std::optional<std::string> AnalysisArgumentsProblem(const AnalysisArguments& analysis);

}  // namespace lumova
