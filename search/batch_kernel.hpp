#pragma once
// The search of one batch of sources, written once for a word of K x 64 bits per node (one bit
// per source, batch_bits.hpp) and built for each kind of processor by the kernels' own files
// (source_batch_search.cpp, source_batch_kernel_avx2.cpp, source_batch_kernel_wide.cpp): every
// function here is inline and is compiled into the entry point of its kernel, with that
// kernel's instruction set. Read by those files only; the rest of the program sees BatchSearch
// (source_batch_search.hpp).

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "ground/run_control.hpp"
#include "search/batch_bits.hpp"
#include "search/level_list.hpp"
#include "search/search_graph.hpp"
#include "search/sliced_counter.hpp"
#include "search/source_batch_search.hpp"

namespace lumova::batch_kernel {

// The slices of a pending count every node has, for counts below 2^8 (Kernel::pending_low_):
// 6 left a block of high slices with two thirds of the nodes of a random network of 100,000
// nodes and 1,000,000 links at once, 8 with a quarter.
inline constexpr int kLowSlices = 8;

template <int K, class Ops = GenericOps>
class Kernel {
  public:
    using Word = Bits<K>;
    static constexpr std::int32_t kSources = 64 * K;

    Kernel(const SearchGraph& graph, const RunControl* control)
        : graph_(graph),
          control_(control),
          slices_(static_cast<int>(std::bit_width(static_cast<std::uint32_t>(graph.node_count))) +
                  1),
          level_above_(static_cast<std::size_t>(graph.node_count) + 1),
          low_slices_(std::min(slices_, kLowSlices)),
          high_slices_(slices_ - low_slices_),
          pending_top_(static_cast<std::size_t>(graph.node_count) + 1, 0),
          pending_low_(static_cast<std::size_t>(std::max(low_slices_, 2)) *
                       (static_cast<std::size_t>(graph.node_count) + 1)),
          high_block_(static_cast<std::size_t>(graph.node_count) + 1, -1) {
        // Room for the levels kept at once and one level more, so that they never move.
        const std::size_t room =
            LevelEntryBudget(graph.node_count) + static_cast<std::size_t>(graph.node_count) + 1;
        levels_.nodes.reserve(room);
        levels_.masks.reserve(room);
        // Room for blocks of high slices for half the nodes, as WorkerBytes counts (at most 28%
        // of them held blocks at once on the benchmark networks), so that the pool does not
        // move as it grows, which in an arena would leave each old array's room behind: only
        // the part in use is ever written.
        high_pool_.reserve((static_cast<std::size_t>(graph.node_count) / 2 + 1) *
                           static_cast<std::size_t>(high_slices_));
    }

    // The sources are the nodes numbered first_number .. first_number + source_count - 1.
    // distance_sums and reached_counts are by node number, inner_counts by position.
    void Run(std::int32_t first_number, std::int32_t source_count,
             std::span<std::int64_t> distance_sums, std::span<std::int64_t> reached_counts,
             std::span<std::int64_t> inner_counts) {
        SearchForward(first_number, source_count);
        CountBackward(first_number, source_count, distance_sums, reached_counts, inner_counts);
    }

  private:
    // Two words of a node, side by side in one of the arrays that hold them (SearchBits,
    // RebuildBits).
    struct NodeBits {
        Word& seen;        // sources whose search has reached the node
        Word& discovered;  // sources that reach it at the level being built
    };

    // How much more a link costs top down than bottom up. Tried 1 to 8 and always-bottom-up on
    // the benchmark networks: 3 to 8 are equally fast, 1 is a third slower.
    static constexpr std::int64_t kTopDownCost = 4;
    // How many nodes of a level are searched between two looks at the control: a level of a
    // large network takes a second, these nodes well under a millisecond.
    static constexpr std::int32_t kNodesBetweenChecks = 4096;
    // How far ahead the counting pass asks for what an entry reads: the neighbour list of the
    // entry kListAhead on, the node's slices and its first kNeighboursAhead neighbours' words
    // for the entry kEntriesAhead on (FetchAhead), so that the list is there when its
    // neighbours' words are asked for. Against one entry ahead and 8 neighbours, this saved
    // 5% on random networks of 100,000 nodes and 1,000,000 links; further ahead, or 32
    // neighbours, saved no more. Also the slices of a count in one cache line.
    static constexpr std::size_t kEntriesAhead = 2;
    static constexpr std::size_t kListAhead = 4;
    static constexpr std::size_t kNeighboursAhead = 16;
    static constexpr std::size_t kSlicesALine = 64 / sizeof(Word);

    // Level by level. A node enters a level at most once, with all the sources that reach it at
    // that distance. Each level is built whichever way costs less: top down, every node of the
    // last level passing its sources on to its neighbours; or bottom up, every node not yet
    // reached by all sources gathering the sources of its neighbours on the last level. The
    // second reads each link once, in order and without a branch on what it finds, and pays off
    // once the last level is large.
    //
    // The levels are kept only while they fit in LevelEntryBudget: past it, the last two levels
    // become a checkpoint and those before them are dropped, so that a deep network (a path, on
    // which a node lies on a level for every source of the batch) costs a worker no more than
    // a shallow one. The counting pass rebuilds the dropped levels from the checkpoints.
    void SearchForward(std::int32_t first_number, std::int32_t source_count) {
        const std::int32_t n = graph_.node_count;
        const Word all_sources = Word::Below(source_count);
        std::int64_t open_links = graph_.NeighbourEntryCount();
        std::int64_t level_links = 0;
        const std::size_t budget = LevelEntryBudget(n);

        levels_.Reset(-1);
        levels_.EndLevel();  // level -1 has no nodes
        for (std::int32_t b = 0; b < source_count; ++b) {
            const std::int32_t source = graph_.position_of[first_number + b];
            SearchBits(source).seen = Word::Bit(b);
            levels_.nodes.push_back(source);
            levels_.masks.push_back(Word::Bit(b));
            level_links += static_cast<std::int64_t>(graph_.Neighbours(source).size());
        }
        levels_.EndLevel();
        checkpoints_.Reset(0);
        checkpoint_levels_.clear();
        AddCheckpoint(0);

        LargeArray<std::int32_t>& level_nodes = levels_.nodes;
        LargeArray<Word>& level_masks = levels_.masks;
        for (std::int32_t level = 0; levels_.Begin(level) < levels_.End(level); ++level) {
            ThrowIfStopped(control_);
            const std::size_t begin = levels_.Begin(level);
            const std::size_t end = levels_.End(level);
            if (level_links * kTopDownCost > open_links + n) {
                for (std::size_t e = begin; e < end; ++e) {
                    level_above_[level_nodes[e]] = level_masks[e];
                }
                level_links = 0;
                for (std::int32_t w = 1; w <= n; ++w) {
                    if (w % kNodesBetweenChecks == 0) ThrowIfStopped(control_);
                    const NodeBits node = SearchBits(w);
                    if (!Ops::Any(node.seen ^ all_sources)) continue;
                    Word gathered;
                    const auto neighbours = graph_.Neighbours(w);
                    for (const std::int32_t u : neighbours) gathered |= level_above_[u];
                    const Word fresh = gathered & ~node.seen;
                    if (!Ops::Any(fresh)) continue;
                    node.seen |= fresh;
                    level_nodes.push_back(w);
                    level_masks.push_back(fresh);
                    level_links += static_cast<std::int64_t>(neighbours.size());
                    if (!Ops::Any(node.seen ^ all_sources)) {
                        open_links -= static_cast<std::int64_t>(neighbours.size());
                    }
                }
                for (std::size_t e = begin; e < end; ++e) level_above_[level_nodes[e]] = Word{};
            } else {
                for (std::size_t e = begin; e < end; ++e) {
                    if (e % kNodesBetweenChecks == 0) ThrowIfStopped(control_);
                    const Word sources = level_masks[e];
                    for (const std::int32_t w : graph_.Neighbours(level_nodes[e])) {
                        const NodeBits node = SearchBits(w);
                        const Word fresh = sources & ~node.seen;
                        if (!Ops::Any(fresh)) continue;
                        if (!Ops::Any(node.discovered)) level_nodes.push_back(w);
                        node.discovered |= fresh;
                        node.seen |= fresh;
                    }
                }
                level_links = 0;
                for (std::size_t e = end; e < level_nodes.size(); ++e) {
                    const std::int32_t w = level_nodes[e];
                    const NodeBits node = SearchBits(w);
                    level_masks.push_back(node.discovered);
                    node.discovered = Word{};
                    const auto degree = static_cast<std::int64_t>(graph_.Neighbours(w).size());
                    level_links += degree;
                    if (!Ops::Any(node.seen ^ all_sources)) open_links -= degree;
                }
            }
            levels_.EndLevel();

            // A checkpoint only where its two levels are small beside what it lets go.
            const std::size_t kept = levels_.Entries();
            if (kept > budget && (kept - begin) * 4 <= kept &&
                levels_.End(level + 1) > levels_.Begin(level + 1)) {
                AddCheckpoint(level + 1);
                levels_.DropBefore(level);
            }
        }

        // The search's words lie where the counts will be, which must start at 0. `discovered`
        // is clean after every level; `seen` is set exactly for the nodes on the levels, unless
        // levels were dropped, which can no longer say which.
        if (checkpoint_levels_.size() > 1) {
            std::fill_n(pending_low_.begin(), 2 * (static_cast<std::size_t>(n) + 1), Word{});
        } else {
            for (const std::int32_t v : levels_.nodes) SearchBits(v).seen = Word{};
        }
    }

    // Levels level - 1 and level, from which the levels after them follow.
    void AddCheckpoint(std::int32_t level) {
        checkpoints_.Append(levels_, level - 1);
        checkpoints_.Append(levels_, level);
        checkpoint_levels_.push_back(level);
    }

    // Rebuilds the levels of checkpoint `checkpoint` up to `last`: on an undirected network a
    // source reaches a node at distance d + 1 exactly when it reaches a neighbour at d and the
    // node itself at neither d nor d - 1, so two levels give the next one. While it runs,
    // level_above_ holds each node's sources at d, `discovered` those at d - 1 and `seen`
    // those of the level being built top down; it leaves all three clean.
    void RebuildLevels(std::size_t checkpoint, std::int32_t last) {
        const std::int32_t n = graph_.node_count;
        if (rebuild_bits_.empty()) rebuild_bits_.resize(2 * (static_cast<std::size_t>(n) + 1));
        const std::int64_t all_links = graph_.NeighbourEntryCount();
        const std::int32_t first = checkpoint_levels_[checkpoint];
        const auto at = static_cast<std::int32_t>(2 * checkpoint);
        levels_.Reset(first - 1);
        levels_.Append(checkpoints_, at);
        levels_.Append(checkpoints_, at + 1);
        LargeArray<std::int32_t>& level_nodes = levels_.nodes;
        LargeArray<Word>& level_masks = levels_.masks;
        for (std::size_t e = levels_.Begin(first - 1); e < levels_.End(first - 1); ++e) {
            RebuildBits(level_nodes[e]).discovered = level_masks[e];
        }
        std::int64_t level_links = 0;
        for (std::size_t e = levels_.Begin(first); e < levels_.End(first); ++e) {
            level_above_[level_nodes[e]] = level_masks[e];
            level_links += static_cast<std::int64_t>(graph_.Neighbours(level_nodes[e]).size());
        }

        for (std::int32_t level = first; level < last; ++level) {
            ThrowIfStopped(control_);
            const std::size_t begin = levels_.Begin(level);
            const std::size_t end = levels_.End(level);
            if (level_links * kTopDownCost > all_links + n) {
                level_links = 0;
                for (std::int32_t w = 1; w <= n; ++w) {
                    if (w % kNodesBetweenChecks == 0) ThrowIfStopped(control_);
                    Word gathered;
                    const auto neighbours = graph_.Neighbours(w);
                    for (const std::int32_t u : neighbours) gathered |= level_above_[u];
                    const Word fresh = gathered & ~(level_above_[w] | RebuildBits(w).discovered);
                    if (!Ops::Any(fresh)) continue;
                    level_nodes.push_back(w);
                    level_masks.push_back(fresh);
                    level_links += static_cast<std::int64_t>(neighbours.size());
                }
            } else {
                for (std::size_t e = begin; e < end; ++e) {
                    if (e % kNodesBetweenChecks == 0) ThrowIfStopped(control_);
                    const Word sources = level_masks[e];
                    for (const std::int32_t w : graph_.Neighbours(level_nodes[e])) {
                        const NodeBits node = RebuildBits(w);
                        const Word fresh = sources & ~(level_above_[w] | node.discovered);
                        if (!Ops::Any(fresh)) continue;
                        if (!Ops::Any(node.seen)) level_nodes.push_back(w);
                        node.seen |= fresh;
                    }
                }
                level_links = 0;
                for (std::size_t e = end; e < level_nodes.size(); ++e) {
                    const std::int32_t w = level_nodes[e];
                    const NodeBits node = RebuildBits(w);
                    level_masks.push_back(node.seen);
                    node.seen = Word{};
                    level_links += static_cast<std::int64_t>(graph_.Neighbours(w).size());
                }
            }
            levels_.EndLevel();

            for (std::size_t e = levels_.Begin(level - 1); e < begin; ++e) {
                RebuildBits(level_nodes[e]).discovered = Word{};
            }
            for (std::size_t e = begin; e < end; ++e) {
                RebuildBits(level_nodes[e]).discovered = level_masks[e];
                level_above_[level_nodes[e]] = Word{};
            }
            for (std::size_t e = end; e < level_nodes.size(); ++e) {
                level_above_[level_nodes[e]] = level_masks[e];
            }
        }
        for (std::size_t e = levels_.Begin(last - 1); e < levels_.End(last - 1); ++e) {
            RebuildBits(level_nodes[e]).discovered = Word{};
        }
        for (std::size_t e = levels_.Begin(last); e < levels_.End(last); ++e) {
            level_above_[level_nodes[e]] = Word{};
        }
    }

    // From the deepest level up: each (node, source) passes to its parent - the neighbour of
    // highest node number one level nearer to the source - the number of counted paths that
    // end in its subtree (the targets there, itself included). Every one of those paths runs
    // through the node, so what a node receives from its children is its count as an inner
    // node: every path is counted once at every node on it without ever being walked.
    //
    // The counts of one node are held for all sources at once, bit-sliced (pending_): passing a
    // subtree up is one bitwise addition per parent, not one addition per source. A node's
    // slices lie side by side, so that the addition reads and writes one or two cache lines.
    //
    // The levels come in runs, from the last checkpoint back to the first, each run rebuilt
    // from its checkpoint but the last, which the forward search left in place.
    void CountBackward(std::int32_t first_number, std::int32_t source_count,
                       std::span<std::int64_t> distance_sums,
                       std::span<std::int64_t> reached_counts,
                       std::span<std::int64_t> inner_counts) {
        // The nodes at the levels counted so far, and the sum of those counts over the levels:
        // the sum of the distances.
        SlicedCounter<K, 32, Ops> reached;
        SlicedCounter<K, 64, Ops> sums;
        subtree_.resize(2 * static_cast<std::size_t>(slices_));

        const std::int32_t deepest = levels_.Last() - 1;  // the last level is empty
        for (std::size_t c = checkpoint_levels_.size(); c-- > 0;) {
            std::int32_t last = deepest;
            if (c + 1 < checkpoint_levels_.size()) {
                last = checkpoint_levels_[c + 1] - 1;
                RebuildLevels(c, last);
            }
            for (std::int32_t level = last; level >= checkpoint_levels_[c]; --level) {
                CountLevel(level, first_number, inner_counts, reached, sums);
            }
        }

        for (std::int32_t b = 0; b < source_count; ++b) {
            distance_sums[first_number + b] = sums.Count(b);
            reached_counts[first_number + b] = reached.Count(b);
        }
    }

    void CountLevel(std::int32_t level, std::int32_t first_number,
                    std::span<std::int64_t> inner_counts, SlicedCounter<K, 32, Ops>& reached,
                    SlicedCounter<K, 64, Ops>& sums) {
        ThrowIfStopped(control_);
        const auto low = static_cast<std::size_t>(low_slices_);
        const LargeArray<std::int32_t>& level_nodes = levels_.nodes;
        const LargeArray<Word>& level_masks = levels_.masks;
        const std::size_t begin = levels_.Begin(level);
        const std::size_t end = levels_.End(level);
        if (level > 0) {
            for (std::size_t e = levels_.Begin(level - 1); e < begin; ++e) {
                level_above_[level_nodes[e]] = level_masks[e];
            }
        }

        // An entry's additions into its parents are made once the next entry's parents are
        // found: the parents' slices, asked for as soon as they are known, then have that scan
        // to arrive in (whole runs of 100,000 nodes, whose slices come from memory, took up to
        // a tenth less). The two entries touch different bits of any node they share: a node lies
        // on one level for each source, and each source's count is a bit lane of its own.
        int current = 0;               // the set of subtree and parents this entry fills
        std::size_t held_parents = 0;  // the entry before's, in the other set
        int held_top = 0;
        for (std::size_t e = begin; e < end; ++e) {
            if (e % kNodesBetweenChecks == 0) ThrowIfStopped(control_);
            if (e + kListAhead < end) {
                const std::int32_t u = level_nodes[e + kListAhead];
                __builtin_prefetch(graph_.targets.data() + graph_.row_start[u]);
            }
            if (e + kEntriesAhead < end) FetchAhead(level_nodes[e + kEntriesAhead]);
            const std::int32_t v = level_nodes[e];
            const Word sources = level_masks[e];
            Word* const subtree = subtree_.data() + static_cast<std::size_t>(current * slices_);

            // Take what the children passed up, for the sources that reach v at this level;
            // the slices of v keep the counts of the sources that reach it at other levels.
            Word* const mine = pending_low_.data() + static_cast<std::size_t>(v) * low;
            Word waiting;
            int top = 0;  // subtree[0 .. top - 1] are in use
            if (const int used = pending_top_[v]; used != 0) {
                Word* const mine_high = used > low_slices_ ? HighSlices(v) : nullptr;
                std::int64_t inner = 0;
                int left = 0;  // slices still in use for the other sources
                for (int k = 0; k < used; ++k) {
                    Word& slice = k < low_slices_ ? mine[k] : mine_high[k - low_slices_];
                    subtree[k] = slice & sources;
                    slice = slice & ~sources;
                    waiting |= subtree[k];
                    inner += static_cast<std::int64_t>(subtree[k].Popcount()) << k;
                    if (Ops::Any(subtree[k])) top = k + 1;
                    if (Ops::Any(slice)) left = k + 1;
                }
                pending_top_[v] = static_cast<std::uint8_t>(left);
                if (used > low_slices_ && left <= low_slices_) FreeHighSlices(v);
                if (level > 0) inner_counts[v] += inner;  // a source is no inner node of its own
            }
            if (level == 0) continue;

            // Add v itself for the sources whose pair with v is counted: those numbered below
            // v.
            const Word targets =
                sources & Word::Below(static_cast<std::int64_t>(graph_.node_at[v]) - first_number);
            Word carry = targets;
            for (int k = 0; Ops::Any(carry); ++k) {
                if (k == top) subtree[top++] = Word{};
                const Word next = subtree[k] & carry;
                subtree[k] ^= carry;
                carry = next;
            }

            // Neighbours by descending number: the first one found a level up for a source is
            // its parent. The scan only notes the parents (without a branch on what it finds,
            // which no predictor guesses); the additions follow.
            Word carrying = waiting | targets;
            const auto neighbours = graph_.Neighbours(v);
            std::pair<std::int32_t, Word>* const parents = parents_[current];
            std::size_t parent_count = 0;
            for (auto w = neighbours.begin(); Ops::Any(carrying) && w != neighbours.end(); ++w) {
                const Word parent_of = level_above_[*w] & carrying;
                carrying ^= parent_of;
                parents[parent_count] = {*w, parent_of};
                parent_count += Ops::Any(parent_of) ? 1 : 0;
            }
            // The parents' slices are far apart in a large network: asking for all of them
            // at once lets their fetches overlap. Most additions end within the first two
            // cache lines.
            for (std::size_t p = 0; p < parent_count; ++p) {
                const Word* const above =
                    pending_low_.data() + static_cast<std::size_t>(parents[p].first) * low;
                __builtin_prefetch(above, 1);
                if constexpr (kSlicesALine < kLowSlices)
                    __builtin_prefetch(above + kSlicesALine, 1);
            }
            current = 1 - current;
            AddToParents(current, held_parents, held_top);
            held_parents = parent_count;
            held_top = top;
        }
        AddToParents(1 - current, held_parents, held_top);

        reached.AddEach(level_masks.data() + begin, end - begin);
        if (level > 0) {
            sums.Add(reached);
            for (std::size_t e = levels_.Begin(level - 1); e < begin; ++e) {
                level_above_[level_nodes[e]] = Word{};
            }
        }
    }

    // Adds the subtree counts of set `set` (slices 0 .. top - 1) into the pending counts of its
    // first parent_count parents, each for the sources it is the parent of.
    void AddToParents(int set, std::size_t parent_count, int top) {
        const auto low = static_cast<std::size_t>(low_slices_);
        const Word* const subtree = subtree_.data() + static_cast<std::size_t>(set * slices_);
        const std::pair<std::int32_t, Word>* const parents = parents_[set];
        for (std::size_t p = 0; p < parent_count; ++p) {
            const auto& [w, parent_of] = parents[p];
            Word* const above = pending_low_.data() + static_cast<std::size_t>(w) * low;
            Word add_carry;
            int k = 0;
            for (const int top_low = std::min(top, low_slices_); k < top_low; ++k) {
                const Word a = above[k];
                const Word x = subtree[k] & parent_of;
                above[k] = a ^ x ^ add_carry;
                add_carry = (a & x) | (add_carry & (a ^ x));
            }
            for (; k < low_slices_ && Ops::Any(add_carry); ++k) {
                const Word a = above[k];
                above[k] = a ^ add_carry;
                add_carry &= a;
            }
            if (k == low_slices_ && (top > low_slices_ || Ops::Any(add_carry))) {
                Word* const high =
                    pending_top_[w] > low_slices_ ? HighSlices(w) : TakeHighSlices(w);
                for (; k < top; ++k) {
                    const Word a = high[k - low_slices_];
                    const Word x = subtree[k] & parent_of;
                    high[k - low_slices_] = a ^ x ^ add_carry;
                    add_carry = (a & x) | (add_carry & (a ^ x));
                }
                for (; Ops::Any(add_carry); ++k) {
                    const Word a = high[k - low_slices_];
                    high[k - low_slices_] = a ^ add_carry;
                    add_carry &= a;
                }
            }
            if (k > pending_top_[w]) pending_top_[w] = static_cast<std::uint8_t>(k);
        }
    }

    // Asks for what counting an entry of node v reads first: its own slices and the words of
    // its first neighbours on the level above (the parent scan mostly ends among them), so
    // that they come while the entries before it are counted.
    void FetchAhead(std::int32_t v) {
        __builtin_prefetch(pending_low_.data() +
                               static_cast<std::size_t>(v) * static_cast<std::size_t>(low_slices_),
                           1);
        const auto neighbours = graph_.Neighbours(v);
        const std::size_t ahead = std::min<std::size_t>(neighbours.size(), kNeighboursAhead);
        for (std::size_t i = 0; i < ahead; ++i) __builtin_prefetch(&level_above_[neighbours[i]]);
    }

    // The words of position v while searching forward: in the counts' low slices, which stay 0
    // until the counting pass, so that a worker holds the two words of every node for nothing.
    NodeBits SearchBits(std::int32_t v) {
        Word* const bits = pending_low_.data() + 2 * static_cast<std::size_t>(v);
        return {bits[0], bits[1]};
    }
    // The words of position v while rebuilding levels, during the counting pass: apart, and
    // there only for networks deep enough to have dropped levels.
    NodeBits RebuildBits(std::int32_t v) {
        Word* const bits = rebuild_bits_.data() + 2 * static_cast<std::size_t>(v);
        return {bits[0], bits[1]};
    }

    // The high slices of a position that has them.
    Word* HighSlices(std::int32_t v) {
        return high_pool_.data() +
               static_cast<std::size_t>(high_block_[v]) * static_cast<std::size_t>(high_slices_);
    }
    // Gives v a block of high slices, all 0: a freed one, else a new one at the pool's end.
    Word* TakeHighSlices(std::int32_t v) {
        if (free_blocks_.empty()) {
            free_blocks_.push_back(static_cast<std::int32_t>(
                high_pool_.size() / static_cast<std::size_t>(high_slices_)));
            high_pool_.resize(high_pool_.size() + static_cast<std::size_t>(high_slices_));
        }
        high_block_[v] = free_blocks_.back();
        free_blocks_.pop_back();
        return HighSlices(v);
    }
    // Its high slices are all 0 again: their block goes back to the pool.
    void FreeHighSlices(std::int32_t v) {
        free_blocks_.push_back(high_block_[v]);
        high_block_[v] = -1;
    }

    const SearchGraph& graph_;
    const RunControl* control_;
    int slices_;  // of a count: the bits of the largest node count, and one more
    // RebuildBits, by position; empty until a batch first drops levels.
    LargeArray<Word> rebuild_bits_;
    // By position: the sources that reach each node of one level, none off it - the last level
    // while the next is built bottom up, the level nearer the sources while counting.
    LargeArray<Word> level_above_;
    // The paths that end below each (node, source) and have still to be passed up the tree,
    // bit-sliced: slice k of position v is pending_low_[v * low_slices_ + k] below low_slices_,
    // and slice low_slices_ + k of block high_block_[v] of the pool above. Slices
    // pending_top_[v] and up of v are 0; v has a block exactly while pending_top_[v] passes
    // low_slices_. Most counts are small (a node's subtree for a source is mostly a few nodes),
    // and a node's counts wait only from its children's level to its own, so that the blocks in
    // use at once are few beside the nodes: a worker of the wide kernel keeps per source about
    // what one of the 64-bit kernel does, not four times it. The forward search keeps its words
    // in the first slices (SearchBits), and leaves them 0.
    int low_slices_;
    int high_slices_;
    LargeArray<std::uint8_t> pending_top_;
    LargeArray<Word> pending_low_;
    LargeArray<std::int32_t> high_block_;
    LargeArray<Word> high_pool_;
    std::vector<std::int32_t> free_blocks_;
    // The counts one node passes up, bit-sliced like the pending counts, and the parents found for
    // it (at most one per source): two sets, for an entry and the one before it (CountLevel).
    std::vector<Word> subtree_;
    std::pair<std::int32_t, Word> parents_[2][kSources + 1];
    // The levels of the search kept now: all of them from level -1 (none) while they fit in
    // LevelEntryBudget, else those from the last checkpoint on (or one run rebuilt).
    LevelList<Word> levels_;
    // Checkpoint c is levels 2c and 2c + 1 of checkpoints_: the levels checkpoint_levels_[c] - 1
    // and checkpoint_levels_[c] of the search. Checkpoint 0 is the sources (and level -1).
    LevelList<Word> checkpoints_;
    std::vector<std::int32_t> checkpoint_levels_;
};

// The 256-bit and 512-bit kernels (source_batch_kernel_avx2.cpp); only for a processor with
// AVX2.
std::unique_ptr<BatchSearch> MakeWideSearch(const SearchGraph& graph, const RunControl* control);
std::unique_ptr<BatchSearch> MakeWiderSearch(const SearchGraph& graph, const RunControl* control);

}  // namespace lumova::batch_kernel
