#include "outputs/degree_table_tsv.hpp"

#include <array>
#include <charconv>
#include <cstdint>

#include "outputs/number_text.hpp"

namespace lumova {
namespace {

void AppendInteger(std::int64_t value, std::string& out) {
    std::array<char, 24> text;
    const auto result = std::to_chars(text.data(), text.data() + text.size(), value);
    out.append(text.data(), result.ptr);
}

}  // namespace

std::string DegreeTableTsv(const std::vector<DegreeCount>& rows) {
    std::string out = "degree\tcount\tccdf\n";
    // A row is at most two 20-digit integers and a 24-character real with their separators.
    constexpr std::size_t kRowBytes = 72;
    out.reserve(out.size() + rows.size() * kRowBytes);
    for (const DegreeCount& row : rows) {
        AppendInteger(row.degree, out);
        out += '\t';
        AppendInteger(row.count, out);
        out += '\t';
        AppendShortestRoundTrip(row.ccdf, out);
        out += '\n';
    }
    return out;
}

}  // namespace lumova
