/*
 * Works every measure out directly from the matrix's neighbour lists, for comparison with a faster
 * implementation. LiteralStandardMeasures drives the rest: a search by Distances from each node,
 * then LiteralBrandesDependencySums, then neighbour pairs, and PearsonOfLinkEnds last. Per-node
 * vectors are indexed by node number from 1, with entry 0 as padding. The halvings and the
 * division by three rely on each link standing in the neighbour lists of both its ends.
 */
#include "tests/support/literal_standard_measures.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <optional>
#include <queue>
#include <stack>
#include <utility>

namespace lumova::testing {
namespace {

// Hop distances from `source`, -1 where it does not reach.
std::vector<std::int32_t> Distances(const AdjacencyMatrix& matrix, std::int32_t source) {
    std::vector<std::int32_t> distance(static_cast<std::size_t>(matrix.NodeCount()) + 1, -1);
    std::queue<std::int32_t> queue;
    distance[source] = 0;
    queue.push(source);
    while (!queue.empty()) {
        const std::int32_t v = queue.front();
        queue.pop();
        for (const std::int32_t w : matrix.Neighbours(v)) {
            // A node is marked when it is queued, not when it is taken out, so it enters the queue
            // once. Nodes leave the queue in order of distance, so the first distance written is
            // the shortest.
            if (distance[w] < 0) {
                distance[w] = distance[v] + 1;
                queue.push(w);
            }
        }
    }
    return distance;
}

// Gives no value when there are no links or when every end has the same degree, as in a ring,
// since the correlation would divide by zero. A star with three leaves gives (3,1) and (1,3) three
// times each: both means are 2, the covariance sum is -6 and both variance sums are 6, so the
// result is -1.
std::optional<double> PearsonOfLinkEnds(const AdjacencyMatrix& matrix) {
    // Every link once in each direction: the (degree, degree) pair at its two ends.
    std::vector<std::pair<long double, long double>> ends;
    for (std::int32_t v = 1; v <= matrix.NodeCount(); ++v) {
        for (const std::int32_t w : matrix.Neighbours(v)) {
            ends.emplace_back(static_cast<long double>(matrix.Neighbours(v).size()),
                              static_cast<long double>(matrix.Neighbours(w).size()));
        }
    }
    if (ends.empty()) return std::nullopt;
    long double mean_x = 0.0L;
    long double mean_y = 0.0L;
    for (const auto& [x, y] : ends) {
        mean_x += x;
        mean_y += y;
    }
    mean_x /= static_cast<long double>(ends.size());
    mean_y /= static_cast<long double>(ends.size());
    long double covariance = 0.0L;
    long double variance_x = 0.0L;
    long double variance_y = 0.0L;
    for (const auto& [x, y] : ends) {
        covariance += (x - mean_x) * (y - mean_y);
        variance_x += (x - mean_x) * (x - mean_x);
        variance_y += (y - mean_y) * (y - mean_y);
    }
    // The exact comparison works because equal whole degrees have an exact mean, so each deviation
    // is exactly zero.
    if (variance_x == 0.0L || variance_y == 0.0L) return std::nullopt;
    return static_cast<double>(covariance / std::sqrt(variance_x * variance_y));
}

}  // namespace

// For each source, a forward search counts the shortest paths to each node (sigma) and a backward
// pass shares out the dependencies (delta). On the path 1-2-3, source 1 gives delta[2] = 1 and so
// does source 3, so sums[2] is 2 and the end nodes stay at 0.
std::vector<double> LiteralBrandesDependencySums(const AdjacencyMatrix& matrix) {
    const std::int32_t n = matrix.NodeCount();
    const std::size_t size = static_cast<std::size_t>(n) + 1;
    std::vector<double> sums(size, 0.0);
    std::vector<std::vector<std::int32_t>> predecessors(size);
    std::vector<double> sigma(size);
    std::vector<double> delta(size);
    std::vector<std::int32_t> distance(size);
    for (std::int32_t s = 1; s <= n; ++s) {
        std::stack<std::int32_t> order;
        std::queue<std::int32_t> queue;
        // The working vectors are reused by all sources, so each must be reset before the next
        // search.
        for (std::size_t v = 0; v < size; ++v) {
            predecessors[v].clear();
            sigma[v] = 0.0;
            delta[v] = 0.0;
            distance[v] = -1;
        }
        sigma[s] = 1.0;
        distance[s] = 0;
        queue.push(s);
        while (!queue.empty()) {
            const std::int32_t v = queue.front();
            queue.pop();
            order.push(v);
            for (const std::int32_t w : matrix.Neighbours(v)) {
                if (distance[w] < 0) {
                    distance[w] = distance[v] + 1;
                    queue.push(w);
                }
                // Not an else branch: a node found just now must pass here too, and one found
                // earlier at the same depth gains further paths. sigma[v] is already final,
                // because all predecessors of v left the queue before it.
                if (distance[w] == distance[v] + 1) {
                    sigma[w] += sigma[v];
                    predecessors[w].push_back(v);
                }
            }
        }
        // The stack returns the farthest nodes first, so delta[w] is complete before it is passed
        // on. In a ring of four, the node opposite the source has sigma 2 and delta 0, so each of
        // its two predecessors receives 0.5.
        while (!order.empty()) {
            const std::int32_t w = order.top();
            order.pop();
            const double coefficient = (1.0 + delta[w]) / sigma[w];
            for (const std::int32_t v : predecessors[w]) delta[v] += sigma[v] * coefficient;
            // The source is an end of its own paths, never between, so its delta is left out.
            if (w != s) sums[w] += delta[w];
        }
    }
    return sums;
}

StandardMeasures LiteralStandardMeasures(const AdjacencyMatrix& matrix) {
    const std::int32_t n = matrix.NodeCount();
    const std::size_t size = static_cast<std::size_t>(n) + 1;
    StandardMeasures m;

    // Distances: one search from every node.
    m.component.assign(size, 0);
    m.component_size.assign(size, 0);
    m.eccentricity.assign(size, 0);
    m.harmonic_closeness.assign(size, 0.0);
    m.closeness_wf.assign(size, 0.0);
    std::vector<std::int32_t> lowest_reached(size, 0);
    std::int64_t all_distances = 0;
    std::int64_t connected_pairs = 0;
    for (std::int32_t u = 1; u <= n; ++u) {
        const std::vector<std::int32_t> distance = Distances(matrix, u);
        std::int64_t sum = 0;
        std::int32_t reached = 0;
        lowest_reached[u] = u;
        for (std::int32_t v = 1; v <= n; ++v) {
            if (distance[v] < 0) continue;
            // Counts u itself, at distance 0, so a node without links has a component of size 1.
            ++reached;
            sum += distance[v];
            lowest_reached[u] = std::min(lowest_reached[u], v);
            m.eccentricity[u] = std::max(m.eccentricity[u], distance[v]);
            if (v != u) m.harmonic_closeness[u] += 1.0 / distance[v];
        }
        m.component_size[u] = reached;
        m.diameter = std::max(m.diameter, m.eccentricity[u]);
        m.largest_component_size = std::max(m.largest_component_size, reached);
        // A node that reaches no other has sum 0 and keeps closeness 0. The second factor scales
        // by the share of the network reached: the middle of a three-node path in a network of
        // five gets 2/2 * 2/4 = 0.5.
        if (sum > 0 && n > 1) {
            m.closeness_wf[u] = (reached - 1.0) / static_cast<double>(sum) * (reached - 1.0) /
                                static_cast<double>(n - 1);
        }
        all_distances += sum;
        connected_pairs += reached - 1;
    }
    // Both totals count each connected pair from both ends, so their ratio needs no halving;
    // unconnected pairs are in neither.
    if (connected_pairs > 0) {
        m.average_shortest_path_length =
            static_cast<double>(all_distances) / static_cast<double>(connected_pairs);
    }
    // Components numbered in the order of their lowest nodes.
    std::map<std::int32_t, std::int32_t> number_of_lowest;
    for (std::int32_t u = 1; u <= n; ++u) number_of_lowest.emplace(lowest_reached[u], 0);
    // The map holds each lowest node once and walks them in ascending order. With components {1,3}
    // and {2,4}, the keys 1 and 2 take the numbers 1 and 2.
    for (auto& [lowest, number] : number_of_lowest) number = ++m.component_count;
    for (std::int32_t u = 1; u <= n; ++u) m.component[u] = number_of_lowest[lowest_reached[u]];

    // Betweenness: every pair counted from both ends, so half the sums.
    m.betweenness_all_paths = LiteralBrandesDependencySums(matrix);
    for (double& b : m.betweenness_all_paths) b /= 2.0;
    // Up to two nodes there is no pair that leaves a node out, so nothing is added. Otherwise the
    // padding entry is copied as well, which keeps the node numbers as indices.
    if (n > 2) {
        const double pairs = (n - 1.0) * (n - 2.0) / 2.0;
        for (const double b : m.betweenness_all_paths) {
            m.betweenness_all_paths_normalized.push_back(b / pairs);
        }
    }

    // Triangles: each pair of neighbours of v that are linked.
    m.triangles.assign(size, 0);
    m.clustering.assign(size, 0.0);
    std::int64_t corner_count = 0;
    std::int64_t connected_triples = 0;
    double clustering_sum = 0.0;
    for (std::int32_t v = 1; v <= n; ++v) {
        const auto neighbours = matrix.Neighbours(v);
        const auto k = static_cast<std::int64_t>(neighbours.size());
        for (std::size_t a = 0; a < neighbours.size(); ++a) {
            for (std::size_t b = a + 1; b < neighbours.size(); ++b) {
                if (matrix.Entry(neighbours[a], neighbours[b]) == 1) ++m.triangles[v];
            }
        }
        // With fewer than two neighbours there is no pair to divide by; clustering stays 0 and
        // still counts in the average.
        if (k >= 2) {
            m.clustering[v] =
                static_cast<double>(m.triangles[v]) / (static_cast<double>(k * (k - 1)) / 2.0);
        }
        clustering_sum += m.clustering[v];
        corner_count += m.triangles[v];
        connected_triples += k * (k - 1) / 2;
        m.simple_link_count += k;
    }
    m.simple_link_count /= 2;
    // Each triangle was counted once at each of its three corners.
    m.triangle_count = corner_count / 3;
    if (n > 0) m.average_clustering = clustering_sum / n;
    // A triangle implies connected triples, so the divisor is not zero. A triangle with one extra
    // node hanging from it has degrees 3, 2, 2 and 1, hence 3 + 1 + 1 = 5 triples and a
    // transitivity of 3/5.
    if (m.triangle_count > 0) {
        m.transitivity =
            3.0 * static_cast<double>(m.triangle_count) / static_cast<double>(connected_triples);
    }
    if (n > 1) {
        m.density = 2.0 * static_cast<double>(m.simple_link_count) / (n * (n - 1.0));
    }
    m.degree_assortativity = PearsonOfLinkEnds(matrix);
    return m;
}

}  // namespace lumova::testing
