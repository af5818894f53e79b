#include "ground/code_page_936.hpp"

#include <iconv.h>

#include <cerrno>

namespace lumova {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD in UTF-8

// The C library's converter, which every glibc system carries (Qt's codecs for code page 936
// depend on how Qt was built, and ground has no Qt). One converter a thread, opened at its
// first use: iconv_open loads the converter, a cost too large to pay on each of a report's
// lines; and a converter holds a shift state, so threads may not share one.
class Cp936Converter {
  public:
    Cp936Converter() : converter_(::iconv_open("UTF-8", "CP936")) {}
    Cp936Converter(const Cp936Converter&) = delete;
    Cp936Converter& operator=(const Cp936Converter&) = delete;
    ~Cp936Converter() {
        if (available()) ::iconv_close(converter_);
    }

    bool available() const { return converter_ != kNoConverter; }
    iconv_t get() const { return converter_; }

  private:
    // iconv_open's documented failure value.
    static inline const iconv_t kNoConverter =
        reinterpret_cast<iconv_t>(-1);  // NOLINT(performance-no-int-to-ptr)
    iconv_t converter_;
};

std::string AsciiOnly(std::string_view bytes) {
    std::string utf8;
    utf8.reserve(bytes.size());
    for (const char byte : bytes) {
        if (static_cast<unsigned char>(byte) < 0x80) {
            utf8 += byte;
        } else {
            utf8 += kReplacement;
        }
    }
    return utf8;
}

bool IsTrail(unsigned char byte) { return (byte & 0xC0) == 0x80; }

}  // namespace

std::string Cp936ToUtf8(std::string_view bytes) {
    thread_local Cp936Converter converter;
    if (!converter.available()) return AsciiOnly(bytes);

    std::string utf8;
    utf8.reserve(bytes.size() + bytes.size() / 2);
    // A call that ended in an exception may have left the converter mid-sequence.
    ::iconv(converter.get(), nullptr, nullptr, nullptr, nullptr);
    char* in = const_cast<char*>(bytes.data());  // iconv's signature; it only reads
    std::size_t in_left = bytes.size();
    while (in_left > 0) {
        char buffer[512];
        char* out = buffer;
        std::size_t out_left = sizeof buffer;
        const std::size_t result = ::iconv(converter.get(), &in, &in_left, &out, &out_left);
        utf8.append(buffer, static_cast<std::size_t>(out - buffer));
        if (result == static_cast<std::size_t>(-1) && errno != E2BIG) {
            // EILSEQ, or EINVAL for a lead byte at the end: that one byte is unreadable.
            utf8 += kReplacement;
            ++in;
            --in_left;
            ::iconv(converter.get(), nullptr, nullptr, nullptr, nullptr);
        }
    }
    return utf8;
}

bool IsValidUtf8(std::string_view bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        // Step 1: the length of the sequence, and the range its second byte must lie in; the
        // narrowed ranges after E0, ED, F0 and F4 are what rule out overlong forms, surrogates
        // and code points above U+10FFFF.
        std::size_t length;
        unsigned char second_low = 0x80;
        unsigned char second_high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            if (lead == 0xE0) second_low = 0xA0;
            if (lead == 0xED) second_high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            if (lead == 0xF0) second_low = 0x90;
            if (lead == 0xF4) second_high = 0x8F;
        } else {
            return false;  // a trail byte first, C0 and C1 (always overlong), or F5..FF
        }
        if (bytes.size() - i < length) return false;
        // Step 2: the second byte in its range, every later one a plain trail byte.
        const auto second = static_cast<unsigned char>(bytes[i + 1]);
        if (second < second_low || second > second_high) return false;
        for (std::size_t k = 2; k < length; ++k) {
            if (!IsTrail(static_cast<unsigned char>(bytes[i + k]))) return false;
        }
        i += length;
    }
    return true;
}

}  // namespace lumova
