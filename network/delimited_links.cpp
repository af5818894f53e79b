#include "network/delimited_links.hpp"

#include <string>
#include <vector>

#include "ground/run_failure.hpp"

namespace lumova {
namespace {

constexpr char kCtrlZ = '\x1A';
constexpr int kEnd = -1;

// The source's bytes one at a time, from blocks.
class ByteReader {
  public:
    explicit ByteReader(ByteSource& source) : source_(source), block_(std::size_t{1} << 20) {}

    int Peek() {
        if (at_ == filled_ && !Refill()) return kEnd;
        return static_cast<unsigned char>(block_[at_]);
    }
    int Next() {
        const int c = Peek();
        if (c != kEnd) ++at_;
        return c;
    }

  private:
    bool Refill() {
        filled_ = source_.Read(block_.data(), block_.size());
        at_ = 0;
        return filled_ != 0;
    }

    ByteSource& source_;
    std::vector<char> block_;
    std::size_t at_ = 0;
    std::size_t filled_ = 0;
};

bool IsBlank(int c) { return c == ' ' || c == '\t'; }

// One field as it is read: its bytes, whether it was quoted and where its closing quote stood.
struct Field {
    std::string bytes;
    bool quoted = false;
    bool open = false;  // inside its quotes
    std::size_t quoted_end = 0;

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
        return !quoted && bytes.find_first_not_of(" \t") == std::string::npos;
    }
};

class DelimitedReader {
  public:
    DelimitedReader(ByteSource& source, const ReaderChoice& choice)
        : bytes_(source), name_(source.name()), choice_(choice) {}

    NumberedLinks Read() {
        SkipByteOrderMark();
        bool header_left = choice_.header;
        while (ReadRecord()) {
            if (skipped_) continue;
            if (header_left) {
                header_left = false;
                continue;
            }
            if (fields_.size() < 2) {
                throw FileReadFailure(name_ + ": line " + std::to_string(record_line_) +
                                      " holds one field; a link needs two (--format " +
                                      std::string(LinkFormatName(choice_.format)) + ")");
            }
            const std::int32_t a = links_.nodes.FindOrAdd(fields_[0].Name());
            const std::int32_t b = links_.nodes.FindOrAdd(fields_[1].Name());
            links_.pairs.Append(a, b);
        }
        if (links_.pairs.LinkCount() == 0) links_.nodes.FindOrAdd(std::string_view());
        links_.pairs.ShrinkToFit();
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

    void CloseField() {
        Field& field = fields_.back();
        // Blank-separated: a run of blanks is one separator, and blanks at either end of the
        // line separate nothing.
        if (choice_.format == LinkFormat::kBlank && field.bytes.empty() && !field.quoted) {
            fields_.pop_back();
        }
        fields_.emplace_back();
    }

    // Reads the next record into fields_; false at the end of the input. skipped_ says
    // whether it is a comment or an empty line.
    bool ReadRecord() {
        fields_.assign(1, Field{});
        fields_.back().bytes = std::move(pending_);
        pending_.clear();
        skipped_ = false;
        record_line_ = line_;
        int c = bytes_.Peek();
        if (fields_.back().bytes.empty() && (c == kEnd || c == kCtrlZ)) return false;
        const bool csv = choice_.format == LinkFormat::kCsv;
        for (;;) {
            c = bytes_.Next();
            Field& field = fields_.back();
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
                        field.bytes += '"';
                    } else {
                        field.open = false;
                        field.quoted_end = field.bytes.size();
                    }
                } else {
                    if (c == '\n' || (c == '\r' && bytes_.Peek() != '\n')) ++line_;
                    field.bytes += static_cast<char>(c);
                }
                continue;
            }
            if (c == '\n' || c == '\r') {
                EndLine(c);
                break;
            }
            if (fields_.size() == 1 && field.OnlyBlanks() && choice_.comment &&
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
                field.bytes.clear();
                field.quoted = true;
                field.open = true;
                continue;
            }
            field.bytes += static_cast<char>(c);
        }
        if (choice_.format == LinkFormat::kBlank && fields_.back().bytes.empty() &&
            !fields_.back().quoted && fields_.size() > 1) {
            fields_.pop_back();
        }
        skipped_ = fields_.size() == 1 && fields_.front().OnlyBlanks();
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
    NumberedLinks links_;
    std::vector<Field> fields_;
    std::string pending_;  // bytes taken while looking for a byte-order mark
    bool skipped_ = false;
    std::int64_t line_ = 1;
    std::int64_t record_line_ = 1;
};

}  // namespace

NumberedLinks ReadDelimitedLinks(ByteSource& source, const ReaderChoice& choice) {
    NumberedLinks links = DelimitedReader(source, choice).Read();
    source.Finish();
    return links;
}

}  // namespace lumova
