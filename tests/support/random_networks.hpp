#pragma once
// Seeded networks for the tests that check a fast search against a slower reference: pieces of
// shapes whose paths tie in length and in number (paths, stars, rings, complete graphs, grids,
// complete bipartite graphs, trees, random graphs), side by side and sometimes bridged, with
// repeated links, self-links, nodes left without links and shuffled numbers; and networks
// grown by preferential attachment.

#include <cstdint>
#include <ostream>
#include <random>
#include <utility>
#include <vector>

namespace lumova::testing {

using NodePairs = std::vector<std::pair<std::int32_t, std::int32_t>>;

struct PairNetwork {
    std::int32_t node_count = 0;
    NodePairs pairs;
};

using Random = std::mt19937_64;

std::int32_t Uniform(Random& random, std::int32_t low, std::int32_t high);
bool Chance(Random& random, double p);

// Pieces on nodes first .. first + size - 1 (rows x columns for a grid, left + right for a
// complete bipartite graph); each returns the nodes it used.
std::int32_t AddPath(std::int32_t first, std::int32_t size, NodePairs& pairs);
std::int32_t AddStar(std::int32_t first, std::int32_t size, NodePairs& pairs);
std::int32_t AddRing(std::int32_t first, std::int32_t size, NodePairs& pairs);
std::int32_t AddComplete(std::int32_t first, std::int32_t size, NodePairs& pairs);
std::int32_t AddGrid(std::int32_t first, std::int32_t rows, std::int32_t columns, NodePairs& pairs);
std::int32_t AddCompleteBipartite(std::int32_t first, std::int32_t left, std::int32_t right,
                                  NodePairs& pairs);
// Each pair linked with one chance of 0.05, 0.12, 0.25, 0.5 or 0.9, chosen at random.
std::int32_t AddRandom(Random& random, std::int32_t first, std::int32_t size, NodePairs& pairs);
// Each node after the first linked to one before it.
std::int32_t AddTree(Random& random, std::int32_t first, std::int32_t size, NodePairs& pairs);

// One piece of `random`'s choosing with about `size` nodes (a complete graph at most 24).
std::int32_t AddPiece(Random& random, std::int32_t first, std::int32_t size, NodePairs& pairs);

// One to four pieces of min_size to max_size nodes in all, sometimes bridged, with shuffled
// node numbers, repeated links, self-links and now and then nodes with no link to another.
PairNetwork RandomNetwork(std::uint64_t seed, std::int32_t min_size, std::int32_t max_size);

// A family of the networks above for a parameterised test: `count` seeds from `first_seed`,
// each network of min_size to max_size nodes; printed by its name.
struct RandomFamily {
    const char* name;
    std::uint64_t first_seed;
    int count;
    std::int32_t min_size;
    std::int32_t max_size;
};

inline void PrintTo(const RandomFamily& family, std::ostream* out) { *out << family.name; }

// Nodes 2 .. node_count each linked to `per_node` ends of earlier links (node 1 first), so
// that a node is chosen in proportion to its degree.
NodePairs PreferentialAttachment(std::int32_t node_count, std::int32_t per_node,
                                 std::uint64_t seed);

}  // namespace lumova::testing
