#pragma once
// The tail test of the degree distribution: is the tail of the degrees (of the nodes of degree
// >= 1, a self-link adding 1) a discrete power law? The fit (xmin, α and its standard error,
// n_tail, D: FitPowerLawTail), the bootstrap p-value of the fit (BootstrapTailFit), the
// alternatives on the same tail (CompareTailAlternatives) and a verdict in words. A sample
// with fewer than three distinct degrees has no fit; a tail of fewer than kSmallestJudgedTail
// values is fitted but neither bootstrapped nor compared: too small to judge. Computed beside
// the report, never part of it; raises no fault that ends the run. Cost: the bootstrap's,
// `bootstrap_count` fits of n draws each, shared among the worker threads.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "ground/run_control.hpp"
#include "tail/discrete_power_law_fit.hpp"
#include "tail/tail_alternatives.hpp"
#include "tail/tail_bootstrap.hpp"

namespace lumova {

// The smallest tail that is judged: Clauset, Shalizi and Newman's examples (2009) and the usual
// practice treat fewer than 50 values as too few for the bootstrap or the ratios to tell apart.
inline constexpr std::int64_t kSmallestJudgedTail = 50;

// Below this p the power law is ruled out (Clauset, Shalizi and Newman's rule, 2009, §4.1), and an
// alternative's likelihood ratio with a p below it is taken as a real difference.
inline constexpr long double kRuledOutBelow = 0.1L;

struct TailTestOptions {
    std::int64_t bootstrap_count = 1000;
    std::uint64_t seed = 1;
    unsigned thread_count = 1;  // the bootstrap's workers, at least 1
};

struct TailTest {
    std::int64_t bootstrap_count = 0;  // as asked, also when nothing was bootstrapped
    std::uint64_t seed = 0;
    std::int64_t sample_count = 0;              // n: the degrees >= 1
    std::int64_t distinct_count = 0;            // their distinct values
    std::optional<PowerLawTailFit> fit;         // none: fewer than three distinct degrees
    std::optional<TailBootstrap> bootstrap;     // none: no fit, or too small to judge
    std::vector<TailAlternative> alternatives;  // empty when not bootstrapped
    std::string verdict;

    bool judged() const { return bootstrap.has_value(); }
};

// The verdict's words from the test's other values: too small to judge, ruled out (p below
// kRuledOutBelow), or plausible with each alternative the power law does not clearly beat.
std::string TailVerdict(const TailTest& test);

// `degrees` in any order; those below 1 are left out. `control`, when given, counts the
// bootstrap's replicates and stops it (RunStopped) once asked.
TailTest ComputeTailTest(std::span<const std::int32_t> degrees, const TailTestOptions& options,
                         RunControl* control = nullptr);

// "0.42": two decimals, more where two would round a p below kRuledOutBelow up to it.
std::string PValueText(long double p);

}  // namespace lumova
