#pragma once
// The link file's line rules over a ByteSource, for the reader and the check alike: a line ends
// at LF, CR is dropped wherever it stands, a Ctrl-Z as the first byte of a line ends the
// lines, any byte left after the last LF starts one more line. Each line is handed on without
// its line end, with what was dropped from it. A line longer than kMaxLineBytes (its CRs not
// counted) is a file that cannot be read (FileReadFailure naming the line): no network file
// holds one, and a compressed file of zeros would otherwise inflate into memory without end.

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "ground/run_failure.hpp"
#include "network/byte_source.hpp"

namespace lumova {

// 64 MiB: the longest line any reader keeps.
inline constexpr std::size_t kMaxLineBytes = std::size_t{64} << 20;

// The failure for the line numbered `line` of `source`, longer than kMaxLineBytes.
[[noreturn]] inline void FailLineTooLong(const std::string& source, std::int64_t line) {
    throw FileReadFailure(source + ": line " + std::to_string(line) +
                          " is longer than 64 MiB, the longest line a reader takes");
}

// What the line rules took out of one line: its CRs, and whether the last of them stood just
// before the LF (a CR LF line end). The others are CRs that end no line.
struct LineShape {
    std::int64_t dropped_crs = 0;
    bool ended_by_cr_lf = false;

    std::int64_t LoneCrs() const { return dropped_crs - (ended_by_cr_lf ? 1 : 0); }
};

struct LinesEnd {
    bool ended_by_ctrl_z = false;
    // The bytes from the Ctrl-Z on that the reading took from the source but did not read.
    std::size_t unread_in_block = 0;
};

// Hands each line to on_line(text, shape) until the end of the bytes or a Ctrl-Z at the start
// of a line; the bytes after such a Ctrl-Z are left in the source.
template <typename OnLine>
LinesEnd ReadLinkLines(ByteSource& source, OnLine&& on_line) {
    constexpr char kLineFeed = '\n';
    constexpr char kCarriageReturn = '\r';
    constexpr char kCtrlZ = '\x1A';
    // Left unset: the reads fill it, and a small file touches only the pages it fills.
    constexpr std::size_t kBlockSize = std::size_t{1} << 20;
    const std::unique_ptr<char[]> block = std::make_unique_for_overwrite<char[]>(kBlockSize);
    std::string line;
    LineShape shape;
    bool last_was_cr = false;
    bool at_line_start = true;  // no byte of the current line consumed yet
    std::int64_t lines_handed = 0;
    LinesEnd end;
    while (!end.ended_by_ctrl_z) {
        const std::size_t got = source.Read(block.get(), kBlockSize);
        if (got == 0) break;
        const char* p = block.get();
        const char* const stop_of_block = p + got;
        while (p != stop_of_block) {
            if (at_line_start) {
                if (*p == kCtrlZ) {
                    end.ended_by_ctrl_z = true;
                    end.unread_in_block = static_cast<std::size_t>(stop_of_block - p);
                    break;
                }
                at_line_start = false;
            }
            const char* line_feed =
                static_cast<const char*>(std::memchr(p, kLineFeed, stop_of_block - p));
            const char* const stop = line_feed != nullptr ? line_feed : stop_of_block;
            // A whole line inside the block with no CR but one just before its LF, as nearly
            // every line is, is handed on where it lies rather than copied out.
            if (line_feed != nullptr && line.empty() && shape.dropped_crs == 0) {
                const char* const cr =
                    static_cast<const char*>(std::memchr(p, kCarriageReturn, stop - p));
                if (cr == nullptr || cr + 1 == stop) {
                    const bool cr_lf = cr != nullptr;
                    on_line(std::string_view(p, static_cast<std::size_t>((cr_lf ? cr : stop) - p)),
                            LineShape{cr_lf ? 1 : 0, cr_lf});
                    ++lines_handed;
                    at_line_start = true;
                    p = line_feed + 1;
                    continue;
                }
            }
            // Any other line is copied out around its CRs, in runs.
            while (p != stop) {
                const char* cr =
                    static_cast<const char*>(std::memchr(p, kCarriageReturn, stop - p));
                const char* const run_end = cr != nullptr ? cr : stop;
                if (run_end != p) {
                    if (static_cast<std::size_t>(run_end - p) > kMaxLineBytes - line.size()) {
                        FailLineTooLong(source.name(), lines_handed + 1);
                    }
                    line.append(p, run_end);
                    last_was_cr = false;
                }
                if (cr != nullptr) {
                    ++shape.dropped_crs;
                    last_was_cr = true;
                    p = cr + 1;
                } else {
                    p = stop;
                }
            }
            if (line_feed == nullptr) break;
            shape.ended_by_cr_lf = last_was_cr;
            on_line(std::string_view(line), shape);
            ++lines_handed;
            line.clear();
            shape = LineShape{};
            last_was_cr = false;
            at_line_start = true;
            ++p;
        }
    }
    if (!at_line_start) on_line(std::string_view(line), shape);
    return end;
}

}  // namespace lumova
