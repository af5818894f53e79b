#pragma once
// LinkPairs: the file's lines as pairs of node numbers, in file order, and nothing else: what the
// analysis needs of a line once its names are numbered. A pair is two variable-length numbers
// (seven bits a byte, the high bit set on every byte but a number's last), so that a line costs
// two to ten bytes, not three strings: a file of twenty million empty lines is forty megabytes
// of pairs, not gigabytes of strings.

#include <cstdint>
#include <vector>

namespace lumova {

class LinkPairs {
  public:
    // Appends the pair of line LinkCount() + 1; both numbers are node numbers (>= 1).
    void Append(std::int32_t a, std::int32_t b) {
        Put(static_cast<std::uint32_t>(a));
        Put(static_cast<std::uint32_t>(b));
        ++count_;
    }

    std::int64_t LinkCount() const { return count_; }

    // Calls visit(a, b) for every pair, in file order.
    template <typename Visit>
    void ForEach(Visit&& visit) const {
        const std::uint8_t* p = bytes_.data();
        for (std::int64_t i = 0; i < count_; ++i) {
            const std::int32_t a = Get(p);
            const std::int32_t b = Get(p);
            visit(a, b);
        }
    }

    // Gives the spare capacity back once the last pair is in.
    void ShrinkToFit() { bytes_.shrink_to_fit(); }

  private:
    void Put(std::uint32_t value) {
        while (value >= 0x80) {
            bytes_.push_back(static_cast<std::uint8_t>(value | 0x80));
            value >>= 7;
        }
        bytes_.push_back(static_cast<std::uint8_t>(value));
    }

    static std::int32_t Get(const std::uint8_t*& p) {
        std::uint32_t value = 0;
        for (int shift = 0;; shift += 7) {
            const std::uint8_t byte = *p++;
            value |= static_cast<std::uint32_t>(byte & 0x7F) << shift;
            if (byte < 0x80) return static_cast<std::int32_t>(value);
        }
    }

    std::vector<std::uint8_t> bytes_;
    std::int64_t count_ = 0;
};

}  // namespace lumova
