#pragma once
// The degrees of all nodes and the rest of section I: the mean degree (under its historical
// label "Clustering coefficient of network: "), the mean link density L / N and the
// connectance 2L / (N^2 - N). Reads the AdjacencyMatrix; the degrees (1-based, entry 0 unused)
// feed the degree classes and the degree centrality. The connectance meets 0/0 or x/0 when
// N = 1, which ends the run at its line.

#include <cstdint>
#include <vector>

#include "ground/formed_value.hpp"
#include "ground/report.hpp"
#include "network/adjacency_matrix.hpp"

namespace lumova {

struct GlobalProperties {
    std::vector<std::int32_t> Degrees;  // 1-based, in node order; a self-link adds 1
    FormedReal MeanDegree;              // the "Clustering coefficient of network" line
    FormedReal MeanLinkDensity;
    FormedReal Connectance;
};

GlobalProperties ComputeGlobalProperties(std::int32_t node_count, std::int64_t link_count,
                                         const AdjacencyMatrix& matrix);

void AppendGlobalProperties(const GlobalProperties& properties, Report& report);

}  // namespace lumova
