/*
 * Keeps one constant table that ties each format name to its edge-list kind, its network kind and,
 * for saved networks, a reader function. Name lookups scan it by string, while reading scans it by
 * network kind and calls the function pointer found there. A null pointer marks a format whose
 * reader was not compiled in, so its name still resolves but reading it throws.
 */
#include "network/network_format.hpp"

#include <array>
#include <utility>

#include "ground/run_failure.hpp"
#include "network/gml_reader.hpp"
#include "network/input_bytes.hpp"
#include "network/pajek_reader.hpp"
#if LUMOVA_XML_BUILT
#include "network/gexf_reader.hpp"
#include "network/graphml_reader.hpp"
#endif

namespace lumova {

namespace {

#if LUMOVA_XML_BUILT
constexpr ForeignReader kGraphmlReader = ReadGraphml;
constexpr ForeignReader kGexfReader = ReadGexf;
#else
constexpr ForeignReader kGraphmlReader = nullptr;
constexpr ForeignReader kGexfReader = nullptr;
#endif

// Entries with an edge-list kind all carry kLinks as network, so that value alone cannot tell csv
// from links. The table has static storage, so pointers and spans into it stay valid.
constexpr std::array<ReadFormat, 8> kReadFormats{{
    {"links", LinkFormat::kLinks, NetworkFormat::kLinks, "the link file, the default", nullptr},
    {"csv", LinkFormat::kCsv, NetworkFormat::kLinks, "RFC 4180, fields in quotes", nullptr},
    {"tsv", LinkFormat::kTsv, NetworkFormat::kLinks, "tab-separated", nullptr},
    {"ws", LinkFormat::kBlank, NetworkFormat::kLinks, "any run of blanks and tabs separates",
     nullptr},
    {"graphml", std::nullopt, NetworkFormat::kGraphml, "", kGraphmlReader},
    {"gexf", std::nullopt, NetworkFormat::kGexf, "", kGexfReader},
    {"gml", std::nullopt, NetworkFormat::kGml, "", ReadGml},
    {"pajek", std::nullopt, NetworkFormat::kPajek, "", ReadPajek},
}};

const ReadFormat* FindForeign(NetworkFormat format) {
    for (const ReadFormat& entry : kReadFormats) {
        if (!entry.edge_list && entry.network == format) return &entry;
    }
    return nullptr;
}

}  // namespace

std::span<const ReadFormat> ReadFormats() { return kReadFormats; }

const ReadFormat* FindReadFormat(std::string_view name) {
    for (const ReadFormat& entry : kReadFormats) {
        if (entry.name == name) return &entry;
    }
    return nullptr;
}

std::optional<NetworkFormat> NetworkFormatNamed(std::string_view name) {
    const ReadFormat* entry = FindReadFormat(name);
    // "csv" finds an entry but yields nothing here, since returning its kLinks would pass it off
    // as the link file.
    if (entry == nullptr || (entry->edge_list && *entry->edge_list != LinkFormat::kLinks)) {
        return std::nullopt;
    }
    return entry->network;
}

bool NetworkFormatBuilt(NetworkFormat format) {
    // Answered first because FindForeign skips edge lists and would return null for kLinks.
    if (format == NetworkFormat::kLinks) return true;
    const ReadFormat* entry = FindForeign(format);
    return entry != nullptr && entry->read != nullptr;
}

ForeignNetwork ReadForeignNetwork(NetworkFormat format, int fd, const std::string& name,
                                  InputFacts* facts, RunControl* control) {
    // The reader gets only a view, so this string must outlive the call below.
    const std::string bytes = ReadInputBytes(fd, name, facts, control);
    ThrowIfStopped(control);
    if (const ReadFormat* entry = FindForeign(format); entry != nullptr && entry->read) {
        return entry->read(bytes, name, control);
    }
    throw FileReadFailure(name + ": this lumova-report does not read that format");
}

}  // namespace lumova
