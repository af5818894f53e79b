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
    data.SortedDegrees = std::move(degrees);
    const std::vector<std::int32_t>& sorted = data.SortedDegrees;

    // The two degree sums: both are exact in 80 bits. d(d - 1) is formed in 64 bits: a 32-bit
    // product would wrap for degrees above 46,341.
    for (std::ptrdiff_t j = 1; j <= node_count; ++j) {
        const std::int64_t d = sorted[j];
        data.DegreeSum += static_cast<Real80>(d);
        data.DegreePairSum += static_cast<Real80>(d * (d - 1));
    }

    // Ten classes of equal width from the smallest degree to the largest.
    data.ClassCount = 10;
    data.ClassFrequencies.assign(static_cast<std::size_t>(data.ClassCount) + 1, 0);
    const std::int32_t smallest = sorted[node_count];
    const std::int32_t range = sorted[1] - smallest;
    data.ClassWidth = static_cast<Real80>(range) / static_cast<Real80>(data.ClassCount);

    // Counting each class: the bounds are the product rounded to 80 bits, then the sum rounded
    // again. A class [lower, upper) is a run of consecutive entries of the descending list, so two
    // binary searches count it exactly as testing every entry would.
    const Real80 s = smallest;
    const auto first = sorted.begin() + 1;
    const auto last = sorted.end();
    for (std::int32_t i = 1; i <= data.ClassCount; ++i) {
        const Real80 lower_product = static_cast<Real80>(i - 1) * data.ClassWidth;
        const Real80 lower = lower_product + s;
        const Real80 upper_product = static_cast<Real80>(i) * data.ClassWidth;
        const Real80 upper = upper_product + s;
        // Entries at or above `upper` come first, then those in the class, then those below
        // `lower`.
        const auto class_begin = std::partition_point(
            first, last, [upper](std::int32_t d) { return static_cast<Real80>(d) >= upper; });
        const auto class_end = std::partition_point(
            class_begin, last, [lower](std::int32_t d) { return static_cast<Real80>(d) >= lower; });
        data.ClassFrequencies[i] = static_cast<std::int32_t>(class_end - class_begin);
    }

    // The occupied classes, in order, as floats: counts up to 2^24 are exact as 32-bit floats.
    data.OccupiedFrequencies.assign(1, 0.0F);
    for (std::int32_t i = 1; i <= data.ClassCount; ++i) {
        if (data.ClassFrequencies[i] == 0) continue;
        data.OccupiedFrequencies.push_back(static_cast<float>(data.ClassFrequencies[i]));
        ++data.OccupiedClassCount;
    }
    return data;
}

}  // namespace lumova
