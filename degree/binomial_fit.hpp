#pragma once
// The binomial fit over the occupied degree classes: m - 1 trials with success probability
// p = Σ(j - 1) O[j] / ((m - 1) N), class probabilities by the recurrence from P0 = q^(m - 1),
// each stored as a 32-bit float, and the chi-square of OccupiedClassChiSquare judged against
// 20.09. Reads N and the occupied classes; appends the binomial block. Ends the run before
// its first line (p = 0/0) when only one class is occupied.

#include <cstdint>
#include <vector>

#include "ground/report.hpp"

namespace lumova {

void ReportBinomialFit(std::int32_t node_count, std::int32_t occupied_class_count,
                       const std::vector<float>& occupied_frequencies, Report& report);

// The block's lines for a statistic and a p already computed.
void AppendBinomialBlock(long double chi_square, long double p, Report& report);

}  // namespace lumova
