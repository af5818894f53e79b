/*
 * Maps format names to enum values and reads a whole network file in one of the foreign formats.
 * ReadForeignNetwork first loads the complete input into memory and then hands the bytes to the
 * one parser that the format selects.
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

std::optional<NetworkFormat> NetworkFormatNamed(std::string_view name) {
    static constexpr std::array<std::pair<std::string_view, NetworkFormat>, 5> kNames{{
        {"links", NetworkFormat::kLinks},
        {"graphml", NetworkFormat::kGraphml},
        {"gexf", NetworkFormat::kGexf},
        {"gml", NetworkFormat::kGml},
        {"pajek", NetworkFormat::kPajek},
    }};
    for (const auto& [format_name, format] : kNames) {
        if (name == format_name) return format;
    }
    return std::nullopt;
}

bool NetworkFormatBuilt(NetworkFormat format) {
    const bool xml = format == NetworkFormat::kGraphml || format == NetworkFormat::kGexf;
    // LUMOVA_XML_BUILT must be defined as a number even in a build without XML, since it is used
    // here as a value.
    return !xml || LUMOVA_XML_BUILT != 0;
}

ForeignNetwork ReadForeignNetwork(NetworkFormat format, int fd, const std::string& name,
                                  InputFacts* facts, RunControl* control) {
    const std::string bytes = ReadInputBytes(fd, name, facts, control);
    // A stop asked for by the end of the loading is honoured before the parsing begins.
    ThrowIfStopped(control);
    switch (format) {
#if LUMOVA_XML_BUILT
        case NetworkFormat::kGraphml:
            return ReadGraphml(bytes, name, control);
        case NetworkFormat::kGexf:
            return ReadGexf(bytes, name, control);
#endif
        case NetworkFormat::kGml:
            return ReadGml(bytes, name, control);
        case NetworkFormat::kPajek:
            return ReadPajek(bytes, name, control);
        // Takes kLinks, and also the two XML formats when their cases are compiled out, on to the
        // failure below.
        default:
            break;
    }
    throw FileReadFailure(name + ": this lumova-report does not read that format");
}

}  // namespace lumova
