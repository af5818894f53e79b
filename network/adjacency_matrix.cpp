/*
 * Turns pairs of node numbers into sorted neighbour lists with a counting pass and a filling pass
 * over one flat array. Each builder hands FromPairs a walk over its pairs, and FromPairs then
 * sorts and compacts the rows. Self-links bypass the lists and set a flag, so Entry answers the
 * diagonal from the flag and other cells by searching a row.
 */
#include "network/adjacency_matrix.hpp"

#include <algorithm>

namespace lumova {
namespace {

// How often a long build looks at its control: a few milliseconds of work.
constexpr std::size_t kLinksBetweenChecks = 1 << 16;
constexpr std::int32_t kRowsBetweenChecks = 1 << 14;

}  // namespace

// The binary search relies on FromPairs leaving each row ascending.
std::int32_t AdjacencyMatrix::Entry(std::int32_t a, std::int32_t b) const {
    if (a == b) return self_link_[a];
    const auto row = Neighbours(a);
    return std::binary_search(row.begin(), row.end(), b) ? 1 : 0;
}

// Both walks must give the same pairs, since the second writes into slots the first one sized.
template <typename ForEachPair>
AdjacencyMatrix AdjacencyMatrix::FromPairs(std::int32_t node_count,
                                           const ForEachPair& for_each_pair, RunControl* control) {
    AdjacencyMatrix matrix;
    matrix.node_count_ = node_count;
    matrix.self_link_.assign(static_cast<std::size_t>(node_count) + 1, 0);

    // Counting pass, then fill: each link between two nodes goes into both rows.
    std::vector<std::int64_t> start(static_cast<std::size_t>(node_count) + 2, 0);
    for_each_pair([&](std::int32_t a, std::int32_t b) {
        if (a == b) return;
        ++start[a + 1];
        ++start[b + 1];
    });
    // Counts sit one place up, so the running sum makes start[r] the first slot of row r: pairs
    // (1,2) and (2,1) with two nodes give 0, 0, 2, 4.
    for (std::size_t r = 1; r < start.size(); ++r) start[r] += start[r - 1];
    std::vector<std::int32_t> targets(static_cast<std::size_t>(start.back()));
    // The cursors move while filling, so they are a copy: the sorting pass still needs the bounds
    // in start.
    std::vector<std::int64_t> next(start.begin(), start.end() - 1);
    std::int64_t filled = 0;
    for_each_pair([&](std::int32_t a, std::int32_t b) {
        if (++filled % kLinksBetweenChecks == 0) ThrowIfStopped(control);
        if (a == b) {
            matrix.self_link_[a] = 1;
            return;
        }
        targets[next[a]++] = b;
        targets[next[b]++] = a;
    });

    // Sort and deduplicate every row, compacting the lists in place.
    matrix.row_start_.assign(start.size(), 0);
    // Duplicates only shrink rows, so write never passes the row being read; the two pairs above
    // end as row_start_ 0, 0, 1, 2.
    std::int64_t write = 0;
    for (std::int32_t r = 0; r <= node_count; ++r) {
        if (r % kRowsBetweenChecks == 0) ThrowIfStopped(control);
        matrix.row_start_[r] = write;
        auto first = targets.begin() + start[r];
        auto last = targets.begin() + start[r + 1];
        std::sort(first, last);
        last = std::unique(first, last);
        // std::copy must not write to a place inside its own source range, so a row already in
        // position is left alone.
        if (targets.begin() + write != first) std::copy(first, last, targets.begin() + write);
        write += last - first;
    }
    matrix.row_start_[node_count + 1] = write;
    targets.resize(static_cast<std::size_t>(write));
    targets.shrink_to_fit();
    matrix.targets_ = std::move(targets);
    return matrix;
}

AdjacencyMatrix AdjacencyFromPairs(std::int32_t node_count,
                                   const std::vector<std::pair<std::int32_t, std::int32_t>>& pairs,
                                   RunControl* control) {
    return AdjacencyMatrix::FromPairs(
        node_count,
        [&](const auto& visit) {
            for (const auto& [a, b] : pairs) visit(a, b);
        },
        control);
}

AdjacencyMatrix BuildAdjacencyMatrix(const LinkPairs& pairs, std::int32_t node_count,
                                     RunControl* control) {
    return AdjacencyMatrix::FromPairs(
        node_count, [&](const auto& visit) { pairs.ForEach(visit); }, control);
}

AdjacencyMatrix BuildAdjacencyMatrix(const LinkTable& links, const NodeTable& nodes,
                                     RunControl* control) {
    // Node numbers are looked up once and kept, because the pairs are walked twice.
    std::vector<std::pair<std::int32_t, std::int32_t>> pairs;
    pairs.reserve(links.records.size());
    StartCount(control, "links", links.LinkCount());
    for (std::size_t i = 1; i < links.records.size(); ++i) {
        pairs.emplace_back(nodes.FindNode(links.records[i].NodeA),
                           nodes.FindNode(links.records[i].NodeB));
        if (i % kLinksBetweenChecks == 0) {
            ThrowIfStopped(control);
            Advance(control, kLinksBetweenChecks);
        }
    }
    return AdjacencyFromPairs(nodes.NodeCount(), pairs, control);
}

}  // namespace lumova
