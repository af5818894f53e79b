#include "centrality/rankings.hpp"

#include <cmath>
#include <cstddef>
#include <utility>

#include "ground/real80.hpp"

namespace lumova {
namespace {

// How often a long ranking looks at its control: a few milliseconds of work.
constexpr std::int32_t kPlacesBetweenChecks = 1 << 15;

// A tournament tree over the positions of the values still to be placed. Every node holds the
// position of the largest value in its subtree, the lowest position among equal values, or 0
// when the subtree holds no candidate. Positions already placed are no candidates, so the root
// answers the scan of step i over i..N. A NaN is never a candidate either: the scan's "strictly
// greater" never moves to one, it can only start on one (handled by the caller).
class LargestValueTree {
  public:
    explicit LargestValueTree(const std::vector<Real80>& values) : values_(values) {
        const std::size_t positions = values.size();  // 0..N, position 0 never a candidate
        while (leaf_base_ < positions) leaf_base_ *= 2;
        nodes_.assign(2 * leaf_base_, 0);
        for (std::size_t p = 1; p < positions; ++p) {
            nodes_[leaf_base_ + p] = Candidate(static_cast<std::int32_t>(p));
        }
        for (std::size_t k = leaf_base_ - 1; k >= 1; --k) {
            nodes_[k] = Winner(nodes_[2 * k], nodes_[2 * k + 1]);
        }
    }

    std::int32_t Largest() const { return nodes_[1]; }

    // Position `placed` leaves the candidates and the value at `changed` has been replaced
    // (the two may be the same position). Both paths to the root are recomputed level by
    // level, so a node shared by the two paths sees both children already up to date.
    void Update(std::int32_t placed, std::int32_t changed) {
        std::size_t a = leaf_base_ + static_cast<std::size_t>(placed);
        std::size_t b = leaf_base_ + static_cast<std::size_t>(changed);
        nodes_[b] = Candidate(changed);
        nodes_[a] = 0;
        while (a > 1) {
            a /= 2;
            b /= 2;
            nodes_[a] = Winner(nodes_[2 * a], nodes_[2 * a + 1]);
            if (b != a) nodes_[b] = Winner(nodes_[2 * b], nodes_[2 * b + 1]);
        }
    }

  private:
    std::int32_t Candidate(std::int32_t p) const { return IsNan(values_[p]) ? 0 : p; }

    // `left` lies before `right`, so the right one wins only when strictly greater.
    std::int32_t Winner(std::int32_t left, std::int32_t right) const {
        if (left == 0) return right;
        if (right == 0) return left;
        return values_[right] > values_[left] ? right : left;
    }

    const std::vector<Real80>& values_;
    std::size_t leaf_base_ = 1;
    std::vector<std::int32_t> nodes_;
};

}  // namespace

void Rankings(std::vector<Real80>& centrality_values, std::vector<std::int32_t>& rank_order,
              const RunControl* control) {
    const std::int32_t n =
        centrality_values.empty() ? 0 : static_cast<std::int32_t>(centrality_values.size() - 1);
    rank_order.assign(static_cast<std::size_t>(n) + 1, 0);
    for (std::int32_t r = 1; r <= n; ++r) rank_order[r] = r;
    if (n <= 1) return;

    std::vector<Real80>& values = centrality_values;
    LargestValueTree tree(values);
    for (std::int32_t i = 1; i <= n - 1; ++i) {
        if (i % kPlacesBetweenChecks == 0) ThrowIfStopped(control);
        // The scan starts on position i: a NaN there stays the largest, as nothing compares
        // greater than it; otherwise the tree's root is the scan's result.
        const std::int32_t m = IsNan(values[i]) ? i : tree.Largest();
        std::swap(rank_order[i], rank_order[m]);
        // The exchange goes through a 64-bit double: the value leaving position i is rounded
        // (and may overflow, which ends the run), the value arriving there is kept as it is.
        const double leaving = static_cast<double>(values[i]);
        values[i] = values[m];
        values[m] = leaving;
        tree.Update(i, m);
    }
}

}  // namespace lumova
