#pragma once
// Large arrays of the all-pairs search on the processor's huge pages (2 MiB) where the system
// grants them on request (transparent huge pages in `madvise` mode, the common default). The
// search reads its per-worker arrays and the neighbour lists at random places: with 4 KiB pages
// most of those reads also miss the address translation cache once the arrays pass a few MiB,
// and on random networks of 100,000 nodes whole runs took 7-20% longer. Only a request:
// where it is refused, the memory is the same, on small pages.

#include <cstddef>
#include <new>

namespace lumova {

inline constexpr std::size_t kHugePageBytes = std::size_t{2} << 20;

// Asks for huge pages over the whole 2 MiB pages inside [data, data + bytes). Pays only before
// the pages are first written.
void AdviseHugePages(void* data, std::size_t bytes);

// Arrays from kArenaFromBytes up to two huge pages: from the calling thread's arena, chunks of
// four huge pages advised as a whole, so that a worker's arrays of a network of 10,000 nodes
// (0.3 to 2.9 MiB each, about 6 MiB in all) lie on three or four huge pages instead of 1,500
// small ones, each a page fault of its own when first written. The blocks of a chunk are never
// reused: the chunk is, whole, once all of them are back, so it suits arrays sized once, not
// ones that grow. A block may be given back on any thread.
inline constexpr std::size_t kArenaFromBytes = std::size_t{64} << 10;
inline constexpr std::size_t kArenaChunkBytes = 4 * kHugePageBytes;
void* TakeFromThreadArena(std::size_t bytes, std::size_t alignment);
void GiveBackToArena(void* data);
// Gives the chunks no block is in back to the system.
void TrimSpareChunks();

// Whether this build takes arrays from the arenas: not under the address sanitizer, which sees
// into the ordinary allocations only.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kArenasBuilt = false;
#else
inline constexpr bool kArenasBuilt = true;
#endif

// For std::vector: arrays of at least two huge pages are aligned to one and advised, those from
// kArenaFromBytes come from the thread's arena, and smaller ones from the ordinary allocation.
template <class T>
struct HugePageAllocator {
    using value_type = T;
    // The vector's own alignment (32 bytes for an AVX2 word), at least the ordinary one.
    static constexpr std::align_val_t kSmall{alignof(T) > __STDCPP_DEFAULT_NEW_ALIGNMENT__
                                                 ? alignof(T)
                                                 : __STDCPP_DEFAULT_NEW_ALIGNMENT__};

    HugePageAllocator() = default;
    template <class U>
    explicit HugePageAllocator(const HugePageAllocator<U>& /*other*/) {}

    T* allocate(std::size_t n) {
        const std::size_t bytes = n * sizeof(T);
        if (FromArena(bytes)) {
            return static_cast<T*>(TakeFromThreadArena(bytes, static_cast<std::size_t>(kSmall)));
        }
        if (bytes < 2 * kHugePageBytes) return static_cast<T*>(::operator new(bytes, kSmall));
        void* data = ::operator new (bytes, std::align_val_t{kHugePageBytes});
        AdviseHugePages(data, bytes);
        return static_cast<T*>(data);
    }
    void deallocate(T* data, std::size_t n) {
        const std::size_t bytes = n * sizeof(T);
        if (FromArena(bytes)) {
            GiveBackToArena(data);
            return;
        }
        ::operator delete (data,
                           bytes < 2 * kHugePageBytes ? kSmall : std::align_val_t{kHugePageBytes});
    }
    template <class U>
    bool operator==(const HugePageAllocator<U>& /*other*/) const {
        return true;
    }

  private:
    static bool FromArena(std::size_t bytes) {
        return kArenasBuilt && bytes >= kArenaFromBytes && bytes < 2 * kHugePageBytes;
    }
};

}  // namespace lumova
