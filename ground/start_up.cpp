#include "ground/start_up.hpp"

#include <malloc.h>

#include "ground/arithmetic_environment.hpp"
#include "ground/memory_limits.hpp"
#include "ground/number_format.hpp"

namespace lumova {

void StartUp() {
    SetUpArithmeticEnvironment();
    UseDecimalSeparator(ReadLocaleDecimalSeparator());
    // How the allocator grows, for the search's workers, which write their memory in at once,
    // each from a heap of its own. A heap grown a little at a time changes the process's address
    // space at every step, and the other threads' first writes to new pages wait for it: grown
    // 64 MiB ahead (address space only; pages still come as they are written), whole runs of
    // 10,000 nodes on fifteen threads were a tenth faster, one thread unchanged. Not under an
    // address-space limit, which counts that reserve: there the allocator, refused its step,
    // fails the allocation rather than take a smaller one, and a run near its limit would end
    // where it need not.
    if (!AddressSpaceHeadroom()) static_cast<void>(mallopt(M_TOP_PAD, 64 << 20));
    // Blocks of 1 MiB and more get a mapping each, given back whole when freed: by default the
    // allocator raises that bound to the largest block freed so far and serves large blocks
    // from its heaps, which keep what is freed, and a 100,000-node run peaked 50 MiB higher.
    // Below the bound, as before, the small per-worker arrays of the deep networks' search
    // come from the heaps.
    static_cast<void>(mallopt(M_MMAP_THRESHOLD, 1 << 20));
}

}  // namespace lumova
