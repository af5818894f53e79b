/*
 * Walks an XML prolog by hand and reports the first entity declaration, or parameter-entity
 * reference, in the document type's internal subset, with its name and line. FindPrologEntity
 * wraps the bytes in Units, steps over blanks, comments and instructions to the DOCTYPE, then
 * passes the root name and identifiers up to '['; ScanInternalSubset takes over there and its
 * answer is final. Positions are indices of code units, not bytes. An unclosed construct comes
 * back from the helpers as kNone, which both scanners turn into std::nullopt.
 */
#include "network/xml_entity_scan.hpp"

#include <cstddef>
#include <initializer_list>
#include <utility>

#include "network/xml_character_references.hpp"

namespace lumova {
namespace {

// Stands for "not found" or "left open". Compare with it before doing arithmetic: kNone + 1 wraps
// round to 0.
constexpr std::size_t kNone = static_cast<std::size_t>(-1);

// The file as code units of one byte or two, which is all the scan needs of its encoding: what
// it looks for is ASCII.
class Units {
  public:
    // Picks the width and byte order from the first two to four bytes. A read past the end gives
    // 0x100, which equals no byte value, so a very short input simply fails the tests. With no
    // match the defaults stand: one byte a unit, starting at 0.
    explicit Units(std::string_view bytes) : bytes_(bytes) {
        const auto byte = [&](std::size_t at) {
            return at < bytes.size() ? static_cast<unsigned char>(bytes[at]) : 0x100U;
        };
        if (byte(0) == 0xFF && byte(1) == 0xFE) {
            width_ = 2;
            // Counted in units: the mark's two bytes are one unit here, while UTF-8's three-byte
            // mark below gives 3.
            first_ = 1;
        } else if (byte(0) == 0xFE && byte(1) == 0xFF) {
            width_ = 2;
            big_endian_ = true;
            first_ = 1;
        } else if (byte(0) == '<' && byte(1) == 0 && byte(2) == '?' && byte(3) == 0) {
            width_ = 2;
        } else if (byte(0) == 0 && byte(1) == '<' && byte(2) == 0 && byte(3) == '?') {
            width_ = 2;
            big_endian_ = true;
        } else if (byte(0) == 0xEF && byte(1) == 0xBB && byte(2) == 0xBF) {
            first_ = 3;
        }
    }

    std::size_t First() const { return first_; }
    // An odd last byte of a two-byte file is left out, which keeps both reads of At in range for
    // every position below Size().
    std::size_t Size() const { return bytes_.size() / width_; }
    char32_t At(std::size_t at) const {
        if (width_ == 1) return static_cast<unsigned char>(bytes_[at]);
        const auto low = static_cast<unsigned char>(bytes_[2 * at + (big_endian_ ? 1 : 0)]);
        const auto high = static_cast<unsigned char>(bytes_[2 * at + (big_endian_ ? 0 : 1)]);
        return static_cast<char32_t>(high << 8 | low);
    }
    bool StartsAt(std::size_t at, std::string_view text) const {
        if (at + text.size() > Size()) return false;
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (At(at + i) != static_cast<unsigned char>(text[i])) return false;
        }
        return true;
    }
    // Where `text` starts from `at` on, or kNone.
    std::size_t Find(std::size_t at, std::string_view text) const {
        for (; at + text.size() <= Size(); ++at) {
            if (StartsAt(at, text)) return at;
        }
        return kNone;
    }
    std::int64_t LineAt(std::size_t at) const {
        std::int64_t line = 1;
        for (std::size_t i = 0; i < at; ++i) {
            if (At(i) == '\n') ++line;
        }
        return line;
    }
    // The name from `at` on, to the first blank, quote or delimiter, in UTF-8.
    std::string NameAt(std::size_t at) const {
        constexpr std::size_t kLongestShown = 200;
        std::string name;
        for (std::size_t shown = 0; at < Size() && shown < kLongestShown; ++at, ++shown) {
            const char32_t unit = At(at);
            if (std::u32string_view(U" \t\r\n\"'>;%[").find(unit) != std::u32string_view::npos) {
                break;
            }
            if (width_ == 1) {
                name += static_cast<char>(unit);
            } else if (unit >= 0xD800 && unit <= 0xDBFF && at + 1 < Size() &&
                       At(at + 1) >= 0xDC00 && At(at + 1) <= 0xDFFF) {
                // A surrogate pair is one character: D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
                // 0x1F600. The extra ++at passes the second half, which the loop would otherwise
                // meet as a lone surrogate and show as '?'.
                AppendUtf8(0x10000 + ((unit - 0xD800) << 10) + (At(at + 1) - 0xDC00), name);
                ++at;
            } else if (unit >= 0xD800 && unit <= 0xDFFF) {
                name += '?';
            } else {
                AppendUtf8(unit, name);
            }
        }
        return name;
    }

  private:
    std::string_view bytes_;
    std::size_t width_ = 1;
    bool big_endian_ = false;
    std::size_t first_ = 0;
};

bool IsBlank(char32_t unit) { return unit == ' ' || unit == '\t' || unit == '\r' || unit == '\n'; }

std::size_t SkipBlanks(const Units& units, std::size_t at) {
    while (at < units.Size() && IsBlank(units.At(at))) ++at;
    return at;
}

// Past the end of the comment or processing instruction at `at`, or at `at` for neither;
// kNone for one left open.
std::size_t PastCommentOrInstruction(const Units& units, std::size_t at) {
    for (const auto& [open, close] : {std::pair<std::string_view, std::string_view>{"<!--", "-->"},
                                      std::pair<std::string_view, std::string_view>{"<?", "?>"}}) {
        if (!units.StartsAt(at, open)) continue;
        // The search starts after the opening mark, so the opening dashes of a comment cannot also
        // close it. A match moves on by at least four units, hence a result equal to `at` can only
        // mean that neither construct was there.
        const std::size_t end = units.Find(at + open.size(), close);
        return end == kNone ? kNone : end + close.size();
    }
    return at;
}

// Past the quoted literal at `at` (or at `at` for none); kNone for one left open.
std::size_t PastLiteral(const Units& units, std::size_t at) {
    // Reads the unit unchecked: callers make sure that at < Size() first.
    const char32_t quote = units.At(at);
    if (quote != '"' && quote != '\'') return at;
    for (std::size_t end = at + 1; end < units.Size(); ++end) {
        if (units.At(end) == quote) return end + 1;
    }
    return kNone;
}

std::optional<PrologEntity> ScanInternalSubset(const Units& units, std::size_t at) {
    for (;;) {
        at = SkipBlanks(units, at);
        if (at >= units.Size() || units.At(at) == ']') return std::nullopt;
        const std::size_t past = PastCommentOrInstruction(units, at);
        if (past == kNone) return std::nullopt;
        if (past != at) {
            at = past;
        } else if (units.StartsAt(at, "<!ENTITY")) {
            // This branch and the comment test must come before the general one for "<!", as their
            // openings begin the same way. For a declaration of the parameter entity p the name
            // becomes "%p", and the line is that of the opening "<!ENTITY".
            std::size_t name = SkipBlanks(units, at + 8);
            std::string prefix;
            if (name < units.Size() && units.At(name) == '%') {
                prefix = "%";
                name = SkipBlanks(units, name + 1);
            }
            return PrologEntity{prefix + units.NameAt(name), units.LineAt(at), true};
        } else if (units.At(at) == '%') {
            return PrologEntity{"%" + units.NameAt(at + 1), units.LineAt(at), false};
        } else if (units.StartsAt(at, "<!")) {
            // An element, attribute list or notation declaration: to its '>', which a quoted
            // default value may hold.
            for (at += 2; at < units.Size() && units.At(at) != '>';) {
                const std::size_t literal = PastLiteral(units, at);
                if (literal == kNone) return std::nullopt;
                // PastLiteral returns `at` itself for a unit that opens no literal; the step of
                // one is then what keeps the loop moving.
                at = literal == at ? at + 1 : literal;
            }
            // Passes the '>'. When the input ended first, `at` becomes Size() + 1, which the
            // bounds tests at the top of the loop take as the end.
            ++at;
        } else {
            return std::nullopt;
        }
    }
}

}  // namespace

std::optional<PrologEntity> FindPrologEntity(std::string_view bytes) {
    const Units units(bytes);
    std::size_t at = units.First();
    for (;;) {
        at = SkipBlanks(units, at);
        const std::size_t past = PastCommentOrInstruction(units, at);
        if (past == kNone) return std::nullopt;
        if (past != at) {
            at = past;
            continue;
        }
        // The XML declaration has been passed as an instruction by now. Anything here but a
        // DOCTYPE, such as the root's start tag or the end of the input, ends the scan.
        if (!units.StartsAt(at, "<!DOCTYPE")) return std::nullopt;
        // The root's name and the external identifier, whose literals may hold '[' or '>'.
        for (at += 9; at < units.Size();) {
            const char32_t unit = units.At(at);
            if (unit == '>') return std::nullopt;
            if (unit == '[') return ScanInternalSubset(units, at + 1);
            const std::size_t literal = PastLiteral(units, at);
            if (literal == kNone) return std::nullopt;
            at = literal == at ? at + 1 : literal;
        }
        return std::nullopt;
    }
}

}  // namespace lumova
