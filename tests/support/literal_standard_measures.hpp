#pragma once
// The standard measures of docs/methods.md section 11, each on its own and one source at a time: a
// plain breadth-first search from every node for the components and distances; Brandes' algorithm
// from every node (a queue, predecessor lists, a stack) for the betweenness; every pair of a node's
// neighbours looked up in the matrix for the triangles; the assortativity as Pearson's correlation
// over the list of link ends, means first. The reference for ComputeStandardMeasures
// in the tests; LiteralBrandesBetweenness is also the benchmark's one-source-at-a-time baseline.

#include <vector>

#include "network/adjacency_matrix.hpp"
#include "standard/standard_measures.hpp"

namespace lumova::testing {

StandardMeasures LiteralStandardMeasures(const AdjacencyMatrix& matrix);

// The sum over sources s of Brandes' dependencies delta_s(v), v != s (1-based): twice the
// betweenness.
std::vector<double> LiteralBrandesDependencySums(const AdjacencyMatrix& matrix);

}  // namespace lumova::testing
