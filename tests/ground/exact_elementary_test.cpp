#include "ground/exact_elementary.hpp"

#include <gtest/gtest.h>
#include <mpfr.h>

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <string_view>

#include "ground/arithmetic_environment.hpp"
#include "ground/log_approximation.hpp"
#include "ground/real80.hpp"

namespace lumova {
namespace {

// The hard cases: arguments whose exact result lies within a few millionths of an ulp of a
// midpoint between two 80-bit values, the closest that tests/ground/hard_case_search.cpp
// (`lumova-hard-case-search 8000000 1`) found among 8 million of each; the expected values are
// the correctly rounded ones, checked apart from MPFR by check_hard_cases.py in mpmath. The
// flag marks the cases the C library's expl, logl or powl rounds the other way.
struct UnaryCase {
    Real80 x;
    Real80 expected;
    bool library_rounds_otherwise;
};

struct BinaryCase {
    Real80 x;
    Real80 y;
    Real80 expected;
    bool library_rounds_otherwise;
};

// clang-format off
const UnaryCase kLogHardCases[] = {
    {0x9.1f09023be94bfdbp+15055L, 0xa.3162a66e450e877p+10L, false},  // 2^-24.1 ulp
    {0xa.16b78dabe7e0f09p+1L, 0xc.04ad33af04c0c01p-2L, true},  // 2^-23.1 ulp
    {0xb.079542e754c1e55p-2L, 0x8.1d4425cfe66df67p-3L, false},  // 2^-23.0 ulp
    {0xb.cb4c9cbce99e809p-14086L, -0x9.884d077ffb5962fp+10L, false},  // 2^-22.4 ulp
    {0x9.ec145f9f0fb3a54p+6647L, 0x9.00d2714b04e72dap+9L, true},  // 2^-22.2 ulp
    {0x9.4c7de6d1d60864cp+4L, 0xa.01443a5c550243dp-1L, false},  // 2^-21.8 ulp
    {0xa.f21e6bc49b8e7cep+8974L, 0xc.27590e6718ad9f9p+9L, false},  // 2^-21.8 ulp
    {0x9.c26a439f656f182p+4L, 0xa.1a057d1a33ce63bp-1L, false},  // 2^-21.7 ulp
    {0x8.b71dd24caf0e547p+3L, 0x8.7d31ec32d5833f9p-1L, false},  // 2^-21.7 ulp
    {0x9.d20f5e8114b1cbp-10609L, -0xe.5ba82fe5ed1421ep+9L, true},  // 2^-21.5 ulp
    {0x9.ff0d6139faa5e8dp+4L, 0xa.264ca6377e97e3fp-1L, true},  // 2^-21.3 ulp
    {0xa.fdbef88a180eeecp+13673L, 0x9.41f31a87e6650d1p+10L, false},  // 2^-21.3 ulp
    // Made, not found: ln(1 + e) = e - e^2 / 2 + e^3 / 3 - ..., e = 16512 2^-63, whose square's
    // half falls on a midpoint and whose cube's third is left: 2^-36.6 ulp.
    {0x8.00000000000408p-3L, 0x8.0ffffffffffdf8p-52L, false},
};

const UnaryCase kExpHardCases[] = {
    {-0xd.d844e5ef87eabcfp+0L, 0x8.257e9a065434b32p-23L, true},  // 2^-27.3 ulp
    {-0xa.e0253251891121cp-13L, 0xf.fa90d9da5f1eec2p-4L, false},  // 2^-22.0 ulp
    {-0x8.347fbea0483b904p+4L, 0xc.22f24336df3bfe4p-193L, false},  // 2^-21.7 ulp
    {0xc.4fbf705d851b0c8p+0L, 0xd.90818705815d78cp+14L, false},  // 2^-21.7 ulp
    {-0xd.98f442ef6b82e65p-2L, 0x8.8c87d0a0261157ap-8L, true},  // 2^-21.4 ulp
    {-0x8.1b9d24924924925p+4L, 0xe.5f1a1bcf718ffaap-191L, false},  // 2^-21.4 ulp
    {-0xd.945ef81796689a8p+3L, 0x9.a6652d2cadda782p-160L, true},  // 2^-21.4 ulp
    {-0xa.2da363a7df7ac9ap-18L, 0xf.ffd749a63da7e4p-4L, false},  // 2^-20.8 ulp
    {-0xe.3db6e7ed966fc1dp+2L, 0xe.1a4ceb0dd86e706p-86L, false},  // 2^-20.7 ulp
    {0x9.f447749c2bad3eep+3L, 0xe.cbe277741bafc07p+111L, true},  // 2^-20.6 ulp
    {0xf.13e3aa0d664cd5ep-14L, 0x8.01e2b54f46e33a6p-3L, false},  // 2^-20.5 ulp
    {-0xb.c40105d5a5ab3f7p+0L, 0x8.24e8aee2942c3eap-20L, false},  // 2^-20.3 ulp
};

const BinaryCase kPowHardCases[] = {
    {0x9.d3c6a60ca20e379p-8L, 0x8.0675b6dab4508e4p-3L, 0x9.ba0a12943e553d2p-8L, true},  // 2^-23.9 ulp
    {0xf.84adbdc7da24193p+24L, 0x9.cf336b994e588cep+4L, 0xc.cfea21a4e1d9a6cp+4384L, false},  // 2^-23.8 ulp
    {0x8.d3164c65c776bd7p-7L, 0x8.507d8eefb56dbdep-3L, 0xf.e35d35f10768c8bp-8L, true},  // 2^-23.3 ulp
    {0x8.dd7e1a1735e293p+2L, -0xa.a7ae678db0ab3f2p-8L, 0xd.caacaa8c024d44fp-4L, true},  // 2^-22.5 ulp
    {0xc.4c336452205ffc6p-29L, -0xd.e90e8c879b08f87p-8L, 0xa.676ca9966878075p-2L, true},  // 2^-22.5 ulp
    {0x8.28db5bf53e2926dp+20L, 0xd.cd7c43b17bf2c96p-9L, 0xc.4d49f6ef885091dp-3L, true},  // 2^-22.5 ulp
    {0xd.dd137d7c0f6713dp+5L, 0xb.0be794f7b1d3bep+3L, 0x8.6dba5ed8533d41dp+774L, true},  // 2^-21.3 ulp
    {0xf.081b37266e9c7d2p-6L, 0x8.000220cd858d08fp-3L, 0xf.08156c26afb925ap-6L, false},  // 2^-21.3 ulp
    {0xe.d74040f528dbba4p-8L, 0x9.abfb7b224cfef5cp-5L, 0xd.8804851a52b7512p-5L, false},  // 2^-20.9 ulp
    {0xa.5cf2797e6303f3fp-8L, 0x8.0003ac674023831p-3L, 0xa.5ce336e8d19bd4fp-8L, true},  // 2^-20.8 ulp
    {0x9.bee60decaaeba3cp-15L, -0xb.d05ec7a7763a0fap-12L, 0x8.308873788ee061bp-3L, true},  // 2^-20.7 ulp
    {0x8.e4d45d4d64e7fddp+20L, 0xd.b3e86c96e4e1593p+5L, 0x9.74332f238d7cb4ap+10149L, false},  // 2^-20.7 ulp
};

// Results below the smallest normal value, 2^-16382: the last place is 2^-16445 (0x8p-16448),
// and 2^-16446, half of it, rounds to the even 0.
const UnaryCase kSubnormalExpCases[] = {
    {-0x1.62dcp+13L, 0xb.2170e2c64df4782p-16386L, false},  // -11355.5, 63 bits left
    {-0x1.643p+13L, 0x8p-16447L, false},  // -11398: 2^-16444
    {-0x1.6436p+13L, 0x8p-16448L, false},  // -11398.75: 1.06 of 2^-16445
    {-0x1.643cp+13L, 0x0p+0L, false},  // -11399.5: 0.4993 of 2^-16445
};

const BinaryCase kSubnormalPowCases[] = {
    {0x1.8p-1L, 0x1.356p+15L, 0xb.7p-16439L, false},  // 0.75^39600, 8 bits left
    {0x1p+1L, -0x1.00f4p+14L, 0x8p-16448L, false},  // 2^-16445, the smallest
    {0x1p+1L, -0x1.00f8p+14L, 0x0p+0L, false},  // 2^-16446, a tie, to the even 0
    {0x1.8p+1L, -0x1.444p+13L, 0x8p-16448L, false},  // 3^-10376: 0.66 of 2^-16445
};
// clang-format on

// An 80-bit value in hexadecimal, for the messages.
std::string Bits(Real80 value) {
    char text[64];
    std::snprintf(text, sizeof text, "%La", static_cast<long double>(value));
    return text;
}

// The same 80-bit value, the sign of a zero included; any two NaNs are the same.
bool SameValue(Real80 a, Real80 b) {
    return std::memcmp(&a, &b, 10) == 0 || (IsNan(a) && IsNan(b));
}

TEST(ExactElementary, HardCasesRoundToNearest) {
    SetUpArithmeticEnvironment();
    for (const UnaryCase& c : kLogHardCases) {
        EXPECT_TRUE(SameValue(ExactLog(c.x), c.expected)) << "ln " << Bits(c.x);
        EXPECT_TRUE(SameValue(ExactLogByMpfr(c.x), c.expected)) << "ln " << Bits(c.x);
    }
    for (const UnaryCase& c : kExpHardCases) {
        EXPECT_TRUE(SameValue(ExactExp(c.x), c.expected)) << "exp " << Bits(c.x);
    }
    for (const BinaryCase& c : kPowHardCases) {
        EXPECT_TRUE(SameValue(ExactPow(c.x, c.y), c.expected))
            << "pow " << Bits(c.x) << ", " << Bits(c.y);
    }
}

// The marked cases are ones the C library's functions round the other way: the table tells a
// last-bit rounding error from the correct one. Should the library come to round them all
// correctly, the search finds others.
TEST(ExactElementary, HardCasesIncludeOnesTheCLibraryRoundsOtherwise) {
    // Only the C library of a binary80 long double has binary80's last bits to round.
    if (std::numeric_limits<long double>::digits != 64) GTEST_SKIP();
    SetUpArithmeticEnvironment();
    int marked = 0;
    for (const UnaryCase& c : kLogHardCases) {
        if (!c.library_rounds_otherwise) continue;
        ++marked;
        EXPECT_FALSE(SameValue(logl(static_cast<long double>(c.x)), c.expected))
            << "logl " << Bits(c.x);
    }
    for (const UnaryCase& c : kExpHardCases) {
        if (!c.library_rounds_otherwise) continue;
        ++marked;
        EXPECT_FALSE(SameValue(expl(static_cast<long double>(c.x)), c.expected))
            << "expl " << Bits(c.x);
    }
    for (const BinaryCase& c : kPowHardCases) {
        if (!c.library_rounds_otherwise) continue;
        ++marked;
        EXPECT_FALSE(SameValue(powl(static_cast<long double>(c.x), static_cast<long double>(c.y)),
                               c.expected))
            << "powl " << Bits(c.x);
    }
    EXPECT_GE(marked, 3);
}

TEST(ExactElementary, SubnormalResultsKeepTheirBitsAndTiesGoToEven) {
    SetUpArithmeticEnvironment();
    for (const UnaryCase& c : kSubnormalExpCases) {
        EXPECT_TRUE(SameValue(ExactExp(c.x), c.expected))
            << "exp " << Bits(c.x) << " gives " << Bits(ExactExp(c.x));
    }
    for (const BinaryCase& c : kSubnormalPowCases) {
        EXPECT_TRUE(SameValue(ExactPow(c.x, c.y), c.expected))
            << "pow " << Bits(c.x) << ", " << Bits(c.y) << " gives " << Bits(ExactPow(c.x, c.y));
    }
    // ln of the smallest subnormal, from MPFR; the fast path takes normal arguments only.
    EXPECT_TRUE(SameValue(ExactLog(0x8p-16448L), ExactLogByMpfr(0x8p-16448L)));
    EXPECT_NEAR(static_cast<double>(ExactLog(0x8p-16448L)), -16445.0 * std::log(2.0), 1e-9);
}

// The fast ln keeps its value only when every value within its error bound, 2^-78 |hi|, rounds
// to hi. B is that bound; next to a power of two the midpoint below is half as far as the one
// above.
TEST(ExactElementary, FastLogDecidesOnlyFarFromAMidpoint) {
    SetUpArithmeticEnvironment();
    struct Case {
        Real80 hi;
        Real80 lo;
        bool decided;
    };
    const Real80 kHalfUlp = 0x1p-64L;  // of a value in [1, 2)
    const Real80 kBound = 0x1p-78L;    // the bound for hi = ±1
    const Case cases[] = {
        {1.5L, 0.0L, true},
        {1.5L, kHalfUlp - 8.0L * kBound, true},
        {1.5L, kHalfUlp - kBound, false},
        {1.5L, -(kHalfUlp - kBound), false},
        {1.0L, kHalfUlp - 4.0L * kBound, true},
        {1.0L, -kHalfUlp / 2.0L + kBound / 2.0L, false},  // below 1 the last place halves
        {1.0L, -kHalfUlp / 4.0L, true},
        {-1.0L, kHalfUlp / 2.0L - kBound / 2.0L, false},
        {-1.0L, -(kHalfUlp - 4.0L * kBound), true},
        {0.0L, 0.0L, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DecidesRounding({c.hi, c.lo}), c.decided) << Bits(c.hi) << " + " << Bits(c.lo);
    }
}

// The fast path of ln against MPFR alone, on the quotients of degrees the power-law scan takes,
// on arguments next to 1 (where ln is smallest and only the polynomial is left), next to the
// table's ends (m near 0.75 and 1.5, where 2^k changes) and across the exponent range.
TEST(ExactElementary, FastLogAgreesWithMpfrEverywhere) {
    SetUpArithmeticEnvironment();
    std::mt19937_64 random(11);
    int disagreements = 0;
    const auto check = [&](Real80 q) {
        if (!SameValue(ExactLog(q), ExactLogByMpfr(q)) && ++disagreements <= 5) {
            ADD_FAILURE() << "ln " << Bits(q) << ": " << Bits(ExactLog(q)) << " against "
                          << Bits(ExactLogByMpfr(q));
        }
    };
    for (int i = 0; i < 60000; ++i) {
        const auto xmin = static_cast<Real80>(1 + random() % 3000);
        check((xmin + static_cast<Real80>(1 + random() % 100000)) / xmin);
    }
    for (int bits = 1; bits <= 63; ++bits) {
        const Real80 step = std::ldexp(1.0L, -bits);
        for (const Real80 q : {1.0L + step, 1.0L - step / 2.0L, 0.75L + step, 0.75L - step,
                               1.5L - step, 1.5L + step, 2.0L - step}) {
            check(q);
        }
    }
    for (int i = 0; i < 60000; ++i) {
        const std::uint64_t significand = random() | (std::uint64_t{1} << 63U);
        const int exponent = static_cast<int>(random() % 32765) - 16382;
        check(Ldexp(static_cast<Real80>(significand), exponent - 63));
    }
    check(1.0L);
    check(std::numeric_limits<Real80>::max());
    check(std::numeric_limits<Real80>::min());
    EXPECT_EQ(disagreements, 0);
}

// The faults each case raises, of the three that end a run.
int RaisedFaults(const std::function<Real80()>& compute, Real80& result) {
    std::feclearexcept(FE_ALL_EXCEPT);
    result = compute();
    return std::fetestexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW);
}

struct FaultCase {
    const char* name;
    std::function<Real80()> exact;
    std::function<Real80()> library;
    Real80 expected;  // a NaN: any NaN
    int faults;
};

volatile long double g_zero = 0.0L;
volatile long double g_opaque = 0.0L;

// The argument through a volatile, so that the compiler cannot fold the C library's call and
// its flags away.
long double Opaque(Real80 value) {
    g_opaque = static_cast<long double>(value);
    return g_opaque;
}

TEST(ExactElementary, FaultsAreTheCLibrarys) {
    SetUpArithmeticEnvironment();
    const Real80 nan = std::numeric_limits<Real80>::quiet_NaN();
    const Real80 signalling = std::numeric_limits<Real80>::signaling_NaN();
    const Real80 inf = std::numeric_limits<Real80>::infinity();
    const Real80 zero = static_cast<long double>(g_zero);
    const Real80 minus_zero = -zero;
    const FaultCase cases[] = {
        {"exp 20000", [] { return ExactExp(20000.0L); }, [] { return expl(Opaque(20000.0L)); }, inf,
         FE_OVERFLOW},
        {"exp 11357", [] { return ExactExp(11357.0L); }, [] { return expl(Opaque(11357.0L)); }, inf,
         FE_OVERFLOW},
        {"exp -20000", [] { return ExactExp(-20000.0L); }, [] { return expl(Opaque(-20000.0L)); },
         0.0L, 0},
        {"exp inf", [=] { return ExactExp(inf); }, [=] { return expl(Opaque(inf)); }, inf, 0},
        {"exp -inf", [=] { return ExactExp(-inf); }, [=] { return expl(Opaque(-inf)); }, 0.0L, 0},
        {"exp NaN", [=] { return ExactExp(nan); }, [=] { return expl(Opaque(nan)); }, nan, 0},
        {"exp signalling NaN", [=] { return ExactExp(signalling); },
         [=] { return expl(Opaque(signalling)); }, nan, FE_INVALID},
        {"ln 0", [=] { return ExactLog(zero); }, [=] { return logl(Opaque(zero)); }, -inf,
         FE_DIVBYZERO},
        {"ln -0", [=] { return ExactLog(minus_zero); }, [=] { return logl(Opaque(minus_zero)); },
         -inf, FE_DIVBYZERO},
        {"ln -1", [] { return ExactLog(-1.0L); }, [] { return logl(Opaque(-1.0L)); }, nan,
         FE_INVALID},
        {"ln -inf", [=] { return ExactLog(-inf); }, [=] { return logl(Opaque(-inf)); }, nan,
         FE_INVALID},
        {"ln -2^-16445", [] { return ExactLog(-0x8p-16448L); },
         [] { return logl(Opaque(-0x8p-16448L)); }, nan, FE_INVALID},
        {"ln inf", [=] { return ExactLog(inf); }, [=] { return logl(Opaque(inf)); }, inf, 0},
        {"ln NaN", [=] { return ExactLog(nan); }, [=] { return logl(Opaque(nan)); }, nan, 0},
        {"ln signalling NaN", [=] { return ExactLog(signalling); },
         [=] { return logl(Opaque(signalling)); }, nan, FE_INVALID},
        {"ln 1", [] { return ExactLog(1.0L); }, [] { return logl(Opaque(1.0L)); }, 0.0L, 0},
        {"pow 0, -2.5", [=] { return ExactPow(zero, -2.5L); },
         [=] { return powl(Opaque(zero), Opaque(-2.5L)); }, inf, FE_DIVBYZERO},
        {"pow -0, -3", [=] { return ExactPow(minus_zero, -3.0L); },
         [=] { return powl(Opaque(minus_zero), Opaque(-3.0L)); }, -inf, FE_DIVBYZERO},
        {"pow 0, 2.5", [=] { return ExactPow(zero, 2.5L); },
         [=] { return powl(Opaque(zero), Opaque(2.5L)); }, 0.0L, 0},
        {"pow -2, 2.5", [] { return ExactPow(-2.0L, 2.5L); },
         [] { return powl(Opaque(-2.0L), Opaque(2.5L)); }, nan, FE_INVALID},
        {"pow -2, 3", [] { return ExactPow(-2.0L, 3.0L); },
         [] { return powl(Opaque(-2.0L), Opaque(3.0L)); }, -8.0L, 0},
        {"pow 2, 20000", [] { return ExactPow(2.0L, 20000.0L); },
         [] { return powl(Opaque(2.0L), Opaque(20000.0L)); }, inf, FE_OVERFLOW},
        {"pow 2^16000, 2", [] { return ExactPow(0x1p16000L, 2.0L); },
         [] { return powl(Opaque(0x1p16000L), Opaque(2.0L)); }, inf, FE_OVERFLOW},
        {"pow 0.5, 20000", [] { return ExactPow(0.5L, 20000.0L); },
         [] { return powl(Opaque(0.5L), Opaque(20000.0L)); }, 0.0L, 0},
        {"pow 0.5, inf", [=] { return ExactPow(0.5L, inf); },
         [=] { return powl(Opaque(0.5L), Opaque(inf)); }, 0.0L, 0},
        {"pow 2, inf", [=] { return ExactPow(2.0L, inf); },
         [=] { return powl(Opaque(2.0L), Opaque(inf)); }, inf, 0},
        {"pow NaN, 2", [=] { return ExactPow(nan, 2.0L); },
         [=] { return powl(Opaque(nan), Opaque(2.0L)); }, nan, 0},
        {"pow NaN, 0", [=] { return ExactPow(nan, 0.0L); },
         [=] { return powl(Opaque(nan), Opaque(0.0L)); }, 1.0L, 0},
        {"pow 1, NaN", [=] { return ExactPow(1.0L, nan); },
         [=] { return powl(Opaque(1.0L), Opaque(nan)); }, 1.0L, 0},
    };
    // The C library's functions are binary80's only where long double is. Elsewhere (binary128
    // on aarch64) they meet the same faults on these arguments, but a signalling NaN loses its
    // signal on the way to long double, so those cases are the x87's library's alone.
    const bool library_is_binary80 = std::numeric_limits<long double>::digits == 64;
    for (const FaultCase& c : cases) {
        Real80 exact = 0.0L;
        Real80 library = 0.0L;
        EXPECT_EQ(RaisedFaults(c.exact, exact), c.faults) << c.name;
        if (library_is_binary80 ||
            std::string_view(c.name).find("signalling") == std::string_view::npos) {
            EXPECT_EQ(RaisedFaults(c.library, library), c.faults) << c.name << " (C library)";
        }
        EXPECT_TRUE(SameValue(exact, c.expected)) << c.name << " gives " << Bits(exact);
    }
    std::feclearexcept(FE_ALL_EXCEPT);
}

// A pending fault stays pending through every path (the fast ln, MPFR, whose conversions
// raise flags of their own, and the special values), and none is added by a clean call.
TEST(ExactElementary, LeavesTheCallersFlagsAsTheyWere) {
    SetUpArithmeticEnvironment();
    const std::function<Real80()> clean_calls[] = {
        [] { return ExactLog(20.5L); },        [] { return ExactLog(0x8p-16448L); },
        [] { return ExactExp(-1.25L); },       [] { return ExactExp(-11399.5L); },
        [] { return ExactPow(0.25L, 1.75L); }, [] { return ExactPow(0.5L, 20000.0L); },
        [] { return ExactPow(1.0L, 3.0L); },
    };
    for (const int pending : {0, FE_DIVBYZERO, FE_OVERFLOW | FE_INVALID}) {
        for (const auto& call : clean_calls) {
            std::feclearexcept(FE_ALL_EXCEPT);
            if (pending != 0) std::feraiseexcept(pending);
            call();
            EXPECT_EQ(std::fetestexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW), pending);
        }
    }
    std::feclearexcept(FE_ALL_EXCEPT);
}

// The results do not depend on the MPFR exponent range the thread had set, and that range is
// the thread's again after each call.
TEST(ExactElementary, KeepsTheThreadsMpfrExponentRange) {
    SetUpArithmeticEnvironment();
    const mpfr_exp_t emin = mpfr_get_emin();
    const mpfr_exp_t emax = mpfr_get_emax();
    mpfr_set_emin(-100);
    mpfr_set_emax(100);
    EXPECT_TRUE(SameValue(ExactExp(-0x1.643p+13L), 0x8p-16447L));
    EXPECT_TRUE(SameValue(ExactPow(2.0L, 16445.0L), std::numeric_limits<Real80>::infinity()));
    EXPECT_TRUE(SameValue(ExactLog(0x9.1f09023be94bfdbp+15055L), 0xa.3162a66e450e877p+10L));
    EXPECT_EQ(mpfr_get_emin(), -100);
    EXPECT_EQ(mpfr_get_emax(), 100);
    mpfr_set_emin(emin);
    mpfr_set_emax(emax);
    std::feclearexcept(FE_ALL_EXCEPT);
}

}  // namespace
}  // namespace lumova
