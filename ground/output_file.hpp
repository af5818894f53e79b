#pragma once
// Writing an output file whole or not at all. A regular file is written to a temporary file
// beside it and renamed into place only once every byte is on disk, so a failure (a full disk,
// a file-size limit, an I/O error) leaves a file of that name exactly as it was and no
// temporary file behind. A name that is a symbolic link is followed to its final target; a
// target that is a device or a FIFO (/dev/null, /dev/full, a pipe) is written in place.
// Nothing throws but std::bad_alloc: the result says what went wrong, with the system's reason.

#include <string>
#include <string_view>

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

// Writes all of `bytes` to standard output (file descriptor 1), through short writes and
// interruptions; a refusal (EPIPE, ENOSPC, EBADF, ...) is kCannotWrite. Leaves the descriptor
// open; SIGPIPE is the caller's to ignore.
OutputFileResult WriteStandardOutput(std::string_view bytes);

}  // namespace lumova
