#pragma once
// ln q for a positive normal 80-bit q as an unevaluated sum hi + lo of two 80-bit values, with
// |ln q - (hi + lo)| <= 2^-78 |hi| (docs/methods.md, "Elementary functions", gives the proof).
// That is some 2^-14 of an ulp of hi: enough to decide the correct rounding of ln q unless it
// lies within that distance of a rounding boundary. Raises no fault flag. Its tables are constants,
// remade bit for bit with MPFR by the tests.

#include <cmath>

#include "ground/real80.hpp"

namespace lumova {

struct LogApproximation {
    Real80 hi = 0.0L;  // ln q rounded to nearest
    Real80 lo = 0.0L;  // the rest, |lo| <= ulp(hi) / 2
};

// `q` must be positive, finite and normal.
LogApproximation ApproximateLog(Real80 q);

// A value as hi + lo, lo the rest of hi rounded to 80 bits.
struct SplitReal {
    Real80 hi = 0.0L;
    Real80 lo = 0.0L;
};

// The tables ApproximateLog reads, for the tests: -ln(C / 4096) with C = round(2^21 / index)
// for index = 384 .. 768 (m' near index / 512), and ln 2 as its first 48 bits and the rest.
SplitReal MinusLogOfNearInverse(int index);
SplitReal Ln2Split();

// Whether every value within 2^-78 |hi| of hi + lo rounds to hi, so that hi is ln q correctly
// rounded. Rounding to nearest is monotone: it is enough that both ends of that interval round
// to hi, and the rounding of hi + x is exact arithmetic's. The ends are taken twice the bound
// out, so that the rounding of lo ± that keeps them at least the bound out. Near a power of two
// the gap below is half the gap above; the arithmetic sees to that.
inline bool DecidesRounding(const LogApproximation& approximation) {
    // A power of two times |hi|: exact.
    const Real80 twice_bound = Abs(approximation.hi) * 0x1p-77L;
    const Real80 above = approximation.hi + (approximation.lo + twice_bound);
    const Real80 below = approximation.hi + (approximation.lo - twice_bound);
    return above == approximation.hi && below == approximation.hi;
}

}  // namespace lumova
