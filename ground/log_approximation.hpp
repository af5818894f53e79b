#pragma once
// ln q for a positive normal 80-bit q as an unevaluated sum hi + lo of two 80-bit values, with
// |ln q - (hi + lo)| <= 2^-78 |hi| (docs/methods.md, "Elementary functions", gives the proof).
// That is some 2^-14 of an ulp of hi: enough to decide the correct rounding of ln q unless it
// lies within that distance of a rounding boundary. Raises no fault flag. The tables are made
// once, with MPFR, on first use.

namespace lumova {

struct LogApproximation {
    long double hi = 0.0L;  // ln q rounded to nearest
    long double lo = 0.0L;  // the rest, |lo| <= ulp(hi) / 2
};

// The relative error bound of ApproximateLog, as a power of two.
inline constexpr int kLogApproximationBits = 78;

// `q` must be positive, finite and normal.
LogApproximation ApproximateLog(long double q);

}  // namespace lumova
