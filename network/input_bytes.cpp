/*
 * Reads a whole input into one string, from a descriptor the caller holds or from a file opened
 * and closed here. Both ways go through ReadAll, which reports progress, lets a stop interrupt
 * between blocks and fills in the facts.
 */
#include "network/input_bytes.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>

#include "ground/run_failure.hpp"
#include "ground/sha256.hpp"

namespace lumova {
namespace {

constexpr std::size_t kBlockSize = 1 << 20;

// Takes the error by value, so that building the message cannot change the errno it reports.
[[noreturn]] void FailWith(const std::string& name, int error) {
    throw FileReadFailure(name + ": " + std::strerror(error));
}

std::string ReadAll(int fd, const std::string& name, InputFacts* facts, RunControl* control) {
    struct stat status {};
    const bool regular = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
    if (control != nullptr && regular && status.st_size > 0) {
        control->StartCount("bytes", status.st_size);
    }
    std::string bytes;
    // The size only saves reallocations: the loop runs until read returns 0, so a file that grows
    // meanwhile is read to its end.
    if (regular && status.st_size > 0) bytes.reserve(static_cast<std::size_t>(status.st_size));
    std::string block(kBlockSize, '\0');
    for (;;) {
        const ssize_t got = ::read(fd, block.data(), block.size());
        if (got < 0) {
            // A signal broke off the read before any byte came; unless it brought a stop, the read
            // is tried again.
            if (errno == EINTR) {
                ThrowIfStopped(control);
                continue;
            }
            FailWith(name, errno);
        }
        if (got == 0) break;
        ThrowIfStopped(control);
        Advance(control, got);
        bytes.append(block.data(), static_cast<std::size_t>(got));
    }
    if (facts != nullptr) {
        Sha256 digest;
        digest.Update(std::string_view(bytes));
        facts->ByteCount = bytes.size();
        facts->Sha256 = digest.HexDigest();
    }
    return bytes;
}

}  // namespace

std::string ReadInputBytes(int fd, const std::string& name, InputFacts* facts,
                           RunControl* control) {
    if (fd >= 0) return ReadAll(fd, name, facts, control);
    const int opened = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (opened < 0) FailWith(name, errno);
    std::string bytes;
    try {
        bytes = ReadAll(opened, name, facts, control);
    } catch (...) {
        ::close(opened);
        throw;
    }
    if (::close(opened) != 0) FailWith(name, errno);
    return bytes;
}

}  // namespace lumova
