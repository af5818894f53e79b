#pragma once
// Opens section II: the mean μ and the sample variance V of the degrees, then four indices:
// the skewness line N / (sqrt(V) (N - 2)), the aggregation index N Σd(d - 1) / ((Σd - 1) Σd),
// H = V / μ and E = V - μ, with a random/complex verdict on the aggregation index and on H
// (strictly above 1 is complex). Reads the sorted degrees and the two degree sums; μ is the
// rate of the Poisson and exponential fits. The skewness divides by zero when N = 2 or all
// degrees are equal, which ends the run at its line.

#include <cstdint>
#include <vector>

#include "ground/formed_value.hpp"
#include "ground/real80.hpp"
#include "ground/report.hpp"

namespace lumova {

struct DispersionIndices {
    FormedReal MeanDegree;  // μ
    FormedReal Variance;    // V, divisor N - 1
    FormedReal Skewness;
    FormedReal AggregationIndex;
    FormedReal VariationCoefficient;  // H
    FormedReal Entropy;               // E
};

// The verdict of the aggregation index and of H: strictly above 1 is a complex network.
inline bool IndicatesComplexNetwork(Real80 index) { return index > 1.0L; }

DispersionIndices ComputeDispersionIndices(std::int32_t node_count,
                                           const std::vector<std::int32_t>& sorted_degrees,
                                           Real80 degree_sum, Real80 degree_pair_sum);

void AppendDispersionIndices(const DispersionIndices& indices, Report& report);

}  // namespace lumova
