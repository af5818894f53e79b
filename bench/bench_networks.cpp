/*
 * Makes repeatable benchmark networks as link pairs, drawn from a generator with a given seed. The
 * pairs become either the text of a network file or, through CachedNetwork, an adjacency matrix
 * that later calls share.
 */
#include "bench/bench_networks.hpp"

#include <map>
#include <random>
#include <string>
#include <tuple>
#include <unordered_set>

namespace lumova::bench {

// Draws until enough distinct pairs are found, so `links` must not exceed nodes * (nodes - 1) / 2,
// or the loop never ends: 4 nodes allow 6.
LinkPairs RandomLinks(std::int32_t nodes, std::int64_t links, std::uint64_t seed) {
    std::mt19937_64 random(seed);
    std::uniform_int_distribution<std::int32_t> pick(1, nodes);
    std::unordered_set<std::uint64_t> seen;
    LinkPairs pairs;
    pairs.reserve(static_cast<std::size_t>(links));
    while (static_cast<std::int64_t>(pairs.size()) < links) {
        std::int32_t a = pick(random);
        std::int32_t b = pick(random);
        if (a == b) continue;
        // Smaller end first, so that (5, 2) and (2, 5) count as one link.
        if (a > b) std::swap(a, b);
        if (!seen.insert(static_cast<std::uint64_t>(a) << 32 | static_cast<std::uint32_t>(b))
                 .second) {
            continue;
        }
        pairs.emplace_back(a, b);
    }
    return pairs;
}

LinkPairs PreferentialAttachmentLinks(std::int32_t nodes, std::int32_t per_node,
                                      std::uint64_t seed) {
    std::mt19937_64 random(seed);
    LinkPairs pairs;
    std::vector<std::int32_t> ends;  // every link end once: picking from it is by degree
    // The first per_node + 1 nodes are all linked to each other, so that the next node has enough
    // distinct ones to choose from. With per_node 5, nodes 1 to 6 get 15 links.
    for (std::int32_t v = 1; v <= per_node + 1 && v <= nodes; ++v) {
        for (std::int32_t w = 1; w < v; ++w) {
            pairs.emplace_back(w, v);
            ends.push_back(w);
            ends.push_back(v);
        }
    }
    for (std::int32_t v = per_node + 2; v <= nodes; ++v) {
        // A set, since a node of high degree is often drawn twice. `v` joins `ends` only after its
        // choice, so it cannot pick itself.
        std::unordered_set<std::int32_t> chosen;
        while (static_cast<std::int32_t>(chosen.size()) < per_node) {
            chosen.insert(
                ends[std::uniform_int_distribution<std::size_t>(0, ends.size() - 1)(random)]);
        }
        for (std::int32_t w : chosen) {
            pairs.emplace_back(w, v);
            ends.push_back(w);
            ends.push_back(v);
        }
    }
    return pairs;
}

std::string NetworkFileBytes(const LinkPairs& pairs) {
    std::string bytes;
    for (const auto& [a, b] : pairs) {
        bytes += 'n';
        bytes += std::to_string(a);
        bytes += ",n";
        bytes += std::to_string(b);
        bytes += ",1\n";
    }
    return bytes;
}

const AdjacencyMatrix& CachedNetwork(int shape, std::int32_t nodes, std::int32_t links_per_node) {
    static std::map<std::tuple<int, std::int32_t, std::int32_t>, AdjacencyMatrix> cache;
    // A default matrix goes in only for a new key and is filled below; map references stay valid
    // as later networks are added.
    auto [at, fresh] = cache.try_emplace({shape, nodes, links_per_node});
    if (fresh) {
        const LinkPairs pairs = shape == kRandom
                                    ? RandomLinks(nodes, std::int64_t{links_per_node} * nodes, 1)
                                    : PreferentialAttachmentLinks(nodes, links_per_node, 1);
        at->second = AdjacencyFromPairs(nodes, pairs);
    }
    return at->second;
}

std::string ShapeLabel(int shape, unsigned threads) {
    return std::string(shape == kRandom ? "ER" : "BA") + ", " + std::to_string(threads) +
           (threads == 1 ? " thread" : " threads");
}

}  // namespace lumova::bench
