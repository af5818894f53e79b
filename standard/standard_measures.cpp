#include "standard/standard_measures.hpp"

#include <algorithm>
#include <cfenv>
#include <utility>

#include "standard/all_pairs_standard_search.hpp"
#include "standard/assortativity.hpp"
#include "standard/components.hpp"
#include "standard/integer_ratio.hpp"
#include "standard/triangles_and_clustering.hpp"

namespace lumova {
namespace {

// The calling thread is one of the workers. Its floating-point status flags are the run's
// record of faults, so they leave as they came, whatever the lanes of the search raised (an
// inexact quotient always; an overflow of path counts on a vast grid).
class StatusFlagsKept {
  public:
    StatusFlagsKept() { std::fegetexceptflag(&flags_, FE_ALL_EXCEPT); }
    StatusFlagsKept(const StatusFlagsKept&) = delete;
    StatusFlagsKept& operator=(const StatusFlagsKept&) = delete;
    ~StatusFlagsKept() { std::fesetexceptflag(&flags_, FE_ALL_EXCEPT); }

  private:
    std::fexcept_t flags_{};
};

}  // namespace

StandardMeasures ComputeStandardMeasures(const AdjacencyMatrix& matrix,
                                         const StandardMeasuresOptions& options,
                                         RunControl* control) {
    const StatusFlagsKept kept;
    const std::int32_t n = matrix.NodeCount();
    StandardMeasures measures;

    // Step 1: the components, the triangles and the figures of the links.
    Components components = FindComponents(matrix);
    measures.component = std::move(components.component);
    measures.component_size = std::move(components.component_size);
    measures.component_count = components.component_count;
    measures.largest_component_size = components.largest_component_size;

    TrianglesAndClustering triangles = CountTrianglesAndClustering(matrix);
    measures.triangles = std::move(triangles.triangles);
    measures.clustering = std::move(triangles.clustering);
    measures.triangle_count = triangles.triangle_count;
    measures.average_clustering = triangles.average_clustering;
    measures.transitivity = triangles.transitivity;

    measures.degree_assortativity = ComputeDegreeAssortativity(matrix);
    measures.simple_link_count = matrix.NeighbourEntryCount() / 2;
    if (n > 1) {
        measures.density =
            IntegerRatio(2 * measures.simple_link_count, static_cast<std::int64_t>(n) * (n - 1));
    }

    // Step 2: the all-pairs search, and the measures made of its sums.
    AllPairsStandardResults search = SearchAllPairsStandard(matrix, options.thread_count, control);
    measures.eccentricity = std::move(search.eccentricities);
    measures.harmonic_closeness = std::move(search.harmonic_sums);
    measures.closeness_wf.assign(static_cast<std::size_t>(n) + 1, 0.0);
    std::int64_t distance_total = 0;
    std::int64_t connected_ordered_pairs = 0;
    for (std::int32_t v = 1; v <= n; ++v) {
        const std::int64_t sum = search.distance_sums[v];
        const std::int32_t others = search.reached_counts[v] - 1;
        distance_total += sum;
        connected_ordered_pairs += others;
        measures.diameter = std::max(measures.diameter, measures.eccentricity[v]);
        // (r - 1) / sum, then scaled by the share (r - 1) / (n - 1) of the other nodes reached:
        // two quotients and a product, each rounded.
        if (sum > 0 && n > 1) {
            const double share_of_sum = static_cast<double>(others) / static_cast<double>(sum);
            const double share_reached = static_cast<double>(others) / static_cast<double>(n - 1);
            measures.closeness_wf[v] = share_of_sum * share_reached;
        }
    }
    if (connected_ordered_pairs > 0) {
        measures.average_shortest_path_length =
            IntegerRatio(distance_total, connected_ordered_pairs);
    }

    // Each unordered pair {s, t} is met from both ends, so the sums of the dependencies are
    // twice the betweenness: halved exactly, and the normalised value one quotient of them.
    measures.betweenness_all_paths = std::move(search.dependency_sums);
    if (n > 2) {
        const auto twice_pairs = static_cast<double>(static_cast<std::int64_t>(n - 1) * (n - 2));
        measures.betweenness_all_paths_normalized.assign(static_cast<std::size_t>(n) + 1, 0.0);
        for (std::int32_t v = 1; v <= n; ++v) {
            measures.betweenness_all_paths_normalized[v] =
                measures.betweenness_all_paths[v] / twice_pairs;
        }
    }
    for (double& value : measures.betweenness_all_paths) value *= 0.5;
    return measures;
}

}  // namespace lumova
