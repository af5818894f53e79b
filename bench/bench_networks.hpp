#pragma once
// Seeded synthetic networks for the benchmarks: as link pairs of node numbers and as network
// files in the three-column format.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "network/adjacency_matrix.hpp"

namespace lumova::bench {

using LinkPairs = std::vector<std::pair<std::int32_t, std::int32_t>>;

// Erdos-Renyi style: `links` distinct random pairs over nodes 1..nodes (no self-links).
LinkPairs RandomLinks(std::int32_t nodes, std::int64_t links, std::uint64_t seed);

// Barabasi-Albert preferential attachment: each new node links to `per_node` earlier nodes.
LinkPairs PreferentialAttachmentLinks(std::int32_t nodes, std::int32_t per_node,
                                      std::uint64_t seed);

// The pairs as a network file ("n<a>,n<b>,1" a line, LF ends).
std::string NetworkFileBytes(const LinkPairs& pairs);

enum Shape : int { kRandom = 0, kPreferential = 1 };

// The network of a shape (seed 1), built once per (shape, nodes, links a node) and kept for
// the run, so that a benchmark's repetitions time the work, not the building.
const AdjacencyMatrix& CachedNetwork(int shape, std::int32_t nodes, std::int32_t links_per_node);

// "ER, 4 threads", "BA, 1 thread": a benchmark's label.
std::string ShapeLabel(int shape, unsigned threads);

}  // namespace lumova::bench
