/*
 * Fits a discrete power law to each candidate tail by brute force, as a yardstick for a faster
 * fit. LiteralTailCandidates sorts the sample, has BisectedExponent solve for each tail's
 * exponent, then walks the whole numbers to find the largest gap between the two CDFs;
 * LiteralTailFit picks from that list. The values must be positive whole numbers, since their
 * logarithms are taken and x moves in steps of one.
 */
#include "tests/support/literal_tail_fit.hpp"

#include <algorithm>
#include <cmath>

#include "tail/hurwitz_zeta.hpp"

namespace lumova::testing {
namespace {

// The exponent whose score -ζ'/ζ - mean ln x changes sign, by halving (1, 512].
long double BisectedExponent(const std::vector<double>& tail, double xmin) {
    long double log_sum = 0.0L;
    for (const double x : tail) log_sum += std::log(static_cast<long double>(x));
    const long double mean_log = log_sum / static_cast<long double>(tail.size());
    long double lo = 1.0L;
    long double hi = 512.0L;
    for (int step = 0; step < 200; ++step) {
        const long double middle = 0.5L * (lo + hi);
        if (middle == lo || middle == hi) break;
        // -ζ'/ζ is the model's mean ln x and falls as the exponent grows, so a model mean above
        // the sample's puts the root higher and lifts the lower end.
        const ZetaJet jet = HurwitzZetaJet(middle, xmin);
        (-jet.first / jet.value > mean_log ? lo : hi) = middle;
    }
    return 0.5L * (lo + hi);
}

}  // namespace

std::vector<LiteralTailCandidate> LiteralTailCandidates(const std::vector<double>& values) {
    std::vector<double> sorted = values;
    std::sort(sorted.begin(), sorted.end());
    std::vector<double> distinct = sorted;
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    std::vector<LiteralTailCandidate> candidates;
    // Adding 2 on the left avoids the unsigned wrap of size() - 2; fewer than three distinct
    // values give an empty list.
    for (std::size_t c = 0; c + 2 < distinct.size(); ++c) {
        const double xmin = distinct[c];
        std::vector<double> tail;
        for (const double x : sorted) {
            if (x >= xmin) tail.push_back(x);
        }
        LiteralTailCandidate candidate;
        candidate.xmin = xmin;
        candidate.alpha = BisectedExponent(tail, xmin);
        const long double zeta = HurwitzZeta(candidate.alpha, xmin);
        const long double n = static_cast<long double>(tail.size());
        long double model = 0.0L;
        std::size_t counted = 0;
        for (double x = xmin; x <= tail.back(); x += 1.0) {
            model += std::pow(static_cast<long double>(x), -candidate.alpha) / zeta;
            while (counted < tail.size() && tail[counted] <= x) ++counted;
            // For {2, 2, 2, 7, 7, 40} and xmin 2 this is 3/6 from x = 2 to 6, then 5/6 from x = 7.
            const long double empirical = static_cast<long double>(counted) / n;
            candidate.distance = std::max(candidate.distance, std::fabs(empirical - model));
        }
        candidates.push_back(candidate);
    }
    return candidates;
}

LiteralTailCandidate LiteralTailFit(const std::vector<double>& values) {
    const std::vector<LiteralTailCandidate> candidates = LiteralTailCandidates(values);
    LiteralTailCandidate best = candidates.front();
    for (const LiteralTailCandidate& candidate : candidates) {
        if (candidate.distance < best.distance) best = candidate;
    }
    return best;
}

}  // namespace lumova::testing
