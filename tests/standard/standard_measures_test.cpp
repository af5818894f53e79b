/*
 * Checks ComputeStandardMeasures in four ways. Small networks carry answers worked out by hand;
 * seeded random networks and regular shapes are compared with LiteralStandardMeasures, which gets
 * the same matrix; runs with several workers must equal the run with one; and the caller's
 * floating-point status flags must come through a run unchanged. In each case node pairs become an
 * AdjacencyMatrix through AdjacencyFromPairs, and the resulting StandardMeasures goes to a helper
 * or is checked field by field. The helpers differ in strictness: ExpectDoubles allows a few units
 * in the last place, ExpectClose a relative 1e-12, ExpectIdentical nothing. Per-node lists are
 * indexed by node number from 1, so they hold one entry more than there are nodes.
 */
#include "standard/standard_measures.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <numeric>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/literal_standard_measures.hpp"
#include "tests/support/random_networks.hpp"

namespace lumova {
namespace {

using Pairs = testing::NodePairs;

// ---------------------------------------------------------------------------------------------
// Small networks worked by hand.

struct DrawnCase {
    // Also becomes the last part of the test's name, so it must be unique within the suite and
    // made of letters, digits or underscores, as GoogleTest demands.
    const char* name;
    std::int32_t node_count;
    // Links as given, before they are reduced to a simple graph: a pair may repeat, run in either
    // direction or join a node to itself, and the expected values count none of these extras.
    Pairs pairs;
    // 1-based, entry 0 = 0.
    std::vector<std::int32_t> component;
    // Held per node, not per component: the size of the component the node lies in.
    // ThreeComponents has 3 at nodes 1, 3 and 5, 2 at nodes 2 and 4, and 1 at node 6.
    std::vector<std::int32_t> component_size;
    // Greatest distance to a node of the same component; nodes out of reach do not count, and a
    // node alone has 0.
    std::vector<std::int32_t> eccentricity;
    // Sum of 1/distance over the nodes reached, not divided by their number: an end of PathOfFour
    // has 1 + 1/2 + 1/3 = 11/6.
    std::vector<double> harmonic;
    // Nodes reached over the sum of their distances, scaled by the share of the other nodes that
    // was reached. Node 1 of ThreeComponents reaches 2 of 5 others at distances 1 and 2: 2/3 * 2/5
    // = 4/15.
    std::vector<double> closeness_wf;
    // Each unordered pair counts once, and splits its 1 evenly over its shortest paths. In
    // CompleteBipartiteTwoThree node 1 lies on one of two paths for each of the three pairs among
    // 3, 4 and 5, which gives 3 * 1/2 = 1.5.
    std::vector<double> betweenness;
    // Betweenness divided by (n - 1)(n - 2) / 2, the number of pairs of other nodes: 2 / 3 in
    // PathOfFour. Below three nodes the divisor is 0, and the list is then empty altogether,
    // without even entry 0.
    std::vector<double> normalized;
    // Triangles with a corner at the node, so each triangle appears in three entries.
    std::vector<std::int64_t> triangles;
    // Share of a node's pairs of neighbours that are linked: node 3 of TriangleWithTail has three
    // such pairs and one link among them, hence 1/3. With fewer than two neighbours the value is
    // 0.
    std::vector<double> clustering;
    // A node without links to others is a component too, as node 6 of ThreeComponents shows.
    std::int32_t component_count;
    // The largest eccentricity, so a network in several pieces still has a finite one.
    std::int32_t diameter;
    // Mean over the ordered pairs that can reach each other. ThreeComponents has 6 + 2 = 8 of them
    // with distances adding up to 10. Empty when there is no such pair.
    std::optional<double> average_path_length;
    // Mean over all nodes, with those of fewer than two neighbours in it as 0: (1 + 1 + 1/3 + 0) /
    // 4 = 7/12 in TriangleWithTail.
    double average_clustering;
    // Closed share of all triples, taken over the whole network, so it differs from the mean
    // above: 0.6 against 7/12 in TriangleWithTail. It is 0 when no triple exists.
    double transitivity;
    // Correlation of the degrees at the two ends of a link, each link taken both ways. Empty when
    // there is no link or when every link end has the same degree, since the variance is then 0.
    std::optional<double> assortativity;
    // Links of the simple graph over n(n - 1) / 2. ThreeComponents lists five pairs, but the
    // repeated one and the self-link drop out: 3 / 15 = 0.2.
    double density;
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter, so it has to stay
// in the namespace of DrawnCase.
void PrintTo(const DrawnCase& c, std::ostream* out) { *out << c.name; }

// Equality here means within four units in the last place, which absorbs the rounding between a
// quotient such as 11.0 / 6 and the same value reached by summing.
void ExpectDoubles(const std::vector<double>& actual, const std::vector<double>& expected,
                   const char* what) {
    // Guards the indexing below. A fatal failure leaves only this helper, so the calling test goes
    // on to its other measures. Two empty lists, as for the normalised values of OneLink, pass
    // without entering the loop.
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (std::size_t v = 0; v < expected.size(); ++v) {
        EXPECT_DOUBLE_EQ(actual[v], expected[v]) << what << " of node " << v;
    }
}

// Adds nothing to the base class; the type exists to tie the test body to its list of DrawnCase
// values.
class DrawnNetworks : public ::testing::TestWithParam<DrawnCase> {};

TEST_P(DrawnNetworks, EveryMeasure) {
    const DrawnCase& c = GetParam();
    const StandardMeasures m =
        ComputeStandardMeasures(AdjacencyFromPairs(c.node_count, c.pairs), {.thread_count = 1});
    EXPECT_EQ(m.component, c.component);
    EXPECT_EQ(m.component_size, c.component_size);
    EXPECT_EQ(m.eccentricity, c.eccentricity);
    EXPECT_EQ(m.triangles, c.triangles);
    ExpectDoubles(m.harmonic_closeness, c.harmonic, "harmonic closeness");
    ExpectDoubles(m.closeness_wf, c.closeness_wf, "closeness");
    ExpectDoubles(m.betweenness_all_paths, c.betweenness, "betweenness");
    ExpectDoubles(m.betweenness_all_paths_normalized, c.normalized, "normalised betweenness");
    ExpectDoubles(m.clustering, c.clustering, "clustering");
    EXPECT_EQ(m.component_count, c.component_count);
    // The per-node sizes already contain the answer. Entry 0 is 0 and cannot win, and because it
    // is there the list is never empty, which dereferencing the result of max_element requires.
    EXPECT_EQ(m.largest_component_size,
              *std::max_element(c.component_size.begin(), c.component_size.end()));
    EXPECT_EQ(m.diameter, c.diameter);
    // Fatal on purpose: once both sides agree on having a value, testing one of them is enough to
    // dereference both.
    ASSERT_EQ(m.average_shortest_path_length.has_value(), c.average_path_length.has_value());
    if (c.average_path_length) {
        EXPECT_DOUBLE_EQ(*m.average_shortest_path_length, *c.average_path_length);
    }
    EXPECT_DOUBLE_EQ(m.average_clustering, c.average_clustering);
    EXPECT_DOUBLE_EQ(m.transitivity, c.transitivity);
    ASSERT_EQ(m.degree_assortativity.has_value(), c.assortativity.has_value());
    if (c.assortativity) {
        EXPECT_DOUBLE_EQ(*m.degree_assortativity, *c.assortativity);
    }
    EXPECT_DOUBLE_EQ(m.density, c.density);
    // The start value's type is the type accumulate sums in, so it is spelled out as 64 bits to
    // match the entries.
    const std::int64_t corners =
        std::accumulate(c.triangles.begin(), c.triangles.end(), std::int64_t{0});
    // Three corners per triangle, so the division is exact: TriangleWithTail has 1 + 1 + 1 + 0 = 3
    // corners and one triangle.
    EXPECT_EQ(m.triangle_count, corners / 3);
}

// Designators must follow the order in which DrawnCase declares its members, and a member left out
// would silently be zero or empty, so every case names them all. Fractions are written with a
// floating-point operand, since 11 / 6 in integers would be 1.
INSTANTIATE_TEST_SUITE_P(
    StandardMeasures, DrawnNetworks,
    ::testing::Values(
        // 1 - 2 - 3 - 4
        DrawnCase{.name = "PathOfFour",
                  .node_count = 4,
                  .pairs = {{1, 2}, {2, 3}, {3, 4}},
                  .component = {0, 1, 1, 1, 1},
                  .component_size = {0, 4, 4, 4, 4},
                  .eccentricity = {0, 3, 2, 2, 3},
                  .harmonic = {0, 11.0 / 6, 2.5, 2.5, 11.0 / 6},
                  .closeness_wf = {0, 0.5, 0.75, 0.75, 0.5},
                  .betweenness = {0, 0, 2, 2, 0},
                  .normalized = {0, 0, 2.0 / 3, 2.0 / 3, 0},
                  .triangles = {0, 0, 0, 0, 0},
                  .clustering = {0, 0, 0, 0, 0},
                  .component_count = 1,
                  .diameter = 3,
                  .average_path_length = 20.0 / 12,
                  .average_clustering = 0,
                  .transitivity = 0,
                  // Degrees at the link ends: sum x = 10, sum x^2 = 18, sum xy = 16 over 6.
                  .assortativity = -0.5,
                  .density = 0.5},
        //      2
        //      |
        //  3 - 1 - 4     every pair of leaves through 1
        //      |
        //      5
        DrawnCase{.name = "Star",
                  .node_count = 5,
                  .pairs = {{1, 2}, {1, 3}, {1, 4}, {1, 5}},
                  .component = {0, 1, 1, 1, 1, 1},
                  .component_size = {0, 5, 5, 5, 5, 5},
                  .eccentricity = {0, 1, 2, 2, 2, 2},
                  .harmonic = {0, 4, 2.5, 2.5, 2.5, 2.5},
                  .closeness_wf = {0, 1, 4.0 / 7, 4.0 / 7, 4.0 / 7, 4.0 / 7},
                  .betweenness = {0, 6, 0, 0, 0, 0},
                  .normalized = {0, 1, 0, 0, 0, 0},
                  .triangles = {0, 0, 0, 0, 0, 0},
                  .clustering = {0, 0, 0, 0, 0, 0},
                  .component_count = 1,
                  .diameter = 2,
                  .average_path_length = 32.0 / 20,
                  .average_clustering = 0,
                  .transitivity = 0,
                  .assortativity = -1,
                  .density = 0.4},
        //  1
        //  |  \_
        //  2 - 3 - 4
        DrawnCase{.name = "TriangleWithTail",
                  .node_count = 4,
                  .pairs = {{1, 2}, {2, 3}, {3, 1}, {3, 4}},
                  .component = {0, 1, 1, 1, 1},
                  .component_size = {0, 4, 4, 4, 4},
                  .eccentricity = {0, 2, 2, 1, 2},
                  .harmonic = {0, 2.5, 2.5, 3, 2},
                  .closeness_wf = {0, 0.75, 0.75, 1, 0.6},
                  .betweenness = {0, 0, 0, 2, 0},
                  .normalized = {0, 0, 0, 2.0 / 3, 0},
                  .triangles = {0, 1, 1, 1, 0},
                  .clustering = {0, 1, 1, 1.0 / 3, 0},
                  .component_count = 1,
                  .diameter = 2,
                  .average_path_length = 16.0 / 12,
                  .average_clustering = 7.0 / 12,
                  .transitivity = 0.6,  // 6 closed of 10 ordered triples
                  // sum x = 18, sum x^2 = 44, sum xy = 38 over 8: (304 - 324) / (352 - 324).
                  .assortativity = -5.0 / 7,
                  .density = 2.0 / 3},
        //  1 - 3 - 5   2 - 4   6 (a self-link only)
        // The link 1 - 3 is given twice; components are numbered by their lowest node.
        DrawnCase{.name = "ThreeComponents",
                  .node_count = 6,
                  .pairs = {{1, 3}, {3, 5}, {2, 4}, {3, 1}, {6, 6}},
                  .component = {0, 1, 2, 1, 2, 1, 3},
                  .component_size = {0, 3, 2, 3, 2, 3, 1},
                  .eccentricity = {0, 2, 1, 1, 1, 2, 0},
                  .harmonic = {0, 1.5, 1, 2, 1, 1.5, 0},
                  .closeness_wf = {0, 4.0 / 15, 0.2, 0.4, 0.2, 4.0 / 15, 0},
                  .betweenness = {0, 0, 0, 1, 0, 0, 0},
                  .normalized = {0, 0, 0, 0.1, 0, 0, 0},
                  .triangles = {0, 0, 0, 0, 0, 0, 0},
                  .clustering = {0, 0, 0, 0, 0, 0, 0},
                  .component_count = 3,
                  .diameter = 2,
                  .average_path_length = 10.0 / 8,
                  .average_clustering = 0,
                  .transitivity = 0,
                  .assortativity = -0.5,
                  .density = 0.2},
        //  1   2        K(2, 3): each pair of 3, 4, 5 has two paths, one through each of 1
        //  |\ /|\       and 2; the pair 1, 2 has three, one through each of 3, 4 and 5.
        //  3 4 5  (every one of 1, 2 linked to every one of 3, 4, 5)
        DrawnCase{.name = "CompleteBipartiteTwoThree",
                  .node_count = 5,
                  .pairs = {{1, 3}, {1, 4}, {1, 5}, {2, 3}, {2, 4}, {2, 5}},
                  .component = {0, 1, 1, 1, 1, 1},
                  .component_size = {0, 5, 5, 5, 5, 5},
                  .eccentricity = {0, 2, 2, 2, 2, 2},
                  .harmonic = {0, 3.5, 3.5, 3, 3, 3},
                  .closeness_wf = {0, 0.8, 0.8, 2.0 / 3, 2.0 / 3, 2.0 / 3},
                  .betweenness = {0, 1.5, 1.5, 1.0 / 3, 1.0 / 3, 1.0 / 3},
                  .normalized = {0, 0.25, 0.25, 1.0 / 18, 1.0 / 18, 1.0 / 18},
                  .triangles = {0, 0, 0, 0, 0, 0},
                  .clustering = {0, 0, 0, 0, 0, 0},
                  .component_count = 1,
                  .diameter = 2,
                  .average_path_length = 28.0 / 20,
                  .average_clustering = 0,
                  .transitivity = 0,
                  .assortativity = -1,
                  .density = 0.6},
        // 1 - 2 - 3 - 1: every node of one degree, so the correlation is 0/0.
        DrawnCase{.name = "Triangle",
                  .node_count = 3,
                  .pairs = {{1, 2}, {2, 3}, {1, 3}},
                  .component = {0, 1, 1, 1},
                  .component_size = {0, 3, 3, 3},
                  .eccentricity = {0, 1, 1, 1},
                  .harmonic = {0, 2, 2, 2},
                  .closeness_wf = {0, 1, 1, 1},
                  .betweenness = {0, 0, 0, 0},
                  .normalized = {0, 0, 0, 0},
                  .triangles = {0, 1, 1, 1},
                  .clustering = {0, 1, 1, 1},
                  .component_count = 1,
                  .diameter = 1,
                  .average_path_length = 1,
                  .average_clustering = 1,
                  .transitivity = 1,
                  .assortativity = std::nullopt,
                  .density = 1},
        // Two nodes and one link: no pair has an inner node, and no normalised value.
        DrawnCase{.name = "OneLink",
                  .node_count = 2,
                  .pairs = {{1, 2}},
                  .component = {0, 1, 1},
                  .component_size = {0, 2, 2},
                  .eccentricity = {0, 1, 1},
                  .harmonic = {0, 1, 1},
                  .closeness_wf = {0, 1, 1},
                  .betweenness = {0, 0, 0},
                  .normalized = {},
                  .triangles = {0, 0, 0},
                  .clustering = {0, 0, 0},
                  .component_count = 1,
                  .diameter = 1,
                  .average_path_length = 1,
                  .average_clustering = 0,
                  .transitivity = 0,
                  .assortativity = std::nullopt,
                  .density = 1},
        // One node with a self-link: nothing reached, no pair, no link of the simple graph.
        DrawnCase{.name = "NodeAlone",
                  .node_count = 1,
                  .pairs = {{1, 1}},
                  .component = {0, 1},
                  .component_size = {0, 1},
                  .eccentricity = {0, 0},
                  .harmonic = {0, 0},
                  .closeness_wf = {0, 0},
                  .betweenness = {0, 0},
                  .normalized = {},
                  .triangles = {0, 0},
                  .clustering = {0, 0},
                  .component_count = 1,
                  .diameter = 0,
                  .average_path_length = std::nullopt,
                  .average_clustering = 0,
                  .transitivity = 0,
                  .assortativity = std::nullopt,
                  .density = 0}),
    [](const ::testing::TestParamInfo<DrawnCase>& info) { return info.param.name; });

TEST(StandardMeasures, NoNodes) {
    const StandardMeasures m =
        ComputeStandardMeasures(AdjacencyFromPairs(0, {}), {.thread_count = 1});
    // Braces around a single 0 build a list with one element, not a list of length 0: with no
    // nodes, the unused entry 0 is still there.
    EXPECT_EQ(m.component, std::vector<std::int32_t>{0});
    EXPECT_EQ(m.betweenness_all_paths, std::vector<double>{0.0});
    // Unlike the plain betweenness above, this list drops entry 0 as well, as it does for any
    // network of fewer than three nodes.
    EXPECT_TRUE(m.betweenness_all_paths_normalized.empty());
    EXPECT_EQ(m.component_count, 0);
    EXPECT_EQ(m.largest_component_size, 0);
    // Means and correlations over nothing are reported as absent, while average clustering and
    // density fall back to 0.
    EXPECT_FALSE(m.average_shortest_path_length.has_value());
    EXPECT_FALSE(m.degree_assortativity.has_value());
    EXPECT_EQ(m.average_clustering, 0.0);
    EXPECT_EQ(m.density, 0.0);
}

// ---------------------------------------------------------------------------------------------
// Against the literal measures, on seeded networks.

using Network = testing::PairNetwork;
using testing::AddComplete;
using testing::AddCompleteBipartite;
using testing::AddGrid;
using testing::AddPath;
using testing::AddStar;
using testing::RandomFamily;
using testing::RandomNetwork;

// The allowance scales with the larger of the two values, so large betweenness values and small
// closeness values are held to the same number of digits. When one side is 0 the other must be 0
// too: against 1e-300 the bound would be only 1e-312.
void ExpectClose(const std::vector<double>& actual, const std::vector<double>& literal,
                 const char* what) {
    ASSERT_EQ(actual.size(), literal.size()) << what;
    for (std::size_t v = 0; v < literal.size(); ++v) {
        const double bound = 1e-12 * std::max(std::fabs(actual[v]), std::fabs(literal[v]));
        // Stops at the first node that differs, so a wrong list yields one message instead of one
        // per node. Infinite values cannot pass, even when both are equal: their difference is not
        // a number, and no comparison with that holds.
        ASSERT_LE(std::fabs(actual[v] - literal[v]), bound)
            << what << " of node " << v << ": " << actual[v] << " against " << literal[v];
    }
}

void ExpectClose(double actual, double literal, const char* what) {
    // Wrapping the scalars keeps one definition of the bound; a failure message therefore speaks
    // of node 0.
    ExpectClose(std::vector<double>{actual}, std::vector<double>{literal}, what);
}

// Integers exactly, binary64 values to 1e-12 of their size (the two sum in other orders); the
// assortativity, which lies in [-1, 1], to 1e-12.
void ExpectSameAsLiteral(const StandardMeasures& m, const StandardMeasures& literal) {
    // Distances, sizes and triangle counts are whole numbers, so the order of the work cannot
    // change them and no allowance is made.
    EXPECT_EQ(m.component, literal.component);
    EXPECT_EQ(m.component_size, literal.component_size);
    EXPECT_EQ(m.eccentricity, literal.eccentricity);
    EXPECT_EQ(m.triangles, literal.triangles);
    EXPECT_EQ(m.component_count, literal.component_count);
    EXPECT_EQ(m.largest_component_size, literal.largest_component_size);
    EXPECT_EQ(m.diameter, literal.diameter);
    EXPECT_EQ(m.triangle_count, literal.triangle_count);
    EXPECT_EQ(m.simple_link_count, literal.simple_link_count);
    ExpectClose(m.harmonic_closeness, literal.harmonic_closeness, "harmonic closeness");
    ExpectClose(m.closeness_wf, literal.closeness_wf, "closeness");
    ExpectClose(m.betweenness_all_paths, literal.betweenness_all_paths, "betweenness");
    ExpectClose(m.betweenness_all_paths_normalized, literal.betweenness_all_paths_normalized,
                "normalised betweenness");
    ExpectClose(m.clustering, literal.clustering, "clustering");
    ExpectClose(m.average_clustering, literal.average_clustering, "average clustering");
    ExpectClose(m.transitivity, literal.transitivity, "transitivity");
    ExpectClose(m.density, literal.density, "density");
    // Leaves this helper at once on a mismatch, which skips the assortativity check below; the
    // failure stays recorded for the caller to find with HasFailure.
    ASSERT_EQ(m.average_shortest_path_length.has_value(),
              literal.average_shortest_path_length.has_value());
    if (m.average_shortest_path_length) {
        ExpectClose(*m.average_shortest_path_length, *literal.average_shortest_path_length,
                    "average path length");
    }
    ASSERT_EQ(m.degree_assortativity.has_value(), literal.degree_assortativity.has_value());
    if (m.degree_assortativity) {
        // An absolute bound, because the coefficient comes from differences of nearly equal sums,
        // such as 304 - 324 in TriangleWithTail. Near 0 the cancellation leaves few correct
        // digits, and a relative bound would reject sound results.
        EXPECT_NEAR(*m.degree_assortativity, *literal.degree_assortativity, 1e-12);
    }
}

// One parameter stands for a whole range of seeds, so a single test covers many networks.
class AgainstLiteral : public ::testing::TestWithParam<RandomFamily> {};

TEST_P(AgainstLiteral, EveryMeasure) {
    const RandomFamily& family = GetParam();
    for (int k = 0; k < family.count; ++k) {
        // Seeds run upward from first_seed, so the seed in a failure message is enough to build
        // that network again by itself.
        const std::uint64_t seed = family.first_seed + static_cast<std::uint64_t>(k);
        const Network network = RandomNetwork(seed, family.min_size, family.max_size);
        // Attaches the seed and size to any failure raised inside the helpers, whose own messages
        // know only the measure and the node.
        SCOPED_TRACE("seed " + std::to_string(seed) + ", " + std::to_string(network.node_count) +
                     " nodes");
        const AdjacencyMatrix matrix = AdjacencyFromPairs(network.node_count, network.pairs);
        // The number of workers cycles through 1, 2 and 3 with k, so each family also exercises
        // the sharing out of work. The literal side gets the very same matrix.
        ExpectSameAsLiteral(
            ComputeStandardMeasures(matrix, {.thread_count = 1 + static_cast<unsigned>(k % 3)}),
            testing::LiteralStandardMeasures(matrix));
        // A fatal failure in a helper returns from that helper only; without this line the loop
        // would carry on and bury the first bad seed under later ones.
        if (HasFailure()) return;
    }
}

// The three size ranges complement each other: very small networks often have degenerate forms,
// while 65 to 400 nodes means from two batches (64 + 1) up to seven (6 * 64 = 384, then 16 more).
INSTANTIATE_TEST_SUITE_P(StandardMeasures, AgainstLiteral,
                         ::testing::Values(RandomFamily{"Tiny", 1000, 300, 1, 8},
                                           RandomFamily{"Small", 2000, 200, 8, 40},
                                           // More than one batch of 64 sources.
                                           RandomFamily{"SeveralBatches", 3000, 12, 65, 400}),
                         [](const ::testing::TestParamInfo<RandomFamily>& info) {
                             return info.param.name;
                         });

// Shapes whose paths come in many equal lengths or tie in number, each on its own.
struct ShapeCase {
    const char* name;
    // Built when the suite's values are listed, then only read by the test.
    Network network;
};

// Keeps the printed parameter to its name, so the links of a large shape do not flood the output.
void PrintTo(const ShapeCase& c, std::ostream* out) { *out << c.name; }

// Serves the builders that take a first node and one size. Numbering starts at 1, and the
// builder's return value is used directly as the node count.
Network Shape(std::int32_t (*add)(std::int32_t, std::int32_t, Pairs&), std::int32_t size) {
    Network network;
    network.node_count = add(1, size, network.pairs);
    return network;
}

// Needs its own helper because a grid takes two sizes and so does not fit the function pointer of
// Shape; CompleteBipartite is separate for the same reason.
Network Grid(std::int32_t rows, std::int32_t columns) {
    Network network;
    network.node_count = AddGrid(1, rows, columns, network.pairs);
    return network;
}

Network CompleteBipartite(std::int32_t left, std::int32_t right) {
    Network network;
    network.node_count = AddCompleteBipartite(1, left, right, network.pairs);
    return network;
}

class Shapes : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(Shapes, EveryMeasure) {
    const Network& network = GetParam().network;
    const AdjacencyMatrix matrix = AdjacencyFromPairs(network.node_count, network.pairs);
    // Three workers even for the smallest shape, which has two nodes and so fewer sources than
    // workers.
    ExpectSameAsLiteral(ComputeStandardMeasures(matrix, {.thread_count = 3}),
                        testing::LiteralStandardMeasures(matrix));
}

// Sizes are chosen around the batch of 64 sources: PathOf65 leaves a second batch with a single
// source, and GridOf40By40 fills exactly 25 batches. The complete bipartite shapes give many
// equally short paths between nodes of one side, so the shares of betweenness are fractions: with
// sides of 3 and 5, each pair on the side of 5 splits over three paths.
INSTANTIATE_TEST_SUITE_P(
    StandardMeasures, Shapes,
    ::testing::Values(ShapeCase{"PathOf65", Shape(AddPath, 65)},
                      ShapeCase{"PathOf300", Shape(AddPath, 300)},
                      ShapeCase{"StarOf130", Shape(AddStar, 130)},
                      ShapeCase{"CompleteOf70", Shape(AddComplete, 70)},
                      ShapeCase{"GridOf7By9", Grid(7, 9)},
                      // Corner to corner, C(78, 39) ~ 2^74 shortest paths: past any integer
                      // of 64 bits.
                      ShapeCase{"GridOf40By40", Grid(40, 40)},
                      ShapeCase{"CompleteBipartiteOf1By1", CompleteBipartite(1, 1)},
                      ShapeCase{"CompleteBipartiteOf3By5", CompleteBipartite(3, 5)},
                      ShapeCase{"CompleteBipartiteOf2By100", CompleteBipartite(2, 100)},
                      ShapeCase{"CompleteBipartiteOf30By40", CompleteBipartite(30, 40)}),
    [](const ::testing::TestParamInfo<ShapeCase>& info) { return info.param.name; });

// ---------------------------------------------------------------------------------------------
// The number of workers.

void ExpectIdentical(const StandardMeasures& a, const StandardMeasures& b) {
    // Plain == throughout, on the floating-point lists as well: a difference in the last digit of
    // a single entry fails, where ExpectClose would let it pass.
    EXPECT_EQ(a.component, b.component);
    EXPECT_EQ(a.component_size, b.component_size);
    EXPECT_EQ(a.eccentricity, b.eccentricity);
    EXPECT_EQ(a.harmonic_closeness, b.harmonic_closeness);
    EXPECT_EQ(a.closeness_wf, b.closeness_wf);
    EXPECT_EQ(a.betweenness_all_paths, b.betweenness_all_paths);
    EXPECT_EQ(a.betweenness_all_paths_normalized, b.betweenness_all_paths_normalized);
    EXPECT_EQ(a.clustering, b.clustering);
    EXPECT_EQ(a.triangles, b.triangles);
    EXPECT_EQ(a.component_count, b.component_count);
    EXPECT_EQ(a.largest_component_size, b.largest_component_size);
    EXPECT_EQ(a.diameter, b.diameter);
    // Comparing the optionals themselves needs no has_value check first: two empty ones are equal,
    // and an empty one differs from any value.
    EXPECT_EQ(a.average_shortest_path_length, b.average_shortest_path_length);
    EXPECT_EQ(a.average_clustering, b.average_clustering);
    EXPECT_EQ(a.transitivity, b.transitivity);
    EXPECT_EQ(a.degree_assortativity, b.degree_assortativity);
    EXPECT_EQ(a.density, b.density);
    EXPECT_EQ(a.triangle_count, b.triangle_count);
    EXPECT_EQ(a.simple_link_count, b.simple_link_count);
}

// Dozens of batches whose shares of the betweenness are added in one order only: any other
// order would round some sums differently.
TEST(StandardMeasures, SameBitsForAnyNumberOfWorkers) {
    // At 64 sources to a batch, 1500 to 3000 nodes make 24 to 47 batches, enough for workers to
    // finish them out of turn.
    for (const std::uint64_t seed : {41u, 42u, 43u}) {
        const Network network = RandomNetwork(seed, 1500, 3000);
        SCOPED_TRACE("seed " + std::to_string(seed) + ", " + std::to_string(network.node_count) +
                     " nodes");
        const AdjacencyMatrix matrix = AdjacencyFromPairs(network.node_count, network.pairs);
        // The run with one worker is the reference for the three others, so the matrix is built
        // once and shared by all four runs.
        const StandardMeasures one = ComputeStandardMeasures(matrix, {.thread_count = 1});
        for (const unsigned threads : {2u, 3u, 7u}) {
            SCOPED_TRACE(std::to_string(threads) + " workers");
            ExpectIdentical(ComputeStandardMeasures(matrix, {.thread_count = threads}), one);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// The calling thread's floating-point status flags.

// Every quotient of the search is inexact somewhere; the run's record of faults must not see it.
TEST(StandardMeasures, LeaveTheCallersStatusFlagsAsTheyCame) {
    const Network network = RandomNetwork(7, 200, 300);
    const AdjacencyMatrix matrix = AdjacencyFromPairs(network.node_count, network.pairs);
    // Cleared only after the network and matrix are built, so that rounding in the set-up cannot
    // be mistaken for a flag left by the computation.
    std::feclearexcept(FE_ALL_EXCEPT);
    ComputeStandardMeasures(matrix, {.thread_count = 1});
    // FE_ALL_EXCEPT includes the inexact flag, so even ordinary rounding such as 1.0 / 3 would
    // show here if it leaked out.
    EXPECT_EQ(std::fetestexcept(FE_ALL_EXCEPT), 0);

    std::feraiseexcept(FE_DIVBYZERO);  // pending before: still pending after, and alone
    ComputeStandardMeasures(matrix, {.thread_count = 1});
    // Equality with the one flag checks two things at once: a run that cleared every flag at its
    // end would lose it, and a run that let its own through would add to it.
    EXPECT_EQ(std::fetestexcept(FE_ALL_EXCEPT), FE_DIVBYZERO);
    // The flags belong to the thread, which goes on to run other tests, so the raised one is taken
    // back.
    std::feclearexcept(FE_ALL_EXCEPT);
}

// 1100 diamonds in a row double the shortest paths 1100 times: the counts overflow binary64
// and the dependencies made of them become infinite or not numbers, which raises overflow and
// invalid on the calling thread. The run's record of faults must not see them either; the
// measures of distance do not depend on the counts and stay right.
//
//     2     5
//    / \   / \     (and so on)
//   1   4     7 ...
//    \ /   \ /     (to node 3301)
//     3     6
TEST(StandardMeasures, PathCountsPastTheBinary64RangeRaiseNoFault) {
    // Binary64 ends just below 2^1024, so 1100 doublings pass it with room to spare.
    const std::int32_t diamonds = 1100;
    Network network;
    // Neighbouring diamonds share a node, so each adds three and the very first node adds one: 3 *
    // 1100 + 1 = 3301.
    network.node_count = 3 * diamonds + 1;
    for (std::int32_t d = 0; d < diamonds; ++d) {
        // Diamond d has its left end at 3d + 1, its two tips at the next two numbers and its right
        // end at 3d + 4, which is the left end of diamond d + 1. The last one, d = 1099, runs from
        // 3298 to 3301.
        const std::int32_t left = 3 * d + 1;
        network.pairs.insert(
            network.pairs.end(),
            {{left, left + 1}, {left, left + 2}, {left + 1, left + 3}, {left + 2, left + 3}});
    }
    const AdjacencyMatrix matrix = AdjacencyFromPairs(network.node_count, network.pairs);
    std::feclearexcept(FE_ALL_EXCEPT);
    const StandardMeasures m = ComputeStandardMeasures(matrix, {.thread_count = 1});
    // Read straight after the run, before the literal computation below can raise flags of its
    // own.
    EXPECT_EQ(std::fetestexcept(FE_ALL_EXCEPT), 0);
    // Node 1650 is a tip of diamond 549, in the middle of the row, so it lies on shortest paths
    // between far ends whose number overflows. Either an infinity or a not-a-number is accepted;
    // the check proves that the overflow really happened and the flag test above was not idle.
    EXPECT_FALSE(std::isfinite(m.betweenness_all_paths[network.node_count / 2]));

    // Betweenness is left out of this comparison, since ExpectClose cannot match values that are
    // not finite.
    const StandardMeasures literal = testing::LiteralStandardMeasures(matrix);
    EXPECT_EQ(m.eccentricity, literal.eccentricity);
    ExpectClose(m.harmonic_closeness, literal.harmonic_closeness, "harmonic closeness");
    ExpectClose(m.closeness_wf, literal.closeness_wf, "closeness");
    // Drops whatever the literal computation raised, so the next test on this thread does not
    // start with it.
    std::feclearexcept(FE_ALL_EXCEPT);
}

}  // namespace
}  // namespace lumova
