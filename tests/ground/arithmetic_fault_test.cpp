/*
 * Runs real 80-bit operations and looks at what the next report line does with the floating-point
 * faults they leave behind. An operation gives its value without throwing; Append then meets the
 * pending fault and throws ArithmeticFailure, so the report keeps only its earlier lines.
 * Underflow, inexact results and denormals must pass. The tests set up the arithmetic environment
 * before they compute, since faults and rounding belong to the thread.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "ground/arithmetic_environment.hpp"
#include "ground/exact_elementary.hpp"
#include "ground/number_format.hpp"
#include "ground/real80.hpp"
#include "ground/report.hpp"

namespace lumova {
namespace {

// Operands go through volatile so the compiler cannot fold the faults away; each is made a
// Real80 where it is used.
volatile long double g_zero = 0.0L;
volatile long double g_one = 1.0L;
// 1e4000 fits an 80-bit value, whose largest is near 1.19e4932, but its square does not.
volatile long double g_huge = 1e4000L;
volatile long double g_beyond_double = 1e309L;
volatile long double g_beyond_float = 1e39L;
volatile double g_sink_double = 0.0;
volatile float g_sink_float = 0.0f;

struct FaultCase {
    const char* name;
    std::function<Real80()> compute;
    ArithmeticFault fault;
};

TEST(ArithmeticFaults, EachFaultStopsTheNextAppend) {
    const FaultCase cases[] = {
        {"0/0", [] { return Real80(g_zero) / Real80(g_zero); }, ArithmeticFault::kInvalidOperation},
        {"x/0", [] { return Real80(g_one) / Real80(g_zero); }, ArithmeticFault::kDivisionByZero},
        {"ln 0", [] { return ExactLog(Real80(g_zero)); }, ArithmeticFault::kDivisionByZero},
        {"sqrt(-1)", [] { return Sqrt(-Real80(g_one)); }, ArithmeticFault::kInvalidOperation},
        {"ln(-1)", [] { return ExactLog(-Real80(g_one)); }, ArithmeticFault::kInvalidOperation},
        {"overflow", [] { return Real80(g_huge) * Real80(g_huge); }, ArithmeticFault::kOverflow},
        {"store into double",
         [] {
             // The fault comes from the narrowing: 1e309 is past the largest double, about
             // 1.8e308. The value returned is a plain 1, so only the pending fault can stop the
             // line.
             g_sink_double = static_cast<double>(Real80(g_beyond_double));
             return 1.0L;
         },
         ArithmeticFault::kOverflow},
        {"store into float",
         [] {
             g_sink_float = static_cast<float>(Real80(g_beyond_float));
             return 1.0L;
         },
         ArithmeticFault::kOverflow},
    };
    for (const FaultCase& c : cases) {
        SetUpArithmeticEnvironment();
        Report report;
        report.Append("before");
        // Computed outside the try, so an exception thrown here, not by Append, would fail the
        // test.
        const Real80 value = c.compute();
        try {
            report.Append("Value: " + FormatReal(value));
            ADD_FAILURE() << c.name << ": the line was appended";
        } catch (const ArithmeticFailure& failure) {
            EXPECT_EQ(failure.fault(), c.fault) << c.name;
            EXPECT_EQ(failure.where(), "Value: ") << c.name;
        }
        EXPECT_EQ(report.Lines().back(), "before") << c.name;
    }
    SetUpArithmeticEnvironment();
}

TEST(ArithmeticFaults, UnderflowInexactAndDenormalsAreNoFaults) {
    SetUpArithmeticEnvironment();
    Report report;
    // Below the smallest normal 80-bit value, about 3.4e-4932, so the operand itself is a
    // denormal.
    volatile long double tiny = 1e-4940L;
    const Real80 product = Real80(tiny) * Real80(tiny);       // underflows to 0
    const float narrowed = static_cast<float>(Real80(tiny));  // underflows to 0 as a float
    const Real80 third = Real80(g_one) / 3.0L;                // inexact
    const Real80 exponential = std::exp(-g_huge);             // underflow
    report.Append(FormatReal(product + narrowed + third + exponential));
    EXPECT_EQ(report.Lines().back(), "0.333333333333333");
}

TEST(ArithmeticEnvironment, ExtendedPrecisionRoundedToNearest) {
    SetUpArithmeticEnvironment();
    // 1 + 2^-63 is representable only with a 64-bit significand; 1 + 2^-64 ties to even (1).
    const Real80 one = Real80(g_one);
    EXPECT_NE(one + std::ldexp(1.0L, -63), one);
    EXPECT_EQ(one + std::ldexp(1.0L, -64), one);
    // The parentheses matter: added one at a time, 2^-64 would tie back to 1 and 2^-70 would then
    // be lost. Summed first, they pass the midpoint and round up.
    EXPECT_NE(one + (std::ldexp(1.0L, -64) + std::ldexp(1.0L, -70)), one);
}

}  // namespace
}  // namespace lumova
