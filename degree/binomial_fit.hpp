#pragma once
// The binomial fit over the occupied degree classes: m - 1 trials with success probability
// p = Σ(j - 1) O[j] / ((m - 1) N), class probabilities by the recurrence from P0 = q^(m - 1),
// each stored as a 32-bit float, and the chi-square of OccupiedClassChiSquare judged against
// 20.09. Reads N and the occupied classes. p is 0/0 when only one class is occupied, which
// ends the run before the block's first line.

#include <cstdint>
#include <vector>

#include "ground/formed_value.hpp"
#include "ground/real80.hpp"
#include "ground/report.hpp"

namespace lumova {

struct BinomialFit {
    FormedReal P;          // formed first
    FormedReal ChiSquare;  // formed last: its fault covers the whole block
    // The count the model expects in each occupied class, N P (P0, then the stored 32-bit
    // probabilities): 0-based, one for each class the chi-square compares.
    std::vector<Real80> ExpectedCounts;
};

BinomialFit ComputeBinomialFit(std::int32_t node_count, std::int32_t occupied_class_count,
                               const std::vector<float>& occupied_frequencies);

void AppendBinomialFit(const BinomialFit& fit, Report& report);

}  // namespace lumova
