/*
 * Ranks by repeated selection, exchanging nodes and values together so that both lists agree at
 * each rank.
 */
#include "tests/support/literal_selection_sort.hpp"

#include "ground/real80.hpp"

namespace lumova::testing {

void LiteralSelectionSort(std::vector<Real80>& values, std::vector<std::int32_t>& rank_order) {
    const std::int32_t n = static_cast<std::int32_t>(values.size()) - 1;
    rank_order.assign(values.size(), 0);
    for (std::int32_t r = 1; r <= n; ++r) rank_order[r] = r;
    for (std::int32_t i = 1; i <= n - 1; ++i) {
        std::int32_t m = i;
        for (std::int32_t k = i + 1; k <= n; ++k) {
            // Strict, so the earliest position wins among equal values.
            if (values[k] > values[m]) m = k;
        }
        const std::int32_t node = rank_order[i];
        rank_order[i] = rank_order[m];
        rank_order[m] = node;
        // Runs even when m equals i, so a value already in place is rounded too.
        const double exchange = static_cast<double>(values[i]);
        values[i] = values[m];
        values[m] = exchange;
    }
}

}  // namespace lumova::testing
