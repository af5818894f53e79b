#include "centrality/rankings.hpp"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "ground/arithmetic_environment.hpp"
#include "ground/real80.hpp"
#include "tests/support/literal_selection_sort.hpp"

namespace lumova {
namespace {

using Values = std::vector<Real80>;
using Order = std::vector<std::int32_t>;

// The 80 significant bits of an x87 extended value (the rest of its 16 bytes is padding).
std::string Bits(Real80 value) {
    unsigned char bytes[sizeof(Real80)];
    std::memcpy(bytes, &value, sizeof value);
    std::string hex;
    for (int b = 9; b >= 0; --b) {
        static const char kDigits[] = "0123456789abcdef";
        hex += kDigits[bytes[b] >> 4];
        hex += kDigits[bytes[b] & 15];
    }
    return hex;
}

// Runs both sorts on `values` (entry 0 unused) and checks the order, every value bit for bit
// and, unless NaNs take part, the floating-point flags the exchanges raised.
void ExpectSameAsSelectionSort(const Values& values, bool compare_flags, const std::string& label) {
    Values expected_values = values;
    Order expected_order;
    SetUpArithmeticEnvironment();
    testing::LiteralSelectionSort(expected_values, expected_order);
    const int expected_flags = std::fetestexcept(FE_ALL_EXCEPT);

    Values actual_values = values;
    Order actual_order = {7, 7};  // stale contents from an earlier ranking
    SetUpArithmeticEnvironment();
    Rankings(actual_values, actual_order);
    const int actual_flags = std::fetestexcept(FE_ALL_EXCEPT);
    SetUpArithmeticEnvironment();

    ASSERT_EQ(actual_order, expected_order) << label;
    for (std::size_t r = 1; r < values.size(); ++r) {
        ASSERT_EQ(Bits(actual_values[r]), Bits(expected_values[r])) << label << ", rank " << r;
    }
    if (compare_flags) {
        EXPECT_EQ(actual_flags, expected_flags) << label;
    }
}

// Values that are not doubles, so that the exchange changes them.
Real80 Fraction(std::mt19937_64& rng) {
    const int denominator = std::uniform_int_distribution<int>(3, 12)(rng) | 1;
    const int numerator = std::uniform_int_distribution<int>(1, denominator - 1)(rng);
    return static_cast<Real80>(numerator) / denominator;
}

struct Generator {
    const char* name;
    std::function<Real80(std::mt19937_64&)> draw;
    bool compare_flags = true;
};

const Generator kGenerators[] = {
    {"FewWholeNumbers",
     [](std::mt19937_64& rng) {
         return static_cast<Real80>(std::uniform_int_distribution<int>(0, 3)(rng));
     }},
    {"AllEqualOneThird", [](std::mt19937_64&) { return 1.0L / 3.0L; }},
    // An untouched value, its neighbours one 80-bit step away and its double rounding, which
    // ties with the value once that has been moved by an exchange.
    {"BelowDoublePrecision",
     [](std::mt19937_64& rng) {
         const Real80 x = Fraction(rng);
         switch (std::uniform_int_distribution<int>(0, 3)(rng)) {
             case 0:
                 return NextAfter(x, std::numeric_limits<Real80>::infinity());
             case 1:
                 return NextAfter(x, -std::numeric_limits<Real80>::infinity());
             case 2:
                 return static_cast<Real80>(static_cast<double>(x));
             default:
                 return x;
         }
     }},
    {"ReciprocalDistanceSums",
     [](std::mt19937_64& rng) {
         return 1.0L / static_cast<Real80>(std::uniform_int_distribution<int>(20, 40)(rng));
     }},
    {"FullPrecisionReals",
     [](std::mt19937_64& rng) { return Ldexp(static_cast<Real80>(rng()), -64); }},
    // Signed zeros, infinities, values beyond double range (the exchange overflows) and below
    // it (the exchange underflows).
    {"SpecialValues",
     [](std::mt19937_64& rng) {
         static const Real80 kSpecial[] = {0.0L,
                                           -0.0L,
                                           1.0L,
                                           1.0L / 3.0L,
                                           std::numeric_limits<Real80>::infinity(),
                                           -std::numeric_limits<Real80>::infinity(),
                                           1e400L,
                                           -1e400L,
                                           1e-400L,
                                           3e-310L};
         return kSpecial[std::uniform_int_distribution<int>(0, 9)(rng)];
     }},
    {"WithNaNs",
     [](std::mt19937_64& rng) {
         if (std::uniform_int_distribution<int>(0, 4)(rng) == 0) {
             return std::numeric_limits<Real80>::quiet_NaN();
         }
         return static_cast<Real80>(std::uniform_int_distribution<int>(0, 2)(rng)) / 3.0L;
     },
     false},
};

void PrintTo(const Generator& generator, std::ostream* out) { *out << generator.name; }

class RankingsMatchSelectionSort : public ::testing::TestWithParam<Generator> {};

TEST_P(RankingsMatchSelectionSort, OrderAndEveryBit) {
    const Generator& generator = GetParam();
    std::vector<std::int32_t> sizes;
    for (std::int32_t n = 1; n <= 70; ++n) sizes.push_back(n);
    for (std::int32_t n : {127, 128, 129, 255, 256, 257, 1000, 1023, 1024, 1025, 2000}) {
        sizes.push_back(n);
    }
    std::mt19937_64 rng(20240611);
    for (const std::int32_t n : sizes) {
        for (int seed = 0; seed < (n <= 70 ? 6 : 2); ++seed) {
            Values values(static_cast<std::size_t>(n) + 1, 0.0L);
            for (std::int32_t j = 1; j <= n; ++j) values[j] = generator.draw(rng);
            ExpectSameAsSelectionSort(values, generator.compare_flags,
                                      std::string(generator.name) + " N=" + std::to_string(n) +
                                          " seed " + std::to_string(seed));
            if (HasFatalFailure()) return;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Rankings, RankingsMatchSelectionSort, ::testing::ValuesIn(kGenerators),
                         [](const ::testing::TestParamInfo<Generator>& info) {
                             return info.param.name;
                         });

struct HandCase {
    const char* name;
    Values values;         // entry 0 unused
    Order rank_order;      // expected
    Values ranked_values;  // expected, compared bit for bit
};

TEST(Rankings, HandExamples) {
    const Real80 third = 1.0L / 3.0L;
    const Real80 third_as_double = static_cast<double>(third);
    const HandCase cases[] = {
        // Not stable: the first exchange moves node 1 behind node 2.
        {"1, 1, 2", {0, 1, 1, 2}, {0, 3, 2, 1}, {0, 2, 1, 1}},
        {"degrees of the path x-y-z", {0, 1, 2, 1}, {0, 2, 1, 3}, {0, 2, 1, 1}},
        // x's 1/3 is rounded down on its way to position 2; z's untouched 1/3 then beats it.
        {"closeness of the path x-y-z",
         {0, third, 0.5L, third},
         {0, 2, 3, 1},
         {0, 0.5L, third, third_as_double}},
        // Equal values never move, but each is rounded in place except the last.
        {"all equal",
         {0, third, third, third, third},
         {0, 1, 2, 3, 4},
         {0, third_as_double, third_as_double, third_as_double, third}},
        {"one node", {0, third}, {0, 1}, {0, third}},
        {"no node", {0}, {0}, {0}},
    };
    for (const HandCase& c : cases) {
        Values values = c.values;
        Order order;
        Rankings(values, order);
        EXPECT_EQ(order, c.rank_order) << c.name;
        ASSERT_EQ(values.size(), c.ranked_values.size()) << c.name;
        for (std::size_t r = 1; r < values.size(); ++r) {
            EXPECT_EQ(Bits(values[r]), Bits(c.ranked_values[r])) << c.name << ", rank " << r;
        }
    }
}

TEST(Rankings, ExchangeOfAValueBeyondDoubleRangeOverflows) {
    // Only the value that leaves a position is narrowed: at the last position it is not.
    struct Case {
        Values values;
        bool overflows;
    };
    const Case cases[] = {{{0, 1e400L, 1}, true}, {{0, 1, 1e400L}, false}, {{0, 1e400L}, false}};
    for (const Case& c : cases) {
        Values values = c.values;
        Order order;
        SetUpArithmeticEnvironment();
        Rankings(values, order);
        EXPECT_EQ(PendingArithmeticFault() == ArithmeticFault::kOverflow, c.overflows)
            << Bits(c.values[1]);
        SetUpArithmeticEnvironment();
    }
}

}  // namespace
}  // namespace lumova
