#include "network/node_table.hpp"

namespace lumova {
namespace {

// How often a long build looks at its control: a few milliseconds of work.
constexpr std::size_t kLinksBetweenChecks = 1 << 16;

}  // namespace

namespace {

inline char FoldByte(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 0x20) : c; }

// FNV-1a over the folded bytes, so that names equal under SameNodeName hash alike.
std::uint64_t FoldedHash(std::string_view name) {
    std::uint64_t hash = 14695981039346656037ull;
    for (char c : name) {
        hash ^= static_cast<unsigned char>(FoldByte(c));
        hash *= 1099511628211ull;
    }
    return hash ^ (hash >> 29);
}

// The half of a name's hash its slot keeps; the slot's place comes from the other half.
std::uint32_t TagOf(std::uint64_t hash) { return static_cast<std::uint32_t>(hash >> 32); }

}  // namespace

bool SameNodeName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (FoldByte(a[i]) != FoldByte(b[i])) return false;
    }
    return true;
}

std::size_t NodeTable::SlotOf(std::string_view name, std::uint64_t hash) const {
    const std::size_t mask = slots_.size() - 1;
    const std::uint32_t tag = TagOf(hash);
    std::size_t slot = static_cast<std::size_t>(hash) & mask;
    while (true) {
        const Slot& at = slots_[slot];
        if (at.number == 0 || (at.tag == tag && SameNodeName(names_[at.number], name))) {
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
    return slots_[SlotOf(name, FoldedHash(name))].number;
}

std::int32_t NodeTable::FindOrAdd(std::string_view name) {
    const std::uint64_t hash = FoldedHash(name);
    const std::size_t slot = SlotOf(name, hash);
    if (slots_[slot].number != 0) return slots_[slot].number;
    const std::int32_t number = NodeCount() + 1;
    names_.emplace_back(name);
    hashes_.push_back(hash);
    slots_[slot] = {number, TagOf(hash)};
    if (static_cast<std::size_t>(number) * 2 > slots_.size()) Grow();
    return number;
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
