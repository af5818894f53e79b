#pragma once
// Degree assortativity: Pearson's correlation coefficient of the neighbour counts at the two
// ends of every link of the simple graph, each link taken in both directions. Reads the
// AdjacencyMatrix only. The sums are whole numbers held exactly, so the coefficient is one
// quotient of two exact integers; it is absent when that is 0/0 (no link, or every link joins
// two nodes of the same neighbour count). O(N + links).

#include <optional>

#include "network/adjacency_matrix.hpp"

namespace lumova {

std::optional<double> ComputeDegreeAssortativity(const AdjacencyMatrix& matrix);

}  // namespace lumova
