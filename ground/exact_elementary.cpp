#include "ground/exact_elementary.hpp"

#include <mpfr.h>

#include <cfenv>
#include <cmath>
#include <limits>

#include "ground/log_approximation.hpp"
#include "ground/real80.hpp"
#include "ground/real80_mpfr.hpp"

namespace lumova {
namespace {

// binary80 as MPFR sees it: MPFR writes a value as 0.1b...b 2^E, one more than the exponent of
// 1.b...b 2^e. The largest finite value, (1 - 2^-64) 2^16384, has E = 16384; the smallest
// subnormal, 2^-16445, has E = -16444. With the precision at 64 bits and this range,
// mpfr_subnormalize leaves below 2^-16382 only the bits a subnormal holds.
constexpr mpfr_exp_t kBinary80Emin = -16444;
constexpr mpfr_exp_t kBinary80Emax = 16384;
constexpr mpfr_prec_t kBinary80Precision = 64;

// MPFR keeps caches of its constants (ln 2 among them) per thread; a thread that evaluated
// here frees its own as it ends, so that the window's run threads, one a run, leave nothing.
struct ThreadCacheRelease {
    ~ThreadCacheRelease() { mpfr_free_cache2(MPFR_FREE_LOCAL_CACHE); }
};

// One evaluation in MPFR, on the calling thread: MPFR's exponent range (a per-thread setting in
// Debian's build) is binary80's while it lasts and the thread's own again after; so are MPFR's
// flags, which it clears first. The thread's floating-point flags are put back as they were
// (MPFR's conversions raise flags of their own, invalid for a NaN among them), and Finish
// raises those of the result alone.
class Binary80Evaluation {
  public:
    Binary80Evaluation() : emin_(mpfr_get_emin()), emax_(mpfr_get_emax()) {
        static thread_local const ThreadCacheRelease release;
        (void)release;
        std::fegetexceptflag(&flags_, FE_ALL_EXCEPT);
        mpfr_set_emin(kBinary80Emin);
        mpfr_set_emax(kBinary80Emax);
        mpfr_init2(x_, kBinary80Precision);
        mpfr_init2(y_, kBinary80Precision);
        mpfr_init2(result_, kBinary80Precision);
        mpfr_clear_flags();
    }
    Binary80Evaluation(const Binary80Evaluation&) = delete;
    Binary80Evaluation& operator=(const Binary80Evaluation&) = delete;
    ~Binary80Evaluation() {
        mpfr_clear(x_);
        mpfr_clear(y_);
        mpfr_clear(result_);
        mpfr_set_emin(emin_);
        mpfr_set_emax(emax_);
    }

    // Arguments are 80-bit values, held exactly at 64 bits in this range.
    mpfr_ptr x(Real80 value) {
        SetMpfr(x_, value);
        return x_;
    }
    mpfr_ptr y(Real80 value) {
        SetMpfr(y_, value);
        return y_;
    }
    mpfr_ptr result() { return result_; }

    // `ternary` is the sign of the function's rounding error, as MPFR returns it.
    Real80 Finish(int ternary) {
        ternary = mpfr_check_range(result_, ternary, MPFR_RNDN);
        ternary = mpfr_subnormalize(result_, ternary, MPFR_RNDN);
        int raised = 0;
        if (mpfr_nanflag_p() != 0) raised |= FE_INVALID;
        if (mpfr_divby0_p() != 0) raised |= FE_DIVBYZERO;
        if (mpfr_overflow_p() != 0) raised |= FE_OVERFLOW | FE_INEXACT;
        if (mpfr_underflow_p() != 0 && ternary != 0) raised |= FE_UNDERFLOW | FE_INEXACT;
        if (ternary != 0) raised |= FE_INEXACT;
        const Real80 value =
            mpfr_nan_p(result_) != 0 ? std::numeric_limits<Real80>::quiet_NaN() : GetMpfr(result_);
        std::fesetexceptflag(&flags_, FE_ALL_EXCEPT);
        // Every exception is masked: raising one only sets its flag.
        if (raised != 0) std::feraiseexcept(raised);
        return value;
    }

  private:
    mpfr_exp_t emin_;
    mpfr_exp_t emax_;
    std::fexcept_t flags_{};
    mpfr_t x_;
    mpfr_t y_;
    mpfr_t result_;
};

// A NaN argument: the result is that NaN made quiet, and only a signalling one raises invalid,
// as the addition does.
Real80 NanResult(Real80 a, Real80 b) { return a + b; }

}  // namespace

Real80 ExactExp(Real80 x) {
    if (IsNan(x)) return NanResult(x, x);
    Binary80Evaluation evaluation;
    return evaluation.Finish(mpfr_exp(evaluation.result(), evaluation.x(x), MPFR_RNDN));
}

Real80 ExactLogByMpfr(Real80 x) {
    if (IsNan(x)) return NanResult(x, x);
    Binary80Evaluation evaluation;
    return evaluation.Finish(mpfr_log(evaluation.result(), evaluation.x(x), MPFR_RNDN));
}

Real80 ExactLog(Real80 x) {
    // Positive, normal and finite. The comparisons are the quiet ones: a NaN fails them
    // without raising invalid. The soft binary80 type takes the fast path's two dozen
    // operations slower than MPFR takes the logarithm, which is the same value.
    if (!kSoftBinary80 && IsGreaterEqual(x, std::numeric_limits<Real80>::min()) &&
        IsLessEqual(x, std::numeric_limits<Real80>::max())) {
        const LogApproximation approximation = ApproximateLog(x);
        if (DecidesRounding(approximation)) return approximation.hi;
    }
    return ExactLogByMpfr(x);
}

Real80 ExactPow(Real80 x, Real80 y) {
    // x^±0 = 1 and 1^y = 1 even for a NaN, as in C.
    if (y == 0.0L || x == 1.0L) return 1.0L;
    if (IsNan(x) || IsNan(y)) return NanResult(x, y);
    Binary80Evaluation evaluation;
    return evaluation.Finish(
        mpfr_pow(evaluation.result(), evaluation.x(x), evaluation.y(y), MPFR_RNDN));
}

}  // namespace lumova
