#include "outputs/number_text.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <locale>
#include <random>
#include <string>

#include "ground/arithmetic_environment.hpp"
#include "ground/number_format.hpp"
#include "ground/real80.hpp"
#include "tests/support/test_support.hpp"

namespace lumova {
namespace {

TEST(ShortestRoundTrip, Basic) {
    struct Case {
        double value;
        const char* text;
    };
    const Case cases[] = {
        {0.1, "0.1"},
        {1.0 / 3.0, "0.3333333333333333"},
        {static_cast<double>(1.0L / 3.0L), "0.3333333333333333"},
        {2.0 / 3.0, "0.6666666666666666"},
        {0.1 + 0.2, "0.30000000000000004"},
        {1e-5, "1e-05"},
        {0.001, "0.001"},
        {100.0, "100"},
        {4.0, "4"},
        {-0.25, "-0.25"},
        {0.0, "0"},
        {1e22, "1e+22"},
        {123456789012345680.0, "123456789012345680"},
        {5e-324, "5e-324"},
        {DBL_MAX, "1.7976931348623157e+308"},
        {-2.2250738585072014e-308, "-2.2250738585072014e-308"},
    };
    for (const Case& c : cases) EXPECT_EQ(ShortestRoundTrip(c.value), c.text) << c.text;
}

// The shortest round trip in scientific form, as printf's correctly rounded %.*e spells it with
// the fewest significant digits that read back exactly.
std::string ShortestScientific(double value) {
    char text[40];
    for (int digits = 1;; ++digits) {
        std::snprintf(text, sizeof text, "%.*e", digits - 1, value);
        if (std::strtod(text, nullptr) == value || digits == 17) return text;
    }
}

TEST(ShortestRoundTrip, ReadsBackInTheFewestCharacters) {
    // Seeded bit patterns over the whole binary64 range, subnormals included. The fixed form
    // wins when it is no longer: 41750398482768109568 (all its digits exact) is one character
    // shorter than 4.175039848276811e+19.
    std::mt19937_64 random(2024);
    int checked = 0;
    while (checked < 20000) {
        const double value = std::bit_cast<double>(random());
        if (!std::isfinite(value)) continue;
        ++checked;
        const std::string text = ShortestRoundTrip(value);
        double back = 0;
        const auto result = std::from_chars(text.data(), text.data() + text.size(), back);
        ASSERT_EQ(result.ptr, text.data() + text.size()) << text;
        ASSERT_EQ(std::bit_cast<std::uint64_t>(back), std::bit_cast<std::uint64_t>(value)) << text;
        const std::string scientific = ShortestScientific(value);
        if (text.find('e') != std::string::npos) {
            ASSERT_EQ(text, scientific);
        } else {
            ASSERT_LE(text.size(), scientific.size()) << text << " against " << scientific;
        }
    }
}

// A numpunct that writes a decimal comma and groups thousands, for the C++ global locale.
struct CommaGrouping : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
};

TEST(ShortestRoundTrip, PointWhateverTheLocale) {
    // The C locale is compiled into a private folder (as the report's locale test does); the
    // C++ global locale gets a comma and thousands grouping of its own.
    testing::TempDir dir;
    const std::string command =
        "localedef -i de_DE -f UTF-8 " + (dir.path() / "de_DE.UTF-8").string() + " >/dev/null 2>&1";
    (void)std::system(command.c_str());
    const std::string before = std::setlocale(LC_ALL, nullptr);
    const char* const locpath_before = std::getenv("LOCPATH");
    const std::string saved_locpath = locpath_before != nullptr ? locpath_before : "";
    ::setenv("LOCPATH", dir.path().c_str(), 1);
    const bool c_locale_set = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
    const std::locale cpp_before =
        std::locale::global(std::locale(std::locale::classic(), new CommaGrouping));

    const std::string point = std::localeconv()->decimal_point;
    const std::string large = ShortestRoundTrip(1234567.25);
    const std::string small = ShortestRoundTrip(0.5);

    std::locale::global(cpp_before);
    std::setlocale(LC_ALL, before.c_str());
    if (locpath_before != nullptr) {
        ::setenv("LOCPATH", saved_locpath.c_str(), 1);
    } else {
        ::unsetenv("LOCPATH");
    }
    EXPECT_EQ(large, "1234567.25");
    EXPECT_EQ(small, "0.5");
    if (!c_locale_set) GTEST_SKIP() << "localedef or the de_DE locale source is missing";
    EXPECT_EQ(point, ",") << "the compiled locale was meant to have a decimal comma";
}

TEST(FiniteBinary64, RoundsToNearestAndRaisesNoFault) {
    SetUpArithmeticEnvironment();
    struct Case {
        const char* name;
        Real80 value;
        std::optional<double> rounded;
    };
    const Case cases[] = {
        {"a third", 1.0L / 3.0L, 1.0 / 3.0},
        {"tie to even", 1.0L + 0x1p-53L, 1.0},
        {"just above the tie", 1.0L + 0x1p-53L + 0x1p-63L, 1.0 + 0x1p-52},
        {"below half an ulp past DBL_MAX", 0x1.fffffffffffff7fep1023L, DBL_MAX},
        {"half an ulp past DBL_MAX", 0x1.fffffffffffff8p1023L, std::nullopt},
        {"negative overflow", -0x1.fffffffffffff8p1023L, std::nullopt},
        {"largest 80-bit", std::numeric_limits<Real80>::max(), std::nullopt},
        {"infinity", std::numeric_limits<Real80>::infinity(), std::nullopt},
        {"NaN", std::numeric_limits<Real80>::quiet_NaN(), std::nullopt},
        {"subnormal", 0x1p-1074L, 0x1p-1074},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FiniteBinary64(c.value), c.rounded);
        EXPECT_EQ(PendingArithmeticFault(), ArithmeticFault::kNone);
    }
}

// The 80-bit values of the analysis, seeded at random in [1e-6, 1e3): every text reads back as
// the value's binary64 and gives the report's 15 digits; for those whose binary64 has a
// shortest decimal lies on the far side of a 15-digit rounding point, it is another decimal
// of at least that length, and otherwise the same.
TEST(AppendValueText, ReadsBackAsTheBinary64AndCutsToTheReportsDigits) {
    SetUpArithmeticEnvironment();
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> exponent(-6.0, 3.0);
    int other_than_shortest = 0;
    for (int i = 0; i < 20000; ++i) {
        // A double with 11 more random bits below its last place: most are not binary64s.
        const Real80 value = Ldexp(static_cast<Real80>(std::pow(10.0, exponent(random))), 0) +
                             Ldexp(static_cast<Real80>(random() & 0x7FF), -64);
        std::string text;
        ASSERT_TRUE(AppendValueText(value, text));
        double read = 0;
        Real80 read_wide = 0;
        std::from_chars(text.data(), text.data() + text.size(), read);
        FromChars(text.data(), text.data() + text.size(), read_wide);
        ASSERT_EQ(read, static_cast<double>(value)) << text;
        ASSERT_EQ(FormatReal(read_wide, '.'), FormatReal(value, '.')) << text;
        const std::string shortest = ShortestRoundTrip(static_cast<double>(value));
        if (text != shortest) {
            ++other_than_shortest;
            EXPECT_GE(text.size(), shortest.size()) << text;
            Real80 shortest_wide = 0;
            FromChars(shortest.data(), shortest.data() + shortest.size(), shortest_wide);
            EXPECT_NE(FormatReal(shortest_wide, '.'), FormatReal(value, '.')) << shortest;
        }
    }
    // The far side is met, about once in a hundred.
    EXPECT_GT(other_than_shortest, 20);
    EXPECT_LT(other_than_shortest, 2000);
    EXPECT_EQ(PendingArithmeticFault(), ArithmeticFault::kNone);

    std::string beyond;
    EXPECT_FALSE(AppendValueText(1e400L, beyond));
    EXPECT_TRUE(beyond.empty());
}

}  // namespace
}  // namespace lumova
