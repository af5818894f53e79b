#include "standard/components.hpp"

#include <algorithm>

namespace lumova {

Components FindComponents(const AdjacencyMatrix& matrix) {
    const std::int32_t n = matrix.NodeCount();
    Components components;
    components.component.assign(static_cast<std::size_t>(n) + 1, 0);
    components.component_size.assign(static_cast<std::size_t>(n) + 1, 0);

    // Nodes are taken in increasing order, so the node that opens a component is its lowest
    // and the components come out numbered in the order of their lowest nodes.
    std::vector<std::int32_t> queue;
    queue.reserve(static_cast<std::size_t>(n));
    std::vector<std::int32_t> sizes(1, 0);  // by component number
    for (std::int32_t start = 1; start <= n; ++start) {
        if (components.component[start] != 0) continue;
        const std::int32_t label = ++components.component_count;
        components.component[start] = label;
        queue.assign(1, start);
        for (std::size_t q = 0; q < queue.size(); ++q) {
            for (const std::int32_t w : matrix.Neighbours(queue[q])) {
                if (components.component[w] != 0) continue;
                components.component[w] = label;
                queue.push_back(w);
            }
        }
        const auto size = static_cast<std::int32_t>(queue.size());
        sizes.push_back(size);
        components.largest_component_size = std::max(components.largest_component_size, size);
    }
    for (std::int32_t v = 1; v <= n; ++v) {
        components.component_size[v] = sizes[components.component[v]];
    }
    return components;
}

}  // namespace lumova
