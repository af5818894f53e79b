#pragma once
// The degree data behind section II: the degrees sorted into non-increasing order, their exact
// sum and the exact sum of d(d - 1), and a histogram of the degrees in ten classes of equal
// width between the smallest and the largest degree (each class holds its lower bound, not its
// upper one, so the largest degree falls in no class). Reads the degrees in node order and
// takes them over: the list leaves as SortedDegrees. Appends nothing and cannot fail.

#include <cstdint>
#include <vector>

#include "ground/real80.hpp"

namespace lumova {

struct DegreeData {
    std::vector<std::int32_t> SortedDegrees;     // 1-based, non-increasing; entry 0 is 0
    Real80 DegreeSum = 0.0L;                     // sum of the degrees (exact)
    Real80 DegreePairSum = 0.0L;                 // sum of d * (d - 1) (exact)
    std::int32_t ClassCount = 0;                 // always 10
    Real80 ClassWidth = 0.0L;                    // (largest - smallest) / ClassCount
    std::vector<std::int32_t> ClassFrequencies;  // 1-based, ClassCount + 1 entries
    std::int32_t OccupiedClassCount = 0;         // m: classes with a non-zero count
    std::vector<float> OccupiedFrequencies;      // 1-based, m + 1 entries: the non-zero counts
};

// `degrees` is 1-based with N >= 1 entries after the unused entry 0.
DegreeData BuildDegreeClasses(std::vector<std::int32_t> degrees);

}  // namespace lumova
