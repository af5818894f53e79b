#pragma once
// SHA-256 of a byte stream fed in pieces of any size, over libcrypto's EVP interface. The
// digest so far can be asked for at any time; feeding may go on after it.
// Throws std::bad_alloc when libcrypto cannot make its context, std::runtime_error when it
// does not offer SHA-256 (a broken provider configuration).

#include <memory>
#include <string>
#include <string_view>

struct evp_md_ctx_st;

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
    struct ContextFree {
        void operator()(evp_md_ctx_st* context) const;
    };
    std::unique_ptr<evp_md_ctx_st, ContextFree> context_;
};

}  // namespace lumova
