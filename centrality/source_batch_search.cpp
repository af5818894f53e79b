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

// For each of the 64 bit positions separately, how many of the added words have that bit set:
// a carry-save counter whose slice k holds bit k of every position's count, so that adding a
// word costs a couple of operations whatever the number of its bits.
class BitColumnCounts {
  public:
    void Add(std::uint64_t word) {
        any_ |= word;
        for (int k = 0; word != 0; ++k) {
            const std::uint64_t carry = slices_[k] & word;
            slices_[k] ^= word;
            word = carry;
            if (k >= used_) used_ = k + 1;
        }
    }

    // Calls f(position, count) for every position that some added word had set.
    template <typename F>
    void ForEach(F f) const {
        for (std::uint64_t rest = any_; rest != 0; rest &= rest - 1) {
            const int b = std::countr_zero(rest);
            std::int64_t count = 0;
            for (int k = 0; k < used_; ++k) {
                count |= static_cast<std::int64_t>((slices_[k] >> b) & 1) << k;
            }
            f(b, count);
        }
    }

  private:
    std::uint64_t slices_[32] = {};  // a count is below 2^31: one word a node at most
    std::uint64_t any_ = 0;
    int used_ = 0;
};

}  // namespace

SourceBatchSearch::SourceBatchSearch(const AdjacencyMatrix& matrix, const RunControl* control)
    : matrix_(matrix),
      control_(control),
      bits_(static_cast<std::size_t>(matrix.NodeCount()) + 1),
      level_above_(static_cast<std::size_t>(matrix.NodeCount()) + 1, 0),
      pending_top_(static_cast<std::size_t>(matrix.NodeCount()) + 1, 0),
      // Every count, and every partial sum of one, is below the number of nodes, so the bits of
      // N hold it; one slice more is a margin.
      pending_(static_cast<std::size_t>(
                   std::bit_width(static_cast<std::uint32_t>(matrix.NodeCount())) + 1) *
                   (static_cast<std::size_t>(matrix.NodeCount()) + 1),
               0) {}

// Level by level. A node enters a level at most once, with all the sources that reach it at
// that distance. Reachability is exact at any depth: no distance stands for "not reached".
// Each level is built whichever way costs less: top down, every node of the last level passing
// its sources on to its neighbours; or bottom up, every node not yet reached by all sources
// gathering the sources of its neighbours on the last level. The second reads each link once,
// in order and without a branch on what it finds, and pays off once the last level is large.
void SourceBatchSearch::SearchForward(std::int32_t first_source, std::int32_t source_count) {
    const std::int32_t n = matrix_.NodeCount();
    const std::uint64_t all_sources = source_count == kSourcesPerBatch
                                          ? ~std::uint64_t{0}
                                          : (std::uint64_t{1} << source_count) - 1;
    // Links still to be read bottom up: those of the nodes some source has not reached.
    std::int64_t open_links = matrix_.NeighbourEntryCount();
    std::int64_t level_links = 0;  // links of the last level's nodes, read top down

    level_nodes_.clear();
    level_masks_.clear();
    level_start_.assign(1, 0);
    for (std::int32_t b = 0; b < source_count; ++b) {
        const std::int32_t source = first_source + b;
        bits_[source].seen = std::uint64_t{1} << b;
        level_nodes_.push_back(source);
        level_masks_.push_back(std::uint64_t{1} << b);
        level_links += static_cast<std::int64_t>(matrix_.Neighbours(source).size());
    }
    level_start_.push_back(level_nodes_.size());

    for (std::size_t level = 0; level_start_[level] < level_start_[level + 1]; ++level) {
        ThrowIfStopped(control_);
        const std::size_t begin = level_start_[level];
        const std::size_t end = level_start_[level + 1];
        if (level_links * kTopDownCost > open_links + n) {
            for (std::size_t e = begin; e < end; ++e) {
                level_above_[level_nodes_[e]] = level_masks_[e];
            }
            level_links = 0;
            for (std::int32_t w = 1; w <= n; ++w) {
                if (w % kNodesBetweenChecks == 0) ThrowIfStopped(control_);
                NodeBits& node = bits_[w];
                if (node.seen == all_sources) continue;
                std::uint64_t gathered = 0;
                const auto neighbours = matrix_.Neighbours(w);
                for (const std::int32_t u : neighbours) gathered |= level_above_[u];
                const std::uint64_t fresh = gathered & ~node.seen;
                if (fresh == 0) continue;
                node.seen |= fresh;
                level_nodes_.push_back(w);
                level_masks_.push_back(fresh);
                level_links += static_cast<std::int64_t>(neighbours.size());
                if (node.seen == all_sources) {
                    open_links -= static_cast<std::int64_t>(neighbours.size());
                }
            }
            for (std::size_t e = begin; e < end; ++e) level_above_[level_nodes_[e]] = 0;
        } else {
            for (std::size_t e = begin; e < end; ++e) {
                if (e % kNodesBetweenChecks == 0) ThrowIfStopped(control_);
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
            level_links = 0;
            for (std::size_t e = end; e < level_nodes_.size(); ++e) {
                const std::int32_t w = level_nodes_[e];
                NodeBits& node = bits_[w];
                level_masks_.push_back(node.discovered);
                node.discovered = 0;
                const auto degree = static_cast<std::int64_t>(matrix_.Neighbours(w).size());
                level_links += degree;
                if (node.seen == all_sources) open_links -= degree;
            }
        }
        level_start_.push_back(level_nodes_.size());
    }
}

// From the deepest level up: each (node, source) passes to its parent - the highest-numbered
// neighbour one level nearer to the source - the number of counted paths that end in its
// subtree (the targets there, itself included). Every one of those paths runs through the
// node, so what a node receives from its children is its count as an inner node: every path
// is counted once at every node on it without ever being walked.
//
// The counts of one node are held for all 64 sources at once, bit-sliced: word k holds bit k
// of every source's count. Passing a subtree up is then one bitwise addition per parent, not
// one addition per source, and the low slices that nearly every step touches stay in cache.
// Built twice, with and without the processor's population count (the baseline x86-64 set has
// none, and the library routine cost some 5-10% of the whole search); the loader picks one.
__attribute__((target_clones("popcnt", "default"))) void SourceBatchSearch::CountBackward(
    std::int32_t first_source, std::int32_t source_count, std::span<std::int64_t> distance_sums,
    std::span<std::int64_t> reached_counts, std::vector<std::int64_t>& inner_counts) {
    std::int64_t sums[kSourcesPerBatch] = {};
    std::int64_t reached[kSourcesPerBatch] = {};
    const std::size_t level_count = level_start_.size() - 2;  // the last level is empty
    const std::size_t stride = bits_.size();                  // between the slices of a node
    std::uint64_t* const pending = pending_.data();
    std::uint64_t subtree[kMaxSlices];  // the counts v passes up, bit-sliced like pending_

    for (std::size_t level = level_count; level-- > 0;) {
        ThrowIfStopped(control_);
        const std::size_t begin = level_start_[level];
        const std::size_t end = level_start_[level + 1];
        if (level > 0) {
            for (std::size_t e = level_start_[level - 1]; e < begin; ++e) {
                level_above_[level_nodes_[e]] = level_masks_[e];
            }
        }
        BitColumnCounts at_this_level;

        for (std::size_t e = begin; e < end; ++e) {
            if (e % kNodesBetweenChecks == 0) ThrowIfStopped(control_);
            const std::int32_t v = level_nodes_[e];
            const std::uint64_t sources = level_masks_[e];
            at_this_level.Add(sources);

            // Take what the children passed up, for the sources that reach v at this level; the
            // slices of v keep the counts of the sources that reach it at other levels.
            std::uint64_t waiting = 0;
            int top = 0;  // subtree[0 .. top - 1] are in use
            if (const int used = pending_top_[v]; used != 0) {
                std::int64_t inner = 0;
                int left = 0;  // slices still in use for the other sources
                for (int k = 0; k < used; ++k) {
                    std::uint64_t& slice = pending[k * stride + v];
                    subtree[k] = slice & sources;
                    slice &= ~sources;
                    waiting |= subtree[k];
                    inner += static_cast<std::int64_t>(std::popcount(subtree[k])) << k;
                    if (subtree[k] != 0) top = k + 1;
                    if (slice != 0) left = k + 1;
                }
                pending_top_[v] = static_cast<std::uint8_t>(left);
                if (level > 0) inner_counts[v] += inner;  // no source is an inner node of its own
            }
            if (level == 0) continue;

            // Add v itself for the sources whose pair with v is counted.
            const std::uint64_t targets = sources & TargetBits(first_source, v);
            for (std::uint64_t carry = targets, k = 0; carry != 0; ++k) {
                if (static_cast<int>(k) == top) subtree[top++] = 0;
                const std::uint64_t next = subtree[k] & carry;
                subtree[k] ^= carry;
                carry = next;
            }

            // Neighbours descending: the first one found a level up for a source is its parent.
            // The scan only notes the parents (without a branch on what it finds, which no
            // predictor guesses); the additions follow.
            std::uint64_t carrying = waiting | targets;
            const auto neighbours = matrix_.Neighbours(v);
            std::size_t parent_count = 0;
            for (auto w = neighbours.rbegin(); carrying != 0 && w != neighbours.rend(); ++w) {
                const std::uint64_t parent_of = level_above_[*w] & carrying;
                carrying ^= parent_of;
                parents_[parent_count] = {*w, parent_of};
                parent_count += parent_of != 0;
            }
            for (std::size_t p = 0; p < parent_count; ++p) {
                const auto [w, parent_of] = parents_[p];
                std::uint64_t* const above = pending + w;
                std::uint64_t carry = 0;
                int k = 0;
                for (; k < top; ++k) {
                    const std::uint64_t a = above[k * stride];
                    const std::uint64_t x = subtree[k] & parent_of;
                    above[k * stride] = a ^ x ^ carry;
                    carry = (a & x) | (carry & (a ^ x));
                }
                for (; carry != 0; ++k) {
                    const std::uint64_t a = above[k * stride];
                    above[k * stride] = a ^ carry;
                    carry &= a;
                }
                if (k > pending_top_[w]) pending_top_[w] = static_cast<std::uint8_t>(k);
            }
        }

        at_this_level.ForEach([&](int b, std::int64_t nodes) {
            sums[b] += static_cast<std::int64_t>(level) * nodes;
            reached[b] += nodes;
        });
        if (level > 0) {
            for (std::size_t e = level_start_[level - 1]; e < begin; ++e) {
                level_above_[level_nodes_[e]] = 0;
            }
        }
        for (std::size_t e = begin; e < end; ++e) bits_[level_nodes_[e]].seen = 0;
    }

    for (std::int32_t b = 0; b < source_count; ++b) {
        distance_sums[first_source + b] = sums[b];
        reached_counts[first_source + b] = reached[b];
    }
}

void SourceBatchSearch::Run(std::int32_t first_source, std::int32_t source_count,
                            std::span<std::int64_t> distance_sums,
                            std::span<std::int64_t> reached_counts,
                            std::vector<std::int64_t>& inner_counts) {
    SearchForward(first_source, source_count);
    CountBackward(first_source, source_count, distance_sums, reached_counts, inner_counts);
}

}  // namespace lumova
