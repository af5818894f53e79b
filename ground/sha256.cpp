/*
 * Feeds bytes into a heap-held Nettle context and writes its digest as hex, leaving the context
 * ready for more.
 */
#include "ground/sha256.hpp"

#include <nettle/sha2.h>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace lumova {

Sha256::Sha256() : context_(std::make_unique<sha256_ctx>()) { sha256_init(context_.get()); }

// The context changes owner, so a moved-from object has none and must be assigned a new one before
// it is fed or asked for a digest.
Sha256::Sha256(Sha256&&) noexcept = default;
Sha256& Sha256::operator=(Sha256&&) noexcept = default;
Sha256::~Sha256() = default;

void Sha256::Update(std::string_view bytes) {
    // An empty view may carry a null pointer, and adds nothing to the digest.
    if (bytes.empty()) return;
    sha256_update(context_.get(), bytes.size(),
                  reinterpret_cast<const std::uint8_t*>(bytes.data()));
}

std::string Sha256::HexDigest() const {
    // Finishing starts a context afresh, so a copy is finished and this one can take more bytes.
    sha256_ctx finished = *context_;
    std::uint8_t digest[SHA256_DIGEST_SIZE];
    sha256_digest(&finished, SHA256_DIGEST_SIZE, digest);

    static constexpr char kHexDigits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(std::size_t{2} * SHA256_DIGEST_SIZE);
    for (const std::uint8_t byte : digest) {
        // High half first: 0xA6 becomes "a6".
        hex += kHexDigits[byte >> 4];
        hex += kHexDigits[byte & 0x0F];
    }
    return hex;
}

}  // namespace lumova
