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
    std::vector<std::int32_t> component;        // 1, 2, ... in the order of their first node
    std::vector<std::int32_t> component_size;   // the nodes of the node's component
    std::vector<std::int32_t> eccentricity;     // 0 for a node alone
    std::vector<double> harmonic_closeness;     // Σ 1/d(u, v) over the nodes u reaches
    std::vector<double> closeness_wf;           // (r-1)/Σd · (r-1)/(n-1); 0 when r = 1
    std::vector<double> betweenness_all_paths;  // Σ over pairs {s, t} of σst(v)/σst
    // betweenness_all_paths over (n-1)(n-2)/2; empty when n <= 2.
    std::vector<double> betweenness_all_paths_normalized;
    std::vector<double> clustering;       // 2T(v)/(k(k-1)); 0 when k < 2
    std::vector<std::int64_t> triangles;  // T(v)

    // Network-wide.
    std::int32_t component_count = 0;
    std::int32_t largest_component_size = 0;
    std::int32_t diameter = 0;  // the largest eccentricity
    // Σ d(u, v) over the connected ordered pairs u != v, over their number; none without one.
    std::optional<double> average_shortest_path_length;
    double average_clustering = 0.0;  // over all nodes; 0 for no node
    double transitivity = 0.0;        // 3 × triangles / connected triples; 0 without triangles
    // Pearson's r of the degrees at the two ends of each link, taken both ways; none when it
    // is 0/0 (no link, or every link joins nodes of one degree).
    std::optional<double> degree_assortativity;
    double density = 0.0;  // 2m / (n(n - 1)) of the simple graph; 0 when n <= 1
    std::int64_t triangle_count = 0;
    std::int64_t simple_link_count = 0;  // m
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
