#pragma once
// The discrete power-law tail fit as Clauset, Shalizi and Newman (2009, §3) define it, step by step
// with no shortcut: for every candidate xmin (each distinct value but the two largest) the exponent
// by bisection of the score on (1, 512] to the last place, then the model's CDF summed term by term
// and the tail's empirical CDF counted value by value at every whole x from xmin to the largest
// value, D the largest gap, and the candidate with the smallest D (the smaller xmin on a tie). The
// reference for FitPowerLawTail's scan (Newton's steps, the distance at the ends of each gap
// between distinct values, the early stop). Cost: O(u × largest value) terms.

#include <vector>

#include "tail/discrete_power_law_fit.hpp"

namespace lumova::testing {

struct LiteralTailCandidate {
    double xmin = 0.0;
    long double alpha = 0.0L;
    long double distance = 0.0L;
};

// Every candidate's exponent and distance, ascending xmin.
std::vector<LiteralTailCandidate> LiteralTailCandidates(const std::vector<double>& values);

// The winning candidate; `values` must hold at least three distinct values.
LiteralTailCandidate LiteralTailFit(const std::vector<double>& values);

}  // namespace lumova::testing
