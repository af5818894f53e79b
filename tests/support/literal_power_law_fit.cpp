#include "tests/support/literal_power_law_fit.hpp"

#include <cmath>

#include "ground/exact_elementary.hpp"
#include "ground/real80.hpp"

namespace lumova::testing {

namespace {
using Degrees = std::vector<std::int32_t>;
}

PowerLawFit LiteralPowerLawFit(const Degrees& sorted) {
    const std::int32_t n_nodes = static_cast<std::int32_t>(sorted.size()) - 1;
    PowerLawFit fit;
    // Step 1: the distinct degrees in order of appearance, each looked for among those found.
    Degrees distinct(static_cast<std::size_t>(n_nodes) + 1, 0);
    distinct[1] = sorted[1];
    std::int32_t u = 1;
    for (std::int32_t i = 2; i <= n_nodes; ++i) {
        bool found = false;
        for (std::int32_t k = 1; k <= u; ++k) found = found || distinct[k] == sorted[i];
        if (!found) distinct[++u] = sorted[i];
    }
    // Step 2: the candidates for xmin, the distinct degrees from the smallest up.
    fit.XminCandidates.assign(static_cast<std::size_t>(u) + 1, 0);
    for (std::int32_t k = 1; k <= u; ++k) fit.XminCandidates[k] = distinct[u - k + 1];
    // Step 3: the tail, every degree from the smallest up.
    Degrees tail(static_cast<std::size_t>(n_nodes) + 1, 0);
    for (std::int32_t k = 1; k <= n_nodes; ++k) tail[k] = sorted[n_nodes - k + 1];
    std::int32_t n = n_nodes;
    // Step 4: for each candidate but the largest, the tail cut to the degrees not below it,
    // its exponent, both CDFs as floats and their largest distance.
    fit.CandidateD.assign(static_cast<std::size_t>(u), 0.0F);
    std::vector<float> empirical(static_cast<std::size_t>(n_nodes) + 1);
    std::vector<float> model(static_cast<std::size_t>(n_nodes) + 1);
    for (std::int32_t c = 1; c <= u - 1; ++c) {
        const std::int32_t xmin = fit.XminCandidates[c];
        std::int32_t kept = 0;
        for (std::int32_t k = 1; k <= n; ++k) {
            if (tail[k] >= xmin) tail[++kept] = tail[k];
        }
        n = kept;
        Real80 s = 0.0L;
        for (std::int32_t k = 1; k <= n; ++k) {
            s += ExactLog(static_cast<Real80>(tail[k]) / static_cast<Real80>(xmin));
        }
        const Real80 exponent = static_cast<Real80>(n) / s;
        for (std::int32_t k = 1; k <= n; ++k) {
            empirical[k] = static_cast<float>(static_cast<Real80>(k - 1) / static_cast<Real80>(n));
            model[k] = static_cast<float>(
                1.0L -
                ExactPow(static_cast<Real80>(xmin) / static_cast<Real80>(tail[k]), exponent));
        }
        fit.CandidateD[c] = -1e20F;
        for (std::int32_t k = 1; k <= n; ++k) {
            const Real80 difference =
                Abs(static_cast<Real80>(model[k]) - static_cast<Real80>(empirical[k]));
            if (difference > fit.CandidateD[c]) fit.CandidateD[c] = static_cast<float>(difference);
        }
    }
    // Steps 5 and 6: D, the smallest distance, and the first candidate that has it.
    fit.PowerLawD = 1e20L;
    for (std::int32_t c = 1; c <= u - 1; ++c) {
        if (fit.PowerLawD > fit.CandidateD[c]) fit.PowerLawD = fit.CandidateD[c];
    }
    for (std::int32_t c = 1; c <= u - 1; ++c) {
        if (!(fit.CandidateD[c] > fit.PowerLawD)) {
            fit.Xmin = fit.XminCandidates[c];
            break;
        }
    }
    // Steps 7 and 8: the tail recounted from the sorted degrees, and alpha from it.
    Degrees recounted = {0};
    for (std::int32_t i = 1; i <= n_nodes; ++i) {
        if (sorted[i] >= fit.Xmin) recounted.push_back(sorted[i]);
    }
    fit.TailCount = static_cast<std::int32_t>(recounted.size()) - 1;
    Real80 s = 0.0L;
    for (std::int32_t k = 1; k <= fit.TailCount; ++k) {
        s += ExactLog(static_cast<Real80>(recounted[k]) / static_cast<Real80>(fit.Xmin));
    }
    fit.PowerLawAlpha = static_cast<Real80>(fit.TailCount) / s + 1.0L;
    return fit;
}

}  // namespace lumova::testing
