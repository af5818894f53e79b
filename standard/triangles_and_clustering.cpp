#include "standard/triangles_and_clustering.hpp"

#include "standard/integer_ratio.hpp"

namespace lumova {

TrianglesAndClustering CountTrianglesAndClustering(const AdjacencyMatrix& matrix) {
    const std::int32_t n = matrix.NodeCount();
    TrianglesAndClustering result;
    result.triangles.assign(static_cast<std::size_t>(n) + 1, 0);
    result.clustering.assign(static_cast<std::size_t>(n) + 1, 0.0);

    // Step 1: orient every link from its lower-ranked end to its higher-ranked one, ranking by
    // neighbour count and then by number. A node then has at most sqrt(2 x links) neighbours
    // ranked above it, which bounds the work at a hub.
    const auto degree = [&](std::int32_t v) {
        return static_cast<std::int64_t>(matrix.Neighbours(v).size());
    };
    const auto ranked_above = [&](std::int32_t v, std::int32_t w) {
        const std::int64_t dv = degree(v);
        const std::int64_t dw = degree(w);
        return dw > dv || (dw == dv && w > v);
    };
    std::vector<std::int64_t> above_start(static_cast<std::size_t>(n) + 2, 0);
    std::vector<std::int32_t> above;
    above.reserve(static_cast<std::size_t>(matrix.NeighbourEntryCount() / 2));
    for (std::int32_t v = 1; v <= n; ++v) {
        above_start[v] = static_cast<std::int64_t>(above.size());
        for (const std::int32_t w : matrix.Neighbours(v)) {
            if (ranked_above(v, w)) above.push_back(w);
        }
    }
    above_start[static_cast<std::size_t>(n) + 1] = static_cast<std::int64_t>(above.size());

    // Step 2: from each node u, mark the nodes ranked above it; every marked node w ranked
    // above a marked v closes the triangle u, v, w, which no other u, v finds again.
    std::vector<std::int32_t> marked_by(static_cast<std::size_t>(n) + 1, 0);
    for (std::int32_t u = 1; u <= n; ++u) {
        const std::int64_t begin = above_start[u];
        const std::int64_t end = above_start[u + 1];
        for (std::int64_t e = begin; e < end; ++e) marked_by[above[e]] = u;
        for (std::int64_t e = begin; e < end; ++e) {
            const std::int32_t v = above[e];
            std::int64_t closed = 0;
            for (std::int64_t f = above_start[v]; f < above_start[v + 1]; ++f) {
                const std::int32_t w = above[f];
                if (marked_by[w] != u) continue;
                ++closed;
                ++result.triangles[w];
            }
            result.triangles[u] += closed;
            result.triangles[v] += closed;
            result.triangle_count += closed;
        }
    }

    // Step 3: the coefficients, each the quotient of two exact counts; the mean summed in node
    // order.
    std::int64_t closed_twice = 0;
    std::int64_t triples_twice = 0;
    double clustering_sum = 0.0;
    for (std::int32_t v = 1; v <= n; ++v) {
        const std::int64_t k = degree(v);
        if (k >= 2 && result.triangles[v] > 0) {
            result.clustering[v] = IntegerRatio(2 * result.triangles[v], k * (k - 1));
        }
        closed_twice += 2 * result.triangles[v];
        triples_twice += k * (k - 1);
        clustering_sum += result.clustering[v];
    }
    if (n > 0) result.average_clustering = clustering_sum / n;
    if (closed_twice > 0) result.transitivity = IntegerRatio(closed_twice, triples_twice);
    return result;
}

}  // namespace lumova
