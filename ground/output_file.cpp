#include "ground/output_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <random>
#include <system_error>
#include <utility>

namespace lumova {
namespace {

// The kernel's own limit on links followed while resolving one name.
constexpr int kMaxLinkHops = 40;

// A temporary name is the target's name with a dot before it and a random tail after it; a
// long name is shortened in it so that the temporary name still fits the folder's 255 bytes.
constexpr std::size_t kMaxNameInTemporary = 200;
constexpr int kTemporaryNameTries = 100;

// WriteAll's answer when a stop was asked for.
constexpr int kStopAsked = ECANCELED;

// The bytes a write is given at most, so that a stop is seen between them soon enough.
constexpr std::size_t kWriteBlock = 1 << 20;

OutputFileResult Failure(OutputFileError error, int system_error, const std::string& verb,
                         const std::string& what) {
    return {error, system_error,
            verb + " " + what + ": " + std::generic_category().message(system_error)};
}

OutputFileResult CannotCreate(const std::string& path, int system_error) {
    return Failure(OutputFileError::kCannotCreate, system_error, "cannot create", path);
}

OutputFileResult CannotWrite(const std::string& path, int system_error) {
    return Failure(OutputFileError::kCannotWrite, system_error, "cannot write", path);
}

// Writes every byte, through short writes and interruptions. Returns 0, the errno or, when
// `control` asks for a stop, kStopAsked.
int WriteAll(int fd, std::string_view bytes, const RunControl* control) {
    while (!bytes.empty()) {
        if (control != nullptr && control->StopRequested()) return kStopAsked;
        const ssize_t written = ::write(fd, bytes.data(), std::min(bytes.size(), kWriteBlock));
        if (written < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        // No progress and no reason: a device that takes nothing more.
        if (written == 0) return EIO;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return 0;
}

// Closes `fd`; returns 0 or the errno. An interrupted close is not retried: Linux has
// released the descriptor already, and a retry could close one another thread just opened.
int Close(int fd) { return ::close(fd) == 0 ? 0 : errno; }

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Follows `path` through symbolic links (a relative target read from the link's own folder)
// to the name that is no link or does not exist yet: the file to write. Returns 0 or the errno.
int ResolveLinks(std::string& path) {
    std::string target(256, '\0');
    for (int hop = 0; hop < kMaxLinkHops; ++hop) {
        ssize_t length;
        // A target that fills the buffer may have been cut short: read it again, larger.
        while ((length = ::readlink(path.c_str(), target.data(), target.size())) >= 0 &&
               static_cast<std::size_t>(length) == target.size()) {
            target.resize(target.size() * 2);
        }
        if (length < 0) {
            // EINVAL: no link; ENOENT: nothing there yet. Either way this is the name.
            return errno == EINVAL || errno == ENOENT ? 0 : errno;
        }
        const std::string_view link_target(target.data(), static_cast<std::size_t>(length));
        path = link_target.starts_with('/') ? std::string(link_target)
                                            : FolderOf(path) + std::string(link_target);
    }
    return ELOOP;
}

// A device or a FIFO is written where it is: renaming a new file over /dev/null would replace
// the device for everybody, and a pipe's reader waits on the pipe itself.
OutputFileResult WriteInPlace(const std::string& path, const std::string& target,
                              std::string_view bytes, const RunControl* control) {
    const int fd = ::open(target.c_str(), O_WRONLY | O_TRUNC | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return CannotCreate(path, errno);
    const int write_error = WriteAll(fd, bytes, control);
    const int close_error = Close(fd);
    if (write_error != 0) return CannotWrite(path, write_error);
    if (close_error != 0) return CannotWrite(path, close_error);
    return {};
}

// Opens a new file of a unique name beside `target`. A new report gets 0666 from open(), so
// that the kernel applies the umask and the folder's default ACL as for any new file (mkstemp's
// 0600 would have to be widened by a umask that cannot be read without changing it).
int CreateTemporary(const std::string& target, mode_t mode, std::string& temporary) {
    static constexpr char kTailLetters[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    thread_local std::mt19937_64 random(std::random_device{}());
    std::uniform_int_distribution<std::size_t> letter(0, sizeof kTailLetters - 2);

    const std::string folder = FolderOf(target);
    const std::string name = target.substr(folder.size()).substr(0, kMaxNameInTemporary);
    for (int attempt = 0; attempt < kTemporaryNameTries; ++attempt) {
        temporary = folder;
        temporary += '.';
        temporary += name;
        temporary += '.';
        for (int i = 0; i < 6; ++i) temporary += kTailLetters[letter(random)];
        const int fd =
            ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;  // errno is EEXIST
}

// The new file takes the place of an existing one with its permission bits and, where this
// user may give them, its owner and group. Neither is part of the bytes: a refused owner
// change is no failure of the write.
int TakeOverAttributes(int fd, const struct stat& existing) {
    if (::fchown(fd, existing.st_uid, existing.st_gid) != 0) {
        (void)::fchown(fd, static_cast<uid_t>(-1), existing.st_gid);
    }
    // After the owner change, which clears set-user-ID and set-group-ID bits.
    return ::fchmod(fd, existing.st_mode & 07777) == 0 ? 0 : errno;
}

// Writes the bytes into a new temporary file beside the target, on disk; leaves nothing behind
// on a failure.
OutputFileResult WriteTemporary(PendingOutputFile& pending, const struct stat* existing,
                                std::string_view bytes, const RunControl* control) {
    const mode_t mode = existing != nullptr ? (existing->st_mode & 0777) : 0666;
    std::string temporary;
    const int fd = CreateTemporary(pending.target, mode, temporary);
    if (fd < 0) return CannotCreate(pending.path, errno);

    int error = existing != nullptr ? TakeOverAttributes(fd, *existing) : 0;
    if (error == 0) error = WriteAll(fd, bytes, control);
    // On disk before the rename: otherwise a crash soon after could leave the new name on an
    // empty file, the very thing the temporary file is there to prevent. A stop asked for
    // meanwhile spares the wait.
    if (error == 0 && control != nullptr && control->StopRequested()) error = kStopAsked;
    if (error == 0 && ::fsync(fd) != 0) error = errno;
    const int close_error = Close(fd);
    if (error == 0) error = close_error;
    if (error != 0) {
        ::unlink(temporary.c_str());
        return CannotWrite(pending.path, error);
    }
    pending.temporary = std::move(temporary);
    return {};
}

// A name's folder as open() would look it up: "." for a name without one.
std::string FolderToLookAt(const std::string& path) {
    const std::string folder = FolderOf(path);
    return folder.empty() ? std::string(".") : folder;
}

// Why a new file cannot be made at `path`: a missing folder is said as such, since ENOENT's
// own words ("No such file or directory") leave it open which of the two is missing.
OutputFileResult CannotCreateNew(const std::string& path, const std::string& target, int error) {
    if (error != ENOENT) return CannotCreate(path, error);
    std::string folder = FolderOf(target);
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return {OutputFileError::kCannotCreate, error,
            "cannot create " + path + ": the folder " + folder + " does not exist"};
}

}  // namespace

std::optional<FileIdentity> ExistingFileIdentity(const std::string& path) {
    struct stat status {};
    if (path.empty() || ::stat(path.c_str(), &status) != 0) return std::nullopt;
    return FileIdentity{
        static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino), {}};
}

std::optional<FileIdentity> OutputFileIdentity(const std::string& path) {
    std::string target = path;
    if (path.empty() || ResolveLinks(target) != 0) return std::nullopt;
    struct stat status {};
    if (::stat(target.c_str(), &status) == 0) {
        if (!S_ISREG(status.st_mode)) return std::nullopt;
        return ExistingFileIdentity(target);
    }
    if (errno != ENOENT || target.back() == '/') return std::nullopt;
    std::optional<FileIdentity> folder = ExistingFileIdentity(FolderToLookAt(target));
    if (!folder) return std::nullopt;
    folder->name = target.substr(FolderOf(target).size());
    return folder;
}

OutputFileResult PrepareOutputFile(const std::string& path, std::string_view bytes,
                                   PendingOutputFile& pending, const RunControl* control) {
    pending = PendingOutputFile{path, path, {}};
    if (path.empty()) return CannotCreate(path, ENOENT);
    std::string& target = pending.target;
    if (const int error = ResolveLinks(target); error != 0) return CannotCreate(path, error);

    struct stat existing {};
    if (::stat(target.c_str(), &existing) != 0) {
        if (errno != ENOENT) return CannotCreate(path, errno);
        // A name ending in a slash can only be a folder, which is not created here.
        if (target.back() == '/') {
            return {OutputFileError::kCannotCreate, EISDIR,
                    "cannot create " + path + ": a name ending in / is a folder's, and there " +
                        "is no folder " + target};
        }
        OutputFileResult result = WriteTemporary(pending, nullptr, bytes, control);
        if (result.error == OutputFileError::kCannotCreate) {
            return CannotCreateNew(path, target, result.system_error);
        }
        return result;
    }
    if (S_ISDIR(existing.st_mode)) return CannotCreate(path, EISDIR);
    if (!S_ISREG(existing.st_mode)) return {};
    // The folder may let this user replace a file that he may not write; a read-only file
    // stays read-only all the same.
    if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) {
        return CannotCreate(path, errno);
    }
    return WriteTemporary(pending, &existing, bytes, control);
}

OutputFileResult PlaceOutputFile(PendingOutputFile& pending, std::string_view bytes,
                                 const RunControl* control) {
    if (pending.in_place()) return WriteInPlace(pending.path, pending.target, bytes, control);
    if (::rename(pending.temporary.c_str(), pending.target.c_str()) != 0) {
        const int error = errno;
        DiscardOutputFile(pending);
        return CannotWrite(pending.path, error);
    }
    pending.temporary.clear();
    return {};
}

void DiscardOutputFile(PendingOutputFile& pending) {
    if (!pending.in_place()) ::unlink(pending.temporary.c_str());
    pending.temporary.clear();
}

OutputFileResult WriteOutputFile(const std::string& path, std::string_view bytes) {
    PendingOutputFile pending;
    OutputFileResult result = PrepareOutputFile(path, bytes, pending);
    if (result.ok()) result = PlaceOutputFile(pending, bytes);
    return result;
}

OutputFileResult WriteStandardOutput(std::string_view bytes, const RunControl* control) {
    if (const int error = WriteAll(STDOUT_FILENO, bytes, control); error != 0) {
        return CannotWrite("standard output", error);
    }
    return {};
}

}  // namespace lumova
