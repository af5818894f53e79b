#pragma once
// The Hurwitz zeta function ζ(s, q) = Σ_{k>=0} (q + k)^-s for s > 1 and q >= 1, with its first
// and second derivatives in s, in 80-bit long double: the normalising constant of the discrete
// power law x^-s / ζ(s, xmin) and the moments behind its maximum-likelihood exponent. Summed
// directly up to a shift point, then Euler-Maclaurin's expansion with Bernoulli terms; the
// relative error is a few units of the last place. Reads nothing else and raises no fault for
// s > 1 and q >= 1. Cost: O(s + 15) powers for q below the shift point, O(15) operations above.

namespace lumova {

// ζ(s, q) and its derivatives with respect to s:
// first = -Σ ln(q + k) (q + k)^-s, second = Σ ln²(q + k) (q + k)^-s.
struct ZetaJet {
    long double value = 0.0L;
    long double first = 0.0L;
    long double second = 0.0L;
};

long double HurwitzZeta(long double s, long double q);

ZetaJet HurwitzZetaJet(long double s, long double q);

// The smallest q from which Euler-Maclaurin's expansion alone is accurate for this s: below it
// the first terms are summed directly.
long double ZetaShiftPoint(long double s);

// B_2j / (2j)!, j = 1 .. 15: the coefficients of Euler-Maclaurin's expansion.
long double BernoulliCoefficient(int j);

// ζ(s, q) for q >= ZetaShiftPoint(s), with ln q known: the expansion alone, no direct terms.
long double HurwitzZetaExpansion(long double s, long double q, long double log_q);

}  // namespace lumova
