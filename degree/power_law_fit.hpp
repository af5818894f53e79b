#pragma once
// The power-law fit of the degree tail: every distinct degree but the largest is tried as
// xmin; each tail gets the exponent n / Σ ln(x / xmin) and its Kolmogorov-Smirnov distance
// between the empirical and the model CDF (both stored as 32-bit floats). The smallest
// distance D wins (ties to the smaller xmin); α = n / Σ ln(x / xmin) + 1 on the recounted tail.
// Reads the sorted degrees only; appends D, a verdict when D < 1.63 / sqrt(n), α and xmin.
// Ends the run before its first line (a division by xmin = 0) when all degrees are equal.
// Cost: O(u^2) logarithms and powers for u distinct degrees, plus O(Σ degrees) additions.

#include <cstdint>
#include <vector>

#include "ground/report.hpp"

namespace lumova {

// 1.63 as the nearest 80-bit value.
inline constexpr long double kPowerLawCritical = 1.63L;

struct PowerLawFit {
    std::vector<std::int32_t> XminCandidates;  // 1-based: the distinct degrees, ascending
    std::vector<float> CandidateD;  // 1-based: the distance of each candidate but the last
    long double PowerLawD = 0.0L;   // the smallest CandidateD, widened
    std::int32_t Xmin = 0;          // 0 when there is no candidate
    std::int32_t TailCount = 0;     // the degrees not below Xmin
    long double PowerLawAlpha = 0.0L;
};

// `sorted_degrees` is 1-based and non-increasing, with N >= 1 entries after entry 0.
PowerLawFit FitPowerLaw(const std::vector<std::int32_t>& sorted_degrees);

void ReportPowerLawFit(const std::vector<std::int32_t>& sorted_degrees, Report& report);

// The block's lines for a fit already computed; the verdict line needs D < 1.63 / sqrt(n).
void AppendPowerLawBlock(long double power_law_d, long double alpha, std::int32_t xmin,
                         std::int32_t tail_count, Report& report);

}  // namespace lumova
