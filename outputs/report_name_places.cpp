#include "outputs/report_name_places.hpp"

#include <cstdint>
#include <optional>

#include "ground/code_page_936.hpp"
#include "ground/number_format.hpp"

namespace lumova {
namespace {

constexpr std::string_view kColumnGap = "     ";
constexpr std::string_view kBetweenNames = " and ";
constexpr std::string_view kCrucialEnd = ", etc., are the most crucial nodes in the network.";
constexpr std::string_view kTrivialStart = "And ";
constexpr std::string_view kTrivialEnd = ", etc., are the most trivial nodes in the network.";
constexpr std::string_view kCrucialStart = "In terms of ";

bool StartsWith(std::string_view text, std::string_view start) {
    return text.substr(0, start.size()) == start;
}

// The places of one centrality block, which follows its column heading at `heading`: rank r's
// row is "r", the gap, the name of the node at rank r, the gap and the value; then an empty
// line, the sentence on ranks 1 and 2 and the one on ranks n and n - 1. Stops at the first line
// that is not what the block wrote there (the report ended inside the block).
void PlaceBlock(const std::vector<std::string>& lines, std::size_t heading,
                const CentralityRanking& ranking, const NodeTable& nodes,
                std::vector<std::vector<NamePlace>>& places) {
    if (ranking.RankOrder.size() < 3) return;
    const auto n = static_cast<std::int32_t>(ranking.RankOrder.size() - 1);
    const auto name = [&](std::int32_t rank) -> std::string_view {
        return nodes.Name(ranking.RankOrder[rank]);
    };
    std::size_t at = heading + 1;
    std::string start;
    for (std::int32_t r = 1; r <= n; ++r, ++at) {
        if (at >= lines.size()) return;
        // The value's text after the second gap is not rebuilt: it holds no name, and making it
        // again would mean formatting the values on the caller's thread.
        start.assign(FormatInteger(r));
        start += kColumnGap;
        const std::size_t name_begin = start.size();
        start += name(r);
        start += kColumnGap;
        if (!StartsWith(lines[at], start)) return;
        places[at] = {{name_begin, name(r).size()}};
    }
    if (at >= lines.size() || !lines[at].empty()) return;
    ++at;

    // The sentence's lead ("In terms of degree centrality, ") is whatever stands before the
    // first name: the names' places are counted from the line's end.
    if (at >= lines.size()) return;
    const std::string_view crucial = lines[at];
    const std::string_view first = name(1);
    const std::string_view second = name(2);
    const std::size_t after_lead =
        first.size() + kBetweenNames.size() + second.size() + kCrucialEnd.size();
    if (crucial.size() < after_lead) return;
    const std::size_t lead = crucial.size() - after_lead;
    std::string rebuilt(crucial.substr(0, lead));
    rebuilt += first;
    rebuilt += kBetweenNames;
    rebuilt += second;
    rebuilt += kCrucialEnd;
    if (!StartsWith(crucial, kCrucialStart) || rebuilt != crucial) return;
    places[at] = {{lead, first.size()},
                  {lead + first.size() + kBetweenNames.size(), second.size()}};
    ++at;

    if (at >= lines.size()) return;
    const std::string_view last = name(n);
    const std::string_view before_last = name(n - 1);
    rebuilt.assign(kTrivialStart);
    rebuilt += last;
    rebuilt += kBetweenNames;
    rebuilt += before_last;
    rebuilt += kTrivialEnd;
    if (rebuilt != lines[at]) return;
    places[at] = {{kTrivialStart.size(), last.size()},
                  {kTrivialStart.size() + last.size() + kBetweenNames.size(), before_last.size()}};
}

}  // namespace

std::vector<std::vector<NamePlace>> ReportNamePlaces(const std::vector<std::string>& lines,
                                                     const AnalysisResults& results) {
    std::vector<std::vector<NamePlace>> places(lines.size());
    // Each block's column heading, which the centrality's stage writes before its block.
    const struct {
        std::string_view heading;
        const std::optional<CentralityRanking>& ranking;
    } blocks[] = {
        {"Rank     Node     Degree centrality", results.degree_centrality},
        {"Rank     Node     Closeness centrality", results.closeness},
        {"Rank     Node     Betweenness centrality", results.betweenness},
    };
    std::size_t from = 0;
    for (const auto& block : blocks) {
        std::size_t at = from;
        while (at < lines.size() && lines[at] != block.heading) ++at;
        if (at == lines.size()) break;
        if (block.ranking) PlaceBlock(lines, at, *block.ranking, results.nodes, places);
        from = at + 1;
    }
    return places;
}

bool NamesHoldNonAscii(const NodeTable& nodes) {
    for (std::int32_t node = 1; node <= nodes.NodeCount(); ++node) {
        for (const char byte : nodes.Name(node)) {
            if (static_cast<unsigned char>(byte) > 0x7F) return true;
        }
    }
    return false;
}

bool NamesReadAsUtf8(const NodeTable& nodes) {
    for (std::int32_t node = 1; node <= nodes.NodeCount(); ++node) {
        if (!IsValidUtf8(nodes.Name(node))) return false;
    }
    return NamesHoldNonAscii(nodes);
}

std::string LineWithUtf8Names(std::string_view line, const std::vector<NamePlace>& names) {
    std::string text;
    std::size_t at = 0;
    for (const NamePlace& name : names) {
        text += Cp936ToUtf8(line.substr(at, name.begin - at));
        text += line.substr(name.begin, name.size);
        at = name.begin + name.size;
    }
    text += Cp936ToUtf8(line.substr(at));
    return text;
}

}  // namespace lumova
