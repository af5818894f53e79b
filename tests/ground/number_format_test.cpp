/*
 * Checks the text FormatReal gives 80-bit values: up to 15 significant digits, the switch between
 * fixed and scientific notation, special values and the decimal separator. Those tables pass the
 * separator explicitly, so they don't depend on the locale. The last test covers the whole path
 * instead: it compiles locales into a temporary directory, runs the report program with that
 * directory as its locale path, and reads one number back from the report.
 */
#include "ground/number_format.hpp"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdlib>
#include <limits>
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

// Rounding goes to 18 digits first and then to 15, with a 16th digit of 5 or more going up. So
// 1000000000000005 ends in 1, where rounding half to even would leave 1E15.
TEST(FormatReal, SixteenthDigitDecidesAfterEighteenDigitRounding) {
    const Case cases[] = {
        {1000000000000005.0L, "1.00000000000001E15"},
        {1.23456789012345499L, "1.23456789012345"},
        // 18 digits 1.23456789012345500: the 16th digit is 5, so the 15th goes up, which a
        // single rounding to 15 digits of the exact value would not do.
        {1.2345678901234549997L, "1.23456789012346"},
        {0.999999999999999949L, "1"},  // carry out of all 15 digits
        {9.9999999999999995L, "10"},
    };
    for (const Case& c : cases) EXPECT_EQ(FormatReal(c.value, '.'), c.text) << c.text;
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
