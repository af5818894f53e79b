/*
 * Checks how much memory the process may still take, the size of the last-level cache, and the
 * wording of byte amounts. Most tests write small proc and sys trees into a temporary folder and
 * hand its path to the readers as the root, so expected values do not depend on the machine. The
 * address-space limit and the resident memory are read from live processes instead. An empty
 * optional stands for no limit or nothing readable, which the tests keep apart from a room of 0.
 */
#include "ground/memory_limits.hpp"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/test_support.hpp"

namespace lumova {
namespace {

namespace fs = std::filesystem;

// A made-up root: /proc/self/cgroup, /proc/meminfo and the group files given.
class FakeRoot {
  public:
    // The name must not start with a slash: joining an absolute path would drop the temporary
    // folder and aim at the machine's own file. The stream is a temporary, closed at the end of
    // its statement, so the text is on disk before a reader opens it.
    void Write(const std::string& relative, const std::string& text) const {
        const fs::path path = fs::path(dir_.path()) / relative;
        fs::create_directories(path.parent_path());
        std::ofstream(path) << text;
    }
    std::string path() const { return dir_.path().string(); }

  private:
    testing::TempDir dir_;
};

// Room is limit less usage, and the tightest group on the way up decides: 1000 - 300 leaves 700 in
// the group, 600 - 500 leaves 100 in its parent, so 100 is expected. Usage above the limit (150 of
// 100) must give 0, not an unsigned difference that wraps to a huge room.
TEST(MemoryHeadroom, GroupLimitsOfTheGroupAndItsAncestors) {
    struct Case {
        const char* why;
        std::string cgroup;
        std::vector<std::pair<std::string, std::string>> files;
        std::optional<std::uint64_t> room;
    };
    const Case cases[] = {
        {"v2, no limit anywhere",
         "0::/a/b\n",
         {{"sys/fs/cgroup/a/b/memory.max", "max\n"}, {"sys/fs/cgroup/a/b/memory.current", "5\n"}},
         std::nullopt},
        {"v2, the group's own limit",
         "0::/a/b\n",
         {{"sys/fs/cgroup/a/b/memory.max", "1000\n"},
          {"sys/fs/cgroup/a/b/memory.current", "300\n"}},
         700},
        {"v2, a tighter ancestor",
         "0::/a/b\n",
         {{"sys/fs/cgroup/a/b/memory.max", "1000\n"},
          {"sys/fs/cgroup/a/b/memory.current", "300\n"},
          {"sys/fs/cgroup/a/memory.max", "600\n"},
          {"sys/fs/cgroup/a/memory.current", "500\n"}},
         100},
        {"v2, over its limit",
         "0::/a\n",
         {{"sys/fs/cgroup/a/memory.max", "100\n"}, {"sys/fs/cgroup/a/memory.current", "150\n"}},
         0},
        {"v1, a path the mount does not show: its root's limit",
         "4:memory:/elsewhere/x\n",
         {{"sys/fs/cgroup/memory/memory.limit_in_bytes", "2000\n"},
          {"sys/fs/cgroup/memory/memory.usage_in_bytes", "500\n"}},
         1500},
        {"v1, no limit written as nearly 2^63",
         "4:memory:/\n",
         {{"sys/fs/cgroup/memory/memory.limit_in_bytes", "9223372036854771712\n"},
          {"sys/fs/cgroup/memory/memory.usage_in_bytes", "500\n"}},
         std::nullopt},
        {"v1 beside other controllers",
         "5:cpu,memory:/g\n3:pids:/g\n",
         {{"sys/fs/cgroup/memory/g/memory.limit_in_bytes", "4096\n"},
          {"sys/fs/cgroup/memory/g/memory.usage_in_bytes", "96\n"}},
         4000},
    };
    for (const Case& c : cases) {
        // A new root for each case, since a limit file left by an earlier case would otherwise
        // count as an ancestor's or the mount's.
        FakeRoot root;
        root.Write("proc/self/cgroup", c.cgroup);
        for (const auto& [file, text] : c.files) root.Write(file, text);
        EXPECT_EQ(ReadMemoryHeadroom(root.path()).control_group, c.room) << c.why;
    }
}

TEST(MemoryHeadroom, AvailableMemoryAndTheSmallestRoom) {
    FakeRoot root;
    // MemFree is far below MemAvailable, so reading the wrong line would show. The kB here are
    // 1024 bytes: 2000 kB is 2,048,000 bytes, less than the group's 3,000,000, and therefore the
    // smallest room.
    root.Write("proc/meminfo",
               "MemTotal:       32000 kB\nMemFree:  100 kB\nMemAvailable:   2000 kB\n");
    root.Write("proc/self/cgroup", "0::/g\n");
    root.Write("sys/fs/cgroup/g/memory.max", "3000000\n");
    root.Write("sys/fs/cgroup/g/memory.current", "0\n");
    const MemoryHeadroom headroom = ReadMemoryHeadroom(root.path());
    EXPECT_EQ(headroom.available, 2000u * 1024);
    EXPECT_EQ(headroom.control_group, 3000000u);
    EXPECT_EQ(headroom.Smallest(), 2000u * 1024);

    // With no files at all the readings stay empty; a 0 would claim that no memory is left.
    FakeRoot empty;
    const MemoryHeadroom none = ReadMemoryHeadroom(empty.path());
    EXPECT_FALSE(none.control_group);
    EXPECT_FALSE(none.available);
}

// The address-space limit is the process's own: set in a child, so the test's process keeps
// its memory.
TEST(MemoryHeadroom, AddressSpaceLimitLessWhatIsMapped) {
#if defined(LUMOVA_SANITIZED)
    GTEST_SKIP() << "AddressSanitizer maps terabytes of shadow memory: no limit leaves room";
#endif
    // Failed expectations in the child would not reach the parent's test results, so each check
    // has an exit code of its own, 10 to 13. Leaving by _exit skips the exit handlers and buffered
    // output copied from the parent.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // 4 GiB. The shift is done in rlim_t because 4 << 30 does not fit a 32-bit int.
        const rlim_t cap = rlim_t{4} << 30;
        const rlimit limit{cap, cap};
        if (::setrlimit(RLIMIT_AS, &limit) != 0) ::_exit(10);
        const MemoryHeadroom headroom = ReadMemoryHeadroom();
        if (!headroom.address_space) ::_exit(11);
        // Something is mapped already (the program, its libraries, the test's heap).
        if (*headroom.address_space >= cap || *headroom.address_space == 0) ::_exit(12);
        // Another limit of the real machine may be tighter, so the smallest room is only bounded
        // by this one, not equal to it.
        if (!headroom.Smallest() || *headroom.Smallest() > *headroom.address_space) ::_exit(13);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // A child ended by a signal has no exit status to read, so this comes before WEXITSTATUS.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

struct CacheCase {
    const char* why;
    std::vector<std::pair<std::string, std::string>> files;  // under cpu0/cache/
    std::optional<std::uint64_t> bytes;
};

// Level and type decide together: an instruction cache does not count even when it is the only
// one, and a level whose size cannot be parsed falls back to the one below, here 32K.
TEST(LastLevelCacheBytes, TheHighestDataCacheOfTheFirstProcessor) {
    const std::pair<std::string, std::string> l1[] = {
        {"index0/level", "1\n"}, {"index0/type", "Data\n"},        {"index0/size", "32K\n"},
        {"index1/level", "1\n"}, {"index1/type", "Instruction\n"}, {"index1/size", "32K\n"}};
    // Takes its list by value, so the first-level entries can be put in front of it without
    // touching the caller's.
    const auto with_l1 = [&](std::vector<std::pair<std::string, std::string>> more) {
        more.insert(more.begin(), std::begin(l1), std::end(l1));
        return more;
    };
    const CacheCase cases[] = {
        {"three levels: the third",
         with_l1({{"index2/level", "2\n"},
                  {"index2/type", "Unified\n"},
                  {"index2/size", "512K\n"},
                  {"index3/level", "3\n"},
                  {"index3/type", "Unified\n"},
                  {"index3/size", "32768K\n"}}),
         std::uint64_t{32} << 20},
        {"a size in M",
         with_l1({{"index2/level", "2\n"}, {"index2/type", "Unified\n"}, {"index2/size", "8M\n"}}),
         std::uint64_t{8} << 20},
        {"only the first level", with_l1({}), std::uint64_t{32} << 10},
        {"an unreadable size is passed over",
         with_l1({{"index2/level", "2\n"}, {"index2/type", "Unified\n"}, {"index2/size", "big\n"}}),
         std::uint64_t{32} << 10},
        {"an instruction cache is never the last",
         {{"index0/level", "2\n"}, {"index0/type", "Instruction\n"}, {"index0/size", "1M\n"}},
         std::nullopt},
        {"no cache folders", {}, std::nullopt},
    };
    for (const CacheCase& c : cases) {
        FakeRoot root;
        for (const auto& [file, text] : c.files) {
            root.Write("sys/devices/system/cpu/cpu0/cache/" + file, text);
        }
        EXPECT_EQ(LastLevelCacheBytes(root.path()), c.bytes) << c.why;
    }
}

TEST(MemoryAmountText, DecimalUnits) {
    const std::pair<std::uint64_t, const char*> cases[] = {
        {0, "0 bytes"},           {999, "999 bytes"},      {1000, "1.0 kB"},
        {12345, "12 kB"},         {350'000'000, "350 MB"}, {1'900'000'000, "1.9 GB"},
        {9'360'000'000, "9.4 GB"}};
    for (const auto& [bytes, text] : cases) EXPECT_EQ(MemoryAmountText(bytes), text) << bytes;
    // The peak read after the present: it can only have grown since.
    const std::uint64_t now = ResidentMemoryNow();
    EXPECT_GT(now, 0u);
    EXPECT_GE(ResidentMemoryPeak(), now);
}

}  // namespace
}  // namespace lumova
