/*
 * Measures how far the observed class counts lie from a model's expected counts, and lists those
 * expected counts. Both functions walk the same classes and pick probabilities by the same rule,
 * class 0 from its own argument and the rest from the float list, so a change to that rule must be
 * made in both.
 */
#include "degree/occupied_class_chi_square.hpp"

#include "ground/real80.hpp"

namespace lumova {

Real80 OccupiedClassChiSquare(std::int32_t node_count, std::int32_t occupied_class_count,
                              const std::vector<float>& occupied_frequencies,
                              Real80 zero_class_probability,
                              const std::vector<float>& class_probabilities) {
    const Real80 n = node_count;
    Real80 chi_square = 0.0L;
    for (std::int32_t j = 0; j < occupied_class_count; ++j) {
        // P0 keeps all 80 bits; the later probabilities are read back as stored.
        const Real80 probability =
            j == 0 ? zero_class_probability : static_cast<Real80>(class_probabilities[j]);
        // Model classes count from 0 and observed ones from 1: with m = 3, classes 0, 1, 2 meet
        // entries 1, 2, 3.
        const Real80 observed = occupied_frequencies[j + 1];
        // The expected count; a class of probability 0 divides by its observed count.
        const Real80 expected = n * probability;
        // An observed count of 4 against probability 0 gives (0 - 4)^2 / 4 = 4. BuildDegreeClasses
        // stores only non-zero counts, so this divisor is not 0 for its lists.
        const Real80 divisor = probability == 0.0L ? observed : expected;
        const Real80 difference = expected - observed;
        chi_square += difference * difference / divisor;
    }
    return chi_square;
}

std::vector<Real80> OccupiedClassExpectedCounts(std::int32_t node_count,
                                                std::int32_t occupied_class_count,
                                                Real80 zero_class_probability,
                                                const std::vector<float>& class_probabilities) {
    const Real80 n = node_count;
    std::vector<Real80> expected(static_cast<std::size_t>(occupied_class_count), 0.0L);
    for (std::int32_t j = 0; j < occupied_class_count; ++j) {
        // A probability of 0 simply yields 0 here; the substitute divisor belongs to the statistic
        // alone.
        expected[j] =
            n * (j == 0 ? zero_class_probability : static_cast<Real80>(class_probabilities[j]));
    }
    return expected;
}

}  // namespace lumova
