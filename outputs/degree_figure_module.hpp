#pragma once
// How lumova-report reaches the degree figure: through the module lumova-figure.so, built beside
// the program when cairo and pango are found, and loaded only when a figure is asked for. A run
// without --plot so loads none of cairo, pango and the forty or so shared libraries below them,
// which would double the start-up of a small run. The module stays loaded until the process
// ends.

#include <string>

#include "outputs/degree_figure.hpp"

namespace lumova {

inline constexpr const char* kDegreeFigureModuleName = "lumova-figure.so";

struct DegreeFigureModule {
    DegreeFigureEntry draw = nullptr;  // null when the module could not be loaded
    std::string error;                 // then why: the loader's own words
};

// Loads the module at `path` and finds its entry point.
DegreeFigureModule LoadDegreeFigureModule(const std::string& path);

// The module's path from the running program's own file (/proc/self/exe): beside it, as in a
// build folder, or else where an installation puts it (the library folder's lumova/); just the
// module's name when that file cannot be read.
std::string DegreeFigureModuleBesideProgram();

}  // namespace lumova
