#pragma once
// The goodness-of-fit p-value of a power-law tail by the semi-parametric bootstrap of
// Clauset, Shalizi and Newman (§4.1): each synthetic sample has the observed sample's n values,
// each drawn, with probability n_tail / n, from the fitted power law above xmin, otherwise as a
// uniformly chosen observed value below xmin; the whole fit (the xmin scan included) is redone
// on it, and p is the share of synthetic distances D at least the observed D. Replicate r
// draws from ReplicateStream(seed, r) alone and the replicates are shared among RunWorkers'
// threads, so p is the same for any number of threads. Cost: per replicate, n draws and the
// scan of FitPowerLawTail on its histogram.

#include <cstdint>
#include <vector>

#include "ground/run_control.hpp"
#include "tail/discrete_power_law_fit.hpp"
#include "tail/discrete_power_law_sampler.hpp"

namespace lumova {

struct TailBootstrap {
    std::int64_t replicates = 0;
    std::uint64_t seed = 0;
    std::int64_t at_least_as_far = 0;  // synthetic samples whose D >= the observed D
    long double p_value = 0.0L;        // at_least_as_far / replicates
};

struct TailBootstrapOptions {
    std::int64_t replicates = 1000;  // at least 1
    std::uint64_t seed = 1;
    // The workers, at least 1 (the run resolves the CPUs it may use once, where it starts);
    // p does not depend on it.
    unsigned thread_count = 1;
};

// Replicate `replicate`'s synthetic sample (unsorted) for `sample` and its fit.
std::vector<double> SyntheticSample(const ValueCounts& sample, const PowerLawTailFit& fit,
                                    const DiscretePowerLawSampler& sampler, std::uint64_t seed,
                                    std::uint64_t replicate);

// A synthetic sample with fewer than three distinct values has no fit and counts as closer than
// the observed one. `control`, when given, counts the replicates and stops the bootstrap
// (RunStopped) before the next replicate once asked to.
TailBootstrap BootstrapTailFit(const ValueCounts& sample, const PowerLawTailFit& fit,
                               const TailBootstrapOptions& options, RunControl* control = nullptr);

}  // namespace lumova
