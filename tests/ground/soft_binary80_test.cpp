// The soft binary80 type against the x87, where both are at hand (LUMOVA_SOFT_BINARY80 on x86):
// every operation on edge cases and on seeded random operands must give the x87's bits and
// raise the x87's faults.
#include <gtest/gtest.h>
#include <mpfr.h>

#include <array>
#include <bit>
#include <cfenv>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

#include "ground/arithmetic_environment.hpp"
#include "ground/real80.hpp"

namespace lumova {
namespace {

// Only these three flags are compared; underflow and inexact may differ between the two sides
// without failing a test.
constexpr int kFaults = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW;

// Builds the x87 value from its memory layout: eight bytes of significand, then two of sign and
// exponent. Copying bytes involves no arithmetic, so a signalling NaN arrives unchanged and no
// flag is raised on the way.
long double Native(Binary80Bits bits) {
    long double x = 0.0L;
    std::memcpy(&x, &bits.significand, 8);
    std::memcpy(reinterpret_cast<unsigned char*>(&x) + 8, &bits.sign_exponent, 2);
    return x;
}

// The reverse of Native. It reads the ten bytes that hold the value and leaves out the padding
// that fills up a long double, whose content means nothing.
Binary80Bits NativeBits(long double x) {
    Binary80Bits bits;
    std::memcpy(&bits.significand, &x, 8);
    std::memcpy(&bits.sign_exponent, reinterpret_cast<const unsigned char*>(&x) + 8, 2);
    return bits;
}

// Sign and exponent first, then the significand, both in hex: 1.0 reads 3fff:8000000000000000. NaN
// payloads and the sign of zero stay visible, which decimal text could hide.
std::string Text(Binary80Bits bits) {
    char text[48];
    std::snprintf(text, sizeof text, "%04x:%016llx", bits.sign_exponent,
                  static_cast<unsigned long long>(bits.significand));
    return text;
}

// The x87 side is kept from folding by passing through here.
[[gnu::noinline]] long double Held(long double x) {
    // The empty assembly claims to read and change x in memory, so the compiler cannot know the
    // value and must leave the operation to run time, where the processor sets its flags.
    __asm__ volatile("" : "+m"(x));
    return x;
}

// The operand values (canonical encodings, as every computed value is): zeros, subnormals, the
// normal range's ends, ones and near-ones, infinities, quiet and signalling NaNs, double and float
// boundaries; then seeded random bit patterns, some near each other in exponent so that sums cancel
// and round.
std::vector<Binary80Bits> Operands() {
    // The integer bit, which this format stores openly. It is set in normal numbers, infinities
    // and NaNs, and clear in zeros and subnormals.
    const std::uint64_t top = std::uint64_t{1} << 63U;
    std::vector<Binary80Bits> values = {
        {0, 0},
        {0, 0x8000},
        {1, 0},
        {top - 1, 0},
        {top, 0x0001},
        {~std::uint64_t{0}, 0x7FFE},
        {top, 0x3FFF},
        {top | 1, 0x3FFF},
        {~std::uint64_t{0}, 0x3FFE},
        {top, 0xBFFF},
        {top, 0x7FFF},
        {top, 0xFFFF},
        {std::uint64_t{3} << 62U, 0x7FFF},
        {std::uint64_t{3} << 62U, 0xFFFF},
        {(std::uint64_t{3} << 62U) | 12345, 0x7FFF},
        {top | 1, 0x7FFF},
        {top | 777, 0xFFFF},
        {~std::uint64_t{0} << 11U, 0x3FFF + 1023},  // DBL_MAX
        {~std::uint64_t{0}, 0x3FFF + 1023},         // rounds past DBL_MAX
        {(~std::uint64_t{0} << 11U) | (std::uint64_t{1} << 10U), 0x3FFF + 1023},  // the tie
        {top, 0x3FFF - 1022},
        {top | (std::uint64_t{1} << 10U), 0x3FFF - 1075},  // near the smallest double
        {top, 0x3FFF - 1075},
        {~std::uint64_t{0} << 40U, 0x3FFF + 127},  // FLT_MAX
        {~std::uint64_t{0}, 0x3FFF + 127},
        {top | (std::uint64_t{1} << 39U), 0x3FFF - 140},
        {top, 0x3FFF + 62},
        {top, 0x3FFF + 63},
        {~std::uint64_t{0}, 0x3FFF + 63},
        {top | (std::uint64_t{1} << 62U), 0x3FFF + 31},
        {top, 0xBFFF + 63},
        {top | 1, 0xBFFF + 63},
        {top | (std::uint64_t{1} << 62U), 0xBFFF + 31},
    };
    // A fixed seed gives the same operands on every run, so a reported mismatch can be met again.
    std::mt19937_64 random(80);
    for (int i = 0; i < 400; ++i) {
        const std::uint64_t significand = random() | top;
        // The remainder is at most 0x7FFE, so no random operand is an infinity or a NaN; those
        // come from the list above.
        const auto exponent = static_cast<std::uint16_t>(random() % 0x7FFF);
        // Exponents from -70 to 69. Two such values often lie within 64 places of each other,
        // where their significands overlap in a sum, and they fall on both sides of the int32 and
        // int64 limits.
        const auto near_one = static_cast<std::uint16_t>(0x3FFF - 70 + random() % 140);
        const auto sign = static_cast<std::uint16_t>((random() & 1U) << 15U);
        values.push_back({significand, static_cast<std::uint16_t>(sign | exponent)});
        values.push_back({significand, static_cast<std::uint16_t>(sign | near_one)});
        // A shift of 1 to 63 places clears the integer bit but never the whole significand, so
        // with exponent 0 this is a nonzero subnormal. It adds 50 values, for 883 operands in all.
        if (i % 8 == 0) values.push_back({significand >> (1 + random() % 63), sign});
    }
    return values;
}

// What one operation left behind: its result and those of the kFaults flags it raised.
struct Outcome {
    Binary80Bits bits;
    int faults;
};

// Floating-point flags stay set until cleared, so they are cleared first to keep earlier work out
// of the outcome. The operation runs while the outcome is being built, before the flags are read,
// and the last clearing leaves nothing for later code.
Outcome Measured(const std::function<Binary80Bits()>& operation) {
    std::feclearexcept(FE_ALL_EXCEPT);
    Outcome outcome{operation(), 0};
    outcome.faults = std::fetestexcept(kFaults);
    std::feclearexcept(FE_ALL_EXCEPT);
    return outcome;
}

// Compares bits, not values: +0 and -0 differ here, while two NaNs with the same payload agree,
// neither of which == would give.
bool Same(const Outcome& soft, const Outcome& x87) {
    return soft.faults == x87.faults && soft.bits.significand == x87.bits.significand &&
           soft.bits.sign_exponent == x87.bits.sign_exponent;
}

// One operation in both arithmetics, with a name for the failure text.
struct BinaryOperation {
    const char* name;
    std::function<Real80(Real80, Real80)> soft;
    std::function<long double(long double, long double)> x87;
};

TEST(SoftBinary80, ArithmeticGivesTheX87sBitsAndFaults) {
    SetUpArithmeticEnvironment();
    const BinaryOperation operations[] = {
        {"+", [](Real80 a, Real80 b) { return a + b; },
         [](long double a, long double b) { return Held(a) + Held(b); }},
        {"-", [](Real80 a, Real80 b) { return a - b; },
         [](long double a, long double b) { return Held(a) - Held(b); }},
        {"*", [](Real80 a, Real80 b) { return a * b; },
         [](long double a, long double b) { return Held(a) * Held(b); }},
        {"/", [](Real80 a, Real80 b) { return a / b; },
         [](long double a, long double b) { return Held(a) / Held(b); }},
    };
    const std::vector<Binary80Bits> operands = Operands();
    int mismatches = 0;
    for (const BinaryOperation& operation : operations) {
        for (std::size_t i = 0; i < operands.size(); ++i) {
            // Every edge case against every value, the random ones against a few neighbours.
            const std::size_t span = i < 40 ? operands.size() : 40;
            // The 33 listed values come first in the operands, so the limit of 40 covers them and
            // the first 7 random ones. A list grown past 40 would need a higher limit to keep the
            // full pairing.
            for (std::size_t k = 0; k < span; ++k) {
                const Binary80Bits a = operands[i];
                // Starting at k = 0 pairs each value with itself too, which gives exact
                // cancellation and quotients of one. The index wraps: the last operand, 882, meets
                // itself and then 0 to 38.
                const Binary80Bits b = operands[(i + k) % operands.size()];
                const Outcome soft =
                    Measured([&] { return BitsOf(operation.soft(FromBits(a), FromBits(b))); });
                const Outcome x87 =
                    Measured([&] { return NativeBits(operation.x87(Native(a), Native(b))); });
                // The counter moves only on a mismatch. The first 20 are printed and the rest just
                // counted, so a broad failure stays readable and still fails the final check.
                if (!Same(soft, x87) && ++mismatches <= 20) {
                    ADD_FAILURE() << Text(a) << " " << operation.name << " " << Text(b) << ": "
                                  << Text(soft.bits) << " flags " << soft.faults << ", x87 "
                                  << Text(x87.bits) << " flags " << x87.faults;
                }
            }
        }
    }
    EXPECT_EQ(mismatches, 0);
}

TEST(SoftBinary80, SqrtComparisonsAndConversionsGiveTheX87s) {
    SetUpArithmeticEnvironment();
    const std::vector<Binary80Bits> operands = Operands();
    int mismatches = 0;
    // All the checks below share one counter, so the limit of 20 printed failures holds for the
    // whole test.
    const auto check = [&](const char* name, Binary80Bits a, const Outcome& soft,
                           const Outcome& x87) {
        if (!Same(soft, x87) && ++mismatches <= 20) {
            ADD_FAILURE() << name << " " << Text(a) << ": " << Text(soft.bits) << " flags "
                          << soft.faults << ", x87 " << Text(x87.bits) << " flags " << x87.faults;
        }
    };
    // Results that are not binary80 values travel in the significand field.
    const auto as_bits = [](std::uint64_t value) { return Binary80Bits{value, 0}; };
    for (std::size_t i = 0; i < operands.size(); ++i) {
        const Binary80Bits a = operands[i];
        // Multiplying by 7 scatters the partners: operand 0 meets 3, and 1 meets 10. With 883
        // operands just one index, 441, meets itself, so the comparisons also see an equal pair.
        const Binary80Bits b = operands[(i * 7 + 3) % operands.size()];
        check("sqrt", a, Measured([&] { return BitsOf(Sqrt(FromBits(a))); }),
              Measured([&] { return NativeBits(std::sqrt(Held(Native(a)))); }));
        check(
            "double", a, Measured([&] {
                // The double's bits are compared, so the sign of zero and a NaN's payload count as
                // well.
                return as_bits(std::bit_cast<std::uint64_t>(static_cast<double>(FromBits(a))));
            }),
            Measured([&] {
                return as_bits(std::bit_cast<std::uint64_t>(static_cast<double>(Held(Native(a)))));
            }));
        check("float", a, Measured([&] {
                  return as_bits(std::bit_cast<std::uint32_t>(static_cast<float>(FromBits(a))));
              }),
              Measured([&] {
                  return as_bits(std::bit_cast<std::uint32_t>(static_cast<float>(Held(Native(a)))));
              }));
        check(
            "int64", a, Measured([&] {
                // The unsigned cast keeps the two's complement pattern: -1 becomes 64 ones.
                return as_bits(static_cast<std::uint64_t>(static_cast<std::int64_t>(FromBits(a))));
            }),
            Measured([&] {
                return as_bits(
                    static_cast<std::uint64_t>(static_cast<std::int64_t>(Held(Native(a)))));
            }));
        check(
            "int32", a, Measured([&] {
                // Through the unsigned 32-bit type, -1 fills only the low 32 bits; both sides
                // widen in the same way.
                return as_bits(static_cast<std::uint32_t>(static_cast<std::int32_t>(FromBits(a))));
            }),
            Measured([&] {
                return as_bits(
                    static_cast<std::uint32_t>(static_cast<std::int32_t>(Held(Native(a)))));
            }));
        // From double and float back: the narrowed value's own bits, sNaNs included.
        const double narrow = std::bit_cast<double>(a.significand);
        // The significand's 64 bits serve as a double's pattern, with the integer bit as its sign:
        // that bit alone reads as -0.0.
        check("from double", a, Measured([&] { return BitsOf(Real80(narrow)); }),
              Measured([&] { return NativeBits(static_cast<long double>(narrow)); }));
        // Only the low 32 bits form the float.
        const float narrower = std::bit_cast<float>(static_cast<std::uint32_t>(a.significand));
        check("from float", a, Measured([&] { return BitsOf(Real80(narrower)); }),
              Measured([&] { return NativeBits(static_cast<long double>(narrower)); }));
        // The shift of 0 to 63 places varies the integer's size. For 1.0 the exponent field 0x3FFF
        // gives 63, which leaves 1, converted below as -1.
        const auto integer = static_cast<std::int64_t>(a.significand >> (a.sign_exponent % 64));
        check("from int64", a, Measured([&] { return BitsOf(Real80(-integer)); }),
              Measured([&] { return NativeBits(static_cast<long double>(-integer)); }));
        // The six comparisons as one word of bits.
        const auto soft_order = [&] {
            const Real80 x = FromBits(a);
            const Real80 y = FromBits(b);
            // Equal operands give 2 + 8 + 16 + 64 + 128 = 218, a smaller x gives 163, and a NaN on
            // either side gives 32, from != alone. The flags are those of all eight tests
            // together.
            return as_bits((x < y ? 1U : 0U) | (x <= y ? 2U : 0U) | (x > y ? 4U : 0U) |
                           (x >= y ? 8U : 0U) | (x == y ? 16U : 0U) | (x != y ? 32U : 0U) |
                           (IsGreaterEqual(x, y) ? 64U : 0U) | (IsLessEqual(x, y) ? 128U : 0U));
        };
        const auto x87_order = [&] {
            const long double x = Held(Native(a));
            const long double y = Held(Native(b));
            return as_bits((x < y ? 1U : 0U) | (x <= y ? 2U : 0U) | (x > y ? 4U : 0U) |
                           (x >= y ? 8U : 0U) | (x == y ? 16U : 0U) | (x != y ? 32U : 0U) |
                           (std::isgreaterequal(x, y) ? 64U : 0U) |
                           (std::islessequal(x, y) ? 128U : 0U));
        };
        check("compare", a, Measured(soft_order), Measured(x87_order));
    }
    EXPECT_EQ(mismatches, 0);
}

// Decimal text both ways, at the precisions the report's formats use.
// The thread's MPFR exponent range is its own business (the elementary functions set theirs): a
// narrow one set around the operations changes none of their bits or faults, and is the
// thread's again after them.
TEST(SoftBinary80, ResultsDoNotDependOnTheThreadsMpfrExponentRange) {
    SetUpArithmeticEnvironment();
    const std::vector<Binary80Bits> operands = Operands();
    // Saved so that the narrow range set in the loop can be undone after each pair.
    const mpfr_exp_t emin = mpfr_get_emin();
    const mpfr_exp_t emax = mpfr_get_emax();
    int mismatches = 0;
    for (std::size_t i = 0; i < 40; ++i) {
        for (std::size_t k = 0; k < 40; ++k) {
            const Binary80Bits a = operands[i];
            // Steps of 11 reach index 468 at most, so partners come from the edge cases and the
            // random values alike; k = 0 pairs a value with itself.
            const Binary80Bits b = operands[(i + 11 * k) % operands.size()];
            const auto x87 = [&](auto operation) {
                // Holding one operand is enough to keep the operation from being folded.
                return Measured([&] { return NativeBits(operation(Held(Native(a)), Native(b))); });
            };
            const auto soft = [&](auto operation) {
                return Measured([&] { return BitsOf(operation(FromBits(a), FromBits(b))); });
            };
            // Generic, so that one text serves both types and the two sides cannot drift apart.
            const auto product = [](auto x, auto y) { return x * y; };
            const auto quotient = [](auto x, auto y) { return x / y; };
            const auto sum = [](auto x, auto y) { return x + y; };
            const auto root = [](auto x, auto /*unused*/) {
                // The branch not taken is discarded for each type, so neither square root has to
                // accept the other's type.
                if constexpr (std::is_same_v<decltype(x), long double>) {
                    return std::sqrt(x);
                } else {
                    return Sqrt(x);
                }
            };
            const Outcome expected[] = {x87(product), x87(quotient), x87(sum), x87(root)};
            // Far narrower than binary80's own exponents, which reach beyond 16,000 either way, so
            // many operands and results lie outside it.
            mpfr_set_emin(-100);
            mpfr_set_emax(100);
            const Outcome got[] = {soft(product), soft(quotient), soft(sum), soft(root)};
            std::array<char, 64> text{};
            const auto text_end = ToChars(text.data(), text.data() + text.size(), FromBits(a),
                                          std::chars_format::general, 15);
            // Must be read before the range is put back: an operation that set its own range and
            // did not restore this one shows up here.
            const bool kept = mpfr_get_emin() == -100 && mpfr_get_emax() == 100;
            // Put back before the next pair and before any other test on this thread.
            mpfr_set_emin(emin);
            mpfr_set_emax(emax);
            std::array<char, 64> x87_text{};
            const auto x87_end = std::to_chars(x87_text.data(), x87_text.data() + x87_text.size(),
                                               Native(a), std::chars_format::general, 15);
            bool same = kept && std::string(text.data(), text_end.ptr) ==
                                    std::string(x87_text.data(), x87_end.ptr);
            // Both arrays hold product, quotient, sum and root in that order, so an index means
            // the same operation in each.
            for (int j = 0; j < 4; ++j) same = same && Same(got[j], expected[j]);
            if (!same && ++mismatches <= 20) {
                ADD_FAILURE() << Text(a) << " and " << Text(b) << (kept ? "" : ": range lost");
            }
        }
    }
    EXPECT_EQ(mismatches, 0);
}

TEST(SoftBinary80, DecimalTextIsTheStandardLibrarys) {
    const std::vector<Binary80Bits> operands = Operands();
    int mismatches = 0;
    for (const Binary80Bits a : operands) {
        // Scientific with 17 has 18 significant digits. General with 21 is enough to read every
        // binary80 value back exactly, while a single digit forces the coarsest rounding.
        for (const auto& [format, precision] :
             {std::pair{std::chars_format::scientific, 17},
              std::pair{std::chars_format::general, 15}, std::pair{std::chars_format::general, 21},
              std::pair{std::chars_format::general, 1}}) {
            std::array<char, 128> soft{};
            std::array<char, 128> x87{};
            const auto soft_end =
                ToChars(soft.data(), soft.data() + soft.size(), FromBits(a), format, precision);
            const auto x87_end =
                std::to_chars(x87.data(), x87.data() + x87.size(), Native(a), format, precision);
            // Cut at the returned end, as to_chars writes no terminating NUL.
            const std::string soft_text(soft.data(), soft_end.ptr);
            const std::string x87_text(x87.data(), x87_end.ptr);
            if (soft_text != x87_text && ++mismatches <= 20) {
                ADD_FAILURE() << Text(a) << ": " << soft_text << " against " << x87_text;
            }
            // For NaNs and infinities only the written text is compared.
            if (IsNan(FromBits(a)) || IsInf(FromBits(a))) continue;
            // Both results start at zero because from_chars leaves its target alone when the
            // number is out of range. The largest finite value does this at 17 decimals: it rounds
            // up to 1.18973149535723177e+4932, past the limit.
            Real80 read = 0.0L;
            // Both readers get the standard library's text, so a difference in writing cannot pass
            // for one in reading.
            FromChars(x87.data(), x87_end.ptr, read);
            long double x87_read = 0.0L;
            std::from_chars(x87.data(), x87_end.ptr, x87_read);
            const Binary80Bits read_bits = BitsOf(read);
            const Binary80Bits x87_bits = NativeBits(x87_read);
            if ((read_bits.significand != x87_bits.significand ||
                 read_bits.sign_exponent != x87_bits.sign_exponent) &&
                ++mismatches <= 20) {
                ADD_FAILURE() << x87_text << " reads as " << Text(read_bits) << ", x87 "
                              << Text(x87_bits);
            }
        }
    }
    EXPECT_EQ(mismatches, 0);
}

}  // namespace
}  // namespace lumova
