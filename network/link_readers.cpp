/*
 * Picks the reading function for a ReaderChoice and runs it over a file or standard input.
 * ReadChosenLinks does the opening and closing; ReadSource starts the inflating, then either reads
 * by the default rules, the one path on which a checker is passed on, or goes through kFormats.
 * CheckLinkFile is a default reading with a checker attached, finished from the nodes and pairs
 * that reading returned.
 */
#include "network/link_readers.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

#include "ground/run_failure.hpp"
#include "network/delimited_links.hpp"

namespace lumova {
namespace {

NumberedLinks ReadLinkRules(ByteSource& source, const ReaderChoice& choice, LinkLabels* labels) {
    return ReadNumberedLinks(source, nullptr, LinkLineSkip{choice.header, choice.comment}, labels);
}

constexpr std::array<LinkFormatEntry, 4> kFormats = {{
    {"links", LinkFormat::kLinks, "the link file: name,name,third field (the default)",
     ReadLinkRules},
    {"csv", LinkFormat::kCsv, "CSV (RFC 4180): fields in double quotes, \"\" for a quote",
     ReadDelimitedLinks},
    {"tsv", LinkFormat::kTsv, "tab-separated fields", ReadDelimitedLinks},
    {"ws", LinkFormat::kBlank, "fields separated by any run of blanks and tabs",
     ReadDelimitedLinks},
}};

[[noreturn]] void FailWith(const std::string& path, int error) {
    throw FileReadFailure(path + ": " + std::strerror(error));
}

NumberedLinks ReadSource(ByteSource& source, const ReaderChoice& choice, LinkFileChecker* checker,
                         LinkLabels* labels) {
    source.InflateIfCompressed();
    if (choice.IsDefault()) return ReadNumberedLinks(source, checker, {}, labels);
    // The format is looked up by way of its name and the result is used directly, so a LinkFormat
    // value needs its row in kFormats before a choice may carry it.
    return FindLinkFormat(LinkFormatName(choice.format))->read(source, choice, labels);
}

}  // namespace

std::span<const LinkFormatEntry> LinkFormats() { return kFormats; }

const LinkFormatEntry* FindLinkFormat(std::string_view name) {
    for (const LinkFormatEntry& entry : kFormats) {
        if (entry.name == name) return &entry;
    }
    return nullptr;
}

std::string_view LinkFormatName(LinkFormat format) {
    for (const LinkFormatEntry& entry : kFormats) {
        if (entry.format == format) return entry.name;
    }
    return {};
}

NumberedLinks ReadChosenLinks(const std::string& name, bool standard_input,
                              const ReaderChoice& choice, InputFacts* facts, RunControl* control,
                              LinkFileChecker* checker, LinkLabels* labels) {
    if (standard_input) {
        // Descriptor 0 is read but not closed here; only a descriptor opened below is.
        ByteSource source(0, name, facts, control);
        return ReadSource(source, choice, checker, labels);
    }
    const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) FailWith(name, errno);
    NumberedLinks links;
    try {
        // The source lives inside the try block, so it is destroyed before the descriptor is
        // closed, on success and on failure alike.
        ByteSource source(fd, name, facts, control);
        links = ReadSource(source, choice, checker, labels);
    } catch (...) {
        ::close(fd);
        throw;
    }
    // Outside the try block, so that a failing close is reported without closing the descriptor a
    // second time.
    if (::close(fd) != 0) FailWith(name, errno);
    return links;
}

LinkFileCheck CheckLinkFile(const std::string& name, bool standard_input, RunControl* control) {
    LinkFileChecker checker;
    const NumberedLinks links =
        ReadChosenLinks(name, standard_input, ReaderChoice{}, nullptr, control, &checker);
    return checker.Finish(links.nodes, links.pairs);
}

}  // namespace lumova
