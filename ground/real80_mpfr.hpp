#pragma once
// Real80 to and from MPFR, for the ground floor's own use of MPFR (the elementary functions and
// their tables): SetMpfr holds the value exactly (the target has 64 bits or more), GetMpfr
// rounds to the nearest Real80 in binary80's range with its subnormals.

#include <mpfr.h>

#include "ground/real80.hpp"

namespace lumova {

#if LUMOVA_SOFT_BINARY80
void SetMpfr(mpfr_ptr target, Real80 value);
Real80 GetMpfr(mpfr_srcptr value);
#else
inline void SetMpfr(mpfr_ptr target, Real80 value) { mpfr_set_ld(target, value, MPFR_RNDN); }
inline Real80 GetMpfr(mpfr_srcptr value) { return mpfr_get_ld(value, MPFR_RNDN); }
#endif

}  // namespace lumova
