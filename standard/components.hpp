#pragma once
// The connected components of the simple graph: each node's component, numbered 1, 2, ... in
// the order of their lowest-numbered node, and each component's size. A node linked to no
// other (a self-link does not count) is a component of its own. Reads the AdjacencyMatrix only;
// integer work, O(N + links).

#include <cstdint>
#include <vector>

#include "network/adjacency_matrix.hpp"

namespace lumova {

struct Components {
    std::vector<std::int32_t> component;       // 1-based per node, entry 0 unused (0)
    std::vector<std::int32_t> component_size;  // per node: the size of its component
    std::int32_t component_count = 0;
    std::int32_t largest_component_size = 0;
};

Components FindComponents(const AdjacencyMatrix& matrix);

}  // namespace lumova
