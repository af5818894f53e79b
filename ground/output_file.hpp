#pragma once
// Writing an output file whole or not at all. A regular file is written to a temporary file
// beside it and renamed into place only once every byte is on disk, so a failure (a full disk,
// a file-size limit, an I/O error) leaves a file of that name exactly as it was and no
// temporary file behind. A name that is a symbolic link is followed to its final target; a
// target that is a device or a FIFO (/dev/null, /dev/full, a pipe) is written in place.
// Nothing throws but std::bad_alloc: the result says what went wrong, with the system's reason.
//
// A program that writes several outputs and may be stopped writes them in two steps:
// PrepareOutputFile for each (its bytes into its temporary file), then PlaceOutputFile for
// each (the renames, which take no time and need no room), so that a stop before the second
// step leaves none of them, and DiscardOutputFile removes what the first step made.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "ground/run_control.hpp"

namespace lumova {

enum class OutputFileError {
    kNone,
    kCannotCreate,  // the file (or its temporary file) could not be opened or made
    kCannotWrite,   // it was opened, but writing, flushing, closing or renaming failed
};

struct OutputFileResult {
    OutputFileError error = OutputFileError::kNone;
    int system_error = 0;  // the errno of the failure; 0 when there is none
    std::string message;   // "cannot create OUT: Permission denied"; empty when there is none

    bool ok() const { return error == OutputFileError::kNone; }
};

// Replaces the file at `path` by `bytes`. An existing regular file keeps its permission bits;
// a new file gets 0666 less the umask. An existing regular file this user may not write, a
// directory, a name in a missing folder or a folder that refuses new files is kCannotCreate.
OutputFileResult WriteOutputFile(const std::string& path, std::string_view bytes);

// An output whose bytes wait in a temporary file beside the file they are for.
struct PendingOutputFile {
    std::string path;       // as it was named, for the messages
    std::string target;     // the file it replaces or makes, links followed
    std::string temporary;  // the file that holds the bytes; empty for a device or a FIFO
                            // (written in place by PlaceOutputFile) and once placed or discarded

    bool in_place() const { return temporary.empty(); }
};

// The first step of WriteOutputFile: every check of the name, then the bytes into a new
// temporary file, on disk. A device or a FIFO gets nothing yet. A stop asked for through
// `control` is looked at between blocks of the bytes: the temporary file is removed, and the
// result is kCannotWrite with ECANCELED. On any failure nothing is left behind.
OutputFileResult PrepareOutputFile(const std::string& path, std::string_view bytes,
                                   PendingOutputFile& pending, const RunControl* control = nullptr);

// The second step: renames the temporary file over the target, or writes `bytes` (the ones
// given to PrepareOutputFile) into the device or FIFO, looking at `control` between blocks. On
// a failure the temporary file is removed.
OutputFileResult PlaceOutputFile(PendingOutputFile& pending, std::string_view bytes,
                                 const RunControl* control = nullptr);

// Removes the temporary file of an output that is not to be placed.
void DiscardOutputFile(PendingOutputFile& pending);

// Which file a name stands for, links followed: an existing regular file by its device and
// inode; a file yet to be made by its folder's device and inode and its own name there. Two
// names of one file, "y" and "./y", a hard link or a symbolic link, have one identity.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::string name;  // empty for an existing file

    bool operator==(const FileIdentity&) const = default;
};

// The identity of the file that PrepareOutputFile(path) would write; none for a device, a
// FIFO, a folder or a name whose folder cannot be looked at (writing it says why).
std::optional<FileIdentity> OutputFileIdentity(const std::string& path);

// The identity of the existing file at `path`, links followed; none when there is none.
std::optional<FileIdentity> ExistingFileIdentity(const std::string& path);

// Writes all of `bytes` to standard output (file descriptor 1), through short writes and
// interruptions; a refusal (EPIPE, ENOSPC, EBADF, ...) is kCannotWrite. A stop asked for
// through `control` is looked at between blocks: the bytes written by then stay written, and
// the result is kCannotWrite with ECANCELED. Leaves the descriptor open; SIGPIPE is the caller's to
// ignore.
OutputFileResult WriteStandardOutput(std::string_view bytes, const RunControl* control = nullptr);

}  // namespace lumova
