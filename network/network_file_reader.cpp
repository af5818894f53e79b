#include "network/network_file_reader.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <vector>

#include "ground/run_control.hpp"
#include "ground/run_failure.hpp"
#include "ground/sha256.hpp"

namespace lumova {
namespace {

constexpr char kLineFeed = '\n';
constexpr char kCarriageReturn = '\r';
constexpr char kCtrlZ = '\x1A';
constexpr std::size_t kBlockSize = 1 << 20;

std::string_view Trim(std::string_view field) {
    std::size_t begin = 0;
    std::size_t end = field.size();
    while (begin < end && static_cast<unsigned char>(field[begin]) <= 0x20) ++begin;
    while (end > begin && static_cast<unsigned char>(field[end - 1]) <= 0x20) --end;
    return field.substr(begin, end - begin);
}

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
    int release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }

  private:
    int fd_;
};

// Hands each line of the bytes read from `fd` to on_line (without its line end, CRs dropped),
// until the end of the bytes, or until a Ctrl-Z at the start of a line when no facts are asked
// for. With `facts`, every block read is counted and hashed before it is split, so the bytes
// after such a Ctrl-Z are in the facts too.
template <typename OnLine>
void ReadLines(int fd, const std::string& name, InputFacts* facts, RunControl* control,
               OnLine&& on_line) {
    // A file of known size is counted by its bytes; a pipe is not counted.
    struct stat status {};
    if (control != nullptr && ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) &&
        status.st_size > 0) {
        control->StartCount("bytes", status.st_size);
    }
    std::vector<char> block(kBlockSize);
    std::string line;
    bool at_line_start = true;  // no byte of the current line consumed yet
    bool ended_by_ctrl_z = false;
    std::optional<Sha256> digest;
    std::uint64_t byte_count = 0;
    if (facts != nullptr) digest.emplace();

    while (!ended_by_ctrl_z || digest) {
        const ssize_t got = ::read(fd, block.data(), block.size());
        if (got < 0) {
            // A stop asked for by a signal interrupts a read that waits on a pipe.
            if (errno == EINTR) {
                ThrowIfStopped(control);
                continue;
            }
            FailWith(name, errno);
        }
        if (got == 0) break;
        ThrowIfStopped(control);
        Advance(control, got);
        if (digest) {
            digest->Update(std::string_view(block.data(), static_cast<std::size_t>(got)));
            byte_count += static_cast<std::uint64_t>(got);
        }
        if (ended_by_ctrl_z) continue;
        const char* p = block.data();
        const char* const end = p + got;
        while (p != end) {
            if (at_line_start) {
                if (*p == kCtrlZ) {
                    ended_by_ctrl_z = true;
                    break;
                }
                at_line_start = false;
            }
            const char* line_feed = static_cast<const char*>(std::memchr(p, kLineFeed, end - p));
            const char* const stop = line_feed != nullptr ? line_feed : end;
            // Most lines hold no CR but the one before the LF: copy around the CRs in runs.
            while (p != stop) {
                const char* cr =
                    static_cast<const char*>(std::memchr(p, kCarriageReturn, stop - p));
                const char* const run_end = cr != nullptr ? cr : stop;
                line.append(p, run_end);
                p = cr != nullptr ? cr + 1 : stop;
            }
            if (line_feed == nullptr) break;
            on_line(std::string_view(line));
            line.clear();
            at_line_start = true;
            ++p;
        }
    }
    if (!at_line_start) on_line(std::string_view(line));
    if (facts != nullptr) {
        facts->ByteCount = byte_count;
        facts->Sha256 = digest->HexDigest();
    }
}

LinkTable ReadLinks(int fd, const std::string& name, InputFacts* facts, RunControl* control) {
    LinkTable table;
    ReadLines(fd, name, facts, control,
              [&](std::string_view line) { table.records.push_back(SplitLinkLine(line)); });
    return table;
}

// The names of each line numbered as they come, in the order a NodeTable built from the
// whole link table would number them (NodeA before NodeB, line by line), so that the numbers
// and the table are the same; the empty name is the one node of a file without lines.
NumberedLinks ReadNumbered(int fd, const std::string& name, InputFacts* facts, RunControl* control,
                           LinkLabels* labels) {
    NumberedLinks links;
    ReadLines(fd, name, facts, control, [&](std::string_view line) {
        const LinkFields fields = SplitLinkFields(line);
        const std::int32_t a = links.nodes.FindOrAdd(fields.node_a);
        const std::int32_t b = links.nodes.FindOrAdd(fields.node_b);
        links.pairs.Append(a, b);
        if (labels != nullptr) labels->Append(fields.third);
    });
    if (links.pairs.LinkCount() == 0) links.nodes.FindOrAdd(std::string_view());
    links.pairs.ShrinkToFit();
    if (labels != nullptr) labels->ShrinkToFit();
    return links;
}

}  // namespace

LinkFields SplitLinkFields(std::string_view line) {
    LinkFields fields;
    const std::size_t first = line.find(',');
    std::string_view remainder = line;
    if (first != std::string_view::npos) {
        fields.node_a = Trim(line.substr(0, first));
        remainder = line.substr(first + 1);
    }
    const std::size_t second = remainder.find(',');
    std::string_view third = remainder;
    if (second != std::string_view::npos) {
        fields.node_b = Trim(remainder.substr(0, second));
        third = remainder.substr(second + 1);
    }
    fields.third = Trim(third);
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
