#include "centrality/huge_pages.hpp"

#include <sys/mman.h>

#include <cstdint>

namespace lumova {

void AdviseHugePages(void* data, std::size_t bytes) {
    const auto begin = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t first = (begin + kHugePageBytes - 1) / kHugePageBytes * kHugePageBytes;
    const std::uintptr_t last = (begin + bytes) / kHugePageBytes * kHugePageBytes;
    if (last <= first) return;
    // A refusal (no transparent huge pages, an old kernel) leaves the small pages: nothing to do.
    static_cast<void>(madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE));
}

}  // namespace lumova
