// lumova-igraph-peer: the peer that scripts/bench-standard sets beside lumova-report's standard
// measures. Reads a network file by lumova-report's own reader into the same simple graph
// (node numbers 1..N become igraph vertices 0..N-1, a repeated link counts once, a self-link
// is left out), then times igraph's betweenness, harmonic centrality and closeness of every
// node (unweighted, undirected; igraph runs them on one thread) with a steady clock.
//   lumova-igraph-peer FILE
// Prints "seconds S" (the three together), the seconds of each, and a checksum of the values,
// which also keeps the work from being optimised away. Exit status 1 when FILE cannot be read
// or igraph fails, 2 for wrong usage. The graph's construction is not timed.
#include <igraph.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <string>

#include "network/adjacency_matrix.hpp"
#include "network/network_file_reader.hpp"
#include "network/node_table.hpp"

namespace {

// Owns an initialised igraph vector of reals.
class RealVector {
  public:
    RealVector() { igraph_vector_init(&vector_, 0); }
    RealVector(const RealVector&) = delete;
    RealVector& operator=(const RealVector&) = delete;
    ~RealVector() { igraph_vector_destroy(&vector_); }
    igraph_vector_t* get() { return &vector_; }

    // The sum of the entries that are numbers: igraph's closeness of a vertex alone is NaN.
    double FiniteSum() const {
        double sum = 0.0;
        for (igraph_integer_t i = 0; i < igraph_vector_size(&vector_); ++i) {
            const double value = VECTOR(vector_)[i];
            if (std::isfinite(value)) sum += value;
        }
        return sum;
    }

  private:
    igraph_vector_t vector_;
};

// Owns an igraph graph.
class Graph {
  public:
    explicit Graph(const lumova::AdjacencyMatrix& matrix) {
        igraph_vector_int_t ends;
        igraph_vector_int_init(&ends, 0);
        igraph_vector_int_reserve(&ends, matrix.NeighbourEntryCount());
        for (std::int32_t a = 1; a <= matrix.NodeCount(); ++a) {
            for (const std::int32_t b : matrix.Neighbours(a)) {
                if (b <= a) continue;  // each link once, from its lower-numbered end
                igraph_vector_int_push_back(&ends, a - 1);
                igraph_vector_int_push_back(&ends, b - 1);
            }
        }
        status_ = igraph_create(&graph_, &ends, matrix.NodeCount(), IGRAPH_UNDIRECTED);
        igraph_vector_int_destroy(&ends);
    }
    Graph(const Graph&) = delete;
    Graph& operator=(const Graph&) = delete;
    ~Graph() {
        if (status_ == IGRAPH_SUCCESS) igraph_destroy(&graph_);
    }
    bool ok() const { return status_ == IGRAPH_SUCCESS; }
    const igraph_t* get() const { return &graph_; }

  private:
    igraph_t graph_{};
    igraph_error_t status_ = IGRAPH_FAILURE;
};

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: lumova-igraph-peer FILE\n", stderr);
        return 2;
    }
    lumova::AdjacencyMatrix matrix;
    try {
        const lumova::LinkTable links = lumova::ReadNetworkFile(argv[1]);
        matrix = lumova::BuildAdjacencyMatrix(links, lumova::BuildNodeTable(links));
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "lumova-igraph-peer: %s\n", failure.what());
        return 1;
    }
    // igraph's default handler aborts the program on an error; the statuses are checked all
    // the same, so that a handler that returns cannot leave a half-done run timed.
    igraph_set_error_handler(igraph_error_handler_printignore);
    const Graph graph(matrix);
    if (!graph.ok()) {
        std::fputs("lumova-igraph-peer: igraph could not build the graph\n", stderr);
        return 1;
    }

    RealVector betweenness;
    RealVector harmonic;
    RealVector closeness;
    const igraph_vs_t every_vertex = igraph_vss_all();

    const Clock::time_point start = Clock::now();
    const igraph_error_t betweenness_status =
        igraph_betweenness(graph.get(), betweenness.get(), every_vertex, /*directed=*/false,
                           /*weights=*/nullptr);
    const double betweenness_seconds = SecondsSince(start);

    const Clock::time_point harmonic_start = Clock::now();
    const igraph_error_t harmonic_status =
        igraph_harmonic_centrality(graph.get(), harmonic.get(), every_vertex, IGRAPH_ALL,
                                   /*weights=*/nullptr, /*normalized=*/false);
    const double harmonic_seconds = SecondsSince(harmonic_start);

    const Clock::time_point closeness_start = Clock::now();
    const igraph_error_t closeness_status = igraph_closeness(
        graph.get(), closeness.get(), /*reachable_count=*/nullptr, /*all_reachable=*/nullptr,
        every_vertex, IGRAPH_ALL, /*weights=*/nullptr, /*normalized=*/true);
    const double closeness_seconds = SecondsSince(closeness_start);
    const double seconds = SecondsSince(start);

    if (betweenness_status != IGRAPH_SUCCESS || harmonic_status != IGRAPH_SUCCESS ||
        closeness_status != IGRAPH_SUCCESS) {
        std::fputs("lumova-igraph-peer: igraph failed\n", stderr);
        return 1;
    }
    std::printf("seconds %.6f\n", seconds);
    std::printf("betweenness_seconds %.6f\n", betweenness_seconds);
    std::printf("harmonic_seconds %.6f\n", harmonic_seconds);
    std::printf("closeness_seconds %.6f\n", closeness_seconds);
    std::printf("nodes %lld links %lld\n", static_cast<long long>(igraph_vcount(graph.get())),
                static_cast<long long>(igraph_ecount(graph.get())));
    std::printf("checksum %.17g\n",
                betweenness.FiniteSum() + harmonic.FiniteSum() + closeness.FiniteSum());
    return 0;
}
