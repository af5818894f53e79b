#pragma once
// The standard measures beside the report's own, in their usual definitions, computed
// on the simple graph of the network (a repeated link counts once, a self-link is left out):
// components, eccentricity, harmonic closeness, closeness scaled by the reached share
// (Wasserman-Faust), betweenness over every shortest path (unnormalised and normalised), the
// local clustering coefficient, and the network-wide figures built from them. Reads the
// AdjacencyMatrix only; binary64 values, each sum in a fixed order, so that they are the same
// for any number of worker threads. The shortest-path counts behind the betweenness are
// binary64 too, not integers (they pass 2^64 on a grid of 40 x 40 nodes); past 2^1024 they
// overflow and the betweenness they feed is not a number. Appends nothing to the report and
// raises no fault that ends the run: the calling thread's floating-point status flags are left
// as they came. Time: one breadth-first search and one Brandes accumulation from every source,
// 64 sources a batch, shared among the workers; memory some 350 bytes a node for each worker.

#include <cstdint>
#include <optional>
#include <vector>

#include "ground/run_control.hpp"
#include "network/adjacency_matrix.hpp"

namespace lumova {

struct StandardMeasures {
    // Per node, 1-based in node order (entry 0 unused).
    std::vector<std::int32_t> Component;      // 1, 2, ... in the order of their first node
    std::vector<std::int32_t> ComponentSize;  // the nodes of the node's component
    std::vector<std::int32_t> Eccentricity;   // 0 for a node alone
    std::vector<double> HarmonicCloseness;    // Σ 1/d(u, v) over the nodes u reaches
    std::vector<double> ClosenessWf;          // (r-1)/Σd · (r-1)/(n-1); 0 when r = 1
    std::vector<double> BetweennessAllPaths;  // Σ over pairs {s, t} of σst(v)/σst
    // BetweennessAllPaths over (n-1)(n-2)/2; empty when n <= 2.
    std::vector<double> BetweennessAllPathsNormalized;
    std::vector<double> Clustering;       // 2T(v)/(k(k-1)); 0 when k < 2
    std::vector<std::int64_t> Triangles;  // T(v)

    // Network-wide.
    std::int32_t ComponentCount = 0;
    std::int32_t LargestComponentSize = 0;
    std::int32_t Diameter = 0;  // the largest eccentricity
    // Σ d(u, v) over the connected ordered pairs u != v, over their number; none without one.
    std::optional<double> AverageShortestPathLength;
    double AverageClustering = 0.0;  // over all nodes; 0 for no node
    double Transitivity = 0.0;       // 3 × triangles / connected triples; 0 without triangles
    // Pearson's r of the degrees at the two ends of each link, taken both ways; none when it
    // is 0/0 (no link, or every link joins nodes of one degree).
    std::optional<double> DegreeAssortativity;
    double Density = 0.0;  // 2m / (n(n - 1)) of the simple graph; 0 when n <= 1
    std::int64_t TriangleCount = 0;
    std::int64_t SimpleLinkCount = 0;  // m
};

struct StandardMeasuresOptions {
    // The workers of the all-pairs search, at least 1 (the run resolves the CPUs it may use
    // once, where it starts); the values do not depend on it.
    unsigned thread_count = 1;
};

// `control`, when given, counts the sources of the all-pairs search and stops it (RunStopped)
// once asked.
StandardMeasures ComputeStandardMeasures(const AdjacencyMatrix& matrix,
                                         const StandardMeasuresOptions& options,
                                         RunControl* control = nullptr);

}  // namespace lumova
