#pragma once
// Rankings: the descending selection sort of the centrality values, carried out in N log N.
// Each step i takes the largest value at positions i..N (the lowest position among equal
// values, comparing the full 80-bit values as they stand), exchanges it with position i and
// stores the value that leaves position i rounded to a 64-bit double; when the largest is
// already at i, that value is rounded in place. The last position is never rounded.
// Reads and rewrites entries 1..N of `centrality_values`; `rank_order` ends up holding the node
// numbers in rank order. Can end the run only by the overflow of a value beyond double range.

#include <cstdint>
#include <vector>

#include "ground/real80.hpp"
#include "ground/run_control.hpp"

namespace lumova {

// Sorts entries 1..N (N = centrality_values.size() - 1) exactly as the selection sort of
// docs/methods.md section 7, with its exchange through a 64-bit double; rewrites rank_order (sized
// N + 1, identity first, entry 0 = 0).
// `control`, when given, stops the ranking (RunStopped) once asked to.
void Rankings(std::vector<Real80>& centrality_values, std::vector<std::int32_t>& rank_order,
              const RunControl* control = nullptr);

}  // namespace lumova
