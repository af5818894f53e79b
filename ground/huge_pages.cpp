#include "ground/huge_pages.hpp"

#include <pthread.h>
#include <sys/mman.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <new>
#include <vector>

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

namespace {

// A thread's arena is a run of chunks, each aligned to its own size so that a block's chunk is
// its address rounded down. A chunk's first line holds its count: the blocks given out and not
// yet back, and kOpen while its thread still carves from it. Whoever brings the count to 0
// puts the chunk on the spare list, where the next chunk asked for comes from with its pages
// already in place. The spares stay until a search measures the memory it has
// (HeadroomForWorkers) or the standard measures start; the process's end takes the rest.
// Unmapping a chunk as its worker ended cost a search of 10,000 nodes on fifteen threads a
// tenth of its time (each unmapping stops every thread of the process to drop the pages from
// its address translations, and the others were still searching), and unmapping them all once
// the search had ended took 4-20 ms, even on every worker at once.
constexpr std::size_t kChunkBytes = kArenaChunkBytes;
constexpr std::size_t kChunkHeaderBytes = 64;
constexpr std::uint64_t kOpen = std::uint64_t{1} << 40;
static_assert(2 * kHugePageBytes + kChunkHeaderBytes <= kChunkBytes,
              "every block of the arena fits in a chunk of its own");

std::atomic<std::uint64_t>& CountOf(char* chunk) {
    return *reinterpret_cast<std::atomic<std::uint64_t>*>(chunk);
}

std::mutex spare_mutex;

std::vector<char*>& SpareChunks() {
    static auto* const spares = [] {
        // A fork while another thread holds the list would leave the child's copy locked for
        // good: the list is held across every fork, and let go on both sides.
        pthread_atfork([] { spare_mutex.lock(); }, [] { spare_mutex.unlock(); },
                       [] { spare_mutex.unlock(); });
        return new std::vector<char*>();  // NOLINT: lives as long as the process
    }();
    return *spares;
}

void Release(char* chunk, std::uint64_t part) {
    if (CountOf(chunk).fetch_sub(part) != part) return;
    const std::lock_guard<std::mutex> lock(spare_mutex);
    SpareChunks().push_back(chunk);
}

// A spare chunk, else one mapped afresh, aligned by mapping twice its size and unmapping the
// rest; its pages on huge pages where granted.
char* MapChunk() {
    {
        const std::lock_guard<std::mutex> lock(spare_mutex);
        if (!SpareChunks().empty()) {
            char* const chunk = SpareChunks().back();
            SpareChunks().pop_back();
            CountOf(chunk).store(kOpen);
            return chunk;
        }
    }
    void* mapped = mmap(nullptr, 2 * kChunkBytes, PROT_READ | PROT_WRITE,
                        MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (mapped == MAP_FAILED) throw std::bad_alloc();
    char* const start = static_cast<char*>(mapped);
    const std::size_t offset = reinterpret_cast<std::uintptr_t>(start) % kChunkBytes;
    char* const chunk = offset == 0 ? start : start + (kChunkBytes - offset);
    if (chunk != start) static_cast<void>(munmap(start, static_cast<std::size_t>(chunk - start)));
    const std::size_t tail =
        static_cast<std::size_t>(start + 2 * kChunkBytes - chunk) - kChunkBytes;
    if (tail != 0) static_cast<void>(munmap(chunk + kChunkBytes, tail));
    static_cast<void>(madvise(chunk, kChunkBytes, MADV_HUGEPAGE));
    new (chunk) std::atomic<std::uint64_t>(kOpen);
    return chunk;
}

struct ThreadArena {
    char* chunk = nullptr;
    std::size_t used = 0;

    ThreadArena() = default;
    ThreadArena(const ThreadArena&) = delete;
    ThreadArena& operator=(const ThreadArena&) = delete;
    ~ThreadArena() { Close(); }

    void Close() {
        if (chunk == nullptr) return;
        char* const closing = chunk;
        chunk = nullptr;
        Release(closing, kOpen);
    }
};

thread_local ThreadArena arena;

}  // namespace

void* TakeFromThreadArena(std::size_t bytes, std::size_t alignment) {
    std::size_t offset = (arena.used + alignment - 1) / alignment * alignment;
    if (arena.chunk == nullptr || offset + bytes > kChunkBytes) {
        arena.Close();
        arena.chunk = MapChunk();
        offset = (kChunkHeaderBytes + alignment - 1) / alignment * alignment;
    }
    arena.used = offset + bytes;
    CountOf(arena.chunk).fetch_add(1);
    return arena.chunk + offset;
}

void TrimSpareChunks() {
    for (;;) {
        char* chunk = nullptr;
        {
            const std::lock_guard<std::mutex> lock(spare_mutex);
            if (SpareChunks().empty()) return;
            chunk = SpareChunks().back();
            SpareChunks().pop_back();
        }
        static_cast<void>(munmap(chunk, kChunkBytes));
    }
}

void GiveBackToArena(void* data) {
    char* const chunk =
        static_cast<char*>(data) - reinterpret_cast<std::uintptr_t>(data) % kChunkBytes;
    // The thread's own chunk with nothing left in it becomes a spare at once, for any thread.
    if (chunk == arena.chunk && CountOf(chunk).load() == kOpen + 1) {
        arena.chunk = nullptr;
        Release(chunk, kOpen + 1);
        return;
    }
    Release(chunk, 1);
}

}  // namespace lumova
