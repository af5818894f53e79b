#include "search/single_source_search.hpp"

#include <cstdint>
#include <vector>

namespace lumova {
namespace {

class SingleSourceSearch final : public BatchSearch {
  public:
    SingleSourceSearch(const SearchGraph& graph, const RunControl* control)
        : graph_(graph),
          control_(control),
          distance_(static_cast<std::size_t>(graph.node_count) + 1, -1),
          received_(static_cast<std::size_t>(graph.node_count) + 1, 0) {
        queue_.reserve(static_cast<std::size_t>(graph.node_count));
    }

    void Run(std::int32_t first_number, std::int32_t source_count,
             std::span<std::int64_t> distance_sums, std::span<std::int64_t> reached_counts,
             std::span<std::int64_t> inner_counts) override {
        for (std::int32_t number = first_number; number < first_number + source_count; ++number) {
            Search(number, distance_sums, reached_counts, inner_counts);
        }
    }

  private:
    // As many nodes as the batch kernels search between two looks at the control.
    static constexpr std::size_t kNodesBetweenChecks = 4096;

    void Search(std::int32_t number, std::span<std::int64_t> distance_sums,
                std::span<std::int64_t> reached_counts, std::span<std::int64_t> inner_counts) {
        ThrowIfStopped(control_);
        const std::int32_t source = graph_.position_of[number];
        queue_.assign(1, source);
        distance_[source] = 0;
        std::int64_t distance_sum = 0;
        for (std::size_t q = 0; q < queue_.size(); ++q) {
            if (q % kNodesBetweenChecks == 0) ThrowIfStopped(control_);
            const std::int32_t v = queue_[q];
            const std::int32_t next = distance_[v] + 1;
            distance_sum += distance_[v];
            for (const std::int32_t w : graph_.Neighbours(v)) {
                if (distance_[w] >= 0) continue;
                distance_[w] = next;
                queue_.push_back(w);
            }
        }
        distance_sums[number] = distance_sum;
        reached_counts[number] = static_cast<std::int64_t>(queue_.size());

        // From the farthest node back: a node passes to its parent (its first neighbour, by
        // descending number, one hop nearer) the targets of its subtree, itself among them when
        // its pair with the source is counted; what it received is its count as an inner node.
        for (std::size_t q = queue_.size(); q-- > 1;) {
            if (q % kNodesBetweenChecks == 0) ThrowIfStopped(control_);
            const std::int32_t v = queue_[q];
            const std::int64_t received = received_[v];
            inner_counts[v] += received;
            const std::int64_t subtree = received + (graph_.node_at[v] > number ? 1 : 0);
            const std::int32_t nearer = distance_[v] - 1;
            for (const std::int32_t w : graph_.Neighbours(v)) {
                if (distance_[w] == nearer) {
                    received_[w] += subtree;
                    break;
                }
            }
            received_[v] = 0;
            distance_[v] = -1;
        }
        received_[source] = 0;
        distance_[source] = -1;
    }

    const SearchGraph& graph_;
    const RunControl* control_;
    std::vector<std::int32_t> distance_;  // by position; -1 off the search
    std::vector<std::int64_t> received_;  // by position: the targets the children passed up
    std::vector<std::int32_t> queue_;     // the nodes in the order the search reached them
};

}  // namespace

std::unique_ptr<BatchSearch> MakeSingleSourceSearch(const SearchGraph& graph,
                                                    const RunControl* control) {
    return std::make_unique<SingleSourceSearch>(graph, control);
}

}  // namespace lumova
