#pragma once
// The Poisson fit over the occupied degree classes: rate μ (the mean degree) applied to the
// class index, P0 = e^(-μ), B[j] = (μ / j) B[j - 1] stored as 32-bit floats, and the
// chi-square of OccupiedClassChiSquare judged against 20.09. Reads N, the occupied classes
// and μ. Cannot fail once the binomial fit has run: a probability that narrows to 0 adds its
// observed count.

#include <cstdint>
#include <vector>

#include "ground/formed_value.hpp"
#include "ground/real80.hpp"
#include "ground/report.hpp"

namespace lumova {

struct PoissonFit {
    FormedReal ChiSquare;
    Real80 Rate = 0.0L;  // λ, the mean degree
    // The count the model expects in each occupied class, as for the binomial fit.
    std::vector<Real80> ExpectedCounts;
};

PoissonFit ComputePoissonFit(std::int32_t node_count, std::int32_t occupied_class_count,
                             const std::vector<float>& occupied_frequencies, Real80 mean_degree);

void AppendPoissonFit(const PoissonFit& fit, Report& report);

}  // namespace lumova
