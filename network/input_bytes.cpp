/*
 * Gathers a whole input into one string through a ByteSource, and closes the descriptor only when
 * it was opened here.
 */
#include "network/input_bytes.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "ground/run_failure.hpp"
#include "network/byte_source.hpp"

namespace lumova {
namespace {

constexpr std::size_t kBlockSize = 1 << 20;

[[noreturn]] void FailWith(const std::string& name, int error) {
    throw FileReadFailure(name + ": " + std::strerror(error));
}

std::string ReadAll(int fd, const std::string& name, InputFacts* facts, RunControl* control) {
    ByteSource source(fd, name, facts, control);
    source.InflateIfCompressed();
    std::string bytes;
    struct stat status {};
    // The size only saves regrowing the string; the loop still reads to the end. It is not used
    // for compressed input, where it would count the bytes before inflation, nor for pipes.
    if (!source.inflating() && ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) &&
        status.st_size > 0) {
        bytes.reserve(static_cast<std::size_t>(status.st_size));
    }
    std::string block(kBlockSize, '\0');
    // A read of 0 bytes ends the loop.
    while (const std::size_t got = source.Read(block.data(), block.size())) {
        bytes.append(block.data(), got);
    }
    source.Finish();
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
        // ReadAll may throw, on a stop for instance, and the descriptor must not leak then.
        bytes = ReadAll(opened, name, facts, control);
    } catch (...) {
        ::close(opened);
        throw;
    }
    if (::close(opened) != 0) FailWith(name, errno);
    return bytes;
}

}  // namespace lumova
