#pragma once
// One line of the network file as three trimmed byte strings, and the 1-based table of them.

#include <cstdint>
#include <string>
#include <vector>

namespace lumova {

struct LinkRecord {
    std::string NodeA;
    std::string NodeB;
    std::string ThirdColumn;  // kept, never read by the analysis

    bool operator==(const LinkRecord&) const = default;
};

// For test diagnostics.
template <typename Stream>
Stream& operator<<(Stream& out, const LinkRecord& record) {
    out << '(' << record.NodeA << '|' << record.NodeB << '|' << record.ThirdColumn << ')';
    return out;
}

// Entry 0 exists and stays empty; entries 1..LinkCount hold the file's lines in order.
// The table grows as needed: there is no line limit.
struct LinkTable {
    std::vector<LinkRecord> records = std::vector<LinkRecord>(1);

    std::int64_t LinkCount() const { return static_cast<std::int64_t>(records.size()) - 1; }
};

}  // namespace lumova
