#pragma once
// Draws from the discrete power law p(x) = x^-α / ζ(α, xmin), x >= xmin, without truncation:
// the first 4096 values by inverse CDF over a precomputed table (with a guide table that
// finds the entry in a step or two), the far tail beyond them by rejection from the floor of a
// continuous Pareto draw, accepted with the ratio of x^-α to the Pareto's mass on [x, x + 1)
// (exact: every x >= xmin + 4096 keeps its power-law share). And the random streams the
// bootstrap draws from: one std::mt19937_64 a replicate, keyed by SplitMix64 from the seed and
// the replicate's index, so that a replicate's draws do not depend on who draws them.

#include <cstdint>
#include <random>
#include <vector>

namespace lumova {

using RandomStream = std::mt19937_64;

// The stream of replicate `replicate` under `seed`.
RandomStream ReplicateStream(std::uint64_t seed, std::uint64_t replicate);

// A uniform double in [0, 1): the top 53 bits of one draw.
double UniformUnit(RandomStream& random);

// A uniform whole number in [0, bound), bound >= 1: draws past the largest multiple of bound
// are drawn again, so that every value has the same chance.
std::uint64_t UniformBelow(RandomStream& random, std::uint64_t bound);

class DiscretePowerLawSampler {
  public:
    // α > 1, xmin a whole number >= 1.
    DiscretePowerLawSampler(long double alpha, double xmin);

    double Draw(RandomStream& random) const;

    // The values the table covers: xmin .. TableEnd() - 1; the rest come from the far tail.
    double TableEnd() const { return table_end_; }

  private:
    double xmin_;
    double alpha_;
    double table_end_;
    std::vector<double> cdf_;           // P(X <= xmin + k)
    std::vector<std::uint32_t> guide_;  // the first k with cdf_[k] > b / guide_.size()
    double tail_exponent_;              // -1 / (α - 1)
    double tail_bound_;                 // (1 + 1 / table_end_)^α: the largest acceptance ratio
};

}  // namespace lumova
