#include "standard/standard_batch_search.hpp"

#include <bit>

namespace lumova {
namespace {

// All ones in the lanes of a block that `block_bits` sets, zeros in the others. Every choice
// between lanes below is made through such a mask, without a branch on any lane: a branch per
// lane is one that no predictor guesses, and it keeps the lanes from being done side by side.
//
// The helpers that take or give vectors are always inlined: the passes that call them are
// built once for AVX2 and once without, and the two pass a 32-byte vector differently, so a
// call from one to a helper built for the other would read its result from the wrong place
// (unoptimised builds do call them).
struct LaneMask {
    LaneMask4 on;
};

[[gnu::always_inline]] inline LaneMask MaskOf(unsigned block_bits) {
    const auto bits = static_cast<std::int64_t>(block_bits);
    const LaneMask4 word = {bits, bits, bits, bits};
    return {(word & LaneMask4{1, 2, 4, 8}) != 0};
}

// For each of the 64 bit positions separately, how many of the added words have that bit set:
// a carry-save counter whose slice k holds bit k of every position's count.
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

    // Calls f(position, count) for every position that some added word had set, in order.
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
    std::uint64_t slices_[32] = {};  // a count is below 2^31
    std::uint64_t any_ = 0;
    int used_ = 0;
};

// Blocks 0 .. kSinks - 1 of the values take what a scatter adds for nodes without an entry,
// taking turns so that those additions do not wait on one another; block 0 is 0 again before
// any gather reads it.
constexpr std::int32_t kSinks = 8;

// The sum, lane by lane and in neighbour order, of the published blocks of the neighbours of a
// node. A block is 0 off its entry's lanes, so whole blocks are added: a lane of an entry on
// the next level receives exactly its neighbours one level nearer to the lane's source, and
// the caller keeps only its own lanes. A neighbour with nothing published adds block 0, which
// is 0 and stays in the first-level cache. No branch but the loop's: one on whether a
// neighbour is published would guess wrong about half the time.
[[gnu::always_inline]] inline LaneBlock GatherNeighbours(std::span<const std::int32_t> neighbours,
                                                         const std::int32_t* published,
                                                         const LaneBlock* values) {
    LaneBlock sum{};
    for (const std::int32_t u : neighbours) sum.lanes += values[published[u]].lanes;
    return sum;
}

// The other way round: adds `block` to the marked entry of every neighbour of a node, or to
// block 0 for a neighbour without one, which the caller clears. Each entry then receives its
// neighbours' blocks in the order of their entries.
[[gnu::always_inline]] inline void ScatterToNeighbours(std::span<const std::int32_t> neighbours,
                                                       const std::int32_t* marked,
                                                       const LaneBlock& block, LaneBlock* sums) {
    for (std::size_t k = 0; k < neighbours.size(); ++k) {
        const std::int32_t to = marked[neighbours[k]];
        const auto sink = static_cast<std::int32_t>(k % kSinks);
        sums[to + (sink & -static_cast<std::int32_t>(to == 0))].lanes += block.lanes;
    }
}

}  // namespace

StandardBatchSearch::StandardBatchSearch(const AdjacencyMatrix& matrix, const RunControl* control)
    : matrix_(matrix),
      control_(control),
      seen_(static_cast<std::size_t>(matrix.NodeCount()) + 1, 0),
      discovered_(static_cast<std::size_t>(matrix.NodeCount()) + 1, 0),
      level_above_(static_cast<std::size_t>(matrix.NodeCount()) + 1, 0),
      // A node has at most one entry a lane, so a block has at most four a node; the entries
      // come after the sinks.
      values_(kSinks + static_cast<std::size_t>(kLanesPerBlock) *
                           static_cast<std::size_t>(matrix.NodeCount())),
      sums_(kSinks + static_cast<std::size_t>(kLanesPerBlock) *
                         static_cast<std::size_t>(matrix.NodeCount())),
      published_(static_cast<std::size_t>(matrix.NodeCount()) + 1, 0) {}

// Level by level, as SourceBatchSearch finds them: a node enters a level at most once, with
// all the sources that reach it at that distance; each level is built top down (the last
// level's nodes pass their sources to their neighbours) or bottom up (every node not yet
// reached by all sources gathers them from its neighbours on the last level), whichever reads
// fewer links. Which way a level was built changes nothing that follows: only the sets found.
void StandardBatchSearch::FindLevels(std::int32_t first_source, std::int32_t source_count) {
    const std::int32_t n = matrix_.NodeCount();
    const std::uint64_t all_sources = source_count == kSourcesPerBatch
                                          ? ~std::uint64_t{0}
                                          : (std::uint64_t{1} << source_count) - 1;
    std::int64_t open_links = matrix_.NeighbourEntryCount();
    std::int64_t level_links = 0;

    level_nodes_.clear();
    level_masks_.clear();
    level_start_.assign(1, 0);
    for (std::int32_t b = 0; b < source_count; ++b) {
        const std::int32_t source = first_source + b;
        seen_[source] = std::uint64_t{1} << b;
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
            for (std::size_t e = begin; e < end; ++e)
                level_above_[level_nodes_[e]] = level_masks_[e];
            level_links = 0;
            for (std::int32_t w = 1; w <= n; ++w) {
                std::uint64_t& seen = seen_[w];
                if (seen == all_sources) continue;
                std::uint64_t gathered = 0;
                const auto neighbours = matrix_.Neighbours(w);
                for (const std::int32_t u : neighbours) gathered |= level_above_[u];
                const std::uint64_t fresh = gathered & ~seen;
                if (fresh == 0) continue;
                seen |= fresh;
                level_nodes_.push_back(w);
                level_masks_.push_back(fresh);
                level_links += static_cast<std::int64_t>(neighbours.size());
                if (seen == all_sources) open_links -= static_cast<std::int64_t>(neighbours.size());
            }
            for (std::size_t e = begin; e < end; ++e) level_above_[level_nodes_[e]] = 0;
        } else {
            for (std::size_t e = begin; e < end; ++e) {
                const std::uint64_t sources = level_masks_[e];
                for (const std::int32_t w : matrix_.Neighbours(level_nodes_[e])) {
                    const std::uint64_t fresh = sources & ~seen_[w];
                    if (fresh == 0) continue;
                    if (discovered_[w] == 0) level_nodes_.push_back(w);
                    discovered_[w] |= fresh;
                    seen_[w] |= fresh;
                }
            }
            level_links = 0;
            for (std::size_t e = end; e < level_nodes_.size(); ++e) {
                const std::int32_t w = level_nodes_[e];
                level_masks_.push_back(discovered_[w]);
                discovered_[w] = 0;
                const auto degree = static_cast<std::int64_t>(matrix_.Neighbours(w).size());
                level_links += degree;
                if (seen_[w] == all_sources) open_links -= degree;
            }
        }
        level_start_.push_back(level_nodes_.size());
    }
    level_degrees_.resize(level_nodes_.size());
    for (std::size_t e = 0; e < level_nodes_.size(); ++e) {
        level_degrees_[e] = static_cast<std::int32_t>(matrix_.Neighbours(level_nodes_[e]).size());
    }
}

// Each source's figures from the number of nodes on each of its levels, the levels in order.
void StandardBatchSearch::CountLevels(std::int32_t first_source, std::int32_t source_count,
                                      const SourceFigures& figures) const {
    std::int64_t sums[kSourcesPerBatch] = {};
    std::int32_t reached[kSourcesPerBatch] = {};
    std::int32_t deepest[kSourcesPerBatch] = {};
    double harmonic[kSourcesPerBatch] = {};
    for (std::int32_t b = 0; b < source_count; ++b) reached[b] = 1;
    for (std::size_t level = 1; level + 1 < level_start_.size(); ++level) {
        BitColumnCounts on_level;
        for (std::size_t e = level_start_[level]; e < level_start_[level + 1]; ++e) {
            on_level.Add(level_masks_[e]);
        }
        const auto distance = static_cast<std::int64_t>(level);
        on_level.ForEach([&](int b, std::int64_t nodes) {
            sums[b] += distance * nodes;
            reached[b] += static_cast<std::int32_t>(nodes);
            deepest[b] = static_cast<std::int32_t>(distance);
            // The level's share in one rounding: nodes / d rather than 1 / d added nodes times.
            harmonic[b] += static_cast<double>(nodes) / static_cast<double>(distance);
        });
    }
    for (std::int32_t b = 0; b < source_count; ++b) {
        const std::size_t s = static_cast<std::size_t>(first_source) + static_cast<std::size_t>(b);
        figures.distance_sums[s] = sums[b];
        figures.reached_counts[s] = reached[b];
        figures.eccentricities[s] = deepest[b];
        figures.harmonic_sums[s] = harmonic[b];
    }
}

// The entries of block `block` (sources 4 x block .. 4 x block + 3 of the batch), level by
// level. Each block is then searched on its own: four lanes are all that a pass over the
// links touches, 32 bytes a node, so that more of what a level gathers stays in cache. Blocks
// of eight lanes were as fast on 10,000 nodes and a third slower on 100,000.
void StandardBatchSearch::SelectBlock(int block) {
    block_nodes_.resize(level_nodes_.size());
    block_bits_.resize(level_nodes_.size());
    block_start_.assign(1, 0);
    block_links_.clear();
    const int shift = kLanesPerBlock * block;
    const std::int32_t* const nodes = level_nodes_.data();
    const std::uint64_t* const masks = level_masks_.data();
    const std::int32_t* const degrees = level_degrees_.data();
    std::int32_t* const kept_nodes = block_nodes_.data();
    std::uint8_t* const kept_bits = block_bits_.data();
    std::size_t kept = 0;
    for (std::size_t level = 0; level + 1 < level_start_.size(); ++level) {
        // Every entry is written and only those with lanes in the block are kept: no branch.
        std::int64_t links = 0;
        for (std::size_t e = level_start_[level]; e < level_start_[level + 1]; ++e) {
            const auto bits = static_cast<std::uint8_t>((masks[e] >> shift) & 0xFu);
            const std::int64_t keep = -static_cast<std::int64_t>(bits != 0);
            kept_nodes[kept] = nodes[e];
            kept_bits[kept] = bits;
            links += degrees[e] & keep;
            kept -= static_cast<std::size_t>(keep);
        }
        block_start_.push_back(kept);
        block_links_.push_back(links);
    }
    block_start_.push_back(kept);  // the empty level after the last
    block_links_.push_back(0);
}

void StandardBatchSearch::Publish(std::size_t level) {
    for (std::size_t e = block_start_[level]; e < block_start_[level + 1]; ++e) {
        published_[static_cast<std::size_t>(block_nodes_[e])] =
            static_cast<std::int32_t>(e + kSinks);
    }
}

void StandardBatchSearch::Withdraw(std::size_t level) {
    for (std::size_t e = block_start_[level]; e < block_start_[level + 1]; ++e) {
        published_[static_cast<std::size_t>(block_nodes_[e])] = 0;
    }
}

// sigma of a node for a source is the sum of sigma over its neighbours one level nearer to
// the source: each level gathers from the one before it, published.
void StandardBatchSearch::CountShortestPathsBody() {
    const Lanes4 zero = {};
    LaneBlock* const values = values_.data();
    for (std::size_t e = block_start_[0]; e < block_start_[1]; ++e) {
        values[e + kSinks].lanes = zero;
        values[e + kSinks].lanes[std::countr_zero(static_cast<unsigned>(block_bits_[e]))] = 1.0;
    }
    const std::size_t level_count = block_start_.size() - 2;  // the last is empty
    for (std::size_t level = 1; level < level_count; ++level) {
        if (block_links_[level - 1] * kScatterCost < block_links_[level]) {
            Publish(level);
            for (std::size_t e = block_start_[level]; e < block_start_[level + 1]; ++e) {
                values[e + kSinks].lanes = zero;
            }
            for (std::size_t e = block_start_[level - 1]; e < block_start_[level]; ++e) {
                ScatterToNeighbours(matrix_.Neighbours(block_nodes_[e]), published_.data(),
                                    values[e + kSinks], values);
            }
            for (std::int32_t sink = 0; sink < kSinks; ++sink) values[sink].lanes = zero;
            for (std::size_t e = block_start_[level]; e < block_start_[level + 1]; ++e) {
                values[e + kSinks].lanes =
                    MaskOf(block_bits_[e]).on ? values[e + kSinks].lanes : zero;
            }
            Withdraw(level);
            continue;
        }
        Publish(level - 1);
        for (std::size_t e = block_start_[level]; e < block_start_[level + 1]; ++e) {
            const LaneBlock sum =
                GatherNeighbours(matrix_.Neighbours(block_nodes_[e]), published_.data(), values);
            values[e + kSinks].lanes = MaskOf(block_bits_[e]).on ? sum.lanes : zero;
        }
        Withdraw(level - 1);
    }
}

// Brandes' accumulation for the four sources of the block at once, from the deepest level
// back: delta(v) = sigma(v) x the sum over the neighbours w one level further of
// (1 + delta(w)) / sigma(w). Once delta(v) is known, sigma(v) is needed no more and the entry
// holds (1 + delta(v)) / sigma(v) instead, for the level above to gather once it is
// published. A source's own delta (level 0) is never formed; the deepest level's is 0 and is
// formed like the others. Each entry adds its lanes' deltas to its node's sum, paired in a
// fixed tree: blocks in order, the levels of a block from the deepest up.
void StandardBatchSearch::AccumulateDependenciesBody(std::span<double> dependencies) {
    const Lanes4 zero = {};
    const Lanes4 one = {1.0, 1.0, 1.0, 1.0};
    LaneBlock* const values = values_.data();
    const std::size_t empty_level = block_start_.size() - 2;
    LaneBlock* const sums = sums_.data();
    for (std::size_t level = empty_level; level >= 2; --level) {
        const bool scatter = block_links_[level] * kScatterCost < block_links_[level - 1];
        if (scatter) {
            Publish(level - 1);
            for (std::size_t e = block_start_[level - 1]; e < block_start_[level]; ++e) {
                sums[e + kSinks].lanes = zero;
            }
            for (std::size_t e = block_start_[level]; e < block_start_[level + 1]; ++e) {
                ScatterToNeighbours(matrix_.Neighbours(block_nodes_[e]), published_.data(),
                                    values[e + kSinks], sums);
            }
        } else {
            Publish(level);
        }
        for (std::size_t e = block_start_[level - 1]; e < block_start_[level]; ++e) {
            const LaneBlock sum = scatter ? sums[e + kSinks]
                                          : GatherNeighbours(matrix_.Neighbours(block_nodes_[e]),
                                                             published_.data(), values);
            const LaneMask4 on = MaskOf(block_bits_[e]).on;
            // Off the entry's lanes the operands are 1 and 0: nothing there divides by zero.
            const Lanes4 sigma = on ? values[e + kSinks].lanes : one;
            const Lanes4 delta = sigma * (on ? sum.lanes : zero);
            values[e + kSinks].lanes = on ? (one + delta) / sigma : zero;
            dependencies[static_cast<std::size_t>(block_nodes_[e])] +=
                (delta[0] + delta[1]) + (delta[2] + delta[3]);
        }
        Withdraw(scatter ? level - 1 : level);
    }
}

// Chosen once, from the processor that runs the program: an explicit choice rather than the
// loader's (a resolver runs before the sanitizers' run-time is up, and clang refuses
// multiversioning a function after its first use). Only x86 has the AVX2 build; elsewhere the
// passes are built once, in the baseline vector set.
#if defined(__x86_64__) || defined(__i386__)
namespace {

bool ProcessorHasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}

}  // namespace

void StandardBatchSearch::CountShortestPaths() {
    if (ProcessorHasAvx2()) {
        CountShortestPathsAvx2();
    } else {
        CountShortestPathsPlain();
    }
}

void StandardBatchSearch::AccumulateDependencies(std::span<double> dependencies) {
    if (ProcessorHasAvx2()) {
        AccumulateDependenciesAvx2(dependencies);
    } else {
        AccumulateDependenciesPlain(dependencies);
    }
}

__attribute__((target("avx2"))) void StandardBatchSearch::CountShortestPathsAvx2() {
    CountShortestPathsBody();
}
__attribute__((target("avx2"))) void StandardBatchSearch::AccumulateDependenciesAvx2(
    std::span<double> dependencies) {
    AccumulateDependenciesBody(dependencies);
}
#else
void StandardBatchSearch::CountShortestPaths() { CountShortestPathsPlain(); }

void StandardBatchSearch::AccumulateDependencies(std::span<double> dependencies) {
    AccumulateDependenciesPlain(dependencies);
}
#endif

void StandardBatchSearch::CountShortestPathsPlain() { CountShortestPathsBody(); }
void StandardBatchSearch::AccumulateDependenciesPlain(std::span<double> dependencies) {
    AccumulateDependenciesBody(dependencies);
}

void StandardBatchSearch::Run(std::int32_t first_source, std::int32_t source_count,
                              const SourceFigures& figures, std::span<double> dependencies) {
    FindLevels(first_source, source_count);
    CountLevels(first_source, source_count, figures);
    const int blocks = (source_count + kLanesPerBlock - 1) / kLanesPerBlock;
    for (int block = 0; block < blocks; ++block) {
        SelectBlock(block);
        CountShortestPaths();
        AccumulateDependencies(dependencies);
    }
    for (const std::int32_t node : level_nodes_) seen_[node] = 0;
}

}  // namespace lumova
