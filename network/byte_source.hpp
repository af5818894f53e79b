#pragma once
// ByteSource: the input's bytes as the readers take them, block by block, from an open
// descriptor, inflated first when they are gzip's. The stored bytes (the file's own, before
// any inflating) are the ones the facts describe and the progress counts, and the source asks
// the control after every block whether to stop. Throws FileReadFailure (with the system's or
// zlib's reason) when the bytes cannot be read or do not inflate.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ground/run_control.hpp"
#include "ground/sha256.hpp"

namespace lumova {

// What the JSON summary says of the input: every stored byte of it, those after a Ctrl-Z that
// ends the links included (the reader then reads on to the end).
struct InputFacts {
    std::uint64_t byte_count = 0;
    std::string sha256;     // 64 lower-case hex digits
    bool inflated = false;  // the stored bytes were gzip's, and were read inflated
};

class ByteSource {
  public:
    // Reads `fd`, leaving it open; `name` stands for it in failure messages. `facts`, when
    // given, receives the stored bytes' size and SHA-256 at Finish. `control`, when given,
    // counts the bytes of a regular file and may stop the reading (RunStopped).
    ByteSource(int fd, std::string name, InputFacts* facts = nullptr,
               RunControl* control = nullptr);
    ByteSource(const ByteSource&) = delete;
    ByteSource& operator=(const ByteSource&) = delete;
    ~ByteSource();

    // Whether the stored bytes begin with gzip's magic (1F 8B); reads the first block to tell.
    bool StartsCompressed();
    // From here on Read gives the inflated bytes of every gzip member, one after the other;
    // zero bytes after the last member are padding and end them. Only before the first Read.
    void Inflate();
    // Inflate when the stored bytes begin with gzip's magic: what every reader does, since a
    // compressed file read as text is a network of names nobody meant. Only before the first
    // Read; a second call changes nothing.
    void InflateIfCompressed();
    bool inflating() const { return inflater_ != nullptr; }

    // Up to `size` bytes into `into`; 0 once the bytes are all read.
    std::size_t Read(char* into, std::size_t size);

    // Reads what Read would still give, and says how many bytes that was.
    std::uint64_t Skip();

    // Reads the stored bytes that are left, for the facts only, and hands the facts over.
    void Finish();

    const std::string& name() const { return name_; }

  private:
    struct Inflater;

    // The next stored bytes, at most `size`; 0 at their end.
    std::size_t ReadStored(char* into, std::size_t size);
    std::size_t ReadInflated(char* into, std::size_t size);
    // Reads the stored bytes after the last member, which may only be zeros.
    void SkipZeroPadding();

    int fd_;
    std::string name_;
    InputFacts* facts_;
    RunControl* control_;
    std::optional<Sha256> digest_;
    std::uint64_t byte_count_ = 0;
    // The first stored block, read ahead to look for gzip's magic, and how much of it is gone.
    std::vector<char> ahead_;
    std::size_t ahead_taken_ = 0;
    bool looked_ahead_ = false;
    bool stored_ended_ = false;
    std::unique_ptr<Inflater> inflater_;
};

}  // namespace lumova
