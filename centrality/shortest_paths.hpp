#pragma once
// Dijkstra: the all-pairs shortest-path search behind closeness and betweenness. Links are
// unweighted, so the search is breadth-first, one per source, 64 sources a machine word; each
// worker keeps a few words per node (SourceBatchSearch) and its own path tallies, nothing per
// pair of nodes. For every pair i < j it finds whether j is reachable from i, the hop
// distance, and one path: from j, step each time to the highest-numbered neighbour one hop
// nearer to i. It yields each node's distance sum, the found paths on which each node lies
// (ends included) and the connected pairs; self-links play no part. Reads the
// AdjacencyMatrix only. Integer work on worker threads, the one real formed on the calling
// thread: it raises no fault of its own.

#include <cstdint>
#include <vector>

#include "ground/run_control.hpp"
#include "network/adjacency_matrix.hpp"

namespace lumova {

struct ShortestPathResults {
    // 1-based: the sum of the hop distances from node v to every node it reaches (an exact
    // integer; 0 for a node linked to no other).
    std::vector<std::int64_t> DistanceSums;
    // 1-based: the found paths of the connected pairs that pass through node v, ends included.
    std::vector<std::int64_t> PathCounts;
    // N(N - 1) / 2 less the pairs whose target cannot be reached.
    long double ConnectedPairCount = 0.0L;
};

// Searches from every source on `thread_count` workers (0: DefaultThreadCount()). The results
// do not depend on the number of workers. `control`, when given, counts the sources searched
// and stops the search (RunStopped) at its next level once asked to.
ShortestPathResults Dijkstra(const AdjacencyMatrix& matrix, unsigned thread_count,
                             RunControl* control = nullptr);

}  // namespace lumova
