#include "standard/lane_blocks.hpp"

#include <sys/mman.h>

#include <new>

namespace lumova {

#if defined(LUMOVA_SANITIZED)

// Under AddressSanitizer the blocks come from the ordinary allocator, exactly as many as were
// asked for, so that a step past the last is caught.
LaneBlocks::LaneBlocks(std::size_t count) : bytes_(count * sizeof(LaneBlock)) {
    blocks_ = new LaneBlock[count == 0 ? 1 : count]();
}

LaneBlocks::~LaneBlocks() { delete[] blocks_; }

#else

namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;

}  // namespace

LaneBlocks::LaneBlocks(std::size_t count) {
    // Whole huge pages on a huge-page boundary, which the system backs with huge pages when it
    // can and with ordinary ones otherwise; fresh anonymous memory reads as zeros either way.
    bytes_ = (count * sizeof(LaneBlock) + kHugePage - 1) / kHugePage * kHugePage;
    if (bytes_ == 0) bytes_ = kHugePage;
    void* const mapped = mmap(nullptr, bytes_ + kHugePage, PROT_READ | PROT_WRITE,
                              MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) throw std::bad_alloc();
    auto* const start = static_cast<char*>(mapped);
    const std::size_t lead =
        (kHugePage - reinterpret_cast<std::uintptr_t>(start) % kHugePage) % kHugePage;
    if (lead > 0) munmap(start, lead);
    munmap(start + lead + bytes_, kHugePage - lead);
    madvise(start + lead, bytes_, MADV_HUGEPAGE);
    blocks_ = reinterpret_cast<LaneBlock*>(start + lead);
}

LaneBlocks::~LaneBlocks() { munmap(blocks_, bytes_); }

#endif

}  // namespace lumova
