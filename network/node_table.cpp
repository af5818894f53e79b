#include "network/node_table.hpp"

namespace lumova {
namespace {

inline char FoldByte(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 0x20) : c; }

std::string Folded(std::string_view name) {
    std::string key(name);
    for (char& c : key) c = FoldByte(c);
    return key;
}

}  // namespace

bool SameNodeName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (FoldByte(a[i]) != FoldByte(b[i])) return false;
    }
    return true;
}

std::int32_t NodeTable::FindNode(std::string_view name) const {
    const auto found = numbers_.find(Folded(name));
    return found == numbers_.end() ? 0 : found->second;
}

std::int32_t NodeTable::FindOrAdd(const std::string& name) {
    const auto [entry, added] = numbers_.try_emplace(Folded(name), NodeCount() + 1);
    if (added) names_.push_back(name);
    return entry->second;
}

NodeTable BuildNodeTable(const LinkTable& links) {
    NodeTable table;
    // Record 1's NodeA is the first name of the file; with no records it is the empty name.
    table.FindOrAdd(links.LinkCount() > 0 ? links.records[1].NodeA : std::string());
    for (std::size_t i = 1; i < links.records.size(); ++i) {
        table.FindOrAdd(links.records[i].NodeA);
        table.FindOrAdd(links.records[i].NodeB);
    }
    return table;
}

}  // namespace lumova
