/*
 * Builds test networks by appending pairs to a shared list. Each Add function numbers its nodes
 * from `first` and returns how many it used, so the caller knows where the next piece begins.
 * RandomNetwork draws everything from one generator, so adding, removing or reordering a draw
 * changes whatever the same seed produces after it.
 */
#include "tests/support/random_networks.hpp"

#include <algorithm>
#include <numeric>

namespace lumova::testing {

// Both ends are included, and low must not exceed high.
std::int32_t Uniform(Random& random, std::int32_t low, std::int32_t high) {
    return std::uniform_int_distribution<std::int32_t>(low, high)(random);
}

bool Chance(Random& random, double p) { return std::bernoulli_distribution(p)(random); }

std::int32_t AddPath(std::int32_t first, std::int32_t size, NodePairs& pairs) {
    for (std::int32_t a = 0; a + 1 < size; ++a) pairs.emplace_back(first + a, first + a + 1);
    return size;
}

std::int32_t AddStar(std::int32_t first, std::int32_t size, NodePairs& pairs) {
    for (std::int32_t a = 1; a < size; ++a) pairs.emplace_back(first, first + a);
    return size;
}

std::int32_t AddRing(std::int32_t first, std::int32_t size, NodePairs& pairs) {
    AddPath(first, size, pairs);
    // With two nodes the closing link would only repeat the path's single link.
    if (size > 2) pairs.emplace_back(first + size - 1, first);
    return size;
}

std::int32_t AddComplete(std::int32_t first, std::int32_t size, NodePairs& pairs) {
    for (std::int32_t a = 0; a < size; ++a) {
        for (std::int32_t b = a + 1; b < size; ++b) pairs.emplace_back(first + a, first + b);
    }
    return size;
}

std::int32_t AddGrid(std::int32_t first, std::int32_t rows, std::int32_t columns,
                     NodePairs& pairs) {
    for (std::int32_t r = 0; r < rows; ++r) {
        for (std::int32_t c = 0; c < columns; ++c) {
            // Nodes are numbered row by row: with first = 1 and three columns, node 2 links right
            // to 3 and down to 5.
            const std::int32_t v = first + r * columns + c;
            if (c + 1 < columns) pairs.emplace_back(v, v + 1);
            if (r + 1 < rows) pairs.emplace_back(v, v + columns);
        }
    }
    return rows * columns;
}

std::int32_t AddCompleteBipartite(std::int32_t first, std::int32_t left, std::int32_t right,
                                  NodePairs& pairs) {
    for (std::int32_t a = 0; a < left; ++a) {
        for (std::int32_t b = 0; b < right; ++b) pairs.emplace_back(first + a, first + left + b);
    }
    return left + right;
}

std::int32_t AddRandom(Random& random, std::int32_t first, std::int32_t size, NodePairs& pairs) {
    // One draw fixes the chance for the whole piece, so pieces differ in density.
    const double p = std::vector<double>{0.05, 0.12, 0.25, 0.5, 0.9}[Uniform(random, 0, 4)];
    for (std::int32_t a = 0; a < size; ++a) {
        for (std::int32_t b = a + 1; b < size; ++b) {
            if (Chance(random, p)) pairs.emplace_back(first + a, first + b);
        }
    }
    return size;
}

// Linking each node to a lower-numbered one leaves the piece connected and without cycles, with
// size - 1 links.
std::int32_t AddTree(Random& random, std::int32_t first, std::int32_t size, NodePairs& pairs) {
    for (std::int32_t v = 1; v < size; ++v) {
        pairs.emplace_back(first + Uniform(random, 0, v - 1), first + v);
    }
    return size;
}

// May use fewer nodes than asked, so callers must advance by the returned count. A grid drops the
// remainder: size 10 with 4 rows becomes 4 x 2 = 8 nodes. A size below 2 still takes one node,
// without a link.
std::int32_t AddPiece(Random& random, std::int32_t first, std::int32_t size, NodePairs& pairs) {
    if (size < 2) return 1;
    switch (Uniform(random, 0, 7)) {
        case 0:
            return AddPath(first, size, pairs);
        case 1:
            return AddStar(first, size, pairs);
        case 2:
            return AddRing(first, size, pairs);
        case 3:
            return AddComplete(first, std::min(size, 24), pairs);
        case 4: {
            // At most size / 2 rows leaves at least two columns.
            const std::int32_t rows = Uniform(random, 1, std::max(1, size / 2));
            return AddGrid(first, rows, size / rows, pairs);
        }
        case 5: {
            const std::int32_t left = Uniform(random, 1, std::min(size - 1, 12));
            return AddCompleteBipartite(first, left, size - left, pairs);
        }
        case 6:
            return AddTree(random, first, size, pairs);
        default:
            return AddRandom(random, first, size, pairs);
    }
}

PairNetwork RandomNetwork(std::uint64_t seed, std::int32_t min_size, std::int32_t max_size) {
    Random random(seed);
    PairNetwork network;
    const std::int32_t pieces = Uniform(random, 1, 4);
    for (std::int32_t p = 0; p < pieces; ++p) {
        // Each piece draws its own total and takes its share of it: a draw of 30 with four pieces
        // gives 30 / 4 + 1 = 8 nodes.
        const std::int32_t size = Uniform(random, min_size, max_size) / pieces + 1;
        network.node_count += AddPiece(random, network.node_count + 1, size, network.pairs);
    }
    if (Chance(random, 0.2)) network.node_count += Uniform(random, 1, 3);  // left alone
    const std::int32_t bridges = Chance(random, 0.5) ? Uniform(random, 1, 3) : 0;
    // The ends are drawn from all nodes, so a bridge may also fall inside one piece, join a lone
    // node or link a node to itself.
    for (std::int32_t b = 0; b < bridges; ++b) {
        network.pairs.emplace_back(Uniform(random, 1, network.node_count),
                                   Uniform(random, 1, network.node_count));
    }
    // The count is taken before the loop, so appended copies are not copied again.
    const std::size_t links = network.pairs.size();
    for (std::size_t k = 0; k < links; ++k) {
        if (Chance(random, 0.05)) network.pairs.push_back(network.pairs[k]);
    }
    for (std::int32_t v = 1; v <= network.node_count; ++v) {
        if (Chance(random, 0.08)) network.pairs.emplace_back(v, v);
    }
    // Renumbering comes last so that pieces, bridges, copies and self-links all move together.
    // Entry 0 stays out of the shuffle because nodes start at 1.
    std::vector<std::int32_t> number(static_cast<std::size_t>(network.node_count) + 1);
    std::iota(number.begin(), number.end(), 0);
    if (Chance(random, 0.8)) std::shuffle(number.begin() + 1, number.end(), random);
    for (auto& [a, b] : network.pairs) {
        a = number[a];
        b = number[b];
    }
    return network;
}

NodePairs PreferentialAttachment(std::int32_t node_count, std::int32_t per_node,
                                 std::uint64_t seed) {
    Random random(seed);
    NodePairs pairs;
    // Holds both ends of each link so far, so a node with degree d appears d times and a uniform
    // draw favours it accordingly. From its second link on, v is in the list too and can draw
    // itself, and the same partner can come up twice.
    std::vector<std::int32_t> ends;
    for (std::int32_t v = 2; v <= node_count; ++v) {
        for (std::int32_t k = 0; k < per_node; ++k) {
            const std::int32_t w =
                ends.empty()
                    ? 1
                    : ends[std::uniform_int_distribution<std::size_t>(0, ends.size() - 1)(random)];
            pairs.emplace_back(w, v);
            ends.push_back(w);
            ends.push_back(v);
        }
    }
    return pairs;
}

}  // namespace lumova::testing
