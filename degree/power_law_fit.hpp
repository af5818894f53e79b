#pragma once
// The power-law fit of the degree tail: every distinct degree but the largest is tried as
// xmin; each tail gets the exponent n / Σ ln(x / xmin) and its Kolmogorov-Smirnov distance
// between the empirical and the model CDF (both stored as 32-bit floats). The smallest
// distance D wins (ties to the smaller xmin); α = n / Σ ln(x / xmin) + 1 on the recounted tail.
// Reads the sorted degrees only; its block shows D, a verdict when D < 1.63 / sqrt(n), α and
// xmin. A division by xmin = 0 when all degrees are equal ends the run before the block.
// Cost: O(u^2) logarithms and powers for u distinct degrees, plus O(Σ degrees) additions.

#include <cstdint>
#include <vector>

#include "ground/formed_value.hpp"
#include "ground/real80.hpp"
#include "ground/report.hpp"

namespace lumova {

// 1.63 as the nearest 80-bit value.
inline const Real80 kPowerLawCritical = 1.63L;

struct PowerLawFit {
    std::vector<std::int32_t> XminCandidates;  // 1-based: the distinct degrees, ascending
    std::vector<float> CandidateD;  // 1-based: the distance of each candidate but the last
    Real80 PowerLawD = 0.0L;        // the smallest CandidateD, widened
    std::int32_t Xmin = 0;          // 0 when there is no candidate
    std::int32_t TailCount = 0;     // the degrees not below Xmin
    Real80 PowerLawAlpha = 0.0L;
    // Pending once the fit was done: a fault here ends the run before the block's first line.
    ArithmeticFault FitFault = ArithmeticFault::kNone;
    // 1.63 / sqrt(TailCount), formed after the fit: the verdict needs D below it.
    FormedReal Threshold;
};

// `sorted_degrees` is 1-based and non-increasing, with N >= 1 entries after entry 0.
PowerLawFit FitPowerLaw(const std::vector<std::int32_t>& sorted_degrees);

// Whether D is below the threshold: the block's verdict line.
inline bool IsPowerLawFit(const PowerLawFit& fit) { return fit.PowerLawD < fit.Threshold.value; }

void AppendPowerLawFit(const PowerLawFit& fit, Report& report);

}  // namespace lumova
