#include "centrality/huge_pages.hpp"

#include <sys/mman.h>

#include <cstdint>

namespace lumova {

void AdviseHugePages(void* data, std::size_t bytes) {
    const std::size_t offset = reinterpret_cast<std::uintptr_t>(data) % kHugePageBytes;
    const std::size_t pad = offset == 0 ? 0 : kHugePageBytes - offset;
    if (bytes <= pad) return;
    const std::size_t whole = (bytes - pad) / kHugePageBytes * kHugePageBytes;
    if (whole == 0) return;
    // A refusal (no transparent huge pages, an old kernel) leaves the small pages: nothing to do.
    static_cast<void>(madvise(static_cast<char*>(data) + pad, whole, MADV_HUGEPAGE));
}

}  // namespace lumova
