#include "tests/support/defined_scan.hpp"

#include "ground/real80.hpp"

namespace lumova::testing {

namespace {
constexpr std::int32_t kNoPathDistance = 12345;
}

DefinedScanResults DefinedScan(const AdjacencyMatrix& matrix) {
    const std::int32_t n = matrix.NodeCount();
    const std::size_t size = static_cast<std::size_t>(n) + 1;

    // The dense matrix the scan works on.
    std::vector<std::vector<std::int32_t>> adjacency(size, std::vector<std::int32_t>(size, 0));
    for (std::int32_t a = 1; a <= n; ++a) {
        for (std::int32_t b = 1; b <= n; ++b) adjacency[a][b] = matrix.Entry(a, b);
    }

    // Step 1: the distance matrix, the path counts and the search's working lists, all zero.
    DefinedScanResults results;
    results.DistanceMatrix.assign(size, std::vector<double>(size, 0.0));
    results.PathCounts.assign(size, 0);
    std::vector<std::int32_t> search_distance(size, 0);
    std::vector<std::int32_t> predecessor(size, 0);
    std::vector<std::int32_t> path_nodes(size, 0);
    std::vector<std::int32_t> settled(size, 0);

    // Step 2: every missing link between two different nodes stands as the distance 12345.
    for (std::int32_t a = 1; a <= n; ++a) {
        for (std::int32_t b = 1; b <= n; ++b) {
            if (a != b && adjacency[a][b] == 0) adjacency[a][b] = kNoPathDistance;
        }
    }

    // Step 3: for every pair i < j, a fresh scan from i until j is settled; a path found is
    // walked back from j, counting every node on it, and its length fills both entries.
    results.UnreachablePairCount = 0;
    for (std::int32_t i = 1; i <= n - 1; ++i) {
        for (std::int32_t j = i + 1; j <= n; ++j) {
            for (std::int32_t k = 1; k <= n; ++k) {
                path_nodes[k] = 0;
                settled[k] = 0;
                search_distance[k] = kNoPathDistance;
            }
            search_distance[i] = 0;
            settled[i] = 1;
            std::int32_t u = i;
            for (;;) {
                std::int32_t best = kNoPathDistance;
                std::int32_t s = 0;
                for (std::int32_t k = 1; k <= n; ++k) {
                    if (settled[k] == 1) continue;
                    const std::int32_t t = adjacency[u][k] + search_distance[u];
                    if (t < search_distance[k]) {
                        search_distance[k] = t;
                        predecessor[k] = u;
                    }
                    if (search_distance[k] <= best) {
                        best = search_distance[k];
                        s = k;
                    }
                }
                settled[s] = 1;
                if (s == j) break;
                u = s;
            }
            const std::int32_t d = search_distance[j];
            if (d != kNoPathDistance) {
                path_nodes[1] = j;
                std::int32_t c = j;
                std::int32_t length = 1;
                for (std::int32_t a = 2; a <= n; ++a) {
                    if (c == i) break;
                    path_nodes[a] = predecessor[c];
                    c = predecessor[c];
                    length = a;
                }
                for (std::int32_t a = 1; a <= length; ++a) ++results.PathCounts[path_nodes[a]];
                results.DistanceMatrix[i][j] = d;
                results.DistanceMatrix[j][i] = d;
            } else {
                ++results.UnreachablePairCount;
            }
        }
    }

    // The definition's step 4, restoring the matrix, has nothing to do on a copy. Step 5: the
    // connected pairs, all pairs less the unreached ones.
    const std::int32_t pairs = n * (n - 1);
    results.ConnectedPairCount =
        static_cast<Real80>(pairs) / 2.0L - static_cast<Real80>(results.UnreachablePairCount);
    return results;
}

std::vector<Real80> DefinedCloseness(const DefinedScanResults& results) {
    const std::size_t size = results.PathCounts.size();
    std::vector<Real80> closeness(size, 0.0L);
    for (std::size_t j = 1; j < size; ++j) {
        Real80 sum = 0.0L;
        for (std::size_t k = 1; k < size; ++k) sum += results.DistanceMatrix[j][k];
        closeness[j] = 1.0L / sum;
    }
    return closeness;
}

}  // namespace lumova::testing
