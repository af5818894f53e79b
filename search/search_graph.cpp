/*
 * Numbers the nodes afresh as positions and lays all neighbour lists end to end in one array.
 * BuildSearchGraph first fixes the order, either the nodes' own or the one BreadthFirstOrder
 * returns, and then inverts it. The lists are copied last, because each neighbour is written
 * through the inverse map.
 */
#include "search/search_graph.hpp"

#include <algorithm>
#include <numeric>

#include "ground/huge_pages.hpp"

namespace lumova {
namespace {

// The pieces of the network one after another; each piece breadth first from its node of
// highest degree (the lowest number among equals), a node's neighbours taken in their order.
std::vector<std::int32_t> BreadthFirstOrder(const AdjacencyMatrix& matrix) {
    const std::int32_t n = matrix.NodeCount();
    std::vector<std::int32_t> by_degree(static_cast<std::size_t>(n));
    std::iota(by_degree.begin(), by_degree.end(), 1);
    std::stable_sort(by_degree.begin(), by_degree.end(), [&](std::int32_t a, std::int32_t b) {
        return matrix.Neighbours(a).size() > matrix.Neighbours(b).size();
    });
    // Serves as both queue and result. The leading 0 makes positions start at 1.
    std::vector<std::int32_t> order(1, 0);
    order.reserve(static_cast<std::size_t>(n) + 1);
    std::vector<bool> placed(static_cast<std::size_t>(n) + 1, false);
    for (const std::int32_t start : by_degree) {
        if (placed[start]) continue;
        placed[start] = true;
        // Taken before the push, so the scan starts at this piece's root and earlier pieces are
        // not walked again.
        std::size_t head = order.size();
        order.push_back(start);
        for (; head < order.size(); ++head) {
            for (const std::int32_t w : matrix.Neighbours(order[head])) {
                if (placed[w]) continue;
                placed[w] = true;
                order.push_back(w);
            }
        }
    }
    return order;
}

}  // namespace

SearchGraph BuildSearchGraph(const AdjacencyMatrix& matrix, SearchOrder order) {
    const std::int32_t n = matrix.NodeCount();
    SearchGraph graph;
    graph.node_count = n;
    if (order == SearchOrder::kBreadthFirst) {
        graph.node_at = BreadthFirstOrder(matrix);
    } else {
        graph.node_at.resize(static_cast<std::size_t>(n) + 1);
        std::iota(graph.node_at.begin(), graph.node_at.end(), 0);
    }
    graph.position_of.assign(static_cast<std::size_t>(n) + 1, 0);
    for (std::int32_t p = 1; p <= n; ++p) graph.position_of[graph.node_at[p]] = p;

    graph.row_start.assign(static_cast<std::size_t>(n) + 2, 0);
    // Reserved before the advice, which names this buffer: growing later would move the lists to
    // another one.
    graph.targets.reserve(static_cast<std::size_t>(matrix.NeighbourEntryCount()));
    // Every worker reads the lists at random places: on huge pages where granted (huge_pages).
    AdviseHugePages(graph.targets.data(), graph.targets.capacity() * sizeof(std::int32_t));
    for (std::int32_t p = 1; p <= n; ++p) {
        graph.row_start[p] = static_cast<std::int64_t>(graph.targets.size());
        const auto neighbours = matrix.Neighbours(graph.node_at[p]);
        // Backwards, since the parent rule needs descending node numbers; this counts on the
        // matrix listing them ascending. Neighbours 2, 5, 9 are stored as the positions of 9, 5,
        // 2.
        for (auto w = neighbours.rbegin(); w != neighbours.rend(); ++w) {
            graph.targets.push_back(graph.position_of[*w]);
        }
    }
    graph.row_start[static_cast<std::size_t>(n) + 1] =
        static_cast<std::int64_t>(graph.targets.size());
    return graph;
}

}  // namespace lumova
