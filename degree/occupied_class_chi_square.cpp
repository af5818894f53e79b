#include "degree/occupied_class_chi_square.hpp"

namespace lumova {

long double OccupiedClassChiSquare(std::int32_t node_count, std::int32_t occupied_class_count,
                                   const std::vector<float>& occupied_frequencies,
                                   long double zero_class_probability,
                                   const std::vector<float>& class_probabilities) {
    const long double n = node_count;
    long double chi_square = 0.0L;
    for (std::int32_t j = 0; j < occupied_class_count; ++j) {
        // P0 keeps all 80 bits; the later probabilities are read back as stored.
        const long double probability =
            j == 0 ? zero_class_probability : static_cast<long double>(class_probabilities[j]);
        const long double observed = occupied_frequencies[j + 1];
        // The expected count; a class of probability 0 divides by its observed count.
        const long double expected = n * probability;
        const long double divisor = probability == 0.0L ? observed : expected;
        const long double difference = expected - observed;
        chi_square += difference * difference / divisor;
    }
    return chi_square;
}

std::vector<long double> OccupiedClassExpectedCounts(
    std::int32_t node_count, std::int32_t occupied_class_count, long double zero_class_probability,
    const std::vector<float>& class_probabilities) {
    const long double n = node_count;
    std::vector<long double> expected(static_cast<std::size_t>(occupied_class_count), 0.0L);
    for (std::int32_t j = 0; j < occupied_class_count; ++j) {
        expected[j] = n * (j == 0 ? zero_class_probability
                                  : static_cast<long double>(class_probabilities[j]));
    }
    return expected;
}

}  // namespace lumova
