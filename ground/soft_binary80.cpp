/*
 * Does the arithmetic, comparisons, conversions and decimal text of binary80 in software, with
 * results and status flags modelled on the x87. Each operation settles NaNs, infinities and zeros
 * on the bit fields first; what remains is finite and nonzero and goes to MPFR as a MpfrOperand,
 * is rounded into a one-limb MpfrResult, brought into the target's range by Narrow and packed
 * again by FromNarrowed. A WideExponentRange must be alive around those steps, because MPFR's
 * exponent range is shared by the whole thread. Flags are raised by hand through Raise, while the
 * text functions save and restore them.
 */
#include "ground/soft_binary80.hpp"

#include <gmp.h>
#include <mpfr.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cfenv>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>

#include "ground/real80.hpp"
#include "ground/real80_mpfr.hpp"

namespace lumova {
namespace {

static_assert(GMP_NUMB_BITS == 64, "one limb must hold the 64-bit significand");

// Binary80 stores the integer bit of its significand, unlike float and double. So 1.0 is
// significand 2^63 with exponent field 16383, and a subnormal has field 0 with this bit clear.
constexpr std::uint64_t kLeadingBit = std::uint64_t{1} << 63U;
constexpr std::uint64_t kQuietBit = std::uint64_t{1} << 62U;
constexpr int kBias = 16383;
constexpr std::uint16_t kSignBit = 0x8000;
constexpr std::uint16_t kExponentMask = 0x7FFF;

int ExponentField(SoftBinary80 x) { return x.sign_exponent() & kExponentMask; }
bool Negative(SoftBinary80 x) { return (x.sign_exponent() & kSignBit) != 0; }
// The shift drops the integer bit, so only the 63 fraction bits decide between a NaN and an
// infinity.
bool NanField(SoftBinary80 x) {
    return ExponentField(x) == kExponentMask && (x.significand() << 1U) != 0;
}
bool InfField(SoftBinary80 x) {
    return ExponentField(x) == kExponentMask && (x.significand() << 1U) == 0;
}
bool ZeroField(SoftBinary80 x) { return ExponentField(x) == 0 && x.significand() == 0; }
bool Signalling(SoftBinary80 x) { return NanField(x) && (x.significand() & kQuietBit) == 0; }

// Only the quiet bit changes; the sign and the rest of the payload stay.
SoftBinary80 Quieted(SoftBinary80 x) {
    return SoftBinary80::FromFields(x.significand() | kQuietBit, x.sign_exponent());
}

// The x87's "real indefinite", the result of an invalid operation on numbers.
constexpr SoftBinary80 kDefaultNan = SoftBinary80::FromFields(std::uint64_t{3} << 62U, 0xFFFF);

SoftBinary80 Infinity(bool negative) {
    return SoftBinary80::FromFields(kLeadingBit, negative ? 0xFFFF : kExponentMask);
}
SoftBinary80 Zero(bool negative) { return SoftBinary80::FromFields(0, negative ? kSignBit : 0); }

void Raise(int flags) { std::feraiseexcept(flags); }

// The NaN the x87 makes of two operands one of which at least is a NaN, and invalid when one
// signals.
SoftBinary80 NanOf(SoftBinary80 a, SoftBinary80 b) {
    const bool a_nan = NanField(a);
    const bool b_nan = NanField(b);
    // Raised before any return below, so a signalling operand is reported even when the other NaN
    // is the one returned.
    if (Signalling(a) || Signalling(b)) Raise(FE_INVALID);
    if (a_nan && !b_nan) return Quieted(a);
    if (b_nan && !a_nan) return Quieted(b);
    // With two NaNs of which one signals, the quiet one is the result, and it needs no quieting.
    if (Signalling(a) != Signalling(b)) return Signalling(a) ? b : a;
    const std::uint64_t a_bits = a.significand() | kQuietBit;
    const std::uint64_t b_bits = b.significand() | kQuietBit;
    // Two NaNs of the same kind are ranked by significand, compared with the quiet bit set in
    // both, and the larger wins. On a tie the line below prefers the positive one, so swapping the
    // operands does not change the result.
    if (a_bits != b_bits) return Quieted(a_bits > b_bits ? a : b);
    return Quieted(Negative(a) ? b : a);
}

// MPFR's exponent range is the thread's: the operations below want one wide enough for any
// exact product or quotient of two binary80 values (exponents to about +-33,000), and take
// the widest for the moment when the thread has set a narrower one (as a caller of MPFR may),
// so that no result depends on it. Reading the range costs little beside an operation.
class WideExponentRange {
  public:
    // The saved range is written back only if it was changed. MPFR's default range is far wider
    // than needed, so usually this costs two reads and no writes.
    WideExponentRange() : emin_(mpfr_get_emin()), emax_(mpfr_get_emax()) {
        narrowed_ = emin_ > kWidestNeeded.first || emax_ < kWidestNeeded.second;
        if (narrowed_) {
            mpfr_set_emin(mpfr_get_emin_min());
            mpfr_set_emax(mpfr_get_emax_max());
        }
    }
    // A copy would restore the range a second time, at the wrong moment.
    WideExponentRange(const WideExponentRange&) = delete;
    WideExponentRange& operator=(const WideExponentRange&) = delete;
    ~WideExponentRange() {
        if (narrowed_) {
            mpfr_set_emin(emin_);
            mpfr_set_emax(emax_);
        }
    }

  private:
    static constexpr std::pair<mpfr_exp_t, mpfr_exp_t> kWidestNeeded = {-40000, 40000};
    mpfr_exp_t emin_;
    mpfr_exp_t emax_;
    bool narrowed_ = false;
};

// A binary80 number (finite, nonzero) as an MPFR value on the stack.
class MpfrOperand {
  public:
    explicit MpfrOperand(SoftBinary80 x) {
        std::uint64_t significand = x.significand();
        // MPFR's significand lies in [0.5, 1), so its exponent is one higher than that of 1.b...b:
        // 1.0 has field 16383 and gets exponent 1, being 0.1b times 2^1.
        int exponent = ExponentField(x) - kBias + 1;  // MPFR's, of 0.1b...b
        if (ExponentField(x) == 0) {
            // MPFR needs the top bit of the limb set, so a subnormal is shifted up and its
            // exponent lowered to match. The smallest, significand 1, has shift 63 and exponent
            // -16444. A zero significand would make the shift 64, which is undefined, hence the
            // rule that x is nonzero.
            const int shift = std::countl_zero(significand);
            significand <<= static_cast<unsigned>(shift);
            exponent = 1 - kBias + 1 - shift;
        }
        limb_ = significand;
        // value_ points at limb_ instead of owning memory, so nothing is allocated or cleared. It
        // is also why the class cannot be copied: a copy's value_ would still point into the
        // source object.
        mpfr_custom_init_set(value_, Negative(x) ? -MPFR_REGULAR_KIND : MPFR_REGULAR_KIND, exponent,
                             64, &limb_);
    }
    MpfrOperand(const MpfrOperand&) = delete;
    MpfrOperand& operator=(const MpfrOperand&) = delete;
    ~MpfrOperand() = default;
    mpfr_srcptr get() const { return value_; }

  private:
    mp_limb_t limb_ = 0;
    mpfr_t value_;
};

// A result at `precision` bits in MPFR's default exponent range, as a binary format of that
// precision and exponent range holds it: kept when normal, past the largest finite value
// infinity with overflow, below the normal range rounded once more to the bits a subnormal
// holds (mpfr_subnormalize, which uses the first rounding's direction so that the two make
// one). `emin` and `emax` are MPFR's exponents of the smallest subnormal and the largest
// finite value.
class MpfrResult {
  public:
    MpfrResult() { mpfr_custom_init_set(value_, MPFR_ZERO_KIND, 0, 64, &limb_); }
    explicit MpfrResult(mpfr_prec_t precision) {
        // The storage is a single limb, so the precision may not exceed 64 bits.
        mpfr_custom_init_set(value_, MPFR_ZERO_KIND, 0, precision, &limb_);
    }
    MpfrResult(const MpfrResult&) = delete;
    MpfrResult& operator=(const MpfrResult&) = delete;
    ~MpfrResult() = default;
    mpfr_ptr get() { return value_; }

    // Returns whether the value overflowed; the value is then infinite.
    bool Narrow(int ternary, mpfr_exp_t emin, mpfr_exp_t emax) {
        // Zeros, infinities and NaNs need no narrowing. An infinity already present is not counted
        // as an overflow, so converting a true infinity raises no flag.
        if (mpfr_regular_p(value_) == 0) return false;
        const mpfr_exp_t exponent = mpfr_get_exp(value_);
        const mpfr_prec_t precision = mpfr_get_prec(value_);
        // The value has been rounded by now, so one that rounded up past the largest finite number
        // is caught too: for double, a result of 2^1024 has MPFR exponent 1025, above emax 1024.
        if (exponent > emax) {
            mpfr_set_inf(value_, mpfr_signbit(value_) != 0 ? -1 : 1);
            return true;
        }
        // The exponent of the smallest normal number. For binary80 that is -16444 + 63 = -16381,
        // as 2^-16382 is 0.1b times 2^-16381; for double it is -1073 + 52 = -1021.
        if (exponent >= emin + precision - 1) return false;
        const mpfr_exp_t saved_emin = mpfr_get_emin();
        const mpfr_exp_t saved_emax = mpfr_get_emax();
        // mpfr_subnormalize takes the place of the last subnormal bit from the thread's current
        // emin, so the target's range must be in force for these two calls and is put back
        // straight after.
        mpfr_set_emin(emin);
        mpfr_set_emax(emax);
        // Must come first: a value below even the smallest subnormal becomes zero or that
        // subnormal here, and the ternary is updated to tell the next call which way the rounding
        // went.
        ternary = mpfr_check_range(value_, ternary, MPFR_RNDN);
        mpfr_subnormalize(value_, ternary, MPFR_RNDN);
        mpfr_set_emin(saved_emin);
        mpfr_set_emax(saved_emax);
        return false;
    }

  private:
    mp_limb_t limb_ = 0;
    mpfr_t value_;
};

// The smallest subnormal, 2^-16445, is 0.1b times 2^-16444; the finite values end just below
// 2^16384, so their largest MPFR exponent is 16384.
constexpr mpfr_exp_t kBinary80Emin = -16444;
constexpr mpfr_exp_t kBinary80Emax = 16384;

// A 64-bit MPFR value (one limb) within binary80's range once narrowed.
SoftBinary80 FromNarrowed(mpfr_ptr value) {
    // MPFR keeps neither sign nor payload of a NaN, so each one becomes the default NaN.
    if (mpfr_nan_p(value) != 0) return kDefaultNan;
    const bool negative = mpfr_signbit(value) != 0;
    if (mpfr_inf_p(value) != 0) return Infinity(negative);
    if (mpfr_zero_p(value) != 0) return Zero(negative);
    // value = 0.b...b 2^E with the leading one on top of the limb; its exponent of 1.b...b is
    // E - 1.
    const std::uint64_t bits = *static_cast<const mp_limb_t*>(mpfr_custom_get_significand(value));
    const mpfr_exp_t exponent = mpfr_get_exp(value) - 1;
    const std::uint16_t sign = negative ? kSignBit : 0;
    // From 2^-16382 up the number is normal and the limb is already the significand, integer bit
    // included.
    if (exponent >= 1 - kBias) {
        return SoftBinary80::FromFields(bits,
                                        static_cast<std::uint16_t>(sign | (exponent + kBias)));
    }
    // Below that the field is 0 and the bits move down to the fixed subnormal scale. For 2^-16445
    // the shift is -16382 + 16445 = 63, which leaves significand 1. Nothing is lost, since Narrow
    // has already rounded away the bits that fall off.
    return SoftBinary80::FromFields(bits >> static_cast<unsigned>(1 - kBias - exponent), sign);
}

// One rounded operation on two numbers, the cases of NaNs, infinities and zeros left to the
// caller; `overflow_possible` when the operands are finite.
template <typename Operation>
SoftBinary80 Rounded(SoftBinary80 a, SoftBinary80 b, Operation operation) {
    // Declared first so that it is destroyed last: the wide range covers the operation and the
    // narrowing.
    const WideExponentRange range;
    const MpfrOperand x(a);
    const MpfrOperand y(b);
    MpfrResult result;
    // The ternary is the direction of this first rounding; Narrow needs it to avoid rounding a
    // subnormal result twice.
    const int ternary = operation(result.get(), x.get(), y.get(), MPFR_RNDN);
    // Overflow is the one outcome flagged here. An ordinary inexact or subnormal result raises
    // nothing.
    if (result.Narrow(ternary, kBinary80Emin, kBinary80Emax)) Raise(FE_OVERFLOW | FE_INEXACT);
    return FromNarrowed(result.get());
}

// The x87's integer store of a NaN or a value out of range: invalid, and the integer
// indefinite (the lowest value).
std::int64_t IndefiniteInteger(std::int64_t lowest) {
    Raise(FE_INVALID);
    return lowest;
}

// The x87's narrowing store of a NaN: the payload's top bits, made quiet; invalid for a
// signalling one.
template <typename Narrow, typename Bits>
Narrow NarrowedNan(SoftBinary80 x, int fraction_bits) {
    if (Signalling(x)) Raise(FE_INVALID);
    constexpr int kTotal = sizeof(Bits) * 8;
    const Bits sign = Negative(x) ? Bits{1} << static_cast<unsigned>(kTotal - 1) : 0;
    // Sets every bit above the fraction, then clears the top one, leaving an exponent of all ones;
    // the sign is joined in separately.
    const Bits exponent_all = static_cast<Bits>(~Bits{0} << static_cast<unsigned>(fraction_bits)) &
                              static_cast<Bits>(~sign) &
                              static_cast<Bits>(~(Bits{1} << static_cast<unsigned>(kTotal - 1)));
    // The left shift drops the integer bit and the right shift keeps the top fraction bits, 52 for
    // double. The quiet bit goes from bit 62 to 63 and then to 51, which is double's own quiet
    // bit.
    const auto fraction = static_cast<Bits>((x.significand() | kQuietBit) << 1U >>
                                            static_cast<unsigned>(64 - fraction_bits));
    return std::bit_cast<Narrow>(static_cast<Bits>(sign | exponent_all | fraction));
}

// A finite binary80 narrowed to a format of `precision` bits whose smallest subnormal and
// largest finite value have MPFR's exponents emin and emax.
template <typename Narrow>
Narrow NarrowFinite(SoftBinary80 x, mpfr_prec_t precision, mpfr_exp_t emin, mpfr_exp_t emax) {
    // Zero is handled apart because MpfrOperand cannot hold it, and its sign is kept.
    if (ZeroField(x)) return Negative(x) ? -Narrow{0} : Narrow{0};
    const WideExponentRange range;
    const MpfrOperand value(x);
    // Rounding goes straight from 64 bits to the target's precision, with subnormals finished by
    // Narrow, so the result is rounded once in effect.
    MpfrResult result(precision);
    const int ternary = mpfr_set(result.get(), value.get(), MPFR_RNDN);
    if (result.Narrow(ternary, emin, emax)) {
        Raise(FE_OVERFLOW | FE_INEXACT);
        return Negative(x) ? -std::numeric_limits<Narrow>::infinity()
                           : std::numeric_limits<Narrow>::infinity();
    }
    // Exact now: mpfr_get_d and mpfr_get_flt only move the bits.
    if constexpr (sizeof(Narrow) == sizeof(double)) {
        return mpfr_get_d(result.get(), MPFR_RNDN);
    } else {
        return mpfr_get_flt(result.get(), MPFR_RNDN);
    }
}

}  // namespace

// Widening is exact for every number, so only a signalling NaN raises a flag. The 52 fraction bits
// move up by 11 to sit just below the explicit integer bit, and the exponent changes from bias
// 1023 to bias 16383.
SoftBinary80::SoftBinary80(double value) {
    const auto bits = std::bit_cast<std::uint64_t>(value);
    const bool negative = (bits >> 63U) != 0;
    const auto exponent = static_cast<int>((bits >> 52U) & 0x7FFU);
    const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52U) - 1);
    const std::uint16_t sign = negative ? kSignBit : 0;
    if (exponent == 0x7FF) {
        *this = FromFields(kLeadingBit | (fraction << 11U), sign | kExponentMask);
        // A NaN whose top fraction bit is clear is signalling: converting it raises invalid and
        // makes it quiet.
        if (fraction != 0 && (fraction >> 51U) == 0) {
            Raise(FE_INVALID);
            *this = Quieted(*this);
        }
    } else if (exponent == 0) {
        if (fraction == 0) {
            *this = Zero(negative);
        } else {
            // Double's subnormals are normal numbers here, so the leading one is shifted to the
            // top. The smallest, fraction 1, has shift 63 and exponent -1074 + 63 - 63 = -1074.
            const int shift = std::countl_zero(fraction);
            *this = FromFields(fraction << static_cast<unsigned>(shift),
                               static_cast<std::uint16_t>(sign | (-1074 + 63 - shift + kBias)));
        }
    } else {
        *this = FromFields(kLeadingBit | (fraction << 11U),
                           static_cast<std::uint16_t>(sign | (exponent - 1023 + kBias)));
    }
}

// The same steps as for double, with 23 fraction bits moved up by 40 and bias 127.
SoftBinary80::SoftBinary80(float value) {
    const auto bits = std::bit_cast<std::uint32_t>(value);
    const bool negative = (bits >> 31U) != 0;
    const auto exponent = static_cast<int>((bits >> 23U) & 0xFFU);
    const std::uint64_t fraction = bits & ((std::uint32_t{1} << 23U) - 1);
    const std::uint16_t sign = negative ? kSignBit : 0;
    if (exponent == 0xFF) {
        *this = FromFields(kLeadingBit | (fraction << 40U), sign | kExponentMask);
        if (fraction != 0 && (fraction >> 22U) == 0) {
            Raise(FE_INVALID);
            *this = Quieted(*this);
        }
    } else if (exponent == 0) {
        if (fraction == 0) {
            *this = Zero(negative);
        } else {
            // Fraction 1 is 2^-149: the shift is 63 and the exponent -149 + 63 - 63 = -149.
            const int shift = std::countl_zero(fraction);
            *this = FromFields(fraction << static_cast<unsigned>(shift),
                               static_cast<std::uint16_t>(sign | (-149 + 63 - shift + kBias)));
        }
    } else {
        *this = FromFields(kLeadingBit | (fraction << 40U),
                           static_cast<std::uint16_t>(sign | (exponent - 127 + kBias)));
    }
}

SoftBinary80::SoftBinary80(long double value) {
    // A 64-bit significand means long double has the x87 layout: 8 significand bytes, then 2 of
    // sign and exponent. Copying the bytes keeps each NaN as it is and raises no flag.
    if constexpr (std::numeric_limits<long double>::digits == 64) {
        std::memcpy(&significand_, &value, sizeof significand_);
        std::memcpy(&sign_exponent_, reinterpret_cast<const unsigned char*>(&value) + 8,
                    sizeof sign_exponent_);
    } else if (std::isnan(value)) {
        *this = std::numeric_limits<SoftBinary80>::quiet_NaN();
    } else if (std::isinf(value) || value == 0.0L) {
        // Classified, not computed: inf - inf would raise invalid for a plain infinity.
        *this = std::isinf(value) ? Infinity(std::signbit(value)) : Zero(std::signbit(value));
    } else {
        // Literals and constants: rounded once to 64 bits in binary80's range.
        const WideExponentRange range;
        mpfr_t wide;
        // Wide enough to hold value exactly, so the mpfr_set into result is the first rounding and
        // its ternary is the true one.
        mpfr_init2(wide, std::numeric_limits<long double>::digits);
        mpfr_set_ld(wide, value, MPFR_RNDN);
        MpfrResult result;
        const int ternary = mpfr_set(result.get(), wide, MPFR_RNDN);
        mpfr_clear(wide);
        if (result.Narrow(ternary, kBinary80Emin, kBinary80Emax)) Raise(FE_OVERFLOW | FE_INEXACT);
        *this = FromNarrowed(result.get());
    }
}

// The sign comes apart from the magnitude, so that the lowest 64-bit integer, of magnitude 2^63,
// fits. Every 64-bit magnitude is held exactly: 5 has shift 61, so its exponent is 63 - 61 = 2,
// for 1.01b times 2^2.
void SoftBinary80::SetInteger(bool negative, std::uint64_t magnitude) {
    // An integer zero has no sign, so `negative` is ignored.
    if (magnitude == 0) {
        *this = Zero(false);
        return;
    }
    const int shift = std::countl_zero(magnitude);
    *this =
        FromFields(magnitude << static_cast<unsigned>(shift),
                   static_cast<std::uint16_t>((negative ? kSignBit : 0) | (63 - shift + kBias)));
}

SoftBinary80::operator double() const {
    if (NanField(*this)) return NarrowedNan<double, std::uint64_t>(*this, 52);
    if (InfField(*this)) return Negative(*this) ? -HUGE_VAL : HUGE_VAL;
    // Double's smallest subnormal is 2^-1074, or 0.1b times 2^-1073, and its finite values end
    // just below 2^1024. The float conversion uses -148 and 128 on the same reasoning.
    return NarrowFinite<double>(*this, 53, -1073, 1024);
}

SoftBinary80::operator long double() const {
    long double value = 0.0L;
    if constexpr (std::numeric_limits<long double>::digits == 64) {
        std::memcpy(&value, &significand_, sizeof significand_);
        std::memcpy(reinterpret_cast<unsigned char*>(&value) + 8, &sign_exponent_,
                    sizeof sign_exponent_);
    } else if (NanField(*this)) {
        // Only the sign of the NaN is carried over, not its payload.
        value = Negative(*this) ? -std::numeric_limits<long double>::quiet_NaN()
                                : std::numeric_limits<long double>::quiet_NaN();
    } else {
        const WideExponentRange range;
        mpfr_t wide;
        // 64 bits hold any binary80 value exactly, so the only rounding, if there is one, is that
        // of mpfr_get_ld. Infinities and signed zeros pass through SetMpfr as well.
        mpfr_init2(wide, 64);
        SetMpfr(wide, *this);
        value = mpfr_get_ld(wide, MPFR_RNDN);
        mpfr_clear(wide);
    }
    return value;
}

SoftBinary80::operator float() const {
    if (NanField(*this)) return NarrowedNan<float, std::uint32_t>(*this, 23);
    if (InfField(*this)) return Negative(*this) ? -HUGE_VALF : HUGE_VALF;
    return NarrowFinite<float>(*this, 24, -148, 128);
}

// Truncates toward zero. The bounds are the target integer type's, so one function serves several
// widths; NaNs, infinities and values out of range raise invalid and return `lowest`.
std::int64_t SoftBinary80::ToInteger(std::int64_t lowest, std::int64_t highest) const {
    if (NanField(*this) || InfField(*this)) return IndefiniteInteger(lowest);
    if (ZeroField(*this)) return 0;
    const int exponent = ExponentField(*this) - kBias;  // of 1.b...b
    // Below 1 in magnitude, subnormals included, everything truncates to 0.
    if (exponent < 0) return 0;
    if (exponent > 63) return IndefiniteInteger(lowest);
    // The exponent is 0 to 63 here, so the shift is valid and drops just the fraction bits. For
    // 5.75 the exponent is 2 and a shift of 61 leaves 101b, which is 5.
    const std::uint64_t magnitude = significand_ >> static_cast<unsigned>(63 - exponent);
    if (Negative(*this)) {
        // The negative side reaches one further than the positive: with a highest of 32767, a
        // magnitude of 32768 is still in range.
        if (magnitude > static_cast<std::uint64_t>(highest) + 1) return IndefiniteInteger(lowest);
        // Negated as unsigned, where 2^63 wraps to itself and converts to the lowest 64-bit
        // integer without signed overflow.
        return static_cast<std::int64_t>(0 - magnitude);
    }
    if (magnitude > static_cast<std::uint64_t>(highest)) return IndefiniteInteger(lowest);
    return static_cast<std::int64_t>(magnitude);
}

std::uint64_t SoftBinary80::ToUnsigned64() const {
    // GCC's x87 code: below 2^63 the signed store, else the signed store of x - 2^63 with the
    // top bit put back.
    const SoftBinary80 two_to_63 = FromFields(kLeadingBit, 63 + kBias);
    constexpr std::int64_t kLowest = std::numeric_limits<std::int64_t>::min();
    constexpr std::int64_t kHighest = std::numeric_limits<std::int64_t>::max();
    // True below 2^63 and also for a NaN, which compares as 2 and so gets the integer indefinite
    // from ToInteger. A negative value wraps: -1 gives 2^64 - 1.
    if (!(QuietCompare(*this, two_to_63) == 0 || QuietCompare(*this, two_to_63) == 1)) {
        return static_cast<std::uint64_t>(ToInteger(kLowest, kHighest));
    }
    // For 2^63 + 5 the difference is 5 and the top bit is put back. From 2^64 up the difference is
    // itself out of range, so the indefinite 2^63 comes back and the exclusive or turns it into 0,
    // with invalid raised.
    return static_cast<std::uint64_t>((*this - two_to_63).ToInteger(kLowest, kHighest)) ^
           kLeadingBit;
}

// Returns -1, 0 or 1 for less, equal or greater, and 2 when a NaN makes the pair unordered. A
// quiet NaN raises nothing.
int SoftBinary80::QuietCompare(SoftBinary80 a, SoftBinary80 b) {
    if (NanField(a) || NanField(b)) {
        if (Signalling(a) || Signalling(b)) Raise(FE_INVALID);
        return 2;
    }
    // Must precede the sign test, which would put -0 below +0.
    if (ZeroField(a) && ZeroField(b)) return 0;
    if (Negative(a) != Negative(b)) return Negative(a) ? -1 : 1;
    __extension__ using Key = unsigned __int128;
    // With the exponent field above the significand, one integer comparison orders the magnitudes,
    // subnormals and infinities included.
    const Key a_key = (static_cast<Key>(ExponentField(a)) << 64U) | a.significand();
    const Key b_key = (static_cast<Key>(ExponentField(b)) << 64U) | b.significand();
    if (a_key == b_key) return 0;
    // Among negatives the larger magnitude is the smaller value: for -3 and -2, a_key < b_key is
    // false and Negative(a) is true, so the result is -1.
    return (a_key < b_key) != Negative(a) ? -1 : 1;
}

int SoftBinary80::OrderedCompare(SoftBinary80 a, SoftBinary80 b) {
    if (NanField(a) || NanField(b)) {
        // Unlike QuietCompare, a quiet NaN is enough to raise invalid here.
        Raise(FE_INVALID);
        return 2;
    }
    return QuietCompare(a, b);
}

SoftBinary80 operator+(SoftBinary80 a, SoftBinary80 b) {
    if (NanField(a) || NanField(b)) return NanOf(a, b);
    if (InfField(a) || InfField(b)) {
        if (InfField(a) && InfField(b) && Negative(a) != Negative(b)) {
            Raise(FE_INVALID);
            return kDefaultNan;
        }
        // At most one sign of infinity is left, so whichever operand is infinite is the sum.
        return InfField(a) ? a : b;
    }
    // Two zeros sum to -0 only when both are negative, the rule of rounding to nearest.
    if (ZeroField(a) && ZeroField(b)) return Zero(Negative(a) && Negative(b));
    if (ZeroField(a)) return b;
    if (ZeroField(b)) return a;
    // Exact cancellation, x + (-x), comes back from MPFR as +0 in this rounding mode.
    return Rounded(a, b, mpfr_add);
}

SoftBinary80 operator-(SoftBinary80 a, SoftBinary80 b) {
    // Tested before the negation, which would flip the sign of a NaN in b and so change the NaN
    // returned.
    if (NanField(a) || NanField(b)) return NanOf(a, b);
    return a + (-b);
}

SoftBinary80 operator*(SoftBinary80 a, SoftBinary80 b) {
    if (NanField(a) || NanField(b)) return NanOf(a, b);
    const bool negative = Negative(a) != Negative(b);
    if (InfField(a) || InfField(b)) {
        // Infinity times zero has no value and is invalid; any other product with an infinity is
        // infinite.
        if (ZeroField(a) || ZeroField(b)) {
            Raise(FE_INVALID);
            return kDefaultNan;
        }
        return Infinity(negative);
    }
    if (ZeroField(a) || ZeroField(b)) return Zero(negative);
    return Rounded(a, b, mpfr_mul);
}

SoftBinary80 operator/(SoftBinary80 a, SoftBinary80 b) {
    if (NanField(a) || NanField(b)) return NanOf(a, b);
    const bool negative = Negative(a) != Negative(b);
    if (InfField(a)) {
        if (InfField(b)) {
            Raise(FE_INVALID);
            return kDefaultNan;
        }
        return Infinity(negative);
    }
    if (InfField(b)) return Zero(negative);
    // Both operands are finite by now. Zero over zero is invalid, while a nonzero number over zero
    // is an exact infinity and raises divide-by-zero instead.
    if (ZeroField(b)) {
        if (ZeroField(a)) {
            Raise(FE_INVALID);
            return kDefaultNan;
        }
        Raise(FE_DIVBYZERO);
        return Infinity(negative);
    }
    if (ZeroField(a)) return Zero(negative);
    return Rounded(a, b, mpfr_div);
}

SoftBinary80 Sqrt(SoftBinary80 x) {
    // Passing x twice makes NanOf return x itself, quieted, with invalid raised if it was
    // signalling.
    if (NanField(x)) return NanOf(x, x);
    // Before the sign test, so that the root of -0 is -0 and not an invalid operation.
    if (ZeroField(x)) return x;
    if (Negative(x)) {
        Raise(FE_INVALID);
        return kDefaultNan;
    }
    if (InfField(x)) return x;
    // Rounded wants two operands, so x is given twice and the lambda ignores the second.
    return Rounded(
        x, x, [](mpfr_ptr result, mpfr_srcptr value, mpfr_srcptr /*unused*/, mpfr_rnd_t rounding) {
            return mpfr_sqrt(result, value, rounding);
        });
}

// Clears the sign bit only, so it works on NaNs and raises no flag.
SoftBinary80 Abs(SoftBinary80 x) {
    return SoftBinary80::FromFields(x.significand(), x.sign_exponent() & kExponentMask);
}
bool IsNan(SoftBinary80 x) { return NanField(x); }
bool IsInf(SoftBinary80 x) { return InfField(x); }
bool IsFinite(SoftBinary80 x) { return ExponentField(x) != kExponentMask; }
bool SignBit(SoftBinary80 x) { return Negative(x); }

int Classify(SoftBinary80 x) {
    if (NanField(x)) return FP_NAN;
    if (InfField(x)) return FP_INFINITE;
    if (ZeroField(x)) return FP_ZERO;
    return ExponentField(x) == 0 ? FP_SUBNORMAL : FP_NORMAL;
}

bool IsGreaterEqual(SoftBinary80 x, SoftBinary80 y) {
    const int order = SoftBinary80::QuietCompare(x, y);
    // Not written as order >= 0, because the unordered result 2 must give false.
    return order == 0 || order == 1;
}

bool IsLessEqual(SoftBinary80 x, SoftBinary80 y) {
    const int order = SoftBinary80::QuietCompare(x, y);
    return order == 0 || order == -1;
}

SoftBinary80 Ldexp(SoftBinary80 x, int exponent) {
    // The sum returns an infinity or a signed zero unchanged and quiets a NaN, raising invalid if
    // it was signalling.
    if (NanField(x) || InfField(x) || ZeroField(x)) return x + x;
    const WideExponentRange range;
    const MpfrOperand value(x);
    MpfrResult result;
    const int ternary = mpfr_mul_2si(result.get(), value.get(), exponent, MPFR_RNDN);
    // A result below the normal range is rounded here: scaling 1 by -16445 still gives the
    // smallest subnormal, significand 1.
    if (result.Narrow(ternary, kBinary80Emin, kBinary80Emax)) Raise(FE_OVERFLOW | FE_INEXACT);
    return FromNarrowed(result.get());
}

SoftBinary80 NextAfter(SoftBinary80 x, SoftBinary80 toward) {
    if (NanField(x) || NanField(toward)) return x + toward;
    const int order = SoftBinary80::QuietCompare(x, toward);
    // Returns toward and not x, so going from +0 to -0 yields -0.
    if (order == 0) return toward;
    // The neighbour of zero is the smallest subnormal, with the sign of the side moved to.
    if (ZeroField(x)) return SoftBinary80::FromFields(1, Negative(toward) ? kSignBit : 0);
    // Away from zero when x is below toward and positive, or above it and negative.
    const bool away = (order == -1) != Negative(x);
    std::uint64_t significand = x.significand();
    int exponent = ExponentField(x);
    if (away) {
        // All ones is the top of a binade: the carry moves to the next exponent with the fraction
        // cleared.
        if (significand == ~std::uint64_t{0}) {
            significand = kLeadingBit;
            ++exponent;
        } else if (exponent == 0 && significand == kLeadingBit - 1) {
            // The largest subnormal steps to the smallest normal number. Fields 0 and 1 share one
            // scale, so the step is still one unit in the last place.
            significand = kLeadingBit;
            exponent = 1;
        } else {
            ++significand;
        }
    } else if (significand == kLeadingBit && exponent > 1) {
        // Stepping down from a power of two enters the binade below at its top. An infinity takes
        // this path too: field 0x7FFF becomes 0x7FFE with all ones, the largest finite value.
        significand = ~std::uint64_t{0};
        --exponent;
    } else if (significand == kLeadingBit && exponent == 1) {
        // The smallest normal number steps to the largest subnormal, on the same scale.
        significand = kLeadingBit - 1;
        exponent = 0;
    } else {
        // From the smallest subnormal this reaches significand 0, a zero with the sign of x.
        --significand;
    }
    const std::uint16_t sign = Negative(x) ? kSignBit : 0;
    // Only a step up from the largest finite value arrives here with this field.
    if (exponent == kExponentMask) {
        Raise(FE_OVERFLOW | FE_INEXACT);
        return Infinity(Negative(x));
    }
    return SoftBinary80::FromFields(significand, static_cast<std::uint16_t>(sign | exponent));
}

Binary80Bits BitsOf(SoftBinary80 x) { return {x.significand(), x.sign_exponent()}; }

SoftBinary80 FromBits(Binary80Bits bits) {
    return SoftBinary80::FromFields(bits.significand, bits.sign_exponent);
}

void SetMpfr(mpfr_ptr target, Real80 value) {
    if (NanField(value)) {
        // The sign and payload of a NaN are not passed on.
        mpfr_set_nan(target);
    } else if (InfField(value)) {
        mpfr_set_inf(target, Negative(value) ? -1 : 1);
    } else if (ZeroField(value)) {
        mpfr_set_zero(target, Negative(value) ? -1 : 1);
    } else {
        const WideExponentRange range;
        const MpfrOperand operand(value);
        mpfr_set(target, operand.get(), MPFR_RNDN);
    }
}

Real80 GetMpfr(mpfr_srcptr value) {
    // The source may have far more than 64 bits. It is rounded to 64 first, and the ternary lets
    // Narrow correct that rounding for a value in the subnormal range.
    const WideExponentRange range;
    MpfrResult result;
    const int ternary = mpfr_set(result.get(), value, MPFR_RNDN);
    if (result.Narrow(ternary, kBinary80Emin, kBinary80Emax)) Raise(FE_OVERFLOW | FE_INEXACT);
    return FromNarrowed(result.get());
}

namespace {

// The `count` leading decimal digits of a finite x, correctly rounded (ties to even), and the
// decimal exponent of the first (x = d.ddd 10^exponent); zero gives zeros and exponent 0.
std::string LeadingDigits(SoftBinary80 x, int count, long& exponent) {
    std::string digits(static_cast<std::size_t>(count) + 2, '\0');
    if (ZeroField(x)) {
        exponent = 0;
        return std::string(static_cast<std::size_t>(count), '0');
    }
    const WideExponentRange range;
    const MpfrOperand value(x);
    mpfr_exp_t point = 0;
    mpfr_get_str(digits.data(), &point, 10, static_cast<std::size_t>(count), value.get(),
                 MPFR_RNDN);
    digits.resize(std::strlen(digits.c_str()));
    // The caller writes the sign from the sign bit, so the digits are returned without it.
    if (!digits.empty() && digits[0] == '-') digits.erase(0, 1);
    // MPFR puts the point before the first digit: 123 comes back as "123" with point 3, meaning
    // 0.123 times 10^3, and so has exponent 2 as 1.23.
    exponent = point - 1;
    return digits;
}

std::to_chars_result Written(char* first, char* last, const std::string& text) {
    // Text that does not fit is not written in part: the range is left untouched and the result
    // points at last.
    if (static_cast<std::size_t>(last - first) < text.size()) {
        return {last, std::errc::value_too_large};
    }
    // As to_chars: the characters only, no terminating null.
    std::copy(text.begin(), text.end(), first);
    return {first + text.size(), std::errc{}};
}

// Expects at least one digit and writes no point after a lone one. The power gets at least two
// digits: "125" with exponent -3 becomes "1.25e-03".
std::string ScientificText(const std::string& digits, long exponent) {
    std::string text(1, digits[0]);
    if (digits.size() > 1) {
        text += '.';
        text.append(digits, 1);
    }
    text += 'e';
    text += exponent < 0 ? '-' : '+';
    const std::string power = std::to_string(exponent < 0 ? -exponent : exponent);
    if (power.size() < 2) text += '0';
    text += power;
    return text;
}

}  // namespace

std::to_chars_result ToChars(char* first, char* last, SoftBinary80 x, std::chars_format format,
                             int precision) {
    // Digits come from MPFR's integer arithmetic; nothing here may touch the status flags.
    std::fexcept_t flags;
    // Saved here and put back at the end with fesetexceptflag, which sets the flags without
    // raising exceptions.
    std::fegetexceptflag(&flags, FE_ALL_EXCEPT);
    // Taken from the sign bit, so -0 and a negative NaN show their minus.
    std::string text = Negative(x) ? "-" : "";
    if (NanField(x)) {
        text += "nan";
    } else if (InfField(x)) {
        text += "inf";
    } else if (format == std::chars_format::scientific) {
        long exponent = 0;
        // One digit stands before the point, so precision + 1 are needed; trailing zeros stay, and
        // 1250 at precision 3 is "1.250e+03".
        const std::string digits = LeadingDigits(x, precision + 1, exponent);
        text += ScientificText(digits, exponent);
    } else {
        // %g: P significant digits, fixed when -4 <= X < P for the decimal exponent X, then
        // the trailing zeros of the fraction dropped.
        const int count = precision == 0 ? 1 : precision;
        long exponent = 0;
        // The exponent is that of the rounded digits: 9.99 at two digits becomes "10" with
        // exponent 1, and the choice of form below goes by that.
        std::string digits = LeadingDigits(x, count, exponent);
        while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
        if (exponent >= -4 && exponent < count) {
            if (exponent < 0) {
                text += "0.";
                // For 0.00125 the digits are "125" and the exponent -3, so two zeros follow "0.".
                text.append(static_cast<std::size_t>(-exponent - 1), '0');
                text += digits;
            } else {
                const auto whole = static_cast<std::size_t>(exponent) + 1;
                if (digits.size() <= whole) {
                    text += digits;
                    // Puts back the integer zeros dropped above: 1200 is left with digits "12" and
                    // exponent 3, so whole is 4 and two zeros are added.
                    text.append(whole - digits.size(), '0');
                } else {
                    text.append(digits, 0, whole);
                    text += '.';
                    text.append(digits, whole);
                }
            }
        } else {
            // With six digits, 1234567 rounds to "123457" with exponent 6, outside the fixed
            // range, and gives "1.23457e+06".
            text += ScientificText(digits, exponent);
        }
    }
    std::fesetexceptflag(&flags, FE_ALL_EXCEPT);
    return Written(first, last, text);
}

std::from_chars_result FromChars(const char* first, const char* last, SoftBinary80& x) {
    // The general format: -?digits(.digits)?(e[+-]?digits)?, at least one digit before e.
    const char* p = first;
    // Only a minus is accepted: a leading plus, a space, or the words inf and nan end in
    // invalid_argument.
    if (p != last && *p == '-') ++p;
    int digits = 0;
    while (p != last && *p >= '0' && *p <= '9') ++p, ++digits;
    if (p != last && *p == '.') {
        ++p;
        while (p != last && *p >= '0' && *p <= '9') ++p, ++digits;
    }
    // Digits on either side of the point are enough, so "5." and ".5" both pass while "." does
    // not.
    if (digits == 0) return {first, std::errc::invalid_argument};
    if (p != last && (*p == 'e' || *p == 'E')) {
        const char* q = p + 1;
        if (q != last && (*q == '+' || *q == '-')) ++q;
        const char* power = q;
        while (q != last && *q >= '0' && *q <= '9') ++q;
        // The exponent counts only if it has a digit. For "2e+" the number is 2 and the returned
        // pointer stays at the "e".
        if (q != power) p = q;
    }
    // mpfr_strtofr needs a terminated string and the input range need not have one; the copy also
    // holds it to the characters accepted above.
    const std::string text(first, p);
    std::fexcept_t flags;
    std::fegetexceptflag(&flags, FE_ALL_EXCEPT);
    const WideExponentRange range;
    MpfrResult result;
    const int ternary = mpfr_strtofr(result.get(), text.c_str(), nullptr, 10, MPFR_RNDN);
    const bool overflow = result.Narrow(ternary, kBinary80Emin, kBinary80Emax);
    std::fesetexceptflag(&flags, FE_ALL_EXCEPT);
    // As the standard library's: a value beyond the finite ones, or below the normal ones, is
    // out of range and leaves x as it was.
    const bool tiny = mpfr_regular_p(result.get()) != 0 && mpfr_get_exp(result.get()) < -16381;
    // A zero reached by rounding has a nonzero ternary and is out of range; a plain "0.0" is read
    // exactly, has ternary 0 and is accepted.
    const bool vanished = mpfr_zero_p(result.get()) != 0 && ternary != 0;
    // The pointer still goes past the whole number, so a caller can tell where it ended.
    if (overflow || tiny || vanished) return {p, std::errc::result_out_of_range};
    x = FromNarrowed(result.get());
    return {p, std::errc{}};
}

}  // namespace lumova
