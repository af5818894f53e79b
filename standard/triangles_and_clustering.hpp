#pragma once
// The triangles of the simple graph and the clustering built on them: T(v), the triangles
// through each node; the local clustering coefficient 2T(v) / (k(k - 1)) with k the node's
// number of neighbours (0 when k < 2); its mean over all nodes; the transitivity, 3 x triangles
// over connected triples, which is sum 2T(v) over sum k(k - 1) (0 without a triangle); and the
// number of triangles, each once. Reads the AdjacencyMatrix only. Each triangle is found once,
// from its lowest-ranked corner (ranked by neighbour count, then number), by intersecting the
// neighbours ranked above; O(links x sqrt(links)) at worst.

#include <cstdint>
#include <vector>

#include "network/adjacency_matrix.hpp"

namespace lumova {

struct TrianglesAndClustering {
    std::vector<std::int64_t> triangles;  // 1-based per node, entry 0 unused (0)
    std::vector<double> clustering;       // 1-based per node, entry 0 unused (0)
    std::int64_t triangle_count = 0;
    double average_clustering = 0.0;  // 0 for a network without nodes
    double transitivity = 0.0;
};

TrianglesAndClustering CountTrianglesAndClustering(const AdjacencyMatrix& matrix);

}  // namespace lumova
