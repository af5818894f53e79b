#pragma once
// The chi-square statistic shared by the binomial and Poisson fits: model class j = 0..m - 1
// against the observed count O[j + 1] of the j-th occupied degree class, with expected count
// N P (P0 for class 0, the stored 32-bit B[j] after it). A class whose probability is 0
// divides by its observed count instead, so it adds exactly that count. Reads its arguments
// only; appends nothing. Also the critical value all three chi-square fits are judged by.

#include <cstdint>
#include <vector>

#include "ground/real80.hpp"

namespace lumova {

// 20.09 as the nearest 80-bit value (not a double widened). A statistic equal to it fits.
inline const Real80 kChiSquareCritical = 20.09L;

// The verdict of all three chi-square fits: the network fits the distribution.
inline bool FitsChiSquareCritical(Real80 chi_square) { return chi_square <= kChiSquareCritical; }

// `occupied_frequencies` and `class_probabilities` are 1-based (entry 0 unused); the first
// holds m entries, the second m - 1.
Real80 OccupiedClassChiSquare(std::int32_t node_count, std::int32_t occupied_class_count,
                              const std::vector<float>& occupied_frequencies,
                              Real80 zero_class_probability,
                              const std::vector<float>& class_probabilities);

// The expected counts N P of the same classes, 0-based: what the chi-square compares with.
std::vector<Real80> OccupiedClassExpectedCounts(std::int32_t node_count,
                                                std::int32_t occupied_class_count,
                                                Real80 zero_class_probability,
                                                const std::vector<float>& class_probabilities);

}  // namespace lumova
