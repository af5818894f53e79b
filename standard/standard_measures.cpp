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
    measures.Component = std::move(components.Component);
    measures.ComponentSize = std::move(components.ComponentSize);
    measures.ComponentCount = components.ComponentCount;
    measures.LargestComponentSize = components.LargestComponentSize;

    TrianglesAndClustering triangles = CountTrianglesAndClustering(matrix);
    measures.Triangles = std::move(triangles.Triangles);
    measures.Clustering = std::move(triangles.Clustering);
    measures.TriangleCount = triangles.TriangleCount;
    measures.AverageClustering = triangles.AverageClustering;
    measures.Transitivity = triangles.Transitivity;

    measures.DegreeAssortativity = ComputeDegreeAssortativity(matrix);
    measures.SimpleLinkCount = matrix.NeighbourEntryCount() / 2;
    if (n > 1) {
        measures.Density =
            IntegerRatio(2 * measures.SimpleLinkCount, static_cast<std::int64_t>(n) * (n - 1));
    }

    // Step 2: the all-pairs search, and the measures made of its sums.
    AllPairsStandardResults search = SearchAllPairsStandard(matrix, options.thread_count, control);
    measures.Eccentricity = std::move(search.Eccentricities);
    measures.HarmonicCloseness = std::move(search.HarmonicSums);
    measures.ClosenessWf.assign(static_cast<std::size_t>(n) + 1, 0.0);
    std::int64_t distance_total = 0;
    std::int64_t connected_ordered_pairs = 0;
    for (std::int32_t v = 1; v <= n; ++v) {
        const std::int64_t sum = search.DistanceSums[v];
        const std::int32_t others = search.ReachedCounts[v] - 1;
        distance_total += sum;
        connected_ordered_pairs += others;
        measures.Diameter = std::max(measures.Diameter, measures.Eccentricity[v]);
        // (r - 1) / sum, then scaled by the share (r - 1) / (n - 1) of the other nodes reached:
        // two quotients and a product, each rounded.
        if (sum > 0 && n > 1) {
            const double share_of_sum = static_cast<double>(others) / static_cast<double>(sum);
            const double share_reached = static_cast<double>(others) / static_cast<double>(n - 1);
            measures.ClosenessWf[v] = share_of_sum * share_reached;
        }
    }
    if (connected_ordered_pairs > 0) {
        measures.AverageShortestPathLength = IntegerRatio(distance_total, connected_ordered_pairs);
    }

    // Each unordered pair {s, t} is met from both ends, so the sums of the dependencies are
    // twice the betweenness: halved exactly, and the normalised value one quotient of them.
    measures.BetweennessAllPaths = std::move(search.DependencySums);
    if (n > 2) {
        const auto twice_pairs = static_cast<double>(static_cast<std::int64_t>(n - 1) * (n - 2));
        measures.BetweennessAllPathsNormalized.assign(static_cast<std::size_t>(n) + 1, 0.0);
        for (std::int32_t v = 1; v <= n; ++v) {
            measures.BetweennessAllPathsNormalized[v] =
                measures.BetweennessAllPaths[v] / twice_pairs;
        }
    }
    for (double& value : measures.BetweennessAllPaths) value *= 0.5;
    return measures;
}

}  // namespace lumova
