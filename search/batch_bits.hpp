#pragma once
// The words of the batch kernel (batch_kernel.hpp): one bit per source of a batch, in a word of
// K x 64 bits per node, and the operations the kernel does on them. Inline only, compiled into
// each kernel's entry point with that kernel's instruction set.

#include <bit>
#include <cstdint>
#include <type_traits>

namespace lumova::batch_kernel {

// Four 64-bit lanes in one vector register where the processor has them; plain code otherwise.
using Vector4 = std::uint64_t __attribute__((vector_size(32)));

// Eight lanes as two of those. A vector type of 64 bytes would not do: where the processor has
// no 64-byte registers the compiler takes such a type apart lane by lane, and the search ran at
// less than half the speed of the 32-byte one.
struct Vector8 {
    Vector4 low{};
    Vector4 high{};

    std::uint64_t operator[](int i) const { return i < 4 ? low[i] : high[i - 4]; }
    void Set(int i, std::uint64_t word) {
        if (i < 4) {
            low[i] = word;
        } else {
            high[i - 4] = word;
        }
    }
    friend Vector8 operator&(const Vector8& a, const Vector8& b) {
        return {a.low & b.low, a.high & b.high};
    }
    friend Vector8 operator|(const Vector8& a, const Vector8& b) {
        return {a.low | b.low, a.high | b.high};
    }
    friend Vector8 operator^(const Vector8& a, const Vector8& b) {
        return {a.low ^ b.low, a.high ^ b.high};
    }
    friend Vector8 operator~(const Vector8& a) { return {~a.low, ~a.high}; }
    Vector8& operator|=(const Vector8& b) {
        low |= b.low;
        high |= b.high;
        return *this;
    }
    Vector8& operator&=(const Vector8& b) {
        low &= b.low;
        high &= b.high;
        return *this;
    }
    Vector8& operator^=(const Vector8& b) {
        low ^= b.low;
        high ^= b.high;
        return *this;
    }
};

// One bit per source of a batch: source b is bit b % 64 of lane b / 64. Aligned to its size
// everywhere: the baseline target aligns a 32-byte vector to 16 bytes only, while the AVX2 code
// takes 32 for granted.
template <int K>
struct alignas(8 * K) Bits {
    static_assert(K == 1 || K == 4 || K == 8);
    std::conditional_t<K == 1, std::uint64_t, std::conditional_t<K == 4, Vector4, Vector8>> v{};

    std::uint64_t Lane(int i) const {
        if constexpr (K == 1) {
            return v;
        } else {
            return v[i];
        }
    }
    void SetLane(int i, std::uint64_t word) {
        if constexpr (K == 1) {
            v = word;
        } else if constexpr (K == 4) {
            v[i] = word;
        } else {
            v.Set(i, word);
        }
    }
    bool Any() const {
        if constexpr (K == 1) {
            return v != 0;
        } else if constexpr (K == 4) {
            return (v[0] | v[1] | v[2] | v[3]) != 0;
        } else {
            const Vector4 either = v.low | v.high;
            return (either[0] | either[1] | either[2] | either[3]) != 0;
        }
    }
    int Popcount() const {
        int count = 0;
        for (int i = 0; i < K; ++i) count += std::popcount(Lane(i));
        return count;
    }
    // Bits 0 .. count - 1; none for count <= 0.
    static Bits Below(std::int64_t count) {
        Bits bits;
        for (int i = 0; i < K; ++i) {
            const std::int64_t in_lane = count - std::int64_t{64} * i;
            bits.SetLane(i, in_lane <= 0    ? 0
                            : in_lane >= 64 ? ~std::uint64_t{0}
                                            : (std::uint64_t{1} << in_lane) - 1);
        }
        return bits;
    }
    static Bits Bit(int b) {
        Bits bits;
        bits.SetLane(b / 64, std::uint64_t{1} << (b % 64));
        return bits;
    }
};

template <int K>
inline Bits<K> operator&(const Bits<K>& a, const Bits<K>& b) {
    return {a.v & b.v};
}
template <int K>
inline Bits<K> operator|(const Bits<K>& a, const Bits<K>& b) {
    return {a.v | b.v};
}
template <int K>
inline Bits<K> operator^(const Bits<K>& a, const Bits<K>& b) {
    return {a.v ^ b.v};
}
template <int K>
inline Bits<K> operator~(const Bits<K>& a) {
    return {~a.v};
}
template <int K>
inline Bits<K>& operator|=(Bits<K>& a, const Bits<K>& b) {
    a.v |= b.v;
    return a;
}
template <int K>
inline Bits<K>& operator&=(Bits<K>& a, const Bits<K>& b) {
    a.v &= b.v;
    return a;
}
template <int K>
inline Bits<K>& operator^=(Bits<K>& a, const Bits<K>& b) {
    a.v ^= b.v;
    return a;
}
template <int K>
inline bool operator==(const Bits<K>& a, const Bits<K>& b) {
    return !(a ^ b).Any();
}

// Whether a word has a bit set, in plain code: a kernel whose instruction set does it faster
// passes its own in place of this (the Ops of SlicedCounter and Kernel).
struct GenericOps {
    template <int K>
    static bool Any(const Bits<K>& a) {
        return a.Any();
    }
};

}  // namespace lumova::batch_kernel
