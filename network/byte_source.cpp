#include "network/byte_source.hpp"

#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "ground/run_failure.hpp"

namespace lumova {
namespace {

constexpr std::size_t kStoredBlockSize = 1 << 20;
// The first read, which tells a compressed file: small, so that the reading after it goes
// straight into the reader's own block rather than through a copy of a whole block.
constexpr std::size_t kLookAheadSize = 1 << 16;
constexpr unsigned char kGzipMagic0 = 0x1F;
constexpr unsigned char kGzipMagic1 = 0x8B;
// zlib's window bits for a gzip stream alone (a zlib or raw stream is not taken for one).
constexpr int kGzipWindowBits = 15 + 16;

[[noreturn]] void FailWith(const std::string& name, const std::string& reason) {
    throw FileReadFailure(name + ": " + reason);
}

}  // namespace

// zlib's stream over the stored bytes, with a block of them waiting to be inflated.
struct ByteSource::Inflater {
    z_stream stream{};
    std::vector<char> stored = std::vector<char>(kStoredBlockSize);
    bool member_ended = false;  // the last inflate ended a gzip member

    Inflater() {
        if (inflateInit2(&stream, kGzipWindowBits) != Z_OK) throw std::bad_alloc();
    }
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;
    ~Inflater() { inflateEnd(&stream); }
};

ByteSource::ByteSource(int fd, std::string name, InputFacts* facts, RunControl* control)
    : fd_(fd), name_(std::move(name)), facts_(facts), control_(control) {
    if (facts_ != nullptr) digest_.emplace();
    // A file of known size is counted by its bytes; a pipe is not counted.
    struct stat status {};
    if (control_ != nullptr && ::fstat(fd_, &status) == 0 && S_ISREG(status.st_mode) &&
        status.st_size > 0) {
        control_->StartCount("bytes", status.st_size);
    }
}

ByteSource::~ByteSource() = default;

std::size_t ByteSource::ReadStored(char* into, std::size_t size) {
    if (ahead_taken_ < ahead_.size()) {
        const std::size_t taken = std::min(size, ahead_.size() - ahead_taken_);
        std::memcpy(into, ahead_.data() + ahead_taken_, taken);
        ahead_taken_ += taken;
        return taken;
    }
    if (stored_ended_) return 0;
    for (;;) {
        const ssize_t got = ::read(fd_, into, size);
        if (got < 0) {
            // A stop asked for by a signal interrupts a read that waits on a pipe.
            if (errno == EINTR) {
                ThrowIfStopped(control_);
                continue;
            }
            FailWith(name_, std::strerror(errno));
        }
        if (got == 0) {
            stored_ended_ = true;
            return 0;
        }
        ThrowIfStopped(control_);
        Advance(control_, got);
        if (digest_) {
            digest_->Update(std::string_view(into, static_cast<std::size_t>(got)));
            byte_count_ += static_cast<std::uint64_t>(got);
        }
        return static_cast<std::size_t>(got);
    }
}

bool ByteSource::StartsCompressed() {
    if (!looked_ahead_) {
        looked_ahead_ = true;
        std::vector<char> block(kLookAheadSize);
        std::size_t filled = 0;
        // Two bytes tell; a pipe may give them one at a time.
        while (filled < 2) {
            const std::size_t got = ReadStored(block.data() + filled, block.size() - filled);
            if (got == 0) break;
            filled += got;
        }
        block.resize(filled);
        ahead_ = std::move(block);
    }
    return ahead_.size() >= 2 && static_cast<unsigned char>(ahead_[0]) == kGzipMagic0 &&
           static_cast<unsigned char>(ahead_[1]) == kGzipMagic1;
}

void ByteSource::Inflate() { inflater_ = std::make_unique<Inflater>(); }

void ByteSource::InflateIfCompressed() {
    if (!inflating() && StartsCompressed()) Inflate();
}

std::size_t ByteSource::ReadInflated(char* into, std::size_t size) {
    z_stream& stream = inflater_->stream;
    stream.next_out = reinterpret_cast<Bytef*>(into);
    stream.avail_out = static_cast<uInt>(std::min<std::size_t>(size, 1U << 30));
    // A call gives at least one byte unless the members are all read: some inflates only
    // take a member's header.
    const Bytef* const start = stream.next_out;
    while (stream.next_out == start) {
        if (stream.avail_in == 0) {
            const std::size_t got = ReadStored(inflater_->stored.data(), inflater_->stored.size());
            if (got == 0) {
                // The end of the stored bytes: fine between members, not inside one.
                if (inflater_->member_ended) return 0;
                FailWith(name_, "the compressed data is cut short");
            }
            stream.next_in = reinterpret_cast<Bytef*>(inflater_->stored.data());
            stream.avail_in = static_cast<uInt>(got);
        }
        // Zero bytes after the last member are padding (as tape and block devices leave it),
        // which gzip itself accepts: the members are all read, unless a byte other than zero
        // follows them.
        if (inflater_->member_ended && *stream.next_in == 0) {
            SkipZeroPadding();
            return 0;
        }
        // Another member follows the one that ended: gzip files may be concatenated.
        if (inflater_->member_ended) {
            if (inflateReset(&stream) != Z_OK) FailWith(name_, "cannot inflate");
            inflater_->member_ended = false;
        }
        const int result = inflate(&stream, Z_NO_FLUSH);
        if (result == Z_STREAM_END) {
            inflater_->member_ended = true;
        } else if (result == Z_MEM_ERROR) {
            throw std::bad_alloc();
        } else if (result != Z_OK && result != Z_BUF_ERROR) {
            FailWith(name_, std::string("not valid gzip data (") +
                                (stream.msg != nullptr ? stream.msg : "inflate failed") + ")");
        }
    }
    return static_cast<std::size_t>(reinterpret_cast<char*>(stream.next_out) - into);
}

void ByteSource::SkipZeroPadding() {
    z_stream& stream = inflater_->stream;
    for (;;) {
        const auto* const data = reinterpret_cast<const char*>(stream.next_in);
        if (std::any_of(data, data + stream.avail_in, [](char byte) { return byte != 0; })) {
            FailWith(name_, "not valid gzip data (bytes other than zeros after the last member)");
        }
        const std::size_t got = ReadStored(inflater_->stored.data(), inflater_->stored.size());
        if (got == 0) {
            stream.avail_in = 0;
            return;
        }
        stream.next_in = reinterpret_cast<Bytef*>(inflater_->stored.data());
        stream.avail_in = static_cast<uInt>(got);
    }
}

std::size_t ByteSource::Read(char* into, std::size_t size) {
    if (size == 0) return 0;
    return inflater_ != nullptr ? ReadInflated(into, size) : ReadStored(into, size);
}

std::uint64_t ByteSource::Skip() {
    std::vector<char> block(kStoredBlockSize);
    std::uint64_t skipped = 0;
    while (const std::size_t got = Read(block.data(), block.size())) skipped += got;
    return skipped;
}

void ByteSource::Finish() {
    if (facts_ == nullptr) return;
    std::vector<char> block(kStoredBlockSize);
    while (ReadStored(block.data(), block.size()) != 0) {
    }
    facts_->byte_count = byte_count_;
    facts_->sha256 = digest_->HexDigest();
    facts_->inflated = inflater_ != nullptr;
}

}  // namespace lumova
