#include "search/shortest_paths.hpp"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <numeric>
#include <ostream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "centrality/betweenness_centrality.hpp"
#include "centrality/centrality_block.hpp"
#include "centrality/closeness_centrality.hpp"
#include "ground/arithmetic_environment.hpp"
#include "ground/real80.hpp"
#include "search/search_workers.hpp"
#include "tests/support/defined_scan.hpp"
#include "tests/support/random_networks.hpp"
#include "tests/support/test_support.hpp"

namespace lumova {
namespace {

using Pairs = testing::NodePairs;
using Network = testing::PairNetwork;
using Counts = std::vector<std::int64_t>;
using testing::AddPiece;
using testing::MappedBytes;
using testing::PreferentialAttachment;
using testing::Random;
using testing::RandomFamily;
using testing::RandomNetwork;
using testing::Uniform;

// The search as a run asks for it, on `threads` workers.
ShortestPathResults Search(const AdjacencyMatrix& matrix, unsigned threads) {
    return SearchFromEveryNode(matrix, DefaultSearchOptions(matrix, threads));
}

// ---------------------------------------------------------------------------------------------
// Hand-worked networks.

struct WorkedCase {
    const char* name;
    std::int32_t node_count;
    Pairs pairs;
    Counts distance_sums;  // 1-based, entry 0 = 0
    Counts path_counts;
    Real80 connected_pairs;
};

void PrintTo(const WorkedCase& c, std::ostream* out) { *out << c.name; }

class WorkedNetworks : public ::testing::TestWithParam<WorkedCase> {};

TEST_P(WorkedNetworks, DistancesPathsAndPairs) {
    const WorkedCase& c = GetParam();
    const AdjacencyMatrix matrix = AdjacencyFromPairs(c.node_count, c.pairs);
    const ShortestPathResults results = Search(matrix, 1);
    EXPECT_EQ(results.DistanceSums, c.distance_sums);
    EXPECT_EQ(results.PathCounts, c.path_counts);
    EXPECT_EQ(results.ConnectedPairCount, c.connected_pairs);
}

INSTANTIATE_TEST_SUITE_P(
    SearchFromEveryNode, WorkedNetworks,
    ::testing::Values(
        // 1 - 2 - 3
        WorkedCase{"Path", 3, {{1, 2}, {2, 3}}, {0, 3, 2, 3}, {0, 2, 3, 2}, 3},
        //  1 - 2        The pair (1, 3) goes through 4, (2, 4) through 3 and (3, 5) along
        //  |   |        3, 4, 1, 5: the highest-numbered neighbour one hop nearer wins.
        //  4 - 3
        //  |
        //  5 (linked to 1)
        WorkedCase{"CycleWithPendant",
                   5,
                   {{1, 2}, {2, 3}, {3, 4}, {4, 1}, {1, 5}},
                   {0, 5, 6, 7, 6, 8},
                   {0, 7, 4, 5, 6, 4},
                   10},
        WorkedCase{"Star", 4, {{1, 2}, {1, 3}, {1, 4}}, {0, 3, 5, 5, 5}, {0, 6, 3, 3, 3}, 6},
        // 1 - 2 - 3   4 - 5: six pairs have no path and add nothing.
        WorkedCase{
            "TwoPieces", 5, {{1, 2}, {2, 3}, {4, 5}}, {0, 3, 2, 3, 1, 1}, {0, 2, 3, 2, 1, 1}, 4},
        // Self-links never shorten or lengthen a path; 3 has nothing but its own link.
        WorkedCase{
            "SelfLinks", 3, {{1, 1}, {1, 2}, {2, 2}, {3, 3}}, {0, 1, 1, 0}, {0, 1, 1, 0}, 1}),
    [](const ::testing::TestParamInfo<WorkedCase>& info) { return info.param.name; });

// ---------------------------------------------------------------------------------------------
// The search against DefinedScan on seeded random networks.

NodeTable NumberedNodes(std::int32_t node_count) {
    LinkTable table;
    for (std::int32_t v = 1; v <= node_count; ++v) {
        const std::string name = "n" + std::to_string(v);
        table.records.push_back({name, name, "1"});
    }
    return BuildNodeTable(table);
}

// The closeness and betweenness blocks from DefinedScan's results, laid out by the shared block as
// the two stages lay out theirs.
std::vector<std::string> DefinedBlocks(const testing::DefinedScanResults& defined,
                                       const NodeTable& nodes) {
    Report report;
    std::vector<Real80> values = testing::DefinedCloseness(defined);
    report.Append("Closeness centrality");
    report.Append();
    report.Append("Rank     Node     Closeness centrality");
    AppendCentralityBlock("In terms of closeness centrality, ", RankCentrality(values), nodes,
                          report);
    for (std::size_t j = 1; j < values.size(); ++j) {
        values[j] = static_cast<Real80>(defined.PathCounts[j]) / defined.ConnectedPairCount;
    }
    report.Append("Betweenness centrality");
    report.Append();
    report.Append("Rank     Node     Betweenness centrality");
    AppendCentralityBlock("In terms of betweeness centrality, ", RankCentrality(values), nodes,
                          report);
    return report.Lines();
}

void ExpectSameAsDefinedScan(const Network& network, unsigned threads) {
    SetUpArithmeticEnvironment();
    const AdjacencyMatrix matrix = AdjacencyFromPairs(network.node_count, network.pairs);
    const testing::DefinedScanResults defined = testing::DefinedScan(matrix);
    const ShortestPathResults results = Search(matrix, threads);

    bool isolated = false;
    for (std::int32_t v = 1; v <= network.node_count; ++v) {
        std::int64_t defined_sum = 0;
        for (std::int32_t w = 1; w <= network.node_count; ++w) {
            defined_sum += static_cast<std::int64_t>(defined.DistanceMatrix[v][w]);
        }
        ASSERT_EQ(results.DistanceSums[v], defined_sum) << "node " << v;
        ASSERT_EQ(results.PathCounts[v], defined.PathCounts[v]) << "node " << v;
        isolated = isolated || defined_sum == 0;
    }
    ASSERT_EQ(results.ConnectedPairCount, defined.ConnectedPairCount);

    // And so the same report lines, down to the end of the betweenness block - or, with a
    // node that reaches no other, the same end of the run after the closeness heading.
    if (network.node_count < 3) return;
    const NodeTable nodes = NumberedNodes(network.node_count);
    Report report;
    AppendClosenessHeading(report);
    const CentralityRanking closeness = ComputeClosenessCentrality(results);
    if (isolated) {
        EXPECT_THROW(AppendClosenessCentrality(closeness, nodes, report), ArithmeticFailure);
        EXPECT_EQ(report.Lines().back(), "Rank     Node     Closeness centrality");
        SetUpArithmeticEnvironment();
        return;
    }
    AppendClosenessCentrality(closeness, nodes, report);
    AppendBetweennessHeading(report);
    AppendBetweennessCentrality(ComputeBetweennessCentrality(results), nodes, report);
    EXPECT_EQ(report.Lines(), DefinedBlocks(defined, nodes));
}

class AgainstDefinedScan : public ::testing::TestWithParam<RandomFamily> {};

TEST_P(AgainstDefinedScan, SameDistancesPathCountsPairsAndLines) {
    const RandomFamily& family = GetParam();
    for (int k = 0; k < family.count; ++k) {
        const std::uint64_t seed = family.first_seed + static_cast<std::uint64_t>(k);
        const Network network = RandomNetwork(seed, family.min_size, family.max_size);
        SCOPED_TRACE("seed " + std::to_string(seed) + ", " + std::to_string(network.node_count) +
                     " nodes");
        ExpectSameAsDefinedScan(network, 1 + static_cast<unsigned>(k % 3));
        if (::testing::Test::HasFatalFailure() || ::testing::Test::HasNonfatalFailure()) return;
    }
}

INSTANTIATE_TEST_SUITE_P(SearchFromEveryNode, AgainstDefinedScan,
                         ::testing::Values(RandomFamily{"Tiny", 1000, 200, 2, 8},
                                           RandomFamily{"Small", 2000, 250, 8, 30},
                                           // More than one batch of 64 sources.
                                           RandomFamily{"SeveralBatches", 3000, 8, 65, 140}),
                         [](const ::testing::TestParamInfo<RandomFamily>& info) {
                             return info.param.name;
                         });

// Larger networks, many batches and deep levels, against a plain breadth-first search per
// source that walks every found path: DefinedScan is too slow for them, and this one is checked
// against it above.
ShortestPathResults PlainSearch(const AdjacencyMatrix& matrix) {
    const std::int32_t n = matrix.NodeCount();
    ShortestPathResults results;
    results.DistanceSums.assign(static_cast<std::size_t>(n) + 1, 0);
    results.PathCounts.assign(static_cast<std::size_t>(n) + 1, 0);
    std::int64_t connected = 0;
    std::vector<std::int32_t> distance(static_cast<std::size_t>(n) + 1);
    std::vector<std::int32_t> queue;
    for (std::int32_t i = 1; i <= n; ++i) {
        std::fill(distance.begin(), distance.end(), -1);
        distance[i] = 0;
        queue.assign(1, i);
        for (std::size_t q = 0; q < queue.size(); ++q) {
            for (const std::int32_t w : matrix.Neighbours(queue[q])) {
                if (distance[w] >= 0) continue;
                distance[w] = distance[queue[q]] + 1;
                queue.push_back(w);
            }
        }
        for (const std::int32_t j : queue) {
            results.DistanceSums[i] += distance[j];
            if (j <= i) continue;
            ++connected;
            for (std::int32_t c = j;;) {
                ++results.PathCounts[c];
                if (c == i) break;
                const auto neighbours = matrix.Neighbours(c);
                c = *std::find_if(neighbours.rbegin(), neighbours.rend(),
                                  [&](std::int32_t w) { return distance[w] == distance[c] - 1; });
            }
        }
    }
    results.ConnectedPairCount = static_cast<Real80>(connected);
    return results;
}

TEST(SearchFromEveryNode, LargerNetworksAgainstPlainSearch) {
    for (const std::uint64_t seed : {11u, 12u, 13u}) {
        const Network network = RandomNetwork(seed, 300, 900);
        SCOPED_TRACE("seed " + std::to_string(seed) + ", " + std::to_string(network.node_count) +
                     " nodes");
        const AdjacencyMatrix matrix = AdjacencyFromPairs(network.node_count, network.pairs);
        const ShortestPathResults plain = PlainSearch(matrix);
        const ShortestPathResults results = Search(matrix, 4);
        EXPECT_EQ(results.DistanceSums, plain.DistanceSums);
        EXPECT_EQ(results.PathCounts, plain.PathCounts);
        EXPECT_EQ(results.ConnectedPairCount, plain.ConnectedPairCount);
    }
}

// ---------------------------------------------------------------------------------------------
// Every kernel and node order against the plain search: the wide kernel's 256 sources, the
// 64-bit kernels and the renumbered copy of the network must give the same integers.

struct ShapeCase {
    const char* name;
    Network network;
};

void PrintTo(const ShapeCase& c, std::ostream* out) { *out << c.name; }

Network PathOf(std::int32_t n) {
    Network network{n, {}};
    for (std::int32_t v = 1; v < n; ++v) network.pairs.emplace_back(v, v + 1);
    return network;
}

Network StarOf(std::int32_t n) {
    Network network{n, {}};
    for (std::int32_t v = 1; v < n; ++v) network.pairs.emplace_back(n / 2, v < n / 2 ? v : v + 1);
    return network;
}

// Pieces of other shapes side by side, numbered in turn so that batches straddle them; a node
// left without links and self-links on the way.
Network Pieces() {
    Network network{0, {}};
    Random random(21);
    for (const std::int32_t size : {130, 1, 257, 70, 2}) {
        network.node_count += AddPiece(random, network.node_count + 1, size, network.pairs);
    }
    for (std::int32_t v = 1; v <= network.node_count; v += 7) network.pairs.emplace_back(v, v);
    return network;
}

class EveryKernel : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(EveryKernel, SameAsThePlainSearch) {
    const Network& network = GetParam().network;
    const AdjacencyMatrix matrix = AdjacencyFromPairs(network.node_count, network.pairs);
    const ShortestPathResults plain = PlainSearch(matrix);
    for (const SearchKernel kernel :
         {SearchKernel::kPlain, SearchKernel::kPopcount, SearchKernel::kWide, SearchKernel::kWider,
          SearchKernel::kSingle}) {
        if (!ProcessorRuns(kernel)) continue;  // the others still run
        for (const SearchOrder order : {SearchOrder::kOwnNumbers, SearchOrder::kBreadthFirst}) {
            SCOPED_TRACE("kernel " + std::to_string(static_cast<int>(kernel)) + ", order " +
                         std::to_string(static_cast<int>(order)));
            const ShortestPathResults results =
                SearchFromEveryNode(matrix, SearchOptions{kernel, order, 3});
            EXPECT_EQ(results.DistanceSums, plain.DistanceSums);
            EXPECT_EQ(results.PathCounts, plain.PathCounts);
            EXPECT_EQ(results.ConnectedPairCount, plain.ConnectedPairCount);
        }
    }
}

// Node counts that 64, 256 and 512 do not divide, and one that 512 does.
INSTANTIATE_TEST_SUITE_P(
    SearchFromEveryNode, EveryKernel,
    ::testing::Values(ShapeCase{"Random", RandomNetwork(31, 500, 700)},
                      ShapeCase{"RandomWithSelfLinks", RandomNetwork(32, 250, 300)},
                      ShapeCase{"PreferentialAttachment", {601, PreferentialAttachment(601, 3, 5)}},
                      ShapeCase{"Path", PathOf(700)}, ShapeCase{"Star", StarOf(513)},
                      ShapeCase{"Pieces", Pieces()}, ShapeCase{"TwoBatchesExactly", PathOf(512)},
                      ShapeCase{"OneNode", {1, {{1, 1}}}}),
    [](const ::testing::TestParamInfo<ShapeCase>& info) { return info.param.name; });

// The batches searched in two parts (as separate processes would) and their counters added give
// what one search of them all gives.
TEST(SearchFromEveryNode, CountersOfSeparateBatchesAddUp) {
    const Network network = RandomNetwork(41, 600, 800);
    const AdjacencyMatrix matrix = AdjacencyFromPairs(network.node_count, network.pairs);
    const SearchKernel kernel = SearchKernel::kPlain;
    const SearchGraph graph = BuildSearchGraph(matrix, SearchOrder::kBreadthFirst);
    std::vector<std::int32_t> even;
    std::vector<std::int32_t> odd;
    for (std::int32_t b = 0; b < BatchCount(network.node_count, kernel); ++b) {
        (b % 2 == 0 ? even : odd).push_back(b);
    }
    ASSERT_GE(odd.size(), 2u);
    PathCounters sum = SearchBatches(graph, even, kernel, 2, nullptr);
    AddPathCounters(SearchBatches(graph, odd, kernel, 1, nullptr), sum);
    const ShortestPathResults results = MergePathCounters(sum);
    const ShortestPathResults whole = Search(matrix, 1);
    EXPECT_EQ(results.DistanceSums, whole.DistanceSums);
    EXPECT_EQ(results.PathCounts, whole.PathCounts);
    EXPECT_EQ(results.ConnectedPairCount, whole.ConnectedPairCount);
}

// ---------------------------------------------------------------------------------------------
// Past the limits of DefinedScan (docs/methods.md section 8).

TEST(SearchFromEveryNode, PathsOf12345HopsAndMoreAreStillPaths) {
    // 1 - 2 - ... - 12400: DefinedScan's "no link" distance 12345 would cut the pairs 12345 hops or
    // more apart.
    const std::int32_t n = 12400;
    Pairs pairs;
    for (std::int32_t v = 1; v < n; ++v) pairs.emplace_back(v, v + 1);
    const ShortestPathResults results = Search(AdjacencyFromPairs(n, pairs), 4);
    const std::int64_t pairs_count = static_cast<std::int64_t>(n) * (n - 1) / 2;
    EXPECT_EQ(results.ConnectedPairCount, static_cast<Real80>(pairs_count));
    EXPECT_EQ(results.DistanceSums[1], pairs_count);
    EXPECT_EQ(results.DistanceSums[n], pairs_count);
    // Node v lies on every pair that has one end on each side of it, and on its own pairs.
    for (const std::int32_t v : {1, 2, 6200, n}) {
        const std::int64_t left = v - 1;
        const std::int64_t right = n - v;
        EXPECT_EQ(results.PathCounts[v], left * right + (n - 1)) << "node " << v;
    }
}

TEST(SearchFromEveryNode, PairCountWithoutThirtyTwoBitOverflow) {
    // 23,171 separate links: 46,342 nodes, whose N(N - 1) passes 2^31.
    const std::int32_t links = 23171;
    Pairs pairs;
    for (std::int32_t k = 0; k < links; ++k) pairs.emplace_back(2 * k + 1, 2 * k + 2);
    const ShortestPathResults results = Search(AdjacencyFromPairs(2 * links, pairs), 4);
    EXPECT_EQ(results.ConnectedPairCount, static_cast<Real80>(links));
    EXPECT_EQ(results.DistanceSums[static_cast<std::size_t>(2 * links)], 1);
    EXPECT_EQ(results.PathCounts[1], 1);
}

// ---------------------------------------------------------------------------------------------
// The number of workers.

TEST(SearchFromEveryNode, SameResultsForAnyNumberOfWorkers) {
    Network network{3000, PreferentialAttachment(2900, 2, 7)};  // 100 nodes without links
    Random random(8);
    for (int k = 0; k < 200; ++k) {  // small trees grown on them and on the rest
        const std::int32_t at = Uniform(random, 1, network.node_count);
        network.pairs.emplace_back(at, ++network.node_count);
    }
    const AdjacencyMatrix matrix = AdjacencyFromPairs(network.node_count, network.pairs);
    const ShortestPathResults one = Search(matrix, 1);
    for (const unsigned threads : {2u, 3u, 7u, 16u}) {
        const ShortestPathResults many = Search(matrix, threads);
        EXPECT_EQ(many.DistanceSums, one.DistanceSums) << threads << " threads";
        EXPECT_EQ(many.PathCounts, one.PathCounts) << threads << " threads";
        EXPECT_EQ(many.ConnectedPairCount, one.ConnectedPairCount) << threads << " threads";
    }
}

// Sixteen workers asked for under an address-space limit with room for about three: the search
// runs as many as fit and gives what it gives without the limit. (Sixteen workers, each sized
// for the network and with its stack, overrun the limit: the search sized by the workers asked
// for ran out of memory there.) In a child process, so that the limit ends with it.
TEST(SearchFromEveryNode, WorkersFitUnderAnAddressSpaceLimit) {
    const std::int32_t n = 20000;
    const AdjacencyMatrix matrix = AdjacencyFromPairs(n, PreferentialAttachment(n, 3, 9));
    const ShortestPathResults unlimited = Search(matrix, 4);
    const SearchKernel kernel = DefaultSearchOptions(matrix, 16).kernel;
    const std::int64_t worker =
        SearchWorkerBytes(kernel, n) + kWorkerMappingBytes + kThreadMappingBytes;
    const auto room =
        static_cast<std::uint64_t>(SharedSearchBytes(n, matrix.NeighbourEntryCount()) + 3 * worker);
    ASSERT_GT(static_cast<std::uint64_t>(16 * worker), 3 * room);

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const rlim_t limit = MappedBytes() + room + (std::uint64_t{16} << 20);
        const rlimit address_space{limit, limit};
        int code = 3;
        if (setrlimit(RLIMIT_AS, &address_space) == 0) {
            try {
                const ShortestPathResults limited = Search(matrix, 16);
                code = limited.DistanceSums == unlimited.DistanceSums &&
                               limited.PathCounts == unlimited.PathCounts &&
                               limited.ConnectedPairCount == unlimited.ConnectedPairCount
                           ? 0
                           : 1;
            } catch (...) {
                code = 2;
            }
        }
        _exit(code);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the child ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0)
        << "1: other results under the limit, 2: the search failed, 3: no limit set";
}

}  // namespace
}  // namespace lumova
