// A plain reading of the definitions, one breadth-first search a source: the reference the
// batched search is checked against, and the measures until it lands.
#include "standard/standard_measures.hpp"

#include <queue>
namespace lumova {
StandardMeasures ComputeStandardMeasures(const AdjacencyMatrix& g, unsigned) {
    const int n = g.NodeCount();
    StandardMeasures m;
    m.Component.assign(n + 1, 0);
    m.ComponentSize.assign(n + 1, 0);
    m.Eccentricity.assign(n + 1, 0);
    m.HarmonicCloseness.assign(n + 1, 0);
    m.ClosenessWf.assign(n + 1, 0);
    m.BetweennessAllPaths.assign(n + 1, 0);
    m.Clustering.assign(n + 1, 0);
    m.Triangles.assign(n + 1, 0);
    std::vector<int> dist(n + 1);
    std::vector<double> sigma(n + 1), delta(n + 1);
    std::vector<int> order;
    long double total = 0;
    long double pairs = 0;
    for (int s = 1; s <= n; ++s) {
        std::fill(dist.begin(), dist.end(), -1);
        std::fill(sigma.begin(), sigma.end(), 0);
        order.clear();
        dist[s] = 0;
        sigma[s] = 1;
        std::queue<int> q;
        q.push(s);
        while (!q.empty()) {
            int v = q.front();
            q.pop();
            order.push_back(v);
            for (int w : g.Neighbours(v)) {
                if (dist[w] < 0) {
                    dist[w] = dist[v] + 1;
                    q.push(w);
                }
                if (dist[w] == dist[v] + 1) sigma[w] += sigma[v];
            }
        }
        long long sum = 0;
        int ecc = 0;
        double h = 0;
        for (int v : order) {
            sum += dist[v];
            ecc = std::max(ecc, dist[v]);
            if (v != s) h += 1.0 / dist[v];
        }
        int r = static_cast<int>(order.size());
        m.Eccentricity[s] = ecc;
        m.HarmonicCloseness[s] = h;
        m.ClosenessWf[s] = (sum > 0 && n > 1) ? (double)(r - 1) / static_cast<double>(sum) *
                                                    ((double)(r - 1) / (n - 1))
                                              : 0.0;
        total += sum;
        pairs += r - 1;
        std::fill(delta.begin(), delta.end(), 0);
        for (auto it = order.rbegin(); it != order.rend(); ++it) {
            int w = *it;
            for (int v : g.Neighbours(w))
                if (dist[v] == dist[w] - 1) delta[v] += sigma[v] / sigma[w] * (1 + delta[w]);
            if (w != s) m.BetweennessAllPaths[w] += delta[w] / 2;
        }
    }
    int c = 0;
    for (int s = 1; s <= n; ++s)
        if (!m.Component[s]) {
            ++c;
            std::vector<int> st{s};
            m.Component[s] = c;
            std::vector<int> mem;
            while (!st.empty()) {
                int v = st.back();
                st.pop_back();
                mem.push_back(v);
                for (int w : g.Neighbours(v))
                    if (!m.Component[w]) {
                        m.Component[w] = c;
                        st.push_back(w);
                    }
            }
            for (int v : mem) {
                m.ComponentSize[v] = static_cast<int>(mem.size());
            }
            m.LargestComponentSize =
                std::max<int>(m.LargestComponentSize, static_cast<int>(mem.size()));
        }
    m.ComponentCount = c;
    for (int v = 1; v <= n; ++v) m.Diameter = std::max(m.Diameter, m.Eccentricity[v]);
    if (pairs > 0) m.AverageShortestPathLength = (double)(total / pairs);
    if (n > 2) {
        m.BetweennessAllPathsNormalized.assign(n + 1, 0);
        for (int v = 1; v <= n; ++v)
            m.BetweennessAllPathsNormalized[v] =
                m.BetweennessAllPaths[v] / ((n - 1.0) * (n - 2.0) / 2);
    }
    long long tri2 = 0, triples = 0;
    double csum = 0;
    for (int v = 1; v <= n; ++v) {
        auto nb = g.Neighbours(v);
        long long t = 0;
        for (int a : nb)
            for (int b : nb)
                if (a < b && g.Entry(a, b)) ++t;
        m.Triangles[v] = t;
        long long k = static_cast<long long>(nb.size());
        m.SimpleLinkCount += k;
        if (k >= 2)
            m.Clustering[v] = 2.0 * static_cast<double>(t) / static_cast<double>(k * (k - 1));
        csum += m.Clustering[v];
        tri2 += 2 * t;
        triples += k * (k - 1);
    }
    m.SimpleLinkCount /= 2;
    m.TriangleCount = tri2 / 6;
    m.AverageClustering = n ? csum / n : 0;
    m.Transitivity = tri2 ? (double)tri2 / static_cast<double>(triples) : 0;
    long double sxy = 0, sx = 0, sxx = 0, arcs = 0;
    for (int u = 1; u <= n; ++u)
        for (int v : g.Neighbours(u)) {
            long double x = g.Neighbours(u).size(), y = g.Neighbours(v).size();
            sxy += x * y;
            sx += x;
            sxx += x * x;
            arcs += 1;
        }
    if (arcs > 0) {
        long double mean = sx / arcs;
        long double var = sxx / arcs - mean * mean;
        if (var > 0) m.DegreeAssortativity = (double)((sxy / arcs - mean * mean) / var);
    }
    m.Density = n > 1 ? 2.0 * static_cast<double>(m.SimpleLinkCount) / ((double)n * (n - 1)) : 0;
    return m;
}
}  // namespace lumova
