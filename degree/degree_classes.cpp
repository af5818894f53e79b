#include "degree/degree_classes.hpp"

#include <algorithm>
#include <functional>

#include "ground/real80.hpp"

namespace lumova {

DegreeData BuildDegreeClasses(std::vector<std::int32_t> degrees) {
    DegreeData data;
    const auto node_count = static_cast<std::ptrdiff_t>(degrees.size()) - 1;

    // Sorting: any sort into non-increasing order gives the same list of plain integers.
    std::sort(degrees.begin() + 1, degrees.end(), std::greater<>());
    data.sorted_degrees = std::move(degrees);
    const std::vector<std::int32_t>& sorted = data.sorted_degrees;

    // The two degree sums: both are exact in 80 bits. d(d - 1) is formed in 64 bits: a 32-bit
    // product would wrap for degrees above 46,341.
    for (std::ptrdiff_t j = 1; j <= node_count; ++j) {
        const std::int64_t d = sorted[j];
        data.degree_sum += static_cast<Real80>(d);
        data.degree_pair_sum += static_cast<Real80>(d * (d - 1));
    }

    // Ten classes of equal width from the smallest degree to the largest.
    data.class_count = 10;
    data.class_frequencies.assign(static_cast<std::size_t>(data.class_count) + 1, 0);
    const std::int32_t smallest = sorted[node_count];
    const std::int32_t range = sorted[1] - smallest;
    data.class_width = static_cast<Real80>(range) / static_cast<Real80>(data.class_count);

    // Counting each class: the bounds are the product rounded to 80 bits, then the sum rounded
    // again. A class [lower, upper) is a run of consecutive entries of the descending list, so two
    // binary searches count it exactly as testing every entry would.
    const Real80 s = smallest;
    const auto first = sorted.begin() + 1;
    const auto last = sorted.end();
    for (std::int32_t i = 1; i <= data.class_count; ++i) {
        const Real80 lower_product = static_cast<Real80>(i - 1) * data.class_width;
        const Real80 lower = lower_product + s;
        const Real80 upper_product = static_cast<Real80>(i) * data.class_width;
        const Real80 upper = upper_product + s;
        // Entries at or above `upper` come first, then those in the class, then those below
        // `lower`.
        const auto class_begin = std::partition_point(
            first, last, [upper](std::int32_t d) { return static_cast<Real80>(d) >= upper; });
        const auto class_end = std::partition_point(
            class_begin, last, [lower](std::int32_t d) { return static_cast<Real80>(d) >= lower; });
        data.class_frequencies[i] = static_cast<std::int32_t>(class_end - class_begin);
    }

    // The occupied classes, in order, as floats: counts up to 2^24 are exact as 32-bit floats.
    data.occupied_frequencies.assign(1, 0.0F);
    for (std::int32_t i = 1; i <= data.class_count; ++i) {
        if (data.class_frequencies[i] == 0) continue;
        data.occupied_frequencies.push_back(static_cast<float>(data.class_frequencies[i]));
        ++data.occupied_class_count;
    }
    return data;
}

}  // namespace lumova
