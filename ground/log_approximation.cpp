#include "ground/log_approximation.hpp"

#include <mpfr.h>

#include <array>
#include <cstdint>

#include "ground/real80.hpp"
#include "ground/real80_mpfr.hpp"

namespace lumova {
namespace {

__extension__ typedef __int128 Int128;

// q = 2^k m' with m' in [0.75, 1.5); t = i / 512 is the nearest multiple of 2^-9 to m', and
// c = C / 4096, C = round(2^21 / i), a 13-bit near inverse of t (exactly 1 for t = 1). Then
// ln q = k ln 2 - ln c + ln(1 + r), r = m' c - 1 exact, |r| < 2^-9.3.
constexpr int kFirstIndex = 384;  // t = 0.75
constexpr int kLastIndex = 768;   // t = 1.5
constexpr int kIndexCount = kLastIndex - kFirstIndex + 1;

// A value held as hi + lo, lo the rest of hi rounded to 80 bits.
struct SplitValue {
    Real80 hi = 0.0L;
    Real80 lo = 0.0L;
};

struct LogTables {
    std::array<std::int32_t, kIndexCount> inverse{};          // C of each t
    std::array<SplitValue, kIndexCount> minus_log_inverse{};  // -ln c, to 2^-128 relative
    Real80 ln2_hi = 0.0L;  // ln 2 to 48 bits: k ln2_hi is exact for |k| < 2^15
    Real80 ln2_lo = 0.0L;  // ln 2 - ln2_hi rounded to 80 bits
};

// Made with MPFR at 256 bits, in MPFR's default exponent range (every value here is far inside
// binary80's, so the range the caller may have set does not matter).
LogTables MakeLogTables() {
    LogTables tables;
    mpfr_t exact;
    mpfr_t rest;
    mpfr_t narrow;
    mpfr_init2(exact, 256);
    mpfr_init2(rest, 256);
    mpfr_init2(narrow, 48);
    mpfr_t hi;
    mpfr_init2(hi, 64);
    // The 256-bit value as its 80-bit rounding and that rounding's error, itself rounded.
    const auto split = [&](SplitValue& value) {
        value.hi = GetMpfr(exact);
        SetMpfr(hi, value.hi);
        mpfr_sub(rest, exact, hi, MPFR_RNDN);  // exact: both in one binade, 256 bits
        value.lo = GetMpfr(rest);
    };
    for (int i = kFirstIndex; i <= kLastIndex; ++i) {
        // round(2^21 / i), halves up.
        const std::int32_t inverse = ((1 << 22) / i + 1) / 2;
        tables.inverse[i - kFirstIndex] = inverse;
        // -ln(C / 4096) = ln(4096 / C).
        mpfr_set_ui(exact, 4096, MPFR_RNDN);
        mpfr_div_ui(exact, exact, static_cast<unsigned long>(inverse), MPFR_RNDN);
        mpfr_log(exact, exact, MPFR_RNDN);
        split(tables.minus_log_inverse[i - kFirstIndex]);
    }
    mpfr_const_log2(exact, MPFR_RNDN);
    mpfr_set(narrow, exact, MPFR_RNDN);
    tables.ln2_hi = GetMpfr(narrow);
    mpfr_sub(rest, exact, narrow, MPFR_RNDN);
    tables.ln2_lo = GetMpfr(rest);
    mpfr_clear(exact);
    mpfr_clear(rest);
    mpfr_clear(narrow);
    mpfr_clear(hi);
    mpfr_free_cache();
    return tables;
}

const LogTables& Tables() {
    static const LogTables tables = MakeLogTables();
    return tables;
}

// a + b = s + e exactly, s = a + b rounded (Knuth's branch-free two-sum).
SplitValue TwoSum(Real80 a, Real80 b) {
    const Real80 s = a + b;
    const Real80 b_part = s - a;
    const Real80 a_part = s - b_part;
    return {s, (a - a_part) + (b - b_part)};
}

// a a = p + e exactly, p = a a rounded (Dekker's product; Veltkamp's split at 32 bits halves the
// 64-bit significand, so that every partial product is exact).
SplitValue TwoSquare(Real80 a) {
    const Real80 kSplitter = 4294967297.0L;  // 2^32 + 1
    const Real80 scaled = kSplitter * a;
    const Real80 high = scaled - (scaled - a);
    const Real80 low = a - high;
    const Real80 p = a * a;
    const Real80 e = ((high * high - p) + 2.0L * (high * low)) + low * low;
    return {p, e};
}

// 1/n rounded to 80 bits, n = 3 .. 10: the coefficients of ln(1 + r) past the square.
const Real80 kThird = 0xa.aaaaaaaaaaaaaabp-5L;
const Real80 kQuarter = 0x8p-5L;
const Real80 kFifth = 0xc.ccccccccccccccdp-6L;
const Real80 kSixth = 0xa.aaaaaaaaaaaaaabp-6L;
const Real80 kSeventh = 0x9.249249249249249p-6L;
const Real80 kEighth = 0x8p-6L;
const Real80 kNinth = 0xe.38e38e38e38e38ep-7L;
const Real80 kTenth = 0xc.ccccccccccccccdp-7L;

}  // namespace

LogApproximation ApproximateLog(Real80 q) {
    const LogTables& tables = Tables();

    // q = M 2^(e - 63), M the 64-bit significand with its leading bit.
    const Binary80Bits bits = BitsOf(q);
    const std::uint64_t significand = bits.significand;
    const std::uint16_t sign_exponent = bits.sign_exponent;
    const int e = static_cast<int>(sign_exponent & 0x7FFFU) - 16383;

    // m' = M 2^-shift in [0.75, 1.5), k = e + shift - 63.
    const bool halve = significand >= (std::uint64_t{3} << 62U);
    const int shift = halve ? 64 : 63;
    const int k = halve ? e + 1 : e;
    // i = round(512 m').
    const auto index = static_cast<int>(((significand >> (shift - 10)) + 1) >> 1);
    const std::int32_t inverse = tables.inverse[index - kFirstIndex];
    const SplitValue& minus_log_inverse = tables.minus_log_inverse[index - kFirstIndex];

    // r 2^(shift + 12) = M C - 2^(shift + 12), an integer below 2^67 in magnitude; split into
    // its 80-bit rounding and the rest, both exact, then scaled by a power of two (exact).
    const Int128 r_scaled =
        static_cast<Int128>(significand) * inverse - (static_cast<Int128>(1) << (shift + 12));
    const auto r_top = static_cast<Real80>(static_cast<std::int64_t>(r_scaled >> 4)) * 16.0L;
    const auto r_bottom = static_cast<Real80>(static_cast<std::int64_t>(r_scaled & 15));
    const Real80 scale = halve ? 0x1p-76L : 0x1p-75L;
    const SplitValue r_split = TwoSum(r_top, r_bottom);
    const Real80 r_hi = r_split.hi * scale;
    const Real80 r_lo = r_split.lo * scale;

    // ln(1 + r) = r - r^2 / 2 + r^3 P(r), P(r) = 1/3 - r/4 + ... - r^7/10; the square exact,
    // the rest of r only in its first-order term r_lo (1 - r_hi).
    const SplitValue square = TwoSquare(r_hi);
    // P in Estrin's scheme: four independent pairs, then r^2 and r^4 (square.hi, its square).
    const Real80 r2 = square.hi;
    const Real80 r4 = r2 * r2;
    const Real80 p34 = kThird - kQuarter * r_hi;
    const Real80 p56 = kFifth - kSixth * r_hi;
    const Real80 p78 = kSeventh - kEighth * r_hi;
    const Real80 p910 = kNinth - kTenth * r_hi;
    const Real80 p = (p34 + r2 * p56) + r4 * (p78 + r2 * p910);
    const Real80 cubic_on = (r2 * r_hi) * p;

    // The large parts summed exactly into h and their rounding errors.
    const auto k_real = static_cast<Real80>(k);
    const SplitValue s1 = TwoSum(k_real * tables.ln2_hi, minus_log_inverse.hi);
    const SplitValue s2 = TwoSum(s1.hi, r_hi);
    const SplitValue s3 = TwoSum(s2.hi, -0.5L * square.hi);
    // The small parts, the largest, r^3 P(r), last.
    Real80 small = (s1.lo + s2.lo) + s3.lo;
    small += minus_log_inverse.lo;
    small += k_real * tables.ln2_lo;
    small += r_lo;
    small -= r_hi * r_lo;
    small -= 0.5L * square.lo;
    small += cubic_on;
    const SplitValue result = TwoSum(s3.hi, small);
    return {result.hi, result.lo};
}

}  // namespace lumova
