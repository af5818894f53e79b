/*
 * Takes one option per call from the argument vector into the caller's record and tells whether it
 * was taken, refused or left for another parser. The index moves only over an option's value, so
 * the calling loop keeps its own increment. Rules between options wait for a second call after
 * that loop, since options may come in any order.
 */
#include "app/analysis_arguments.hpp"

#include <charconv>
#include <string_view>
#include <system_error>

namespace lumova {
namespace {

// A whole number that fills `text`.
template <typename T>
bool ParseWhole(std::string_view text, T& value) {
    // The end pointer must be checked too: "12x" parses as 12 without an error but stops at the x.
    // Empty text, a leading space or plus sign, and a number too large for T fail as well.
    const auto parsed = std::from_chars(text.data(), text.data() + text.size(), value);
    return parsed.ec == std::errc() && parsed.ptr == text.data() + text.size();
}

ArgumentTaken Wrong(std::string& message, std::string text) {
    message = std::move(text);
    return ArgumentTaken::kWrong;
}

}  // namespace

ArgumentTaken TakeAnalysisArgument(int argc, char** argv, int& i, AnalysisArguments& analysis,
                                   std::string& message) {
    const std::string_view arg = argv[i];
    if (arg == "--standard-measures" || arg == "--tail-test" || arg == "--quiet" ||
        arg == "--progress") {
        bool& flag = arg == "--standard-measures" ? analysis.standard_measures
                     : arg == "--tail-test"       ? analysis.tail_test
                     : arg == "--quiet"           ? analysis.quiet
                                                  : analysis.progress;
        flag = true;
        return ArgumentTaken::kTaken;
    }
    if (arg != "--bootstrap" && arg != "--seed" && arg != "--threads") {
        return ArgumentTaken::kNotMine;
    }
    if (i + 1 >= argc) return Wrong(message, std::string(arg) + " needs a value");
    const std::string_view value = argv[++i];
    if (arg == "--threads") {
        if (!ParseThreadCount(value, analysis.threads)) {
            return Wrong(message, "--threads takes a whole number of at least 1");
        }
    } else if (arg == "--bootstrap") {
        std::int64_t count = 0;
        // The count is signed, so "0" and "-5" parse and are turned away by the range test.
        if (!ParseWhole(value, count) || count < 1) {
            return Wrong(message, "--bootstrap takes a whole number of at least 1");
        }
        analysis.bootstrap = count;
    } else {
        std::uint64_t seed = 0;
        if (!ParseWhole(value, seed)) {
            return Wrong(message, "--seed takes a whole number from 0 to 2^64 - 1");
        }
        analysis.seed = seed;
    }
    return ArgumentTaken::kTaken;
}

std::optional<std::string> AnalysisArgumentsProblem(const AnalysisArguments& analysis) {
    // Presence counts, not value: --seed 0 without --tail-test is a problem too.
    if ((analysis.bootstrap || analysis.seed) && !analysis.tail_test) {
        return "--bootstrap and --seed belong to --tail-test";
    }
    return std::nullopt;
}

}  // namespace lumova
