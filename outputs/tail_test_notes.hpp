#pragma once
// The tail test in a few lines of plain text, for standard error when no JSON summary is
// written: the fit, the bootstrap's p, each alternative (its parameters, or the words of a fit
// that runs off toward its power-law limit) and the verdict. Numbers with five significant
// digits, '.' as the decimal point whatever the locale.

#include <string>
#include <vector>

#include "tail/tail_test.hpp"

namespace lumova {

std::vector<std::string> TailTestNotes(const TailTest& test);

}  // namespace lumova
