// The search behind the hard cases of tests/ground/exact_elementary_test.cpp: arguments whose
// exact ln, exp or pow lies closest to a rounding boundary of binary80 (a midpoint between two
// neighbours), among those the report's stages meet (quotients of degrees, their powers, the
// exponential fit's -a/μ) and random 80-bit values. Each is measured with MPFR at 192 bits;
// the correctly rounded result is MPFR's at 64 bits in binary80's range. Prints the closest
// cases of each function as rows of the test's tables, and whether the C library's expl, logl
// or powl rounds them the other way.
//
//   lumova-hard-case-search [candidates per function, 2000000 unless given] [seed]
//
// Not run by the suite; tests/ground/check_hard_cases.py checks the rows it printed.
#include <mpfr.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

namespace {

struct Found {
    double distance = 1.0;  // from the nearest midpoint, in ulps of the result
    long double x = 0.0L;
    long double y = 0.0L;  // pow's exponent
    long double rounded = 0.0L;
    bool library_wrong = false;
};

enum class Function { kLog, kExp, kPow };

// Distance of `exact` from the nearest midpoint between two 80-bit neighbours, in ulps.
double MidpointDistance(mpfr_srcptr exact) {
    mpfr_t scaled;
    mpfr_init2(scaled, 192);
    // ulp of the rounded value: the 64-bit significand's last place (normal results only).
    const long exponent = mpfr_get_exp(exact);              // 0.1b.. 2^exponent
    mpfr_mul_2si(scaled, exact, 64 - exponent, MPFR_RNDN);  // the significand as an integer
    mpfr_t fraction;
    mpfr_init2(fraction, 192);
    mpfr_frac(fraction, scaled, MPFR_RNDN);
    mpfr_abs(fraction, fraction, MPFR_RNDN);
    const double distance = std::fabs(mpfr_get_d(fraction, MPFR_RNDN) - 0.5);
    mpfr_clear(scaled);
    mpfr_clear(fraction);
    return distance;
}

long double Rounded(Function function, long double x, long double y) {
    const mpfr_exp_t emin = mpfr_get_emin();
    const mpfr_exp_t emax = mpfr_get_emax();
    mpfr_set_emin(-16444);
    mpfr_set_emax(16384);
    mpfr_t a;
    mpfr_t b;
    mpfr_t r;
    mpfr_inits2(64, a, b, r, static_cast<mpfr_ptr>(nullptr));
    mpfr_set_ld(a, x, MPFR_RNDN);
    mpfr_set_ld(b, y, MPFR_RNDN);
    int ternary = 0;
    switch (function) {
        case Function::kLog:
            ternary = mpfr_log(r, a, MPFR_RNDN);
            break;
        case Function::kExp:
            ternary = mpfr_exp(r, a, MPFR_RNDN);
            break;
        case Function::kPow:
            ternary = mpfr_pow(r, a, b, MPFR_RNDN);
            break;
    }
    ternary = mpfr_check_range(r, ternary, MPFR_RNDN);
    mpfr_subnormalize(r, ternary, MPFR_RNDN);
    const long double value = mpfr_get_ld(r, MPFR_RNDN);
    mpfr_clears(a, b, r, static_cast<mpfr_ptr>(nullptr));
    mpfr_set_emin(emin);
    mpfr_set_emax(emax);
    return value;
}

void Exact(Function function, long double x, long double y, mpfr_ptr exact) {
    mpfr_t a;
    mpfr_t b;
    mpfr_inits2(64, a, b, static_cast<mpfr_ptr>(nullptr));
    mpfr_set_ld(a, x, MPFR_RNDN);
    mpfr_set_ld(b, y, MPFR_RNDN);
    switch (function) {
        case Function::kLog:
            mpfr_log(exact, a, MPFR_RNDN);
            break;
        case Function::kExp:
            mpfr_exp(exact, a, MPFR_RNDN);
            break;
        case Function::kPow:
            mpfr_pow(exact, a, b, MPFR_RNDN);
            break;
    }
    mpfr_clears(a, b, static_cast<mpfr_ptr>(nullptr));
}

long double Library(Function function, long double x, long double y) {
    switch (function) {
        case Function::kLog:
            return logl(x);
        case Function::kExp:
            return expl(x);
        case Function::kPow:
            return powl(x, y);
    }
    return 0.0L;
}

// A candidate argument: half of them shaped as the stages shape theirs.
void Candidate(Function function, std::mt19937_64& random, long double& x, long double& y) {
    const bool stage_shaped = (random() & 1U) != 0;
    const auto degree = [&random](std::uint64_t bound) {
        return static_cast<long double>(1 + random() % bound);
    };
    const auto random_real = [&random](int low_exponent, int high_exponent) {
        const std::uint64_t significand = random() | (std::uint64_t{1} << 63U);
        const int exponent =
            low_exponent + static_cast<int>(random() % static_cast<std::uint64_t>(
                                                           high_exponent - low_exponent + 1));
        return std::ldexp(static_cast<long double>(significand), exponent - 63);
    };
    y = 0.0L;
    switch (function) {
        case Function::kLog: {
            if (stage_shaped) {
                const long double low = degree(5000);
                x = (low + degree(100000)) / low;  // x / xmin
            } else {
                x = random_real(-16000, 16000);
            }
            break;
        }
        case Function::kExp:
            // -a / μ: a class midpoint over the mean degree; or any argument with a normal result.
            x = stage_shaped ? -(degree(200000) / 2.0L) / (degree(1000000) / 1000.0L)
                             : (random() & 1U ? 1.0L : -1.0L) * random_real(-20, 13);
            if (std::fabs(x) > 11355.0L) x = std::fmod(x, 11355.0L);
            break;
        case Function::kPow: {
            if (stage_shaped) {
                const long double low = degree(5000);
                x = low / (low + degree(100000));  // xmin / x
                y = 1.0L + random_real(-20, 2);    // the tail's exponent
            } else {
                x = random_real(-30, 30);
                y = (random() & 1U ? 1.0L : -1.0L) * random_real(-10, 8);
            }
            break;
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    const long count = argc > 1 ? std::atol(argv[1]) : 2000000;
    const auto seed = argc > 2 ? static_cast<std::uint64_t>(std::atoll(argv[2])) : 1U;
    const char* names[] = {"ln", "exp", "pow"};
    constexpr std::size_t kKept = 12;
    mpfr_t exact;
    mpfr_init2(exact, 192);
    for (const Function function : {Function::kLog, Function::kExp, Function::kPow}) {
        std::mt19937_64 random(seed + static_cast<std::uint64_t>(function));
        std::vector<Found> closest;
        for (long c = 0; c < count; ++c) {
            long double x = 0.0L;
            long double y = 0.0L;
            Candidate(function, random, x, y);
            Exact(function, x, y, exact);
            if (mpfr_regular_p(exact) == 0) continue;
            const double distance = MidpointDistance(exact);
            if (closest.size() == kKept && distance >= closest.back().distance) continue;
            const long double rounded = Rounded(function, x, y);
            if (std::fpclassify(rounded) != FP_NORMAL) continue;
            const long double library = Library(function, x, y);
            closest.push_back({distance, x, y, rounded, library != rounded});
            std::sort(closest.begin(), closest.end(),
                      [](const Found& a, const Found& b) { return a.distance < b.distance; });
            if (closest.size() > kKept) closest.pop_back();
        }
        std::printf("// %s: the %zu closest of %ld candidates\n", names[static_cast<int>(function)],
                    closest.size(), count);
        for (const Found& found : closest) {
            std::printf("    {");
            if (function == Function::kPow) {
                std::printf("%LaL, %LaL", found.x, found.y);
            } else {
                std::printf("%LaL", found.x);
            }
            std::printf(", %LaL, %s},  // 2^%.1f ulp\n", found.rounded,
                        found.library_wrong ? "true" : "false", std::log2(found.distance));
        }
    }
    mpfr_clear(exact);
    mpfr_free_cache();
    return 0;
}
