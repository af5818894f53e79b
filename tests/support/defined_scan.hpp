#pragma once
// The all-pairs search exactly as first defined (docs/methods.md section 8): a fresh scan for
// every pair over a dense copy of the matrix, missing links and unreached nodes standing as the
// distance 12345, no queue, ties broken by the scan order. About N^4 work: it is here only to
// check the search against, in the tests and beside it in the benchmark, never in the programs.

#include <cstdint>
#include <vector>

#include "ground/real80.hpp"
#include "network/adjacency_matrix.hpp"

namespace lumova::testing {

struct DefinedScanResults {
    std::vector<std::vector<double>> DistanceMatrix;  // (N + 1) x (N + 1), 0.0 = none
    std::vector<std::int32_t> PathCounts;             // 1-based
    std::int32_t UnreachablePairCount = 0;
    Real80 ConnectedPairCount = 0.0L;
};

DefinedScanResults DefinedScan(const AdjacencyMatrix& matrix);

// The closeness of every node from the distance matrix: row j summed as doubles into an
// extended accumulator, in increasing order, then 1 / sum (1-based, entry 0 = 0).
std::vector<Real80> DefinedCloseness(const DefinedScanResults& results);

}  // namespace lumova::testing
