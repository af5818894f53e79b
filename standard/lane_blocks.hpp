#pragma once
// Blocks of four binary64 lanes, half a cache line each: the values of four sources side by
// side. A block is one vector of the GNU vector extension, so that an operation on it is done
// four lanes at a time (two at a time where the processor has 128-bit vectors only), each lane
// rounded as it would be alone. LaneBlocks holds them in huge pages where the system grants
// them: the blocks are read in the order of the links, which for most networks is no order at
// all, and with 4 KiB pages nearly every read of a large network would also miss the
// address-translation cache.

#include <cstddef>
#include <cstdint>

namespace lumova {

typedef double Lanes4 __attribute__((vector_size(32)));
typedef std::int64_t LaneMask4 __attribute__((vector_size(32)));

struct alignas(32) LaneBlock {
    Lanes4 lanes;
};

// `count` blocks of zeros, never moved or resized.
class LaneBlocks {
  public:
    explicit LaneBlocks(std::size_t count);
    LaneBlocks(const LaneBlocks&) = delete;
    LaneBlocks& operator=(const LaneBlocks&) = delete;
    ~LaneBlocks();

    LaneBlock* data() { return blocks_; }

  private:
    LaneBlock* blocks_ = nullptr;
    [[maybe_unused]] std::size_t bytes_ = 0;  // what the mapping holds (its unmapping needs it)
};

}  // namespace lumova
