#pragma once
// The exponential fit over all ten degree classes: class j expects N (e^(-a/μ) - e^(-b/μ))
// nodes, with a and b the midpoints of classes j and j + 1 (s + w/2 + (j - 1) w, s + w/2 + j w),
// and an empty class adds nothing. The chi-square is judged against 20.09; the block also shows
// the rate λ = 1 / μ. Reads N, the smallest degree, the class histogram and μ. Cannot fail: it
// runs only when the degrees differ, so w > 0 and μ >= 1.

#include <cstdint>
#include <vector>

#include "ground/formed_value.hpp"
#include "ground/real80.hpp"
#include "ground/report.hpp"

namespace lumova {

struct ExponentialFit {
    FormedReal ChiSquare;
    FormedReal Rate;  // λ = 1 / μ, formed last: its fault covers the whole block
    // The count the model expects in each of the ten classes, empty ones included: 1-based.
    std::vector<Real80> ExpectedCounts;
};

ExponentialFit ComputeExponentialFit(std::int32_t node_count,
                                     const std::vector<std::int32_t>& sorted_degrees,
                                     std::int32_t class_count, Real80 class_width,
                                     const std::vector<std::int32_t>& class_frequencies,
                                     Real80 mean_degree);

void AppendExponentialFit(const ExponentialFit& fit, Report& report);

}  // namespace lumova
