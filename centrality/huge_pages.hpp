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

// For std::vector: arrays of at least two huge pages are aligned to one and advised; smaller
// ones come from the ordinary allocation.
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
        if (bytes < 2 * kHugePageBytes) return static_cast<T*>(::operator new(bytes, kSmall));
        void* data = ::operator new (bytes, std::align_val_t{kHugePageBytes});
        AdviseHugePages(data, bytes);
        return static_cast<T*>(data);
    }
    void deallocate(T* data, std::size_t n) {
        const std::size_t bytes = n * sizeof(T);
        ::operator delete (data,
                           bytes < 2 * kHugePageBytes ? kSmall : std::align_val_t{kHugePageBytes});
    }
    template <class U>
    bool operator==(const HugePageAllocator<U>& /*other*/) const {
        return true;
    }
};

}  // namespace lumova
