// Hurwitz zeta and its derivatives in s against values computed independently at 400 digits
// (tests/tail/reference_values.py, mpmath), against the closed forms ζ(2) = π²/6,
// ζ(4) = π⁴/90 and ζ(6) = π⁶/945, and against the recurrence ζ(s, q) = q^-s + ζ(s, q + 1)
// across the point where the direct terms give way to Euler-Maclaurin's expansion.
#include "tail/hurwitz_zeta.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace lumova {
namespace {

// A few units of the 80-bit last place, more where ln q × s is large: exp(-s ln q) carries the
// rounding of ln q times s.
double Tolerance(long double s, long double q) {
    // At q = 1 the logarithm vanishes and the bound is 2^-58, about 3.5e-18; at s = 60, q = 1000
    // the factor is about 415 and the bound about 1.4e-15. With q at least 1 the logarithm is
    // never negative, so the bound never drops below 2^-58.
    return 64.0 * 0x1.0p-64 * static_cast<double>(1.0L + s * std::log(q));
}

// The quotient and the subtraction stay in long double and only the small result is narrowed;
// narrowing the inputs first would hide errors below a double's precision. The reference must not
// be zero, but it may be negative, as the first derivatives are.
double RelativeError(long double value, long double reference) {
    return static_cast<double>(std::fabs(value / reference - 1.0L));
}

// Checks the plain function and the jet separately against the same value, so a disagreement
// between the two shows up as well as a shared error. The comparison has to be relative: the
// references run from about 4e+6 down to 1e-179, where an absolute bound would accept zero.
TEST(HurwitzZeta, AgreesWithFourHundredDigitValues) {
    struct Case {
        long double s, q, zeta, first, second;
    };
    // The L suffixes matter, since a reference rounded to double would already be off by more than
    // the tightest tolerance. The rows for s = 2 at q = 1 and q = 2 differ by exactly 1 in the
    // value and not at all in the derivatives, because the dropped term 1^-s has ln 1 = 0.
    const std::vector<Case> cases = {
        {1.0078125L, 1.0L, 128.577784242805094944639L, -16383.92725992297213935639L,
         4.194303990293662127297058e+6L},
        {1.5L, 1.0L, 2.612375348685488343348568L, -3.932239737431101510706389L,
         15.9895563712256867497189L},
        {1.5L, 13.0L, 0.5655724718893100744589796L, -2.559928618740437265336714L,
         13.84889428625520325708624L},
        {2.0L, 1.0L, 1.644934066848226436472415L, -0.9375482543158437537025741L,
         1.989280234298901023420859L},
        {2.0L, 2.0L, 0.6449340668482264364724152L, -0.9375482543158437537025741L,
         1.989280234298901023420859L},
        {2.0L, 1000.0L, 0.001000500166666633333357143L, -0.007911210224580647137001268L,
         0.06355645889532051153548584L},
        {2.5L, 5.0L, 0.06931053204432188037776429L, -0.1510119724301378833329123L,
         0.3595535923206039055287727L},
        {2.5L, 12.0L, 0.01707459224033505686962324L, -0.05310657514754259399145709L,
         0.1727537650210113037505218L},
        {2.5L, 1.0e+6L, 6.666671666668749999999999e-10L, -9.654791724178701060686371e-9L,
         1.401186965075791720894016e-7L},
        {3.25L, 7.0L, 0.00654133551834926964590783L, -0.0151862477599514417438663L,
         0.03653575719889662420905275L},
        {3.25L, 30.0L, 2.190614610611531090142318e-4L, -8.388077643675338853040565e-4L,
         0.003255127444975691597882047L},
        {7.0L, 1.0L, 1.008349277381922826839798L, -0.006033516960875637793965365L,
         0.004476317484443884382581879L},
        {7.0L, 14.0L, 2.727115722006926924014367e-8L, -7.560375475546391307486377e-8L,
         2.1034144406208236447978e-7L},
        {12.5L, 3.0L, 1.118242142556239189624731e-6L, -1.238183935942240187820782e-6L,
         1.373968259711885755297798e-6L},
        {12.5L, 24.0L, 1.470057717018245507321142e-17L, -4.771443982267428232991721e-17L,
         1.549782620467237733364163e-16L},
        {12.5L, 25.0L, 9.111250683370351721682145e-18L, -2.995125937219585111537086e-17L,
         9.852591837691904885389356e-17L},
        {25.0L, 2.0L, 2.980350351465228018606371e-8L, -2.0658693595011039934934e-8L,
         1.432004181252357979910553e-8L},
        {25.0L, 36.0L, 2.545346086190354767027715e-39L, -9.195829504731984635042672e-39L,
         3.322695997723821971174658e-38L},
        {25.0L, 40.0L, 1.970311626650058951459544e-40L, -7.328109088397044537115277e-40L,
         2.725849026335173727673886e-39L},
        {60.0L, 1.0L, 1.000000000000000000867362L, -6.012093432381520007415489e-19L,
         4.167265612023295429032416e-19L},
        {60.0L, 71.0L, 1.490030393697605302327212e-111L, -6.367713139505152985799793e-111L,
         2.721311780498889530455974e-110L},
        {60.0L, 1000.0L, 1.745415222723646744468282e-179L, -1.208562026419221616020416e-178L,
         8.368386512661139730301982e-178L},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.s) + ", " + ::testing::PrintToString(c.q));
        const double tolerance = Tolerance(c.s, c.q);
        const ZetaJet jet = HurwitzZetaJet(c.s, c.q);
        EXPECT_LE(RelativeError(HurwitzZeta(c.s, c.q), c.zeta), tolerance);
        EXPECT_LE(RelativeError(jet.value, c.zeta), tolerance);
        EXPECT_LE(RelativeError(jet.first, c.first), tolerance);
        EXPECT_LE(RelativeError(jet.second, c.second), tolerance);
    }
}

TEST(HurwitzZeta, ClosedForms) {
    // The constant is needed in long double: π rounded to double is off by about 4e-17 of its
    // value, more than the 1e-18 allowed below.
    constexpr long double kPi = std::numbers::pi_v<long double>;
    const long double pi2 = kPi * kPi;
    struct Case {
        long double s, value;
    };
    for (const Case& c :
         std::vector<Case>{{2, pi2 / 6}, {4, pi2 * pi2 / 90}, {6, pi2 * pi2 * pi2 / 945}}) {
        EXPECT_LE(RelativeError(HurwitzZeta(c.s, 1), c.value), 1e-18) << c.s;
        // ζ(s) = 1 + ζ(s, 2) = 1 + 2^-s + ζ(s, 3): sums, which keep the relative error.
        EXPECT_LE(RelativeError(1 + HurwitzZeta(c.s, 2), c.value), 1e-18) << c.s;
        // For s = 2 this is 1 + 0.25 + 0.394934 = 1.644934. Comparing ζ(6, 2), about 0.0173, with
        // the closed form less 1 would instead magnify rounding some 58 times.
        EXPECT_LE(RelativeError(1 + std::pow(2.0L, -c.s) + HurwitzZeta(c.s, 3), c.value), 1e-18)
            << c.s;
    }
}

// Compares neighbouring values of q, so it needs no outside reference. An error made on only one
// side of the shift point breaks the equality where q and q + 1 fall on different sides.
TEST(HurwitzZeta, RecurrenceAcrossTheShiftPoint) {
    for (const long double s : {1.001L, 1.3L, 2.5L, 9.0L, 31.0L, 150.0L}) {
        // The range follows the implementation's own shift point for each s, so the loop still
        // crosses it if that point moves. Going up to 4 further also covers pairs that lie wholly
        // beyond it.
        const long double shift = ZetaShiftPoint(s);
        for (long double q = 1; q < shift + 4; q += 1) {
            SCOPED_TRACE(::testing::PrintToString(s) + " at " + ::testing::PrintToString(q));
            // The tolerance grows with q, so it is taken at the larger of the two arguments.
            const double tolerance = Tolerance(s, q + 1);
            const long double here = HurwitzZeta(s, q);
            const long double next = HurwitzZeta(s, q + 1);
            EXPECT_LE(RelativeError(here, std::pow(q, -s) + next), tolerance);
            // The jet's value is the same function, and its derivatives obey the recurrence's
            // derivatives: ζ'(s, q) = -ln q q^-s + ζ'(s, q + 1), ζ'' likewise with ln² q.
            const ZetaJet jet = HurwitzZetaJet(s, q);
            const ZetaJet jet_next = HurwitzZetaJet(s, q + 1);
            const long double log_q = std::log(q);
            EXPECT_LE(RelativeError(jet.value, here), tolerance);
            // For q >= 1 both terms are zero or negative, so nothing cancels and the relative
            // bound stays meaningful. At q = 1 the added term is zero and the two first
            // derivatives must agree by themselves.
            EXPECT_LE(RelativeError(jet.first, -log_q * std::pow(q, -s) + jet_next.first),
                      tolerance);
            // The squared logarithm makes both terms zero or positive, so this sum has no
            // cancellation either.
            EXPECT_LE(RelativeError(jet.second, log_q * log_q * std::pow(q, -s) + jet_next.second),
                      tolerance);
        }
    }
}

// Calls the expansion directly, with ln q supplied by the caller as its third argument, and
// expects what HurwitzZeta returns at the same point.
TEST(HurwitzZeta, ExpansionAloneFromTheShiftPoint) {
    for (const long double s : {1.5L, 4.0L, 40.0L}) {
        // The points are the shift point itself, twice it and a very large q. At s = 40 and q =
        // 1e9 the value is near 1e-353, below the range of a double, so the ratio has to be formed
        // in long double.
        for (const long double q : {ZetaShiftPoint(s), 2 * ZetaShiftPoint(s), 1e9L}) {
            EXPECT_LE(RelativeError(HurwitzZetaExpansion(s, q, std::log(q)), HurwitzZeta(s, q)),
                      Tolerance(s, q))
                << s << " at " << q;
        }
    }
}

}  // namespace
}  // namespace lumova
