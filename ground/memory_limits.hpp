#pragma once
// How much more memory this process may take before an allocation fails or the system ends it:
// the smallest of the room left under its address-space limit (RLIMIT_AS, which counts every
// mapping, resident or not), under the memory limit of its control group and of every group
// above it (cgroup v2's memory.max, v1's memory.limit_in_bytes, less what the group uses), and
// the memory the system says is available without swapping. A run sizes its workers by it, so
// that a network that fits on one worker does not run out of memory on fifteen; and says how
// much it was using when it did run out. Also the size of the processor's last cache, which
// decides whether the widest search kernel pays.

#include <cstdint>
#include <optional>
#include <string>

namespace lumova {

struct MemoryHeadroom {
    std::optional<std::uint64_t> address_space;  // none: no address-space limit
    std::optional<std::uint64_t> control_group;  // none: no group limit found
    std::optional<std::uint64_t> available;      // none: /proc/meminfo unreadable

    // The smallest of the three; none when nothing limits the process.
    std::optional<std::uint64_t> Smallest() const;
};

// The room left under the process's address-space limit now; none when it has no limit.
std::optional<std::uint64_t> AddressSpaceHeadroom();

// The room under each limit now. `root` stands for "/" so that tests can give a made-up /proc
// and /sys/fs/cgroup; the address-space limit is always the process's own.
MemoryHeadroom ReadMemoryHeadroom(const std::string& root = "/");

// The size of the last cache before the memory (the level shared by the cores, most often),
// as the system describes the first processor's caches under `root`sys/devices/system/cpu;
// none where it does not.
std::optional<std::uint64_t> LastLevelCacheBytes(const std::string& root = "/");

// The process's resident memory now and at its peak, in bytes (0 when /proc cannot be read).
std::uint64_t ResidentMemoryNow();
std::uint64_t ResidentMemoryPeak();

// "1.9 GB", "350 MB", "12 kB": three significant digits at most, decimal units.
std::string MemoryAmountText(std::uint64_t bytes);

}  // namespace lumova
