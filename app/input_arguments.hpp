#pragma once
// lumova-report's options of how FILE is read: --format, --header, --comment and --check,
// taken one at a time from the command line as the program's own loop meets them, and checked
// together once it is done.

#include <optional>
#include <string>

#include "network/reader_choice.hpp"

namespace lumova {

struct InputArguments {
    ReaderChoice reader;
    bool check = false;  // --check: the account of the file, no analysis
    bool format_given = false;
};

enum class ArgumentTaken {
    kNotMine,  // not an option of how FILE is read
    kTaken,    // taken, with its value when it has one
    kWrong,    // one of them, but wrong: `message` says why
};

// Takes argv[i] (and its value, moving i past it) when it is one of these options.
ArgumentTaken TakeInputArgument(int argc, char** argv, int& i, InputArguments& input,
                                std::string& message);

// What is wrong with the options taken together (a comment byte the format separates with,
// say); none when they are fine.
std::optional<std::string> InputArgumentsProblem(const InputArguments& input);

}  // namespace lumova
