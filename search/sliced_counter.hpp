#pragma once
// For each source of a batch separately, a count kept bit-sliced: slice k holds bit k of every
// source's count, so that adding one to the count of a set of sources, or adding two such
// counters, is a few bitwise operations whatever the number of sources. The batch kernel's
// reached counts and distance sums (batch_kernel.hpp).

#include <cstddef>
#include <cstdint>

#include "search/batch_bits.hpp"

namespace lumova::batch_kernel {

// S slices of K x 64 bits; Ops says whether a word has a bit set (GenericOps, or the kernel's
// instruction set's own).
template <int K, int S, class Ops>
class SlicedCounter {
  public:
    // Adds 2^from to the count of each source of `added`.
    void Add(const Bits<K>& added, int from = 0) {
        Bits<K> word = added;
        for (int k = from; Ops::Any(word); ++k) {
            const Bits<K> carry = slices_[k] & word;
            slices_[k] ^= word;
            word = carry;
            if (k >= used_) used_ = k + 1;
        }
    }
    // Adds one to the count of each source of each of the words. One Add a word ripples as far
    // as the largest of the counts it touches goes, with a branch a slice no predictor guesses;
    // here sixteen words at a time go through a tree of carry-save adders, a few operations a
    // word without a branch, into running ones, twos, fours and eights, and only what the
    // tree carries out is added to the counter: one Add for sixteen words.
    void AddEach(const Bits<K>* words, std::size_t count) {
        Bits<K> ones;
        Bits<K> twos;
        Bits<K> fours;
        Bits<K> eights;
        std::size_t i = 0;
        for (; i + 16 <= count; i += 16) {
            const Bits<K> eights_a = EightsOf(words + i, ones, twos, fours);
            const Bits<K> eights_b = EightsOf(words + i + 8, ones, twos, fours);
            Bits<K> sixteens;
            CarrySave(sixteens, eights, eights_a, eights_b);
            Add(sixteens, 4);
        }
        for (; i < count; ++i) Add(words[i]);
        Add(eights, 3);
        Add(fours, 2);
        Add(twos, 1);
        Add(ones);
    }
    template <int S2>
    void Add(const SlicedCounter<K, S2, Ops>& other) {
        Bits<K> carry;
        int k = 0;
        for (; k < other.used_; ++k) {
            const Bits<K> a = slices_[k];
            const Bits<K> x = other.slices_[k];
            slices_[k] = a ^ x ^ carry;
            carry = (a & x) | (carry & (a ^ x));
        }
        for (; Ops::Any(carry); ++k) {
            const Bits<K> a = slices_[k];
            slices_[k] = a ^ carry;
            carry &= a;
        }
        if (k > used_) used_ = k;
    }
    std::int64_t Count(int source) const {
        std::int64_t count = 0;
        for (int k = 0; k < used_; ++k) {
            count |= static_cast<std::int64_t>((slices_[k].Lane(source / 64) >> (source % 64)) & 1)
                     << k;
        }
        return count;
    }

  private:
    // Eight words into the running ones, twos and fours, and what carries out of the fours.
    static Bits<K> EightsOf(const Bits<K>* w, Bits<K>& ones, Bits<K>& twos, Bits<K>& fours) {
        Bits<K> twos_a;
        Bits<K> twos_b;
        Bits<K> fours_a;
        Bits<K> fours_b;
        Bits<K> eights;
        CarrySave(twos_a, ones, w[0], w[1]);
        CarrySave(twos_b, ones, w[2], w[3]);
        CarrySave(fours_a, twos, twos_a, twos_b);
        CarrySave(twos_a, ones, w[4], w[5]);
        CarrySave(twos_b, ones, w[6], w[7]);
        CarrySave(fours_b, twos, twos_a, twos_b);
        CarrySave(eights, fours, fours_a, fours_b);
        return eights;
    }
    // sum + a + b, bit by bit, as sum (the low bits, in place) and carry (the high ones).
    static void CarrySave(Bits<K>& carry, Bits<K>& sum, const Bits<K>& a, const Bits<K>& b) {
        const Bits<K> half = sum ^ a;
        carry = (sum & a) | (half & b);
        sum = half ^ b;
    }

    template <int, int, class>
    friend class SlicedCounter;
    Bits<K> slices_[S] = {};
    int used_ = 0;
};

}  // namespace lumova::batch_kernel
