/*
 * Turns the bytes of a link file into links in two forms: ReadLinks copies the three fields of
 * each line into strings, while ReadNumberedLinks numbers the names as they arrive and keeps pairs
 * of numbers. Both take their lines from ReadLinkLines and cut them with SplitLinkFields, so they
 * agree on what a line holds. The fields are views into the line being handed on, so what must
 * outlast the callback is copied or numbered inside it. The functions given a path open and close
 * the file; those given a descriptor leave it open.
 */
#include "network/network_file_reader.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "ground/run_failure.hpp"
#include "network/link_file_check.hpp"
#include "network/link_lines.hpp"

namespace lumova {
namespace {

[[noreturn]] void FailWith(const std::string& path, int error) {
    throw FileReadFailure(path + ": " + std::strerror(error));
}

// Closes the descriptor on every way out of the reader.
class FileDescriptor {
  public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    int get() const { return fd_; }
    // Leaves -1 behind, so the destructor does not close the descriptor again. The path readers
    // close by hand this way to report a failing close, which the destructor ignores.
    int release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }

  private:
    int fd_;
};

LinkTable ReadLinks(int fd, const std::string& name, InputFacts* facts, RunControl* control) {
    LinkTable table;
    ByteSource source(fd, name, facts, control);
    source.InflateIfCompressed();
    // The table starts with its empty entry 0, so the first line pushed becomes record 1.
    ReadLinkLines(source, [&](std::string_view line, const LineShape&) {
        table.records.push_back(SplitLinkLine(line));
    });
    source.Finish();
    return table;
}

// With # as the comment byte, "  #x" is a comment; "a#,b" is not, nor is a line of blanks alone.
bool IsCommentLine(std::string_view line, char comment) {
    const std::size_t first = line.find_first_not_of(" \t");
    return first != std::string_view::npos && line[first] == comment;
}

NumberedLinks ReadNumbered(int fd, const std::string& name, InputFacts* facts, RunControl* control,
                           LinkLabels* labels) {
    ByteSource source(fd, name, facts, control);
    return ReadNumberedLinks(source, nullptr, {}, labels);
}

}  // namespace

// Bytes are compared as unsigned: where char is signed, those from 0x80 up would otherwise be
// negative and be trimmed off names. A field of blanks alone ends with begin == end and gives an
// empty view.
std::string_view TrimLinkField(std::string_view field) {
    std::size_t begin = 0;
    std::size_t end = field.size();
    while (begin < end && static_cast<unsigned char>(field[begin]) <= 0x20) ++begin;
    while (end > begin && static_cast<unsigned char>(field[end - 1]) <= 0x20) --end;
    return field.substr(begin, end - begin);
}

// Whatever follows the last comma used is the third field: "a,b,c,d" gives a, b and "c,d"; "a,b"
// gives a, an empty second name and b; "a" gives two empty names and a.
LinkFields SplitLinkFields(std::string_view line) {
    LinkFields fields;
    const std::size_t first = line.find(',');
    std::string_view remainder = line;
    if (first != std::string_view::npos) {
        fields.node_a = TrimLinkField(line.substr(0, first));
        remainder = line.substr(first + 1);
    }
    const std::size_t second = remainder.find(',');
    std::string_view third = remainder;
    if (second != std::string_view::npos) {
        fields.node_b = TrimLinkField(remainder.substr(0, second));
        third = remainder.substr(second + 1);
    }
    fields.third = TrimLinkField(third);
    return fields;
}

LinkRecord SplitLinkLine(std::string_view line) {
    const LinkFields fields = SplitLinkFields(line);
    return LinkRecord{std::string(fields.node_a), std::string(fields.node_b),
                      std::string(fields.third)};
}

LinkTable ReadNetworkFile(const std::string& path, InputFacts* facts, RunControl* control) {
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.get() < 0) FailWith(path, errno);
    LinkTable table = ReadLinks(file.get(), path, facts, control);
    if (::close(file.release()) != 0) FailWith(path, errno);
    return table;
}

LinkTable ReadNetworkDescriptor(int fd, const std::string& name, InputFacts* facts,
                                RunControl* control) {
    return ReadLinks(fd, name, facts, control);
}

// The names of each line numbered as they come, in the order a NodeTable built from the
// whole link table would number them (NodeA before NodeB, line by line), so that the numbers
// and the table are the same; the empty name is the one node of a file without lines.
NumberedLinks ReadNumberedLinks(ByteSource& source, LinkFileChecker* checker,
                                const LinkLineSkip& skip, LinkLabels* labels) {
    NumberedLinks links;
    bool header_left = skip.header;
    source.InflateIfCompressed();
    if (checker != nullptr) checker->SeeStart(source);
    const LinesEnd end = ReadLinkLines(source, [&](std::string_view line, const LineShape& shape) {
        // Tested before the header, so comment lines above the header do not use up the one line
        // it skips. A skipped line gets no pair and no label, and the checker does not see it.
        if (skip.comment && IsCommentLine(line, *skip.comment)) return;
        if (header_left) {
            header_left = false;
            return;
        }
        const LinkFields fields = SplitLinkFields(line);
        // Taken before the lookups, which can add nodes: a number above this count belongs to a
        // name this line brought in.
        const std::int32_t nodes_before = links.nodes.NodeCount();
        // NodeA is looked up first because new names are numbered on arrival: "x,y,1" then "y,z,2"
        // give the pairs (1,2) and (2,3). An empty line is a link too, its two empty names sharing
        // one node.
        const NodeTable::Found a = links.nodes.FindOrAddSpelling(fields.node_a);
        const NodeTable::Found b = links.nodes.FindOrAddSpelling(fields.node_b);
        links.pairs.Append(a.number, b.number);
        // Appended once for each pair, which keeps label i with pair i.
        if (labels != nullptr) labels->Append(fields.third);
        if (checker != nullptr) {
            checker->SeeLine(
                line, shape, fields,
                {a.number, b.number, nodes_before, a.spelled_as_stored, b.spelled_as_stored},
                links.nodes);
        }
    });
    // Comes before Finish, since SeeEnd still reads from the source what a Ctrl-Z left behind.
    if (checker != nullptr) checker->SeeEnd(end, source);
    source.Finish();
    // Also reached when every line was skipped.
    if (links.pairs.LinkCount() == 0) links.nodes.FindOrAdd(std::string_view());
    links.pairs.ShrinkToFit();
    if (labels != nullptr) labels->ShrinkToFit();
    return links;
}

NumberedLinks ReadNumberedLinks(const std::string& path, InputFacts* facts, RunControl* control,
                                LinkLabels* labels) {
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.get() < 0) FailWith(path, errno);
    NumberedLinks links = ReadNumbered(file.get(), path, facts, control, labels);
    if (::close(file.release()) != 0) FailWith(path, errno);
    return links;
}

NumberedLinks ReadNumberedLinksFrom(int fd, const std::string& name, InputFacts* facts,
                                    RunControl* control, LinkLabels* labels) {
    return ReadNumbered(fd, name, facts, control, labels);
}

}  // namespace lumova
