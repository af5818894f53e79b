#include "tail/discrete_power_law_sampler.hpp"

#include <cmath>
#include <limits>

#include "tail/hurwitz_zeta.hpp"

namespace lumova {
namespace {

constexpr std::uint32_t kTableSize = 4096;

std::uint64_t SplitMix64(std::uint64_t& state) {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

}  // namespace

RandomStream ReplicateStream(std::uint64_t seed, std::uint64_t replicate) {
    std::uint64_t state = seed;
    state = SplitMix64(state) + replicate * 0xD1B54A32D192ED03ULL;
    return RandomStream(SplitMix64(state));
}

double UniformUnit(RandomStream& random) { return static_cast<double>(random() >> 11) * 0x1.0p-53; }

std::uint64_t UniformBelow(RandomStream& random, std::uint64_t bound) {
    const std::uint64_t max = std::numeric_limits<std::uint64_t>::max();
    const std::uint64_t limit = max - (max % bound + 1) % bound;  // the last accepted draw
    for (;;) {
        const std::uint64_t draw = random();
        if (draw <= limit) return draw % bound;
    }
}

DiscretePowerLawSampler::DiscretePowerLawSampler(long double alpha, double xmin)
    : xmin_(xmin),
      alpha_(static_cast<double>(alpha)),
      table_end_(xmin + kTableSize),
      cdf_(kTableSize),
      guide_(kTableSize),
      tail_exponent_(static_cast<double>(-1.0L / (alpha - 1.0L))),
      tail_bound_(std::pow(1.0 + 1.0 / table_end_, alpha_)) {
    // Step 1: the cumulative masses, summed in 80 bits and normalised by ζ(α, xmin).
    const long double zeta = HurwitzZeta(alpha, xmin);
    long double sum = 0.0L;
    for (std::uint32_t k = 0; k < kTableSize; ++k) {
        sum += std::exp(-alpha * std::log(static_cast<long double>(xmin) + k));
        cdf_[k] = static_cast<double>(sum / zeta);
    }
    // Step 2: the guide table, so that a draw u starts its search at guide_[floor(u × size)].
    std::uint32_t k = 0;
    for (std::uint32_t b = 0; b < kTableSize; ++b) {
        const double start = static_cast<double>(b) / kTableSize;
        while (k + 1 < kTableSize && cdf_[k] <= start) ++k;
        guide_[b] = k;
    }
}

double DiscretePowerLawSampler::Draw(RandomStream& random) const {
    const double u = UniformUnit(random);
    if (u < cdf_.back()) {
        std::uint32_t k = guide_[static_cast<std::uint32_t>(u * kTableSize)];
        while (cdf_[k] <= u) ++k;
        return xmin_ + k;
    }
    // The far tail x >= m = table_end_: Y = m U^(-1/(α-1)) has density ∝ y^-α on [m, ∞), so
    // floor(Y) = x has the mass ∫_x^{x+1} y^-α dy. Accepting x with probability r(x) / r_max,
    // r(x) = x^-α / ∫_x^{x+1} y^-α dy in [1, (1 + 1/x)^α], leaves exactly p(x) ∝ x^-α.
    for (;;) {
        const double unit = 1.0 - UniformUnit(random);  // (0, 1]
        const double y = table_end_ * std::pow(unit, tail_exponent_);
        // Past the largest double only for α within a hair of 1: drawn again.
        if (!(y <= std::numeric_limits<double>::max())) continue;
        const double x = std::floor(y);
        // ∫_x^{x+1} y^-α dy = x^(1-α) (1 - (1 + 1/x)^(1-α)) / (α - 1), without cancellation.
        const double ratio =
            (alpha_ - 1.0) / (x * -std::expm1((1.0 - alpha_) * std::log1p(1.0 / x)));
        if (UniformUnit(random) * tail_bound_ <= ratio) return x;
    }
}

}  // namespace lumova
