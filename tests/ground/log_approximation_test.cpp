#include "ground/log_approximation.hpp"

#include <gtest/gtest.h>
#include <mpfr.h>

#include "ground/real80.hpp"
#include "ground/real80_mpfr.hpp"

namespace lumova {
namespace {

// Two values with the same bits, so that a table entry off by one unit in its last place, or a
// zero of the wrong sign, is caught.
void ExpectSameBits(Real80 actual, Real80 expected, const char* what, int index) {
    const Binary80Bits a = BitsOf(actual);
    const Binary80Bits e = BitsOf(expected);
    EXPECT_EQ(a.significand, e.significand) << what << " of index " << index;
    EXPECT_EQ(a.sign_exponent, e.sign_exponent) << what << " of index " << index;
}

// The written-out tables against MPFR at 256 bits: each value rounded to 80 bits (ln 2 to 48)
// and the rest of it rounded again.
TEST(LogApproximation, TablesAreMpfrsBitForBit) {
    mpfr_t exact;
    mpfr_t rest;
    mpfr_t head;
    mpfr_init2(exact, 256);
    mpfr_init2(rest, 256);
    mpfr_init2(head, 64);
    for (int index = 384; index <= 768; ++index) {
        const auto inverse = static_cast<unsigned long>(((1 << 22) / index + 1) / 2);
        mpfr_set_ui(exact, 4096, MPFR_RNDN);
        mpfr_div_ui(exact, exact, inverse, MPFR_RNDN);
        mpfr_log(exact, exact, MPFR_RNDN);
        const Real80 hi = GetMpfr(exact);
        SetMpfr(head, hi);
        mpfr_sub(rest, exact, head, MPFR_RNDN);
        const SplitReal entry = MinusLogOfNearInverse(index);
        ExpectSameBits(entry.hi, hi, "hi", index);
        ExpectSameBits(entry.lo, GetMpfr(rest), "lo", index);
    }
    mpfr_set_prec(head, 48);
    mpfr_const_log2(exact, MPFR_RNDN);
    mpfr_set(head, exact, MPFR_RNDN);
    mpfr_sub(rest, exact, head, MPFR_RNDN);
    ExpectSameBits(Ln2Split().hi, GetMpfr(head), "ln 2 head", 0);
    ExpectSameBits(Ln2Split().lo, GetMpfr(rest), "ln 2 rest", 0);
    mpfr_clear(exact);
    mpfr_clear(rest);
    mpfr_clear(head);
    mpfr_free_cache();
}

}  // namespace
}  // namespace lumova
