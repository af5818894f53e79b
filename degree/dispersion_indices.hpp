#pragma once
// Opens section II: the mean μ and the sample variance V of the degrees, then four indices each
// printed as it is known: the skewness line N / (sqrt(V) (N - 2)), the aggregation index
// N Σd(d - 1) / ((Σd - 1) Σd), H = V / μ and E = V - μ, with a random/complex verdict on the
// aggregation index and on H (strictly above 1 is complex). Reads the sorted degrees and the
// two degree sums; returns μ, the rate of the Poisson and exponential fits. Ends the run at
// the skewness (division by zero) when N = 2 or all degrees are equal.

#include <cstdint>
#include <vector>

#include "ground/report.hpp"

namespace lumova {

long double ReportDispersionIndices(std::int32_t node_count,
                                    const std::vector<std::int32_t>& sorted_degrees,
                                    long double degree_sum, long double degree_pair_sum,
                                    Report& report);

}  // namespace lumova
