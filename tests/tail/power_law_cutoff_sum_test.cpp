// The normalising sum of the power law with exponential cut-off against 50-digit values of
// the Lerch transcendent e^(-λ xmin) Φ(e^-λ, α, xmin) (tests/tail/reference_values.py, mpmath,
// checked there by summing term by term), on both sides of λ = 1/2 where direct summation takes
// over, and its limit λ -> 0, the power law's ζ(α, xmin).
#include "tail/power_law_cutoff_sum.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "tail/hurwitz_zeta.hpp"

namespace lumova {
namespace {

TEST(PowerLawCutoffSum, AgreesWithTheLerchTranscendent) {
    struct Case {
        long double alpha, lambda, xmin, value;
    };
    const std::vector<Case> cases = {
        {1.5L, 0.0L, 1.0L, 0.9602599027307852281403137L},
        {2.5L, 0.0L, 40.0L, -5.920016235721187816351248L},
        {-6.5L, 9.765625e-4L, 1.0L, 59.52040277875463116145078L},
        {-0.5L, 9.5367431640625e-7L, 6.0L, 20.67363317013581054441711L},
        {0.75L, 9.765625e-4L, 1.0L, 2.83723901526033935332969L},
        {1.5L, 9.5367431640625e-7L, 1.0L, 0.9589343944539709032312787L},
        {1.5L, 0.0625L, 6.0L, -1.413631673765422364596922L},
        {2.5L, 0.25L, 40.0L, -17.89454268373074835329448L},
        {4.0L, 0.4921875L, 6.0L, -9.698225189957045149435926L},
        {4.0L, 0.5L, 6.0L, -9.749439077816304549473266L},
        {-6.5L, 2.0L, 1.0L, 2.335499731820791626329637L},
        {2.5L, 2.0L, 40.0L, -89.0860799954727949467309L},
    };
    for (const Case& c : cases) {
        const long double value = LogCutoffSum(c.alpha, c.lambda, c.xmin);
        EXPECT_NEAR(static_cast<double>((value - c.value) / std::fmax(1.0L, std::fabs(c.value))),
                    0.0, 1e-17)
            << c.alpha << ", " << c.lambda << ", " << c.xmin;
    }
}

TEST(PowerLawCutoffSum, TendsToTheZetaFunctionAsTheCutoffVanishes) {
    // ζ(α, xmin) - C(α, λ) = Σ x^-α (1 - e^(-λx)) → -Γ(1 - α) λ^(α-1) for 1 < α < 2, and
    // λ ζ(α - 1, xmin) for α > 2, as λ → 0; the logarithm's gap is that over ζ(α, xmin).
    const long double lambda = 0x1.0p-40L;
    for (const long double alpha : {1.5L, 2.5L, 4.0L}) {
        for (const long double xmin : {1.0L, 7.0L, 300.0L}) {
            const long double zeta = HurwitzZeta(alpha, xmin);
            const long double limit = std::log(zeta);
            const long double gap = limit - LogCutoffSum(alpha, lambda, xmin);
            const long double expected =
                alpha < 2.0L ? -std::tgamma(1.0L - alpha) * std::pow(lambda, alpha - 1)
                             : lambda * HurwitzZeta(alpha - 1.0L, xmin);
            EXPECT_NEAR(static_cast<double>(gap / (expected / zeta)), 1.0, 1e-4)
                << alpha << " from " << xmin;
            EXPECT_EQ(LogCutoffSum(alpha, 0.0L, xmin), limit);
        }
    }
    EXPECT_EQ(LogCutoffSum(1.0L, 0.0L, 1.0L), std::numeric_limits<long double>::infinity());
}

}  // namespace
}  // namespace lumova
