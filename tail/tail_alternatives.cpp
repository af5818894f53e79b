/*
 * Cuts the sample's histogram at the fitted xmin, evaluates the power law on that tail with the
 * exponent already found, and fits four rival laws to the same values. Three rivals pass through
 * one helper that sets their pointwise log-probabilities against the power law's; the fourth
 * contains the power law, so its gain in total log-likelihood is judged instead. The rival is
 * subtracted from the power law in both cases, so a negative ratio favours the rival.
 */
#include "tail/tail_alternatives.hpp"

#include <algorithm>
#include <cmath>

#include "tail/tail_models.hpp"

namespace lumova {
namespace {

constexpr long double kSqrtHalf = 0.707106781186547524400844362104849039L;

TailAlternative NonNested(std::string name, const ValueCounts& tail, const TailModelFit& power_law,
                          TailModelFit model) {
    // Both vectors need one entry per distinct value, in the order of `tail.values`; passing the
    // power law first fixes the sign of the ratio.
    const VuongTest test =
        CompareByVuong(tail, power_law.log_probabilities, model.log_probabilities);
    TailAlternative alternative;
    alternative.name = std::move(name);
    alternative.parameters = std::move(model.parameters);
    alternative.log_likelihood = model.log_likelihood;
    alternative.log_likelihood_ratio = test.ratio;
    alternative.normalised_ratio = test.normalised;
    alternative.p_value = test.p_value;
    alternative.runs_off = model.runs_off;
    return alternative;
}

}  // namespace

VuongTest CompareByVuong(const ValueCounts& tail, const std::vector<long double>& first,
                         const std::vector<long double>& second) {
    long double n = 0.0L;
    long double ratio = 0.0L;
    for (std::size_t i = 0; i < first.size(); ++i) {
        const long double count = static_cast<long double>(tail.counts[i]);
        n += count;
        ratio += count * (first[i] - second[i]);
    }
    const long double mean = ratio / n;
    long double squares = 0.0L;
    for (std::size_t i = 0; i < first.size(); ++i) {
        // With differences 1 and -0.5, each counted once, the ratio is 0.5 and the mean 0.25; both
        // deviations are 0.75 in size, so sigma is 0.75, the normalised ratio about 0.471 and p
        // about 0.64.
        const long double deviation = first[i] - second[i] - mean;
        squares += static_cast<long double>(tail.counts[i]) * deviation * deviation;
    }
    const long double sigma = std::sqrt(squares / n);
    VuongTest test;
    test.ratio = ratio;
    if (sigma > 0.0L) {
        test.normalised = ratio / (sigma * std::sqrt(n));
        test.p_value = std::erfc(std::fabs(*test.normalised) * kSqrtHalf);
    } else {
        // Every value differs by the same amount: a certain verdict unless that is zero.
        test.p_value = ratio == 0.0L ? 1.0L : 0.0L;
    }
    return test;
}

ValueCounts TailOf(const ValueCounts& sample, const PowerLawTailFit& fit) {
    // One offset cuts both vectors, so that each count stays with its value.
    const auto from = static_cast<std::ptrdiff_t>(fit.xmin_index);
    ValueCounts tail;
    tail.values.assign(sample.values.begin() + from, sample.values.end());
    tail.counts.assign(sample.counts.begin() + from, sample.counts.end());
    return tail;
}

std::vector<TailAlternative> CompareTailAlternatives(const ValueCounts& sample,
                                                     const PowerLawTailFit& fit) {
    const ValueCounts tail = TailOf(sample, fit);
    const TailModelFit power_law = PowerLawModel(tail, fit.alpha);
    std::vector<TailAlternative> alternatives;
    alternatives.push_back(NonNested("log_normal", tail, power_law, FitLogNormal(tail)));
    alternatives.push_back(NonNested("exponential", tail, power_law, FitExponential(tail)));
    alternatives.push_back(NonNested("poisson", tail, power_law, FitPoisson(tail)));

    TailModelFit cutoff = FitPowerLawWithCutoff(tail, fit.alpha);
    // A rise in log-likelihood from -100 to -98 gives a ratio of -2 and p = erfc(sqrt 2), about
    // 0.046. `normalised_ratio` stays empty here.
    TailAlternative nested;
    nested.name = "power_law_cutoff";
    nested.nested = true;
    nested.parameters = std::move(cutoff.parameters);
    nested.log_likelihood = cutoff.log_likelihood;
    // The cut-off holds the power law, so its maximum is never below the power law's; a
    // shortfall is the search's last digits.
    nested.log_likelihood_ratio = std::min(0.0L, power_law.log_likelihood - cutoff.log_likelihood);
    // P(χ²₁ >= 2(ℓ_cutoff - ℓ_pl)) = erfc(sqrt(ℓ_cutoff - ℓ_pl)).
    nested.p_value = std::erfc(std::sqrt(-nested.log_likelihood_ratio));
    alternatives.push_back(std::move(nested));
    return alternatives;
}

}  // namespace lumova
