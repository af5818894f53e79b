// The alternatives' models: the normal and Poisson tails against 50-digit values
// (tests/tail/reference_values.py, mpmath), every model's masses summing to 1 over its support,
// each fit recovering the parameters of a seeded sample of its own law and sitting at the top of
// its likelihood, and Vuong's comparison on hand-computed cases.
#include "tail/tail_models.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tail/tail_alternatives.hpp"
#include "tests/tail/tail_samples.hpp"

namespace lumova {
namespace {

// The floor of 10^-4000 turns an exact match with a zero reference into 0 instead of 0/0. It sits
// below the smallest reference used, about 3.7×10^-350, so that one is still compared relatively.
// Both numbers need a long double with more range than a double.
double Relative(long double value, long double reference) {
    return static_cast<double>(std::fabs(value - reference) /
                               std::fmax(std::fabs(reference), 1e-4000L));
}

TEST(TailModels, NormalUpperTailAgreesWithFiftyDigitValues) {
    struct Case {
        long double z, value;
    };
    // The arguments run from a tail holding almost all the mass to one holding almost none. At z =
    // 0 the value is ln(1/2). At z = -40 it is about minus the lower tail, 3.7×10^-350, which the
    // logarithm of a computed 1 - 3.7×10^-350 would lose, since that difference rounds to 1.
    const std::vector<Case> cases = {
        {-40.0L, -3.655893540915029703748986e-350L}, {-8.0L, -6.220960574271786058533519e-16L},
        {-1.5L, -0.06914345561223398299301514L},     {0.0L, -0.6931471805599453094172321L},
        {0.5L, -1.175911761593618608879729L},        {3.0L, -6.607726221510349543276077L},
        {12.0L, -75.41067300156879593883968L},       {38.0L, -726.5572160188201300965035L},
        {139.5L, -9735.982054514667557699098L},      {140.5L, -9875.989196673484246392229L},
        {300.0L, -45006.62273211866335985382L},      {2000.0L, -2.000008519841242746598853e+6L},
    };
    for (const Case& c : cases) {
        EXPECT_LE(Relative(LogNormalUpperTail(c.z), c.value), 1e-16) << c.z;
    }
}

TEST(TailModels, PoissonUpperTailAgreesWithFiftyDigitValues) {
    struct Case {
        long double k, mu, value;
    };
    // The tail includes k itself: for k = 1 and μ = 2.5 it is 1 - e^-2.5 = 0.9179, whose logarithm
    // is -0.0857. The rows put μ below, at and above k, so the results range from -317 to
    // -6.7×10^-130, where the probability itself rounds to 1.
    const std::vector<Case> cases = {
        {1.0L, 0.015625L, -4.166685410854326166848416L},
        {1.0L, 2.5L, -0.08565048374203818116996505L},
        {3.0L, 2.5L, -0.7848527198374080791887527L},
        {30.0L, 2.5L, -49.58566908662122480657861L},
        {30.0L, 29.5L, -0.718031961456215689868225L},
        {30.0L, 30.0L, -0.6457236376136082516246262L},
        {30.0L, 31.0L, -0.5186094711813279900167813L},
        {30.0L, 400.0L, -6.729817427512383177188333e-130L},
        {250.0L, 29.5L, -317.3227058324212994677469L},
        {250.0L, 250.0L, -0.6764658371138759181246405L},
        {250.0L, 400.0L, -3.177007659238569410276574e-16L},
    };
    for (const Case& c : cases) {
        EXPECT_LE(Relative(LogPoissonUpperTail(c.k, c.mu), c.value), 1e-16) << c.k << ", " << c.mu;
    }
}

TEST(TailModels, DiscreteLogNormalIsPowerlawsDislnorm) {
    // ln p(x) with the mass of the continuous law on [x - 1/2, x + 1/2) over its mass above
    // xmin - 1/2, as poweRlaw's dislnorm defines it: 25-digit values from mpmath, which
    // poweRlaw's own dist_pdf gives to 14 digits. The last three sit on the ridge toward the
    // power-law limit, where the logarithms of the two tails, near -z²/2 = -4×10^5, cancel to a
    // few units and keep some thirteen digits.
    struct Case {
        long double mu, sigma, xmin, x, value;
    };
    const std::vector<Case> cases = {
        {2.0L, 0.5L, 5.0L, 5.0L, -1.972266875334621839222259L},
        {2.0L, 0.5L, 5.0L, 6.0L, -1.933584179179287441629622L},
        {2.0L, 0.5L, 5.0L, 9.0L, -2.325199736274073951910078L},
        {2.0L, 0.5L, 5.0L, 20.0L, -5.026690205855989652230148L},
        {-3.0L, 1.5L, 10.0L, 10.0L, -1.500091896937391688945104L},
        {-3.0L, 1.5L, 10.0L, 11.0L, -1.822952556999110609044847L},
        {-3.0L, 1.5L, 10.0L, 50.0L, -7.483696142483345820305978L},
        {1.25L, 0.125L, 3.0L, 3.0L, -0.6793514867834262215194682L},
        {1.25L, 0.125L, 3.0L, 4.0L, -0.7509274732127721490231811L},
        {0.0L, 1.0L, 1.0L, 1.0L, -0.6036669630075068808784615L},
        {0.0L, 1.0L, 1.0L, 2.0L, -1.535310056552566180154437L},
        {0.0L, 1.0L, 1.0L, 100.0L, -15.84789728574138811666487L},
        {-600000.0L, 660.0L, 5.0L, 5.0L, -1.420903049049575719817928L},
        {-600000.0L, 660.0L, 5.0L, 6.0L, -1.858481530070626424591332L},
        {-600000.0L, 660.0L, 5.0L, 1000.0L, -14.03068062082371203518385L},
    };
    for (const Case& c : cases) {
        // One value is passed at a time with xmin separate, so the result has to be normalised
        // from xmin and not from the first value given: x = 6 with xmin = 5 still divides by the
        // mass above 4.5.
        const std::vector<long double> log_p = LogNormalLogProbabilities(
            {static_cast<double>(c.x)}, static_cast<double>(c.xmin), c.mu, c.sigma);
        // Only the σ = 660 rows get the wider bound. Neighbouring 80-bit long doubles near 4×10^5
        // lie 2^-45, about 3×10^-14, apart, and that spacing survives the subtraction of two such
        // logarithms as an absolute error in a result of size 1 to 14.
        const double tolerance = c.sigma > 100.0L ? 1e-12 : 1e-16;
        EXPECT_LE(Relative(log_p[0], c.value), tolerance)
            << c.mu << ", " << c.sigma << " at " << c.x;
    }
}

// Both ends are included, and steps of 1 are exact in a double at these sizes, so the last value
// is not missed through rounding. A from above to gives an empty vector.
std::vector<double> WholeNumbers(double from, double to) {
    std::vector<double> values;
    for (double x = from; x <= to; x += 1) values.push_back(x);
    return values;
}

TEST(TailModels, MassesSumToOneOverTheSupport) {
    // Each model at given parameters on every whole number from xmin to a point past which its
    // mass is below 10^-20.
    using Masses = std::function<std::vector<long double>(const std::vector<double>&, double)>;
    struct Case {
        const char* name;
        double xmin, last;
        Masses log_p;
    };
    const std::vector<Case> cases = {
        {"log-normal 2, 0.5", 5, 1e5,
         [](const auto& v, double xmin) { return LogNormalLogProbabilities(v, xmin, 2, 0.5); }},
        {"log-normal -3, 1.5 (xmin far up)", 10, 1e6,
         [](const auto& v, double xmin) { return LogNormalLogProbabilities(v, xmin, -3, 1.5); }},
        {"exponential 0.3", 4, 500,
         [](const auto& v, double xmin) { return ExponentialLogProbabilities(v, xmin, 0.3); }},
        {"Poisson 30", 10, 300,
         [](const auto& v, double xmin) { return PoissonLogProbabilities(v, xmin, 30); }},
        {"Poisson 2 (xmin far up)", 15, 200,
         [](const auto& v, double xmin) { return PoissonLogProbabilities(v, xmin, 2); }},
        {"cut-off 1.5, 0.01", 1, 1e4,
         [](const auto& v, double xmin) { return CutoffLogProbabilities(v, xmin, 1.5, 0.01); }},
        {"cut-off -3, 0.7 (summed directly)", 2, 500,
         [](const auto& v, double xmin) { return CutoffLogProbabilities(v, xmin, -3, 0.7); }},
        {"cut-off 2.5, 0.001", 5, 1e5,
         [](const auto& v, double xmin) { return CutoffLogProbabilities(v, xmin, 2.5, 0.001); }},
    };
    for (const Case& c : cases) {
        // The sum starts at the same xmin the model is normalised from. A normaliser that began
        // one value off would leave the total wrong by a whole mass, so this check needs no
        // reference values.
        const std::vector<long double> log_p = c.log_p(WholeNumbers(c.xmin, c.last), c.xmin);
        // The longest support has about a million terms, from 10 to 10^6. Added in double, each
        // partial sum near 1 could round by 10^-16, which over so many additions could exceed the
        // 10^-14 allowed.
        long double sum = 0.0L;
        for (const long double lp : log_p) sum += std::exp(lp);
        EXPECT_NEAR(static_cast<double>(sum), 1.0, 1e-14) << c.name;
    }
}

// Values equal to xmin stay in. The callers below take the result's first value as the start of
// the support, so the sample has to hold xmin itself for the two to agree.
ValueCounts TailFrom(const std::vector<double>& values, double xmin) {
    std::vector<double> tail;
    for (const double x : values) {
        if (x >= xmin) tail.push_back(x);
    }
    return CountValues(tail);
}

// log_p must run parallel to tail.counts and be no longer, as its length bounds the loop. Repeated
// values enter through their count: counts 3 and 1 with log-probabilities -1 and -2 give -5.
long double LogLikelihoodOf(const ValueCounts& tail, const std::vector<long double>& log_p) {
    long double sum = 0.0L;
    for (std::size_t i = 0; i < log_p.size(); ++i) sum += tail.counts[i] * log_p[i];
    return sum;
}

// Each fit is judged three ways: against the sampling law's parameters, against the likelihood
// recomputed from the model's own probability function, and against that likelihood at nearby
// parameters.
TEST(TailModels, FitsRecoverTheirLawsAndTopTheirLikelihoods) {
    using Masses = std::function<std::vector<long double>(const ValueCounts&,
                                                          const std::vector<long double>&)>;
    struct Case {
        const char* name;
        ValueCounts tail;
        std::function<TailModelFit(const ValueCounts&)> fit;
        Masses log_p;  // at given parameters, in the fit's order
        std::vector<long double> truth;
        std::vector<long double> tolerance;  // about four standard errors
    };
    const std::vector<Case> cases = {
        {"log-normal",
         TailFrom(testing::LogNormalValues(20000, 2, 1, 5), 5),
         FitLogNormal,
         [](const ValueCounts& t, const auto& p) {
             // p holds μ and then σ, the order in which FitLogNormal reports them. The loop below
             // copies the fitted values by position, so a swapped order would evaluate another
             // law.
             return LogNormalLogProbabilities(t.values, t.values.front(), p[0], p[1]);
         },
         {2, 1},
         {0.1L, 0.05L}},
        {"exponential",
         TailFrom(testing::GeometricValues(20000, 0.2, 3, 6), 3),
         FitExponential,
         [](const ValueCounts& t, const auto& p) {
             return ExponentialLogProbabilities(t.values, t.values.front(), p[0]);
         },
         {0.2L},
         {0.006L}},
        {"Poisson",
         TailFrom(testing::PoissonValues(20000, 20, 7), 15),
         FitPoisson,
         [](const ValueCounts& t, const auto& p) {
             return PoissonLogProbabilities(t.values, t.values.front(), p[0]);
         },
         {20},
         {0.3L}},
        {"cut-off",
         TailFrom(testing::CutoffValues(20000, 1.5, 0.01, 1, 8), 1),
         [](const ValueCounts& t) { return FitPowerLawWithCutoff(t, 2.0L); },
         [](const ValueCounts& t, const auto& p) {
             return CutoffLogProbabilities(t.values, t.values.front(), p[0], p[1]);
         },
         {1.5L, 0.01L},
         {0.04L, 0.0015L}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TailModelFit fit = c.fit(c.tail);
        // The loops below index the fit's parameters by the truth's length, so a mismatch has to
        // stop the test here.
        ASSERT_EQ(fit.parameters.size(), c.truth.size());
        std::vector<long double> parameters;
        for (std::size_t i = 0; i < c.truth.size(); ++i) {
            parameters.push_back(fit.parameters[i].second);
            EXPECT_NEAR(static_cast<double>(fit.parameters[i].second),
                        static_cast<double>(c.truth[i]), static_cast<double>(c.tolerance[i]))
                << fit.parameters[i].first;
        }
        // Computing the likelihood again from the probabilities exposes a constant dropped inside
        // a fit, which would leave the maximum in place but change the reported value.
        const long double top = LogLikelihoodOf(c.tail, c.log_p(c.tail, parameters));
        EXPECT_NEAR(static_cast<double>(top - fit.log_likelihood), 0.0, 1e-9);
        // No step of a thousandth of a standard error in any parameter climbs higher.
        for (std::size_t i = 0; i < parameters.size(); ++i) {
            for (const long double sign : {-1.0L, 1.0L}) {
                std::vector<long double> moved = parameters;
                // One parameter moves at a time. A tolerance of 0.006 gives a step of 1.5×10^-6 in
                // the exponential's λ. At a maximum, a thousandth of a standard error costs
                // roughly 0.001²/2 = 5×10^-7 of log-likelihood, well above the 10^-9 slack, so a
                // fit short of the top by more than about half a step is caught.
                moved[i] += sign * c.tolerance[i] * 2.5e-4L;
                EXPECT_LE(LogLikelihoodOf(c.tail, c.log_p(c.tail, moved)), top + 1e-9L)
                    << fit.parameters[i].first << " " << sign;
            }
        }
    }
}

TEST(TailModels, ALogNormalFitOnAPowerLawRunsOffTowardIt) {
    // On a power law's own tail the log-normal's likelihood climbs toward its power-law limit
    // (σ → ∞, μ/σ² held): the search stops far along that ridge, σ many times the tail's log
    // range, its local exponent 1 - μ/σ² at the power law's.
    const ValueCounts power_law =
        TailFrom(testing::PowerLawAboveFlatBody(1000, 3000, 2.5, 5, 1), 5);
    const TailModelFit off = FitLogNormal(power_law);
    const long double mu = off.parameters[0].second;
    const long double sigma = off.parameters[1].second;
    // The quotient is the largest value over the smallest, which relies on the values being in
    // ascending order.
    const long double range = std::log(power_law.values.back() / power_law.values.front());
    EXPECT_TRUE(off.runs_off);
    EXPECT_GT(sigma, kRunOffSigmaPerLogRange * range);
    // The log-normal density is proportional to x^(μ/σ² - 1) e^(-(ln x)²/(2σ²)). As σ grows the
    // second factor flattens over the tail and leaves a power law of exponent 1 - μ/σ², so 2.5
    // means μ near -1.5σ².
    EXPECT_NEAR(static_cast<double>(1.0L - mu / (sigma * sigma)), 2.5, 0.1);
    const PowerLawTailFit fit = FitPowerLawTailAt(power_law, 0);
    // The flag has to carry through to the comparison, whose first entry is the log-normal.
    EXPECT_TRUE(CompareTailAlternatives(power_law, fit).front().runs_off);

    // A log-normal's own tail reaches its maximum, σ well within the range.
    const TailModelFit reached =
        FitLogNormal(TailFrom(testing::LogNormalValues(20000, 2, 1, 5), 5));
    EXPECT_FALSE(reached.runs_off);

    // The rule's bound itself: σ = 10 ln(50 / 5) has not run off, the next σ up has.
    ValueCounts two;
    two.values = {5, 50};
    two.counts = {3, 1};
    // 50 / 5 is exactly 10, so the bound is 10 ln 10 = 23.03. The rule is strict: σ equal to the
    // bound still counts as reached, and the next long double above it does not.
    const long double bound = 10.0L * std::log(10.0L);
    EXPECT_FALSE(LogNormalRunsOff(two, bound));
    EXPECT_TRUE(LogNormalRunsOff(two, std::nextafter(bound, 1e9L)));
}

TEST(TailModels, TheCutoffOfAPowerLawIsThePowerLaw) {
    // On a power law's own sample the cut-off's maximum is at or near λ = 0, and never below the
    // power law's likelihood.
    const ValueCounts tail = TailFrom(testing::PowerLawAboveFlatBody(0, 5000, 2.5, 3, 9), 3);
    // Both models are fitted to the whole of the already cut tail, so their likelihoods cover the
    // same values and can be compared.
    const TailModelFit power_law = PowerLawModel(tail, FitPowerLawTailAt(tail, 0).alpha);
    const TailModelFit cutoff = FitPowerLawWithCutoff(tail, power_law.parameters[0].second);
    // λ = 0 gives back the power law, so the larger family's maximum cannot lie lower; 10^-9
    // allows for rounding in the two sums.
    EXPECT_GE(cutoff.log_likelihood, power_law.log_likelihood - 1e-9L);
    EXPECT_LT(cutoff.parameters[1].second, 1e-3L);
    // λ = 0 is the edge of the allowed range and a valid answer here, so equality is accepted.
    EXPECT_GE(cutoff.parameters[1].second, 0.0L);
}

TEST(VuongTest, HandComputedCases) {
    // With the second model's log-probabilities 0, the differences are the first's.
    struct Case {
        std::vector<long double> differences;
        std::vector<std::int64_t> counts;
        long double ratio;
        std::optional<long double> normalised;
        long double p;
    };
    const long double root3 = std::sqrt(3.0L);
    // The ratio is the count-weighted sum of the differences. Dividing it by √n times their
    // standard deviation (over n, not n - 1) normalises it, and p = erfc(|normalised| / √2).
    // Differences 1 and 0 with counts 3 and 1 give ratio 3, mean 0.75 and variance 0.75 - 0.5625 =
    // 0.1875, so 3 / (2 × 0.433) = 3.464 = 2√3. Reversing the signs reverses the ratio and keeps
    // p.
    const std::vector<Case> cases = {
        {{1, -1}, {1, 1}, 0, 0.0L, 1},
        {{2, 0}, {1, 1}, 2, std::sqrt(2.0L), 0.157299207050285130658779364917L},  // erfc(1)
        {{3, -1}, {1, 3}, 0, 0.0L, 1},
        {{1, 0}, {3, 1}, 3, 2 * root3, 0.000532005505139249699289882133238L},  // erfc(√6)
        {{-1, 0}, {3, 1}, -3, -2 * root3, 0.000532005505139249699289882133238L},
        // No spread: certain, unless nothing differs.
        {{1, 1, 1}, {1, 2, 3}, 6, std::nullopt, 0},
        {{0, 0}, {4, 1}, 0, std::nullopt, 1},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        ValueCounts tail;
        for (std::size_t j = 0; j < c.counts.size(); ++j) {
            tail.values.push_back(static_cast<double>(j + 1));
            tail.counts.push_back(c.counts[j]);
        }
        const VuongTest test =
            CompareByVuong(tail, c.differences, std::vector<long double>(c.counts.size(), 0.0L));
        EXPECT_NEAR(static_cast<double>(test.ratio), static_cast<double>(c.ratio), 1e-15) << i;
        // This has to be an assertion, not an expectation: the block below dereferences the
        // result's normalised value whenever the case has one.
        ASSERT_EQ(test.normalised.has_value(), c.normalised.has_value()) << i;
        if (c.normalised) {
            EXPECT_NEAR(static_cast<double>(*test.normalised), static_cast<double>(*c.normalised),
                        1e-15)
                << i;
        }
        EXPECT_NEAR(static_cast<double>(test.p_value), static_cast<double>(c.p), 1e-15) << i;
    }
}

// What a comparison must show at the 1% level.
enum class Expect { kPowerLawBetter, kAlternativeBetter, kAlternativeNotBetter, kEither };

TEST(TailAlternatives, EachAgainstThePowerLawOnTheSameTail) {
    using enum Expect;
    struct Case {
        const char* name;
        std::vector<double> sample;
        std::vector<Expect> expected;  // log-normal, exponential, Poisson, cut-off
    };
    const std::vector<Case> cases = {
        {"power law 2.5",
         testing::PowerLawAboveFlatBody(0, 5000, 2.5, 2, 10),
         {kAlternativeNotBetter, kPowerLawBetter, kPowerLawBetter, kAlternativeNotBetter}},
        {"geometric 0.1",
         testing::GeometricValues(5000, 0.1, 2, 11),
         {kEither, kAlternativeBetter, kEither, kAlternativeBetter}},
        {"cut-off 1.5, 0.02",
         testing::CutoffValues(5000, 1.5, 0.02, 1, 12),
         {kEither, kEither, kPowerLawBetter, kAlternativeBetter}},
    };
    // One index reads this list, the case's expected verdicts and the returned alternatives, so
    // all three must keep the same order.
    const std::vector<std::string> names = {"log_normal", "exponential", "poisson",
                                            "power_law_cutoff"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ValueCounts sample = CountValues(c.sample);
        // Index 0 makes the smallest sample value xmin, so the whole sample is the tail and the
        // power law and its alternatives describe the same values.
        const PowerLawTailFit fit = FitPowerLawTailAt(sample, 0);
        const std::vector<TailAlternative> alternatives = CompareTailAlternatives(sample, fit);
        ASSERT_EQ(alternatives.size(), names.size());
        for (std::size_t i = 0; i < names.size(); ++i) {
            const TailAlternative& a = alternatives[i];
            SCOPED_TRACE(a.name);
            EXPECT_EQ(a.name, names[i]);
            EXPECT_EQ(a.nested, a.name == "power_law_cutoff");
            // The cut-off law contains the power law and is reported without a normalised ratio;
            // the other three must have one.
            EXPECT_EQ(a.normalised_ratio.has_value(), !a.nested);
            if (!a.nested) {
                // The ratio is the power law's log-likelihood minus the alternative's, hence
                // positive when the power law fits better: -100 against -105 gives 5.
                EXPECT_NEAR(static_cast<double>(a.log_likelihood + a.log_likelihood_ratio -
                                                fit.log_likelihood),
                            0.0, 1e-8);
            }
            // A family that contains the power law cannot fit worse at its maximum, so the nested
            // ratio is at most 0. The 10^300 leaves the other three effectively unbounded.
            EXPECT_LE(a.log_likelihood_ratio, a.nested ? 0.0L : 1e300L);
            // A verdict needs both a small p and the ratio's sign, as p alone does not say which
            // model it favours.
            const bool clear = a.p_value < 0.01L;
            const bool power_law_better = clear && a.log_likelihood_ratio > 0;
            const bool alternative_better = clear && a.log_likelihood_ratio < 0;
            switch (c.expected[i]) {
                case kPowerLawBetter:
                    EXPECT_TRUE(power_law_better) << a.log_likelihood_ratio << ", " << a.p_value;
                    break;
                case kAlternativeBetter:
                    EXPECT_TRUE(alternative_better) << a.log_likelihood_ratio << ", " << a.p_value;
                    break;
                case kAlternativeNotBetter:
                    // This passes both when the comparison is undecided and when the power law
                    // clearly wins.
                    EXPECT_FALSE(alternative_better) << a.log_likelihood_ratio << ", " << a.p_value;
                    break;
                // Nothing is asked of the sign or p of such a pair; the checks above the switch
                // still apply to it.
                case kEither:
                    break;
            }
        }
    }
}

}  // namespace
}  // namespace lumova
