/*
 * Copies process 0's graph to the other processes through matching collective calls: the two sizes
 * go first, because receivers allocate from them and every process derives the same number of
 * pieces from them.
 */
#include "distributed/search_graph_broadcast.hpp"

#include <mpi.h>

#include <algorithm>
#include <array>
#include <vector>

namespace lumova {
namespace {

template <typename T>
void BroadcastArray(std::vector<T>& values, std::size_t size, const ProcessGroup& group) {
    // Receivers need the full length before data() is used; process 0's vector must already hold
    // `size` elements.
    if (group.rank() != 0) values.assign(size, T{});
    const auto piece = static_cast<std::size_t>(kBroadcastPieceBytes) / sizeof(T);
    // With 4-byte elements a piece is 67,108,864 of them, so 100,000,000 take two calls; size 0
    // takes none.
    for (std::size_t start = 0; start < size; start += piece) {
        const std::size_t count = std::min(piece, size - start);
        Check(MPI_Bcast(values.data() + start, static_cast<int>(count * sizeof(T)), MPI_BYTE, 0,
                        MPI_COMM_WORLD),
              "sending the network to the other processes");
    }
}

}  // namespace

void BroadcastSearchGraph(SearchGraph& graph, const ProcessGroup& group) {
    std::array<std::int64_t, 2> sizes = {graph.node_count, graph.NeighbourEntryCount()};
    Check(MPI_Bcast(sizes.data(), static_cast<int>(sizes.size()), MPI_INT64_T, 0, MPI_COMM_WORLD),
          "sending the network's size to the other processes");
    graph.node_count = static_cast<std::int32_t>(sizes[0]);
    const auto positions = static_cast<std::size_t>(sizes[0]) + 1;
    BroadcastArray(graph.node_at, positions, group);
    BroadcastArray(graph.position_of, positions, group);
    // For 5 nodes, 6 positions but 7 row starts.
    BroadcastArray(graph.row_start, positions + 1, group);
    BroadcastArray(graph.targets, static_cast<std::size_t>(sizes[1]), group);
}

}  // namespace lumova
