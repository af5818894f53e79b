/*
 * Takes each node's degree from its row of the adjacency matrix and forms the section's three
 * ratios from the degrees, the node count and the link count. The degrees stay in the result for
 * later stages, and the append step prints the ratios in the order they were formed.
 */
#include "degree/global_properties.hpp"

#include "ground/number_format.hpp"
#include "ground/real80.hpp"

namespace lumova {

GlobalProperties ComputeGlobalProperties(std::int32_t node_count, std::int64_t link_count,
                                         const AdjacencyMatrix& matrix) {
    GlobalProperties properties;
    std::vector<std::int32_t>& degrees = properties.Degrees;
    degrees.assign(static_cast<std::size_t>(node_count) + 1, 0);
    Real80 degree_sum = 0.0L;
    for (std::int32_t j = 1; j <= node_count; ++j) {
        degrees[j] = matrix.RowCount(j);
        degree_sum += degrees[j];
    }
    const Real80 nodes = node_count;
    properties.MeanDegree = Formed(degree_sum / nodes);
    // This ratio and the connectance use the link count passed in, while the mean degree uses the
    // matrix rows, so neither is derived from the other.
    properties.MeanLinkDensity = Formed(static_cast<Real80>(link_count) / nodes);
    // 2L and N*N - N are integers; 64-bit keeps them exact beyond 46,340 nodes, where a
    // 32-bit product would wrap.
    const std::int64_t twice_links = 2 * link_count;
    // The cast widens the first factor before multiplying. With 4 nodes this is 16 - 4 = 12, and 3
    // links give 6 / 12 = 0.5.
    const std::int64_t ordered_pairs =
        static_cast<std::int64_t>(node_count) * node_count - node_count;
    properties.Connectance =
        Formed(static_cast<Real80>(twice_links) / static_cast<Real80>(ordered_pairs));
    return properties;
}

void AppendGlobalProperties(const GlobalProperties& properties, Report& report) {
    // Each line below carries the fault of its own value, not one shared by the block.
    const PendingFaultsSetAside set_aside;
    report.Append("Clustering coefficient of network: " + FormatReal(properties.MeanDegree.value),
                  properties.MeanDegree.fault);
    report.Append("Mean link density of network: " + FormatReal(properties.MeanLinkDensity.value),
                  properties.MeanLinkDensity.fault);
    report.Append("Connectance of network: " + FormatReal(properties.Connectance.value),
                  properties.Connectance.fault);
    report.Append();
}

}  // namespace lumova
