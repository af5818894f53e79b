#pragma once
// SHA-256 of a byte stream fed in pieces of any size, over GNU Nettle's sha256 functions. The
// digest so far can be asked for at any time; feeding may go on after it. Nettle rather than a
// general cryptography library: the digest is all the program needs, and loading the larger
// library cost every run about 2 ms at start-up, more than the digest of most of its files.

#include <memory>
#include <string>
#include <string_view>

struct sha256_ctx;

namespace lumova {

class Sha256 {
  public:
    Sha256();
    Sha256(Sha256&&) noexcept;
    Sha256& operator=(Sha256&&) noexcept;
    ~Sha256();

    void Update(std::string_view bytes);

    // The digest of every byte fed so far: 64 lower-case hex digits.
    std::string HexDigest() const;

  private:
    std::unique_ptr<sha256_ctx> context_;  // complete only in sha256.cpp, which frees it
};

}  // namespace lumova
