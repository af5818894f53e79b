#pragma once
// Reads the network file into the LinkTable. The file is bytes, nothing is decoded: a line ends
// at LF, CR is dropped wherever it stands, a Ctrl-Z as the first byte of a line ends the links,
// any byte left after the last LF starts one more line. Each line is cut at its first two
// commas and each field trimmed of bytes <= 0x20. The file is streamed in large blocks; only
// when its facts are asked for is it read past such a Ctrl-Z, and hashed on the way.
// Throws FileReadFailure (with the system's reason) when the file cannot be opened or read.

#include <cstdint>
#include <string>
#include <string_view>

#include "ground/run_control.hpp"
#include "network/link_labels.hpp"
#include "network/link_pairs.hpp"
#include "network/link_record.hpp"
#include "network/node_table.hpp"

namespace lumova {

// What the JSON summary says of the input: every byte of it, those after a Ctrl-Z that ends
// the links included (the reader then reads on to the end).
struct InputFacts {
    std::uint64_t ByteCount = 0;
    std::string Sha256;  // 64 lower-case hex digits
};

// `facts`, when given, receives the size and SHA-256 of the file's bytes. `control`, when given,
// counts the bytes of a regular file as they are read, and is asked after every block whether
// to stop (RunStopped).
LinkTable ReadNetworkFile(const std::string& path, InputFacts* facts = nullptr,
                          RunControl* control = nullptr);

// The same rules on an open descriptor (standard input, say), read to its end and left open;
// `name` stands for it in failure messages.
LinkTable ReadNetworkDescriptor(int fd, const std::string& name, InputFacts* facts = nullptr,
                                RunControl* control = nullptr);

// The three fields of one line's text (without its line end), trimmed; views into the line.
struct LinkFields {
    std::string_view node_a;
    std::string_view node_b;
    std::string_view third;
};
LinkFields SplitLinkFields(std::string_view line);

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
// `labels`, when given, receives every line's third field, for the outputs that write the links.
NumberedLinks ReadNumberedLinks(const std::string& path, InputFacts* facts = nullptr,
                                RunControl* control = nullptr, LinkLabels* labels = nullptr);
NumberedLinks ReadNumberedLinksFrom(int fd, const std::string& name, InputFacts* facts = nullptr,
                                    RunControl* control = nullptr, LinkLabels* labels = nullptr);

}  // namespace lumova
