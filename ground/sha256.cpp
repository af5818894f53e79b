/*
 * Computes SHA-256 through one libcrypto digest context that the object owns. The constructor
 * starts it, Update feeds it, and HexDigest finishes a copy, so the running state survives each
 * request. A context that cannot be made becomes std::bad_alloc, and a refused step goes through
 * Fail to std::runtime_error.
 */
#include "ground/sha256.hpp"

#include <openssl/evp.h>

#include <new>
#include <stdexcept>

namespace lumova {
namespace {

[[noreturn]] void Fail(const char* step) {
    throw std::runtime_error(std::string("SHA-256: libcrypto refused ") + step);
}

}  // namespace

void Sha256::ContextFree::operator()(evp_md_ctx_st* context) const { EVP_MD_CTX_free(context); }

Sha256::Sha256() : context_(EVP_MD_CTX_new()) {
    if (context_ == nullptr) throw std::bad_alloc();
    if (EVP_DigestInit_ex(context_.get(), EVP_sha256(), nullptr) != 1) Fail("to start");
}

// A move takes the context away, so the source must be assigned a new one before Update or
// HexDigest is called on it.
Sha256::Sha256(Sha256&&) noexcept = default;
Sha256& Sha256::operator=(Sha256&&) noexcept = default;
Sha256::~Sha256() = default;

void Sha256::Update(std::string_view bytes) {
    if (bytes.empty()) return;
    if (EVP_DigestUpdate(context_.get(), bytes.data(), bytes.size()) != 1) Fail("the bytes");
}

std::string Sha256::HexDigest() const {
    // Finishing ends a context, so a copy is finished and this one can take more bytes.
    const std::unique_ptr<evp_md_ctx_st, ContextFree> finished(EVP_MD_CTX_new());
    if (finished == nullptr) throw std::bad_alloc();
    if (EVP_MD_CTX_copy_ex(finished.get(), context_.get()) != 1) Fail("a copy");
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(finished.get(), digest, &length) != 1) Fail("the digest");

    static constexpr char kHexDigits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(2 * static_cast<std::size_t>(length));
    for (unsigned int i = 0; i < length; ++i) {
        // High half first: byte 0xA5 becomes "a5".
        hex += kHexDigits[digest[i] >> 4];
        hex += kHexDigits[digest[i] & 0x0F];
    }
    return hex;
}

}  // namespace lumova
