#include "standard/components.hpp"

#include <algorithm>

namespace lumova {

Components FindComponents(const AdjacencyMatrix& matrix) {
    const std::int32_t n = matrix.NodeCount();
    Components components;
    components.Component.assign(static_cast<std::size_t>(n) + 1, 0);
    components.ComponentSize.assign(static_cast<std::size_t>(n) + 1, 0);

    // Nodes are taken in increasing order, so the node that opens a component is its lowest
    // and the components come out numbered in the order of their lowest nodes.
    std::vector<std::int32_t> queue;
    queue.reserve(static_cast<std::size_t>(n));
    std::vector<std::int32_t> sizes(1, 0);  // by component number
    for (std::int32_t start = 1; start <= n; ++start) {
        if (components.Component[start] != 0) continue;
        const std::int32_t label = ++components.ComponentCount;
        components.Component[start] = label;
        queue.assign(1, start);
        for (std::size_t q = 0; q < queue.size(); ++q) {
            for (const std::int32_t w : matrix.Neighbours(queue[q])) {
                if (components.Component[w] != 0) continue;
                components.Component[w] = label;
                queue.push_back(w);
            }
        }
        const auto size = static_cast<std::int32_t>(queue.size());
        sizes.push_back(size);
        components.LargestComponentSize = std::max(components.LargestComponentSize, size);
    }
    for (std::int32_t v = 1; v <= n; ++v) {
        components.ComponentSize[v] = sizes[components.Component[v]];
    }
    return components;
}

}  // namespace lumova
