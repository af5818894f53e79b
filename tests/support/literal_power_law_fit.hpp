#pragma once
// The power-law fit's steps (docs/methods.md section 6) transcribed one for one, entry by entry:
// the linear search for the distinct degrees, the tail filtered in place for every candidate xmin,
// both CDF lists stored as floats and the running maximum over every entry, then the recount of the
// winning tail. The reference for FitPowerLaw's fast scan and the power-law block of the literal
// analysis. Its floating-point flags are those of the steps (a division by xmin = 0 when every
// degree is equal).

#include <cstdint>
#include <vector>

#include "degree/power_law_fit.hpp"

namespace lumova::testing {

// `sorted` is 1-based and non-increasing, N >= 1 entries after entry 0. Fills the candidates,
// their distances, D, Xmin, the tail count and α.
PowerLawFit LiteralPowerLawFit(const std::vector<std::int32_t>& sorted);

}  // namespace lumova::testing
