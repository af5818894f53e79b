#pragma once
// The Poisson fit over the occupied degree classes: rate μ (the mean degree) applied to the
// class index, P0 = e^(-μ), B[j] = (μ / j) B[j - 1] stored as 32-bit floats, and the
// chi-square of OccupiedClassChiSquare judged against 20.09. Reads N, the occupied classes
// and μ; appends the Poisson block. Cannot fail once the binomial fit has run: a probability
// that narrows to 0 adds its observed count.

#include <cstdint>
#include <vector>

#include "ground/report.hpp"

namespace lumova {

void ReportPoissonFit(std::int32_t node_count, std::int32_t occupied_class_count,
                      const std::vector<float>& occupied_frequencies, long double mean_degree,
                      Report& report);

// The block's lines for a statistic already computed; the λ line shows the mean degree.
void AppendPoissonBlock(long double chi_square, long double mean_degree, Report& report);

}  // namespace lumova
