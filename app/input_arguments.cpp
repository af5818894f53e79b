/*
 * Turns the input options of the command line into InputArguments and then into the reader
 * settings of a run. TakeInputArgument records one option per call; InputArgumentsProblem judges
 * the combination afterwards, since the options may come in any order. ChooseNetworkReader then
 * copies the result into AnalysisOptions. Failures come back as text, and nothing here prints or
 * exits.
 */
#include "app/input_arguments.hpp"

#include <charconv>
#include <string_view>
#include <system_error>

#include "network/link_readers.hpp"
#include "network/network_format.hpp"

namespace lumova {

namespace {

// Tests that another argument exists, not what it looks like: in "--format --header" the word
// --header goes to FindReadFormat as the value.
bool NeedsValue(int argc, int i, std::string_view arg, std::string& message) {
    if (i + 1 < argc) return true;
    message = std::string(arg) + " needs a value";
    return false;
}

}  // namespace

ArgumentTaken TakeInputArgument(int argc, char** argv, int& i, InputArguments& input,
                                std::string& message) {
    const std::string_view arg = argv[i];
    if (arg == "--check") {
        input.check = true;
        return ArgumentTaken::kTaken;
    }
    if (arg == "--header") {
        input.reader.header = true;
        input.reader.chosen = true;
        return ArgumentTaken::kTaken;
    }
    if (arg == "--format") {
        if (!NeedsValue(argc, i, arg, message)) return ArgumentTaken::kWrong;
        const std::string_view value = argv[++i];
        const ReadFormat* entry = FindReadFormat(value);
        if (entry == nullptr) {
            message = "--format takes one of";
            for (const ReadFormat& known : ReadFormats()) message += " " + std::string(known.name);
            message += ", not " + std::string(value);
            return ArgumentTaken::kWrong;
        }
        if (input.format_given) {
            message = "--format is given twice";
            return ArgumentTaken::kWrong;
        }
        input.format_given = true;
        input.reader.chosen = true;
        // An entry with an edge_list sets reader.format; without one its network format goes into
        // other_tool, whose presence later switches the run to ReadForeignNetwork.
        if (entry->edge_list) {
            input.reader.format = *entry->edge_list;
            return ArgumentTaken::kTaken;
        }
        if (!NetworkFormatBuilt(entry->network)) {
            message =
                "--format " + std::string(value) + " is not available: " + kBuiltWithoutLibxml2;
            return ArgumentTaken::kWrong;
        }
        input.other_tool = entry->network;
        input.reader.other_format = value;
        return ArgumentTaken::kTaken;
    }
    if (arg == "--comment") {
        if (!NeedsValue(argc, i, arg, message)) return ArgumentTaken::kWrong;
        const std::string_view value = argv[++i];
        // Accepts the bytes 0x21 to 0x7E. The size test comes first, so an empty value never
        // reaches value[0], and the casts keep bytes above 0x7F from comparing as negative where
        // char is signed.
        if (value.size() != 1 || static_cast<unsigned char>(value[0]) <= 0x20 ||
            static_cast<unsigned char>(value[0]) >= 0x7F) {
            message = "--comment takes one ASCII character, not a blank";
            return ArgumentTaken::kWrong;
        }
        input.reader.comment = value[0];
        input.reader.chosen = true;
        return ArgumentTaken::kTaken;
    }
    return ArgumentTaken::kNotMine;
}

std::optional<std::string> InputArgumentsProblem(const InputArguments& input) {
    if (input.check && input.reader.chosen) {
        return "--check reads by the link file's rules; it takes no --format, --header or "
               "--comment";
    }
    if (input.other_tool && (input.reader.header || input.reader.comment)) {
        return "--header and --comment belong to the edge-list formats, not --format " +
               std::string(input.reader.other_format);
    }
    // "--comment ," is refused for kLinks and kCsv, a double quote for kCsv alone.
    if (const std::optional<char> comment = input.reader.comment) {
        const LinkFormat format = input.reader.format;
        if ((format == LinkFormat::kLinks && *comment == ',') ||
            (format == LinkFormat::kCsv && (*comment == ',' || *comment == '"'))) {
            return std::string("--comment ") + *comment + " is a separator of --format " +
                   std::string(LinkFormatName(format));
        }
    }
    return std::nullopt;
}

// The whole text must be a positive decimal number: "8" passes, while "8x", "+8", "0" and a value
// too large for unsigned fail. `threads` may have been overwritten even on false ("8x" leaves 8),
// so use it after true only.
bool ParseThreadCount(std::string_view text, unsigned& threads) {
    const auto parsed = std::from_chars(text.data(), text.data() + text.size(), threads);
    return parsed.ec == std::errc() && parsed.ptr == text.data() + text.size() && threads > 0;
}

void ChooseNetworkReader(const InputArguments& input, AnalysisOptions& options) {
    options.reader = input.reader;
    if (!input.other_tool) return;
    // The format is captured by value, so the stored function does not depend on `input` staying
    // alive. For edge lists read_network is left as it was.
    options.read_network = [format = *input.other_tool](int fd, const std::string& name,
                                                        InputFacts* facts, RunControl* control) {
        return ReadForeignNetwork(format, fd, name, facts, control);
    };
}

}  // namespace lumova
