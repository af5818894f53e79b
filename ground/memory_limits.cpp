#include "ground/memory_limits.hpp"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace lumova {
namespace {

// A group limit this large is no limit: cgroup v1 writes "no limit" as the largest multiple of
// the page size below 2^63.
constexpr std::uint64_t kNoGroupLimit = std::uint64_t{1} << 62;

std::optional<std::string> ReadSmallFile(const std::string& path) {
    std::ifstream file(path);
    if (!file) return std::nullopt;
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

std::optional<std::uint64_t> ReadNumberFile(const std::string& path) {
    const std::optional<std::string> text = ReadSmallFile(path);
    if (!text) return std::nullopt;
    std::uint64_t value = 0;
    const char* const end = text->data() + text->size();
    const auto parsed = std::from_chars(text->data(), end, value);
    if (parsed.ec != std::errc()) return std::nullopt;  // "max", or not a number
    return value;
}

std::optional<std::uint64_t> Smaller(std::optional<std::uint64_t> a,
                                     std::optional<std::uint64_t> b) {
    if (!a) return b;
    if (!b) return a;
    return std::min(*a, *b);
}

// The folders of a group and of every group above it, up to the hierarchy's root: the limit of
// an ancestor binds too. A group path that the mount does not show (a container sees its own
// group as the root) leaves the root alone.
std::vector<std::string> GroupFolders(const std::string& mount, std::string path) {
    std::vector<std::string> folders;
    while (!path.empty() && path != "/") {
        folders.push_back(mount + path);
        path.erase(path.rfind('/'));
    }
    folders.push_back(mount);
    return folders;
}

// The room under the limits of the groups this process is in: for each group folder that has
// a limit, the limit less the group's usage.
std::optional<std::uint64_t> GroupHeadroom(const std::string& root) {
    const std::optional<std::string> groups = ReadSmallFile(root + "proc/self/cgroup");
    if (!groups) return std::nullopt;
    std::optional<std::uint64_t> room;
    std::istringstream lines(*groups);
    for (std::string line; std::getline(lines, line);) {
        // "0::/path" is the unified (v2) hierarchy; "4:memory:/path" the v1 memory controller.
        const std::size_t first = line.find(':');
        const std::size_t second = line.find(':', first + 1);
        if (first == std::string::npos || second == std::string::npos) continue;
        const std::string controllers = line.substr(first + 1, second - first - 1);
        const std::string path = line.substr(second + 1);
        std::vector<std::pair<std::string, std::pair<const char*, const char*>>> places;
        if (controllers.empty()) {
            for (const char* mount : {"sys/fs/cgroup", "sys/fs/cgroup/unified"}) {
                for (const std::string& folder : GroupFolders(root + mount, path)) {
                    places.push_back({folder, {"memory.max", "memory.current"}});
                }
            }
        } else if (("," + controllers + ",").find(",memory,") != std::string::npos) {
            for (const std::string& folder : GroupFolders(root + "sys/fs/cgroup/memory", path)) {
                places.push_back({folder, {"memory.limit_in_bytes", "memory.usage_in_bytes"}});
            }
        }
        for (const auto& [folder, files] : places) {
            const std::optional<std::uint64_t> limit = ReadNumberFile(folder + "/" + files.first);
            if (!limit || *limit >= kNoGroupLimit) continue;
            const std::uint64_t used = ReadNumberFile(folder + "/" + files.second).value_or(0);
            room = Smaller(room, used < *limit ? *limit - used : 0);
        }
    }
    return room;
}

std::optional<std::uint64_t> AvailableMemory(const std::string& root) {
    const std::optional<std::string> info = ReadSmallFile(root + "proc/meminfo");
    if (!info) return std::nullopt;
    std::istringstream lines(*info);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("MemAvailable:", 0) != 0) continue;
        std::istringstream fields(line.substr(13));
        std::uint64_t kilobytes = 0;
        if (fields >> kilobytes) return kilobytes * 1024;
    }
    return std::nullopt;
}

std::uint64_t StatusField(const char* field) {
    const std::optional<std::string> status = ReadSmallFile("/proc/self/status");
    if (!status) return 0;
    const std::size_t at = status->find(field);
    if (at == std::string::npos) return 0;
    std::istringstream fields(status->substr(at + std::string_view(field).size()));
    std::uint64_t kilobytes = 0;
    fields >> kilobytes;
    return kilobytes * 1024;
}

// "32768K", "8M" or a plain number of bytes, as the cache folders of /sys write a size.
std::optional<std::uint64_t> CacheSizeBytes(std::string_view text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.remove_suffix(1);
    std::uint64_t value = 0;
    const auto parsed = std::from_chars(text.data(), text.data() + text.size(), value);
    if (parsed.ec != std::errc() || value == 0) return std::nullopt;
    const std::string_view unit(parsed.ptr,
                                static_cast<std::size_t>(text.data() + text.size() - parsed.ptr));
    int shift = 0;
    if (unit == "K") {
        shift = 10;
    } else if (unit == "M") {
        shift = 20;
    } else if (!unit.empty()) {
        return std::nullopt;
    }
    if (value > (std::uint64_t{1} << (63 - shift))) return std::nullopt;
    return value << shift;
}

}  // namespace

std::optional<std::uint64_t> LastLevelCacheBytes(const std::string& root) {
    // The folders index0, index1, ... of the first processor, one a cache it uses: the data or
    // unified one of the highest level is the last before the memory.
    const std::string base = root.empty() || root.back() == '/' ? root : root + "/";
    std::optional<std::uint64_t> bytes;
    int last_level = 0;
    for (int index = 0;; ++index) {
        const std::string folder =
            base + "sys/devices/system/cpu/cpu0/cache/index" + std::to_string(index) + "/";
        const std::optional<std::string> type = ReadSmallFile(folder + "type");
        if (!type) break;
        if (type->rfind("Instruction", 0) == 0) continue;
        const std::optional<std::uint64_t> level = ReadNumberFile(folder + "level");
        const std::optional<std::string> size = ReadSmallFile(folder + "size");
        if (!level || !size || static_cast<int>(*level) <= last_level) continue;
        if (const std::optional<std::uint64_t> parsed = CacheSizeBytes(*size)) {
            last_level = static_cast<int>(*level);
            bytes = parsed;
        }
    }
    return bytes;
}

std::optional<std::uint64_t> AddressSpaceHeadroom() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return std::nullopt;
    // The first field of statm is the whole virtual size, in pages.
    std::uint64_t pages = 0;
    if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
        unsigned long long size = 0;
        if (std::fscanf(statm, "%llu", &size) == 1) pages = size;
        std::fclose(statm);
    }
    const std::uint64_t used = pages * static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
    const std::uint64_t cap = limit.rlim_cur;
    return used < cap ? cap - used : 0;
}

std::optional<std::uint64_t> MemoryHeadroom::Smallest() const {
    return Smaller(Smaller(address_space, control_group), available);
}

MemoryHeadroom ReadMemoryHeadroom(const std::string& root) {
    const std::string base = root.empty() || root.back() == '/' ? root : root + "/";
    MemoryHeadroom headroom;
    headroom.address_space = AddressSpaceHeadroom();
    headroom.control_group = GroupHeadroom(base);
    headroom.available = AvailableMemory(base);
    return headroom;
}

std::uint64_t ResidentMemoryNow() { return StatusField("VmRSS:"); }
std::uint64_t ResidentMemoryPeak() { return StatusField("VmHWM:"); }

std::string MemoryAmountText(std::uint64_t bytes) {
    const char* const units[] = {"bytes", "kB", "MB", "GB", "TB"};
    double amount = static_cast<double>(bytes);
    int unit = 0;
    while (amount >= 1000.0 && unit < 4) {
        amount /= 1000.0;
        ++unit;
    }
    char text[32];
    if (unit == 0) {
        std::snprintf(text, sizeof text, "%llu bytes", static_cast<unsigned long long>(bytes));
    } else {
        std::snprintf(text, sizeof text, amount < 10.0 ? "%.1f %s" : "%.0f %s", amount,
                      units[unit]);
    }
    return text;
}

}  // namespace lumova
