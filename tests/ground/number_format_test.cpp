#include "ground/number_format.hpp"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cfenv>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <optional>
#include <random>
#include <string>

#include "ground/real80.hpp"
#include "tests/support/test_support.hpp"

namespace lumova {
namespace {

// Values are written with the L suffix, since a plain literal would be rounded to double first and
// its last digits would differ.
struct Case {
    Real80 value;
    const char* text;
};

// Trailing zeros are dropped after rounding: the square root of 2 is 1.41421356237310 at 15 digits
// and prints as 1.4142135623731.
TEST(FormatReal, Basic) {
    const Case cases[] = {
        {0.5L, "0.5"},
        {1.0L / 3.0L, "0.333333333333333"},
        {2.0L / 3.0L, "0.666666666666667"},
        {Sqrt(2.0L), "1.4142135623731"},
        {100.0L, "100"},
        {12345.678L, "12345.678"},
        {-0.25L, "-0.25"},
        {0.001L, "0.001"},
        {1.6L, "1.6"},
        {17.0L, "17"},
    };
    for (const Case& c : cases) EXPECT_EQ(FormatReal(c.value, '.'), c.text) << c.text;
}

// Fixed notation holds from 0.0001 up to, but not including, 1E15, judged on the rounded digits:
// 999999999999999.9 rounds to 16 digits before the point and so prints as 1E15. Exponents carry no
// plus sign or padding.
TEST(FormatReal, FixedAndScientificBoundaries) {
    const Case cases[] = {
        {0.0001L, "0.0001"},
        {0.00005L, "5E-5"},
        {0.00001L, "1E-5"},
        {0.000012345L, "1.2345E-5"},
        {0.000099999999999999999L, "0.0001"},  // rounds up into fixed notation
        {999999999999999.0L, "999999999999999"},
        {1e15L, "1E15"},
        {999999999999999.9L, "1E15"},
        {1.5e20L, "1.5E20"},
        {-1.5e20L, "-1.5E20"},
        {Ldexp(1.0L, 64), "1.84467440737096E19"},
        {1e-300L, "1E-300"},
        {std::numeric_limits<Real80>::max(), "1.18973149535723E4932"},
    };
    for (const Case& c : cases) EXPECT_EQ(FormatReal(c.value, '.'), c.text) << c.text;
}

TEST(FormatReal, SixteenthDigitDecidesAfterEighteenDigitRounding) {
    const Case cases[] = {
        // Exact ties at the 16th digit go away from zero, an even 15th digit too: the manual
        // tells readers who cut the node table's digits so.
        {1000000000000005.0L, "1.00000000000001E15"},
        {1234567890123.125L, "1234567890123.13"},
        {-1234567890123.125L, "-1234567890123.13"},
        {0x1p-22L, "2.38418579101563E-7"},  // 2.384185791015625E-7
        {1.23456789012345499L, "1.23456789012345"},
        // 18 digits 1.23456789012345500: the 16th digit is 5, so the 15th goes up, which a
        // single rounding to 15 digits of the exact value would not do.
        {1.2345678901234549997L, "1.23456789012346"},
        {0.999999999999999949L, "1"},  // carry out of all 15 digits
        {9.9999999999999995L, "10"},
    };
    for (const Case& c : cases) EXPECT_EQ(FormatReal(c.value, '.'), c.text) << c.text;
}

// The 18 digits and the exponent the library's conversion to text gives: the reference for
// EighteenDigits.
LeadingDigits DigitsOfText(Real80 magnitude) {
    char text[64] = {};
    const auto result =
        ToChars(text, text + sizeof text, magnitude, std::chars_format::scientific, 17);
    LeadingDigits digits;
    const char* p = text;
    for (; p != result.ptr && *p != 'e'; ++p) {
        if (*p >= '0' && *p <= '9') digits.digits = digits.digits * 10 + (*p - '0');
    }
    digits.exponent = std::atoi(p + 1);
    return digits;
}

void ExpectDigitsOfText(Real80 magnitude) {
    const std::optional<LeadingDigits> digits = EighteenDigits(magnitude);
    ASSERT_TRUE(digits.has_value()) << FormatReal(magnitude, '.');
    const LeadingDigits expected = DigitsOfText(magnitude);
    EXPECT_EQ(digits->digits, expected.digits) << FormatReal(magnitude, '.');
    EXPECT_EQ(digits->exponent, expected.exponent) << FormatReal(magnitude, '.');
}

// Random significands at every binary exponent of the integer path, and the values where a
// rounding is decided by little: powers of ten and their neighbours, exact ties (only from
// 10^17 up can a value end in a half at the 18th digit), a tie that carries to 10^18.
TEST(EighteenDigits, SameAsTheConversionToText) {
    std::mt19937_64 rng(20261231);
    for (int shift = 1; shift <= 124; ++shift) {
        for (int i = 0; i < 2000; ++i) {
            Binary80Bits bits;
            bits.significand = rng() | (std::uint64_t{1} << 63);
            bits.sign_exponent = static_cast<std::uint16_t>(16383 + 63 - shift);
            const Real80 value = FromBits(bits);
            if (value >= 1e18L) continue;
            ExpectDigitsOfText(value);
        }
    }
    Real80 power = 1.0L;  // 10^k, exact
    for (int k = 0; k <= 17; ++k, power *= 10) {
        for (const Real80 near : {power, 1.0L / power}) {  // the second rounded, near 10^-k
            ExpectDigitsOfText(near);
            ExpectDigitsOfText(NextAfter(near, 0.0L));
            ExpectDigitsOfText(NextAfter(near, 1e30L));
        }
    }
    for (const Real80 tie : {123456789012345678.5L, 123456789012345679.5L, 100000000000000000.5L,
                             999999999999999998.5L}) {
        ExpectDigitsOfText(tie);
    }
    EXPECT_EQ(EighteenDigits(999999999999999999.5L)->digits, 100000000000000000u);
    EXPECT_EQ(EighteenDigits(999999999999999999.5L)->exponent, 18);
    ExpectDigitsOfText(999999999999999999.5L);
}

TEST(EighteenDigits, NothingOutsideItsRange) {
    EXPECT_TRUE(EighteenDigits(0x1p-61L).has_value());
    EXPECT_FALSE(EighteenDigits(NextAfter(0x1p-61L, 0.0L)).has_value());
    EXPECT_TRUE(EighteenDigits(NextAfter(1e18L, 0.0L)).has_value());
    const Real80 outside[] = {1e18L,
                              1e300L,
                              0.0L,
                              -1.0L,
                              std::numeric_limits<Real80>::denorm_min(),
                              std::numeric_limits<Real80>::infinity(),
                              std::numeric_limits<Real80>::quiet_NaN()};
    for (const Real80 value : outside) {
        EXPECT_FALSE(EighteenDigits(value).has_value()) << FormatReal(value, '.');
    }
}

// The run reads the status flags to detect faults: formatting, by either path, leaves them
// as it found them, none raised and none cleared.
TEST(FormatReal, LeavesTheStatusFlagsAsTheyWere) {
    for (const int before : {0, FE_INEXACT | FE_OVERFLOW}) {
        for (const Real80 value : {0.1L, 1.0L / 3.0L, 1e300L, 1e-300L}) {
            std::feclearexcept(FE_ALL_EXCEPT);
            if (before != 0) std::feraiseexcept(before);
            EXPECT_FALSE(FormatReal(value, '.').empty());
            EXPECT_EQ(std::fetestexcept(FE_ALL_EXCEPT), before) << FormatReal(value, '.');
        }
    }
    std::feclearexcept(FE_ALL_EXCEPT);
}

// Denormals print as 0 without a sign, as negative zero does; the smallest normal value still
// prints in full. NaN loses its sign but infinity keeps it.
TEST(FormatReal, ZeroDenormalsAndSpecials) {
    EXPECT_EQ(FormatReal(0.0L, '.'), "0");
    EXPECT_EQ(FormatReal(-0.0L, '.'), "0");
    EXPECT_EQ(FormatReal(std::numeric_limits<Real80>::denorm_min(), '.'), "0");
    EXPECT_EQ(FormatReal(-std::numeric_limits<Real80>::min() / 2, '.'), "0");
    EXPECT_EQ(FormatReal(std::numeric_limits<Real80>::min(), '.'), "3.36210314311209E-4932");
    EXPECT_EQ(FormatReal(std::numeric_limits<Real80>::quiet_NaN(), '.'), "NAN");
    EXPECT_EQ(FormatReal(-std::numeric_limits<Real80>::quiet_NaN(), '.'), "NAN");
    EXPECT_EQ(FormatReal(std::numeric_limits<Real80>::infinity(), '.'), "INF");
    EXPECT_EQ(FormatReal(-std::numeric_limits<Real80>::infinity(), '.'), "-INF");
}

// The separator appears only where there is a fraction, so 100 is unchanged by a comma. A symbol
// that is empty, null or longer than one byte falls back to a point.
TEST(FormatReal, DecimalSeparator) {
    EXPECT_EQ(FormatReal(0.5L, ','), "0,5");
    EXPECT_EQ(FormatReal(1.5e20L, ','), "1,5E20");
    EXPECT_EQ(FormatReal(100.0L, ','), "100");
    EXPECT_EQ(FormatInteger(-42), "-42");
    EXPECT_EQ(FormatInteger(0), "0");
    EXPECT_EQ(FormatInteger(2147483647), "2147483647");

    EXPECT_EQ(DecimalSeparatorFromSymbol(","), ',');
    EXPECT_EQ(DecimalSeparatorFromSymbol("."), '.');
    EXPECT_EQ(DecimalSeparatorFromSymbol("\xD9\xAB"), '.');  // U+066B in UTF-8
    EXPECT_EQ(DecimalSeparatorFromSymbol(""), '.');
    EXPECT_EQ(DecimalSeparatorFromSymbol(nullptr), '.');
}

// Compiles a locale into a private folder and runs the headless program under it: the report
// must use the locale's symbol when it is one byte, and "." otherwise.
class LocaleSeparator : public ::testing::Test {
  protected:
    // Because the target is a path, localedef writes there and not into the system's locales. The
    // directory's name, such as de_DE.UTF-8, is also the locale name to ask for later.
    static std::string BuildLocale(const lumova::testing::TempDir& dir, const char* source) {
        std::string target = (dir.path() / source).string() + ".UTF-8";
        const std::string command =
            std::string("localedef -i ") + source + " -f UTF-8 " + target + " >/dev/null 2>&1";
        const int status = std::system(command.c_str());
        // localedef warns with status 1 yet writes the locale; only a missing result counts.
        (void)status;
        return target;
    }

    static std::string ConnectanceLine(const lumova::testing::TempDir& dir,
                                       const std::string& locale_name) {
        // Two links among three nodes, out of three possible pairs, give the 2/3 that the expected
        // lines show.
        const std::string network = dir.Write("path.txt", "a,b,x\nb,c,x\n");
        const std::string out = (dir.path() / "out.txt").string();
        // env -i empties the environment, so locale variables of the caller can't reach the
        // program; LOCPATH points it to the locales built in `dir`, which must therefore be built
        // before this call.
        const std::string command = "env -i LOCPATH=" + dir.path().string() +
                                    " LC_ALL=" + locale_name + " " + LUMOVA_PROGRAM_LAUNCHER + " " +
                                    LUMOVA_REPORT_PROGRAM + " " + network + " -o " + out;
        EXPECT_EQ(std::system(command.c_str()), 0);
        const std::string bytes = lumova::testing::ReadFileBytes(out);
        const std::size_t at = bytes.find("Connectance of network: ");
        // Report lines end in a carriage return, which is cut off here. A report without the line
        // gives an empty string, so the caller's comparison fails and shows it.
        return at == std::string::npos ? "" : bytes.substr(at, bytes.find('\r', at) - at);
    }
};

TEST_F(LocaleSeparator, CommaLocaleAndMultiByteSymbol) {
    lumova::testing::TempDir dir;
    BuildLocale(dir, "de_DE");
    BuildLocale(dir, "fa_IR");
    // BuildLocale reports no failure, so the presence of its output decides whether the test can
    // run.
    if (!std::filesystem::exists(dir.path() / "de_DE.UTF-8")) {
        GTEST_SKIP() << "localedef or the locale sources (Debian package locales) are missing";
    }
    EXPECT_EQ(ConnectanceLine(dir, "de_DE.UTF-8"), "Connectance of network: 0,666666666666667");
    EXPECT_EQ(ConnectanceLine(dir, "fa_IR.UTF-8"), "Connectance of network: 0.666666666666667");
    // A locale that can't be loaded must not stop the program: it still exits with 0 and writes a
    // point.
    EXPECT_EQ(ConnectanceLine(dir, "no_such_locale"), "Connectance of network: 0.666666666666667");
}

}  // namespace
}  // namespace lumova
