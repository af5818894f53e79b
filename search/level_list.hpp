#pragma once
// The levels a batch's search keeps (batch_kernel.hpp), in the arrays that grow with the
// network.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "ground/huge_pages.hpp"

namespace lumova::batch_kernel {

// The search's arrays that grow with the network, on huge pages where granted (huge_pages).
template <class T>
using LargeArray = std::vector<T, HugePageAllocator<T>>;

// Levels of a batch's search, or a run of them: level `first` + i is entries start[i] ..
// start[i + 1] - 1, each a node and the sources that reach it at that distance.
template <class Word>
struct LevelList {
    LargeArray<std::int32_t> nodes;
    LargeArray<Word> masks;
    std::vector<std::size_t> start{0};
    std::int32_t first = 0;

    void Reset(std::int32_t first_level) {
        nodes.clear();
        masks.clear();
        start.assign(1, 0);
        first = first_level;
    }
    void EndLevel() { start.push_back(nodes.size()); }
    std::size_t Begin(std::int32_t level) const {
        return start[static_cast<std::size_t>(level - first)];
    }
    std::size_t End(std::int32_t level) const {
        return start[static_cast<std::size_t>(level - first) + 1];
    }
    std::int32_t Last() const { return first + static_cast<std::int32_t>(start.size()) - 2; }
    std::size_t Entries() const { return nodes.size(); }
    // Appends level `level` of `from` as the next level.
    void Append(const LevelList& from, std::int32_t level) {
        const auto begin = static_cast<std::ptrdiff_t>(from.Begin(level));
        const auto end = static_cast<std::ptrdiff_t>(from.End(level));
        nodes.insert(nodes.end(), from.nodes.begin() + begin, from.nodes.begin() + end);
        masks.insert(masks.end(), from.masks.begin() + begin, from.masks.begin() + end);
        EndLevel();
    }
    // Forgets the levels before `level`.
    void DropBefore(std::int32_t level) {
        const std::size_t cut = Begin(level);
        nodes.erase(nodes.begin(), nodes.begin() + static_cast<std::ptrdiff_t>(cut));
        masks.erase(masks.begin(), masks.begin() + static_cast<std::ptrdiff_t>(cut));
        start.erase(start.begin(), start.begin() + (level - first));
        for (std::size_t& s : start) s -= cut;
        first = level;
    }
};

}  // namespace lumova::batch_kernel
