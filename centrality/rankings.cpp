#include "centrality/rankings.hpp"

#include <cmath>
#include <cstddef>
#include <utility>

#include "ground/real80.hpp"

namespace lumova {
namespace {

// How often a long ranking looks at its control: a few milliseconds of work.
constexpr std::int32_t kPlacesBetweenChecks = 1 << 15;

// An order key of a value: the order of the keys is the order of the values (the two zeros
// one key), so that the tree compares two integers rather than two x87 values. 0 is no value's
// key: it marks the positions that are no candidates.
__extension__ using OrderKey = unsigned __int128;

OrderKey KeyOf(Real80 value) {
    constexpr OrderKey kMiddle = OrderKey{1} << 79;
    if (Classify(value) == FP_ZERO) return kMiddle;
    const Binary80Bits bits = BitsOf(value);
    // Exponent above significand: for canonical encodings (all arithmetic makes), larger
    // magnitudes have larger fields, subnormals included.
    const OrderKey magnitude =
        (OrderKey{static_cast<std::uint16_t>(bits.sign_exponent & 0x7fff)} << 64) |
        bits.significand;
    return (bits.sign_exponent & 0x8000) != 0 ? kMiddle - magnitude : kMiddle + magnitude;
}

// A tournament tree over the positions of the values still to be placed. Every node holds the
// position of the largest value in its subtree, the lowest position among equal values.
// Positions already placed are no candidates (key 0), so the root answers the scan of step i
// over i..N whenever a candidate is left. A NaN is never a candidate either: the scan's
// "strictly greater" never moves to one, it can only start on one (handled by the caller).
class LargestValueTree {
  public:
    explicit LargestValueTree(const std::vector<Real80>& values) {
        const std::size_t positions = values.size();  // 0..N, position 0 never a candidate
        while (leaf_base_ < positions) leaf_base_ *= 2;
        keys_.assign(leaf_base_, 0);
        for (std::size_t p = 1; p < positions; ++p) keys_[p] = Candidate(values[p]);
        nodes_.assign(2 * leaf_base_, 0);
        for (std::size_t p = 0; p < leaf_base_; ++p) {
            nodes_[leaf_base_ + p] = static_cast<std::int32_t>(p);
        }
        for (std::size_t k = leaf_base_ - 1; k >= 1; --k) {
            nodes_[k] = Winner(nodes_[2 * k], nodes_[2 * k + 1]);
        }
    }

    std::int32_t Largest() const { return nodes_[1]; }

    // Position `placed` leaves the candidates and the value at `changed` has been replaced
    // by `changed_value` (the two may be the same position). Both paths to the root are
    // recomputed level by level, so a node shared by the two paths sees both children already
    // up to date.
    void Update(std::int32_t placed, std::int32_t changed, Real80 changed_value) {
        keys_[static_cast<std::size_t>(changed)] = Candidate(changed_value);
        keys_[static_cast<std::size_t>(placed)] = 0;
        std::size_t a = leaf_base_ + static_cast<std::size_t>(placed);
        std::size_t b = leaf_base_ + static_cast<std::size_t>(changed);
        while (a > 1) {
            a /= 2;
            b /= 2;
            nodes_[a] = Winner(nodes_[2 * a], nodes_[2 * a + 1]);
            if (b != a) nodes_[b] = Winner(nodes_[2 * b], nodes_[2 * b + 1]);
        }
    }

  private:
    static OrderKey Candidate(Real80 value) { return IsNan(value) ? 0 : KeyOf(value); }

    // `left` lies before `right`, so the right one wins only when strictly greater; between
    // two non-candidates either may win, as neither is ever the answer.
    std::int32_t Winner(std::int32_t left, std::int32_t right) const {
        return keys_[static_cast<std::size_t>(right)] > keys_[static_cast<std::size_t>(left)]
                   ? right
                   : left;
    }

    std::size_t leaf_base_ = 1;
    std::vector<OrderKey> keys_;  // by position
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
        tree.Update(i, m, values[m]);
    }
}

}  // namespace lumova
