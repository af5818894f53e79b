#pragma once
// The NodeTable: every distinct node name of the link table, numbered 1..NodeCount in order of
// first appearance (NodeA before NodeB within a record). Names compare by SameNodeName: equal
// length and equal bytes once a..z are folded to A..Z (no other byte folds, not even inside
// multi-byte characters, where a..z bytes fold too). Lookup is a hash on the folded name,
// which gives exactly the numbers a linear scan would; the table grows without a name limit.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ground/run_control.hpp"
#include "network/link_record.hpp"

namespace lumova {

bool SameNodeName(std::string_view a, std::string_view b);

class NodeTable {
  public:
    // The number of the node named `name` under SameNodeName, or 0 when there is none.
    std::int32_t FindNode(std::string_view name) const;

    std::int32_t NodeCount() const { return static_cast<std::int32_t>(names_.size() - 1); }

    // The name of node `number` (1..NodeCount), spelled as at its first appearance.
    const std::string& Name(std::int32_t number) const { return names_[number]; }

    // The number of the node named `name`, added as the next node when there is none yet.
    std::int32_t FindOrAdd(std::string_view name) { return FindOrAddSpelling(name).number; }

    // The same, and whether `name` is spelled byte for byte as the node's stored name (always
    // so for a node it adds): for a short name the table knows without looking at the name.
    struct Found {
        std::int32_t number;
        bool spelled_as_stored;
    };
    Found FindOrAddSpelling(std::string_view name);

  private:
    // A name as the slots see it: its hash, the slot's check word and its first eight bytes,
    // as they are and folded.
    struct Key {
        std::uint64_t hash;
        std::uint32_t check;
        std::uint64_t head;
        std::uint64_t folded_head;
    };
    static Key KeyOf(std::string_view name);
    std::size_t SlotOf(std::string_view name, const Key& key) const;
    void Grow();

    std::vector<std::string> names_ = std::vector<std::string>(1);  // entry 0 unused
    // Open addressing on the hash of the folded name. Each slot holds a node number (0 =
    // free), a check word (part of the hash and the name's length) and the stored name's first
    // eight bytes, so that a probe passes other names, and finds a name of eight bytes or
    // fewer (and knows whether it is spelled alike), without looking at the names themselves:
    // in a table past the L2 cache, that look was a second wait on memory for every name of
    // every line. Longer names are compared with SameNodeName, so no folded copy of a name is
    // ever made.
    struct Slot {
        std::int32_t number = 0;
        std::uint32_t check = 0;
        std::uint64_t head = 0;
    };
    std::vector<Slot> slots_ = std::vector<Slot>(1024);
    std::vector<std::uint64_t> hashes_ = std::vector<std::uint64_t>(1);  // per node number
};

// With no links the table holds one node, the empty name. `control`, when given, counts the
// links and stops the building (RunStopped) once asked to.
NodeTable BuildNodeTable(const LinkTable& links, RunControl* control = nullptr);

}  // namespace lumova
