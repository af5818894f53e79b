#pragma once
// The all-pairs search behind the standard measures of distance and betweenness: breadth-first
// from every source, 64 sources a batch (StandardBatchSearch), the batches shared out among
// worker threads. For each node v as a source it yields its distance sum, reached count,
// eccentricity and harmonic sum; and for each node v the sum over all sources s != v of
// Brandes' dependency delta_s(v), the batches' shares added in batch order (BatchOrderedSum),
// so that every value is the same for any number of workers. The search runs on a copy of the
// network with the nodes numbered in the order of their neighbour counts; the results are in
// the nodes' own numbers. Reads the AdjacencyMatrix only. Memory: some 350 bytes a node for
// each worker, and a vector of the nodes for each batch waiting its turn. Time: O(N x links /
// 64) bit operations and O(N x links) additions of four lanes at a time, shared out.

#include <cstdint>
#include <vector>

#include "ground/run_control.hpp"
#include "network/adjacency_matrix.hpp"

namespace lumova {

struct AllPairsStandardResults {
    // 1-based per node, entry 0 unused.
    std::vector<std::int64_t> distance_sums;   // the sum of d(v, u) over the nodes v reaches
    std::vector<std::int32_t> reached_counts;  // the nodes v reaches, v included
    std::vector<std::int32_t> eccentricities;
    std::vector<double> harmonic_sums;  // the sum of 1 / d(v, u) over them, u != v
    // The sum over sources s != v of delta_s(v): every ordered pair (s, t), so twice the sum
    // over unordered pairs.
    std::vector<double> dependency_sums;
};

// On `workers` workers (at least 1; no more run than there are batches). `control`, when
// given, counts the sources searched and stops the search (RunStopped) once asked to.
AllPairsStandardResults SearchAllPairsStandard(const AdjacencyMatrix& matrix, unsigned workers,
                                               RunControl* control = nullptr);

}  // namespace lumova
