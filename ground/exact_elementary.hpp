#pragma once
// The elementary functions of the report's statistics, correctly rounded: each returns the
// 80-bit value nearest to the exact result (ties to even), over the whole 80-bit range with its
// subnormals, and raises on the calling thread the fault flags the C library's expl, logl and
// powl raise for the same case: overflow for a result beyond the largest finite value,
// division by zero for ln ±0 and for 0 to a negative power, invalid for ln of a negative
// number, a negative number to a power that is not whole, and a signalling NaN. A quiet NaN in
// gives a quiet NaN out and no flag. Underflow and inexact are raised where they happen but
// end nothing. The rest of the calling thread's flags are left as they were.
//
// A last-place difference in ln, exp or pow moves the report's digits, so the report cannot
// rest on the C library's functions, which are accurate to about an ulp but not correctly
// rounded: on hard cases they round the other way. The values come from MPFR at 64 bits in
// binary80's exponent range. ExactLog, which the power-law scan calls millions of times, first
// tries a fast approximation with a proven error bound (ground/log_approximation) and goes to
// MPFR only when that bound does not decide the rounding.

#include "ground/real80.hpp"

namespace lumova {

// e^x.
Real80 ExactExp(Real80 x);

// ln x.
Real80 ExactLog(Real80 x);

// x^y, with C's special values: x^±0 = 1 and 1^y = 1 for every x and y, NaN included.
Real80 ExactPow(Real80 x, Real80 y);

// ln x from MPFR alone: what ExactLog falls back to, and what its fast path is checked against.
Real80 ExactLogByMpfr(Real80 x);

}  // namespace lumova
