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
    for (std::size_t r = 1; r < start.size(); ++r) start[r] += start[r - 1];
    std::vector<std::int32_t> targets(static_cast<std::size_t>(start.back()));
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

    // The rows in order with no repeats, without sorting any: walking the rows in order and
    // putting each row's number into the rows of its entries hands every row its neighbours
    // in ascending order, as each link stands in both its rows; a repeat then follows its
    // first. Sorting the rows one by one took most of the building.
    std::vector<std::int32_t> sorted(targets.size());
    std::vector<std::int64_t> end(start.begin(), start.end() - 1);
    for (std::int32_t r = 0; r <= node_count; ++r) {
        if (r % kRowsBetweenChecks == 0) ThrowIfStopped(control);
        for (std::int64_t at = start[r]; at < start[r + 1]; ++at) {
            const std::int32_t row = targets[static_cast<std::size_t>(at)];
            std::int64_t& row_end = end[row];
            if (row_end != start[row] && sorted[static_cast<std::size_t>(row_end - 1)] == r) {
                continue;
            }
            sorted[static_cast<std::size_t>(row_end++)] = r;
        }
    }
    targets = std::vector<std::int32_t>();

    // Compacted in place over the repeats left out.
    matrix.row_start_.assign(start.size(), 0);
    std::int64_t write = 0;
    for (std::int32_t r = 0; r <= node_count; ++r) {
        matrix.row_start_[r] = write;
        const std::int64_t first = start[r];
        const std::int64_t last = end[r];
        if (write != first) {
            std::copy(sorted.begin() + first, sorted.begin() + last, sorted.begin() + write);
        }
        write += last - first;
    }
    matrix.row_start_[node_count + 1] = write;
    sorted.resize(static_cast<std::size_t>(write));
    sorted.shrink_to_fit();
    targets = std::move(sorted);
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
