#pragma once
// The ranking of docs/methods.md section 7, step by step: the quadratic selection scan for the
// largest value left, the two nodes exchanged, and the two values exchanged through a 64-bit double
// (so that the value moved out of place loses its extra bits). The reference for Rankings in the
// tests and for the centrality blocks of the literal analysis.

#include <cstdint>
#include <vector>

#include "ground/real80.hpp"

namespace lumova::testing {

// `values` is 1-based (entry 0 unused); ranks them in place and fills `rank_order` with the
// node at each rank.
void LiteralSelectionSort(std::vector<Real80>& values, std::vector<std::int32_t>& rank_order);

}  // namespace lumova::testing
