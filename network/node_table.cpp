#include "network/node_table.hpp"

#include <algorithm>
#include <bit>
#include <cstring>

namespace lumova {
namespace {

// How often a long build looks at its control: a few milliseconds of work.
constexpr std::size_t kLinksBetweenChecks = 1 << 16;

}  // namespace

namespace {

inline char FoldByte(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 0x20) : c; }

constexpr std::uint64_t kEveryByte = 0x0101010101010101ULL;

// Eight bytes at once, a..z folded to A..Z and no other byte changed. A byte's low seven bits
// plus a constant set its high bit exactly when they reach 'a', or pass 'z'; neither sum
// carries into the next byte.
std::uint64_t FoldWord(std::uint64_t word) {
    const std::uint64_t low7 = word & (0x7F * kEveryByte);
    const std::uint64_t from_a = low7 + (0x80 - 'a') * kEveryByte;
    const std::uint64_t past_z = low7 + (0x80 - 'z' - 1) * kEveryByte;
    const std::uint64_t lower = from_a & ~past_z & ~word & (0x80 * kEveryByte);
    return word - (lower >> 2);  // 0x20 from each byte a..z
}

// Four bytes, the first the lowest, on any byte order.
std::uint64_t Load4(const char* bytes) {
    std::uint32_t word = 0;
    std::memcpy(&word, bytes, 4);
    if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap32(word);
    return word;
}

// Up to eight bytes of a name, zeros past them. Loads of a fixed size, which the compiler
// makes single moves, two of them overlapping where the count lies between.
std::uint64_t Bytes(const char* bytes, std::size_t count) {
    std::uint64_t word = 0;
    if (count >= 4) {
        const std::uint64_t low = Load4(bytes);
        const std::uint64_t high = Load4(bytes + count - 4);
        word = low | high << (8 * (count - 4));
    } else if (count > 0) {
        word = static_cast<unsigned char>(bytes[0]) |
               std::uint64_t{static_cast<unsigned char>(bytes[count / 2])} << (8 * (count / 2)) |
               std::uint64_t{static_cast<unsigned char>(bytes[count - 1])} << (8 * (count - 1));
    }
    return word;
}

std::uint64_t Mix(std::uint64_t x) {
    x ^= x >> 33;
    x *= 0xff51afd7ed558ccdULL;
    x ^= x >> 33;
    x *= 0xc4ceb9fe1a85ec53ULL;
    return x ^ (x >> 33);
}

// Names this long or longer share the check word's length part.
constexpr std::size_t kCheckedLength = 0xFF;

}  // namespace

bool SameNodeName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (FoldByte(a[i]) != FoldByte(b[i])) return false;
    }
    return true;
}

// The hash of the folded name, eight bytes at a time, so that names equal under SameNodeName
// hash alike; a slot's place comes from its low bits, the check word from its high ones.
NodeTable::Key NodeTable::KeyOf(std::string_view name) {
    const std::size_t size = name.size();
    const std::uint64_t head = Bytes(name.data(), std::min<std::size_t>(size, 8));
    std::uint64_t hash = Mix(FoldWord(head) ^ (size * 0x9E3779B97F4A7C15ULL));
    for (std::size_t at = 8; at < size; at += 8) {
        hash = Mix(hash ^ FoldWord(Bytes(name.data() + at, std::min<std::size_t>(size - at, 8))));
    }
    const auto check = static_cast<std::uint32_t>((hash >> 32) & ~std::uint64_t{0xFF}) |
                       static_cast<std::uint32_t>(std::min(size, kCheckedLength));
    return Key{hash, check, head, FoldWord(head)};
}

std::size_t NodeTable::SlotOf(std::string_view name, const Key& key) const {
    const std::size_t mask = slots_.size() - 1;
    // A name of eight bytes or fewer is its length and its folded bytes, both in the slot.
    const bool whole_in_slot = name.size() <= 8;
    std::size_t slot = static_cast<std::size_t>(key.hash) & mask;
    while (true) {
        const Slot& at = slots_[slot];
        if (at.number == 0) return slot;
        if (at.check == key.check && FoldWord(at.head) == key.folded_head &&
            (whole_in_slot || SameNodeName(names_[at.number], name))) {
            return slot;
        }
        slot = (slot + 1) & mask;
    }
}

void NodeTable::Grow() {
    std::vector<Slot> old(slots_.size() * 2);
    old.swap(slots_);
    const std::size_t mask = slots_.size() - 1;
    for (const Slot& moving : old) {
        if (moving.number == 0) continue;
        std::size_t slot = static_cast<std::size_t>(hashes_[moving.number]) & mask;
        while (slots_[slot].number != 0) slot = (slot + 1) & mask;
        slots_[slot] = moving;
    }
}

std::int32_t NodeTable::FindNode(std::string_view name) const {
    return slots_[SlotOf(name, KeyOf(name))].number;
}

NodeTable::Found NodeTable::FindOrAddSpelling(std::string_view name) {
    const Key key = KeyOf(name);
    const std::size_t slot = SlotOf(name, key);
    if (const std::int32_t found = slots_[slot].number; found != 0) {
        return {found, name.size() <= 8 ? slots_[slot].head == key.head : names_[found] == name};
    }
    const std::int32_t number = NodeCount() + 1;
    names_.emplace_back(name);
    hashes_.push_back(key.hash);
    slots_[slot] = {number, key.check, key.head};
    if (static_cast<std::size_t>(number) * 4 > slots_.size() * 3) Grow();
    return {number, true};
}

NodeTable BuildNodeTable(const LinkTable& links, RunControl* control) {
    NodeTable table;
    StartCount(control, "links", links.LinkCount());
    // Record 1's NodeA is the first name of the file; with no records it is the empty name.
    table.FindOrAdd(links.LinkCount() > 0 ? links.records[1].NodeA : std::string());
    for (std::size_t i = 1; i < links.records.size(); ++i) {
        table.FindOrAdd(links.records[i].NodeA);
        table.FindOrAdd(links.records[i].NodeB);
        if (i % kLinksBetweenChecks == 0) {
            ThrowIfStopped(control);
            Advance(control, kLinksBetweenChecks);
        }
    }
    return table;
}

}  // namespace lumova
