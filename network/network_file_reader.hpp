#pragma once
// Reads the network file into the LinkTable. The file is bytes, nothing is decoded: a line ends
// at LF, CR is dropped wherever it stands, a Ctrl-Z as the first byte of a line ends the links,
// any byte left after the last LF starts one more line. Each line is cut at its first two
// commas and each field trimmed of bytes <= 0x20. The file is streamed in large blocks; only
// when its facts are asked for is it read past such a Ctrl-Z, and hashed on the way.
// Throws FileReadFailure (with the system's reason) when the file cannot be opened or read.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "ground/run_control.hpp"
#include "network/byte_source.hpp"
#include "network/link_fields.hpp"
#include "network/link_pairs.hpp"
#include "network/link_record.hpp"
#include "network/node_table.hpp"

namespace lumova {

class LinkFileChecker;

// `facts`, when given, receives the size and SHA-256 of the file's bytes. `control`, when given,
// counts the bytes of a regular file as they are read, and is asked after every block whether
// to stop (RunStopped).
LinkTable ReadNetworkFile(const std::string& path, InputFacts* facts = nullptr,
                          RunControl* control = nullptr);

// The same rules on an open descriptor (standard input, say), read to its end and left open;
// `name` stands for it in failure messages.
LinkTable ReadNetworkDescriptor(int fd, const std::string& name, InputFacts* facts = nullptr,
                                RunControl* control = nullptr);

// The record of one line's text (without its line end).
LinkRecord SplitLinkLine(std::string_view line);

// What the analysis keeps of the file: its node table and each line as a pair of node numbers
// (the third field is not kept). The same nodes, numbers and pairs as BuildNodeTable and the
// records of ReadNetworkFile would give, at a fraction of their memory: each name is held
// once, a line as two to ten bytes.
struct NumberedLinks {
    NodeTable nodes;
    LinkPairs pairs;

    std::int64_t LinkCount() const { return pairs.LinkCount(); }
};

// As ReadNetworkFile and ReadNetworkDescriptor, with the names numbered as they are read.
NumberedLinks ReadNumberedLinks(const std::string& path, InputFacts* facts = nullptr,
                                RunControl* control = nullptr);
NumberedLinks ReadNumberedLinksFrom(int fd, const std::string& name, InputFacts* facts = nullptr,
                                    RunControl* control = nullptr);

// Lines that a chosen reader leaves out of the links: the first one (a header), and those
// whose first byte after any blanks and tabs is the comment byte.
struct LinkLineSkip {
    bool header = false;
    std::optional<char> comment;
};

// The same rules on the bytes of `source`, whose facts it finishes. `checker`, when given, sees
// every line as it is read, with its fields and node numbers, and the end of the lines.
NumberedLinks ReadNumberedLinks(ByteSource& source, LinkFileChecker* checker = nullptr,
                                const LinkLineSkip& skip = {});

}  // namespace lumova
