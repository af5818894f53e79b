#include "network/delimited_links.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "ground/run_failure.hpp"
#include "network/link_lines.hpp"

namespace lumova {
namespace {

constexpr char kCtrlZ = '\x1A';
constexpr int kEnd = -1;

// The source's bytes one at a time, from blocks; a text that starts with a UTF-16 byte-order
// mark (FF FE little-endian, FE FF big-endian) is given as UTF-8, the mark left out. It counts
// the bytes of the line it is on, so that no line holds more than kMaxLineBytes.
class ByteReader {
  public:
    ByteReader(ByteSource& source, const std::int64_t& line)
        : source_(source), line_(line), block_(std::size_t{1} << 20) {}

    // Looks for a UTF-16 byte-order mark; only before the first Peek.
    void TakeUtf16Mark() {
        const int first = RawPeek();
        if (first != 0xFF && first != 0xFE) return;
        RawNext();
        const int second = RawPeek();
        if (second == (first == 0xFF ? 0xFE : 0xFF)) {
            RawNext();
            utf16_ = first == 0xFF ? Utf16::kLittleEndian : Utf16::kBigEndian;
        } else {
            decoded_[0] = static_cast<char>(first);  // not a mark: the first byte of a name
            decoded_size_ = 1;
        }
    }
    bool decoding_utf16() const { return utf16_ != Utf16::kNone; }

    int Peek() {
        if (decoded_at_ < decoded_size_) return static_cast<unsigned char>(decoded_[decoded_at_]);
        if (utf16_ == Utf16::kNone) return RawPeek();
        return Decode() ? static_cast<unsigned char>(decoded_[decoded_at_]) : kEnd;
    }
    int Next() {
        const int c = Peek();
        if (c == kEnd) return c;
        // Peek left it in decoded_, or for bytes read as they are, in the block.
        if (decoded_at_ < decoded_size_) {
            ++decoded_at_;
        } else {
            ++at_;
        }
        if (c == '\n' || c == '\r') {
            line_bytes_ = 0;
        } else if (++line_bytes_ > kMaxLineBytes) {
            FailLineTooLong(source_.name(), line_);
        }
        return c;
    }

  private:
    enum class Utf16 { kNone, kLittleEndian, kBigEndian };

    int RawPeek() {
        if (at_ == filled_ && !Refill()) return kEnd;
        return static_cast<unsigned char>(block_[at_]);
    }
    int RawNext() {
        const int c = RawPeek();
        if (c != kEnd) ++at_;
        return c;
    }
    bool Refill() {
        filled_ = source_.Read(block_.data(), block_.size());
        at_ = 0;
        return filled_ != 0;
    }

    // The next UTF-16 character's UTF-8 bytes into decoded_; false at the end of the input.
    bool Decode() {
        decoded_at_ = 0;
        decoded_size_ = 0;
        const long first = NextUnit();
        if (first < 0) return false;
        char32_t code = static_cast<char32_t>(first);
        if (code >= 0xDC00 && code <= 0xDFFF) FailUtf16("a low surrogate without a high one");
        if (code >= 0xD800 && code <= 0xDBFF) {
            const long second = NextUnit();
            if (second < 0xDC00 || second > 0xDFFF) {
                FailUtf16("a high surrogate without a low one");
            }
            code = 0x10000 + ((code - 0xD800) << 10) + (static_cast<char32_t>(second) - 0xDC00);
        }
        AppendUtf8(code);
        return true;
    }

    // The next 16-bit unit, or -1 at the end of the input.
    long NextUnit() {
        const int first = RawNext();
        if (first == kEnd) return -1;
        const int second = RawNext();
        if (second == kEnd) FailUtf16("an odd number of bytes");
        return utf16_ == Utf16::kLittleEndian ? (second << 8 | first) : (first << 8 | second);
    }

    void AppendUtf8(char32_t code) {
        const auto put = [&](char32_t byte) {
            decoded_[decoded_size_++] = static_cast<char>(byte);
        };
        if (code < 0x80) {
            put(code);
        } else if (code < 0x800) {
            put(0xC0 | code >> 6);
            put(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            put(0xE0 | code >> 12);
            put(0x80 | (code >> 6 & 0x3F));
            put(0x80 | (code & 0x3F));
        } else {
            put(0xF0 | code >> 18);
            put(0x80 | (code >> 12 & 0x3F));
            put(0x80 | (code >> 6 & 0x3F));
            put(0x80 | (code & 0x3F));
        }
    }

    [[noreturn]] void FailUtf16(const char* what) const {
        throw FileReadFailure(source_.name() + ": line " + std::to_string(line_) +
                              ": not valid UTF-16" +
                              (utf16_ == Utf16::kLittleEndian ? "LE" : "BE") + " (" + what + ")");
    }

    ByteSource& source_;
    const std::int64_t& line_;
    std::vector<char> block_;
    std::size_t at_ = 0;
    std::size_t filled_ = 0;
    Utf16 utf16_ = Utf16::kNone;
    std::array<char, 4> decoded_{};
    std::size_t decoded_at_ = 0;
    std::size_t decoded_size_ = 0;
    std::size_t line_bytes_ = 0;
};

bool IsBlank(int c) { return c == ' ' || c == '\t'; }

// One field as it is read: its bytes, whether it was quoted and where its closing quote stood.
// Only the fields a link uses (the first three) keep their bytes; of the others only whether
// they hold any, and any but blanks, is known, which is all the reading asks of them.
struct Field {
    bool kept = true;
    std::string bytes;
    bool quoted = false;
    bool open = false;  // inside its quotes
    std::size_t quoted_end = 0;
    bool any_byte = false;   // of a field not kept
    bool any_other = false;  // of a field not kept: a byte that is not a blank

    void Append(char c) {
        if (kept) {
            bytes += c;
        } else {
            any_byte = true;
            any_other = any_other || !IsBlank(static_cast<unsigned char>(c));
        }
    }
    // A new field in this one's place, its bytes' room kept.
    void Reset(bool keep) {
        kept = keep;
        quoted = false;
        open = false;
        quoted_end = 0;
        Restart();
    }
    // Forgets the bytes before an opening quote (blanks only).
    void Restart() {
        bytes.clear();
        any_byte = false;
        any_other = false;
    }
    bool Empty() const { return kept ? bytes.empty() : !any_byte; }

    // The name: a quoted field keeps what its quotes hold (and what follows them, but blanks);
    // any other is trimmed as a link file's names are.
    std::string_view Name() const {
        const std::string_view all = bytes;
        if (!quoted) return TrimLinkField(all);
        std::size_t end = all.size();
        while (end > quoted_end && static_cast<unsigned char>(all[end - 1]) <= 0x20) --end;
        return all.substr(0, end);
    }
    bool OnlyBlanks() const {
        if (quoted) return false;
        return kept ? bytes.find_first_not_of(" \t") == std::string::npos : !any_other;
    }
};

class DelimitedReader {
  public:
    DelimitedReader(ByteSource& source, const ReaderChoice& choice, LinkLabels* labels)
        : bytes_(source, line_), name_(source.name()), choice_(choice), labels_(labels) {}

    NumberedLinks Read() {
        bytes_.TakeUtf16Mark();
        if (!bytes_.decoding_utf16()) SkipByteOrderMark();
        bool header_left = choice_.header;
        while (ReadRecord()) {
            if (skipped_) continue;
            if (header_left) {
                header_left = false;
                continue;
            }
            if (field_count_ < 2) {
                throw FileReadFailure(name_ + ": line " + std::to_string(record_line_) +
                                      " holds one field; a link needs two (--format " +
                                      std::string(LinkFormatName(choice_.format)) + ")");
            }
            const std::int32_t a = links_.nodes.FindOrAdd(fields_[0].Name());
            const std::int32_t b = links_.nodes.FindOrAdd(fields_[1].Name());
            links_.pairs.Append(a, b);
            if (labels_ != nullptr) {
                labels_->Append(field_count_ > 2 ? fields_[2].Name() : std::string_view());
            }
        }
        if (links_.pairs.LinkCount() == 0) links_.nodes.FindOrAdd(std::string_view());
        links_.pairs.ShrinkToFit();
        if (labels_ != nullptr) labels_->ShrinkToFit();
        return std::move(links_);
    }

  private:
    void SkipByteOrderMark() {
        if (bytes_.Peek() != 0xEF) return;
        bytes_.Next();
        // Not a mark after all: its first byte starts the first name.
        for (const int expected : {0xBB, 0xBF}) {
            if (bytes_.Peek() != expected) {
                pending_.push_back('\xEF');
                if (expected == 0xBF) pending_.push_back('\xBB');
                return;
            }
            bytes_.Next();
        }
    }

    bool IsSeparator(int c) const {
        switch (choice_.format) {
            case LinkFormat::kCsv:
                return c == ',';
            case LinkFormat::kTsv:
                return c == '\t';
            case LinkFormat::kBlank:
                return IsBlank(c);
            case LinkFormat::kLinks:
                break;
        }
        return false;
    }

    // Takes a line end that starts with `c` (CR LF counts as one).
    void EndLine(int c) {
        if (c == '\r' && bytes_.Peek() == '\n') bytes_.Next();
        ++line_;
    }

    // The field being read: the last one, or for the fields after the kept ones, their slot.
    Field& Current() { return *current_; }

    // Starts the record's next field.
    void AddField() {
        ++field_count_;
        current_ = &fields_[std::min(field_count_, fields_.size()) - 1];
        current_->Reset(field_count_ < fields_.size());
    }

    void CloseField() {
        const Field& field = Current();
        // Blank-separated: a run of blanks is one separator, and blanks at either end of the
        // line separate nothing.
        if (choice_.format == LinkFormat::kBlank && field.Empty() && !field.quoted) {
            --field_count_;  // AddField takes its slot again
        }
        AddField();
    }

    // Reads the next record into fields_; false at the end of the input. skipped_ says
    // whether it is a comment or an empty line.
    bool ReadRecord() {
        field_count_ = 0;
        AddField();
        fields_.front().bytes = std::move(pending_);
        pending_.clear();
        skipped_ = false;
        record_line_ = line_;
        int c = bytes_.Peek();
        if (fields_.front().bytes.empty() && (c == kEnd || c == kCtrlZ)) return false;
        const bool csv = choice_.format == LinkFormat::kCsv;
        for (;;) {
            c = bytes_.Next();
            Field& field = Current();
            if (c == kEnd) {
                if (field.open) {
                    throw FileReadFailure(name_ + ": line " + std::to_string(record_line_) +
                                          ": a quoted field is not closed");
                }
                break;
            }
            if (field.open) {
                if (c == '"') {
                    if (bytes_.Peek() == '"') {
                        bytes_.Next();
                        field.Append('"');
                    } else {
                        field.open = false;
                        field.quoted_end = field.bytes.size();  // 0 when not kept
                    }
                } else {
                    if (c == '\n' || (c == '\r' && bytes_.Peek() != '\n')) ++line_;
                    field.Append(static_cast<char>(c));
                }
                continue;
            }
            if (c == '\n' || c == '\r') {
                EndLine(c);
                break;
            }
            if (field_count_ == 1 && field.OnlyBlanks() && choice_.comment &&
                c == static_cast<unsigned char>(*choice_.comment)) {
                SkipRestOfLine();
                skipped_ = true;
                return true;
            }
            if (IsSeparator(c)) {
                CloseField();
                continue;
            }
            if (csv && c == '"' && !field.quoted && field.OnlyBlanks()) {
                field.Restart();
                field.quoted = true;
                field.open = true;
                continue;
            }
            field.Append(static_cast<char>(c));
        }
        if (choice_.format == LinkFormat::kBlank && Current().Empty() && !Current().quoted &&
            field_count_ > 1) {
            --field_count_;
            current_ = &fields_[std::min(field_count_, fields_.size()) - 1];
        }
        skipped_ = field_count_ == 1 && fields_.front().OnlyBlanks();
        return true;
    }

    void SkipRestOfLine() {
        for (;;) {
            const int c = bytes_.Next();
            if (c == kEnd) return;
            if (c == '\n' || c == '\r') {
                EndLine(c);
                return;
            }
        }
    }

    ByteReader bytes_;
    std::string name_;
    const ReaderChoice& choice_;
    LinkLabels* labels_;
    NumberedLinks links_;
    // The record's first three fields, then one slot that every later field reuses.
    std::array<Field, 4> fields_;
    std::size_t field_count_ = 0;
    Field* current_ = &fields_[0];
    std::string pending_;  // bytes taken while looking for a byte-order mark
    bool skipped_ = false;
    std::int64_t line_ = 1;
    std::int64_t record_line_ = 1;
};

}  // namespace

NumberedLinks ReadDelimitedLinks(ByteSource& source, const ReaderChoice& choice,
                                 LinkLabels* labels) {
    NumberedLinks links = DelimitedReader(source, choice, labels).Read();
    source.Finish();
    return links;
}

}  // namespace lumova
