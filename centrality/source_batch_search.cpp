#include "centrality/source_batch_search.hpp"

#include <bit>

namespace lumova {
namespace {

// The sources of the batch for which `node` is a target: bit b stands for source first + b,
// and the pair (first + b, node) is counted only when node > first + b.
std::uint64_t TargetBits(std::int32_t first_source, std::int32_t node) {
    const std::int64_t above = static_cast<std::int64_t>(node) - first_source;
    if (above <= 0) return 0;
    if (above >= kSourcesPerBatch) return ~std::uint64_t{0};
    return (std::uint64_t{1} << above) - 1;
}

}  // namespace

SourceBatchSearch::SourceBatchSearch(const AdjacencyMatrix& matrix)
    : matrix_(matrix),
      bits_(static_cast<std::size_t>(matrix.NodeCount()) + 1),
      level_above_(static_cast<std::size_t>(matrix.NodeCount()) + 1, 0),
      pending_((static_cast<std::size_t>(matrix.NodeCount()) + 1) * kSourcesPerBatch, 0) {}

void SourceBatchSearch::Run(std::int32_t first_source, std::int32_t source_count,
                            std::span<std::int64_t> distance_sums, SearchTallies& tallies) {
    SearchForward(first_source, source_count);
    CountBackward(first_source, source_count, distance_sums, tallies);
}

// Level by level, top down: every node of the last level passes its sources on to each
// neighbour that those sources have not reached yet. A node enters a level at most once, with
// all the sources that reach it at that distance. Reachability is exact at any depth: no
// distance stands for "not reached".
void SourceBatchSearch::SearchForward(std::int32_t first_source, std::int32_t source_count) {
    level_nodes_.clear();
    level_masks_.clear();
    level_start_.assign(1, 0);
    for (std::int32_t b = 0; b < source_count; ++b) {
        const std::int32_t source = first_source + b;
        bits_[source].seen = std::uint64_t{1} << b;
        level_nodes_.push_back(source);
        level_masks_.push_back(std::uint64_t{1} << b);
    }
    level_start_.push_back(level_nodes_.size());

    for (std::size_t level = 0; level_start_[level] < level_start_[level + 1]; ++level) {
        const std::size_t end = level_start_[level + 1];
        for (std::size_t e = level_start_[level]; e < end; ++e) {
            const std::uint64_t sources = level_masks_[e];
            for (const std::int32_t w : matrix_.Neighbours(level_nodes_[e])) {
                NodeBits& node = bits_[w];
                const std::uint64_t fresh = sources & ~node.seen;
                if (fresh == 0) continue;
                if (node.discovered == 0) level_nodes_.push_back(w);
                node.discovered |= fresh;
                node.seen |= fresh;
            }
        }
        for (std::size_t e = end; e < level_nodes_.size(); ++e) {
            NodeBits& node = bits_[level_nodes_[e]];
            level_masks_.push_back(node.discovered);
            node.discovered = 0;
        }
        level_start_.push_back(level_nodes_.size());
    }
}

// From the deepest level up: each (node, source) passes to its parent - the highest-numbered
// neighbour one level nearer to the source - the number of counted paths that run through it
// (the targets in its subtree, itself included). That number is also what the node gains in
// PathCounts for that source, so every path is counted once at every node on it without ever
// being walked.
void SourceBatchSearch::CountBackward(std::int32_t first_source, std::int32_t source_count,
                                      std::span<std::int64_t> distance_sums,
                                      SearchTallies& tallies) {
    std::int64_t sums[kSourcesPerBatch] = {};
    std::int32_t passed[kSourcesPerBatch];
    const std::size_t level_count = level_start_.size() - 2;  // the last level is empty

    for (std::size_t level = level_count; level-- > 0;) {
        const std::size_t begin = level_start_[level];
        const std::size_t end = level_start_[level + 1];
        if (level > 0) {
            for (std::size_t e = level_start_[level - 1]; e < begin; ++e) {
                level_above_[level_nodes_[e]] = level_masks_[e];
            }
        }
        const auto distance = static_cast<std::int64_t>(level);

        for (std::size_t e = begin; e < end; ++e) {
            const std::int32_t v = level_nodes_[e];
            const std::uint64_t sources = level_masks_[e];
            const std::uint64_t targets = TargetBits(first_source, v);
            std::int32_t* const below = &pending_[static_cast<std::size_t>(v) * kSourcesPerBatch];

            std::int64_t through_v = 0;
            std::uint64_t carrying = 0;  // sources for which v has paths to pass up
            for (std::uint64_t rest = sources; rest != 0; rest &= rest - 1) {
                const int b = std::countr_zero(rest);
                const std::int32_t paths = below[b] + static_cast<std::int32_t>((targets >> b) & 1);
                below[b] = 0;
                passed[b] = paths;
                through_v += paths;
                if (paths != 0) carrying |= std::uint64_t{1} << b;
                sums[b] += distance;
            }
            tallies.path_counts[v] += through_v;
            tallies.connected_pairs += std::popcount(sources & targets);
            if (level == 0) continue;

            // Neighbours descending: the first one found a level up for a source is its parent.
            const auto neighbours = matrix_.Neighbours(v);
            for (auto w = neighbours.rbegin(); carrying != 0 && w != neighbours.rend(); ++w) {
                const std::uint64_t parent_of = level_above_[*w] & carrying;
                if (parent_of == 0) continue;
                carrying &= ~parent_of;
                std::int32_t* const above =
                    &pending_[static_cast<std::size_t>(*w) * kSourcesPerBatch];
                for (std::uint64_t rest = parent_of; rest != 0; rest &= rest - 1) {
                    const int b = std::countr_zero(rest);
                    above[b] += passed[b];
                }
            }
        }

        if (level > 0) {
            for (std::size_t e = level_start_[level - 1]; e < begin; ++e) {
                level_above_[level_nodes_[e]] = 0;
            }
        }
        for (std::size_t e = begin; e < end; ++e) bits_[level_nodes_[e]].seen = 0;
    }

    for (std::int32_t b = 0; b < source_count; ++b) distance_sums[first_source + b] = sums[b];
}

}  // namespace lumova
