#include "ground/output_file.hpp"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/test_support.hpp"

namespace lumova {
namespace {

namespace fs = std::filesystem;
using testing::ReadFileBytes;
using testing::TempDir;

using testing::Entries;

// The permission bits in octal, as failures should show them.
std::string ModeOf(const fs::path& file) {
    char octal[8];
    std::snprintf(octal, sizeof octal, "%04o",
                  static_cast<unsigned>(fs::status(file).permissions()));
    return octal;
}

// Runs `write` in a child process after `prepare`, and hands back its result: for what belongs
// to the whole process (a file-size limit, the user, standard output). `prepare` returns false
// when it could not set the child up.
OutputFileResult InChildProcess(const std::function<bool()>& prepare,
                                const std::function<OutputFileResult()>& write) {
    int channel[2];
    if (::pipe(channel) != 0) {
        ADD_FAILURE() << "no pipe";
        return {};
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        if (!prepare()) ::_exit(2);
        const OutputFileResult result = write();
        const int numbers[2] = {static_cast<int>(result.error), result.system_error};
        const bool sent = ::write(channel[1], numbers, sizeof numbers) == sizeof numbers &&
                          ::write(channel[1], result.message.data(), result.message.size()) ==
                              static_cast<ssize_t>(result.message.size());
        ::_exit(sent ? 0 : 3);
    }
    ::close(channel[1]);
    std::string received;
    char buffer[4096];
    ssize_t got;
    while ((got = ::read(channel[0], buffer, sizeof buffer)) > 0) received.append(buffer, got);
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
    int numbers[2] = {0, 0};
    if (received.size() < sizeof numbers) return {};
    std::memcpy(numbers, received.data(), sizeof numbers);
    return {static_cast<OutputFileError>(numbers[0]), numbers[1], received.substr(sizeof numbers)};
}

// Makes the child an ordinary user when the tests run as root, who may write anything.
bool AsOrdinaryUser() {
    if (::geteuid() != 0) return true;
    constexpr id_t kNobody = 65534;
    return ::setgroups(0, nullptr) == 0 && ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0;
}

TEST(WriteOutputFile, NewFileGetsTheBytesAndTheUmasksMode) {
    TempDir dir;
    const fs::path file = dir.path() / "out.txt";
    const mode_t previous = ::umask(027);
    const OutputFileResult result = WriteOutputFile(file.string(), "report\r\n");
    ::umask(previous);
    ASSERT_TRUE(result.ok()) << result.message;
    EXPECT_EQ(result.system_error, 0);
    EXPECT_EQ(result.message, "");
    EXPECT_EQ(ReadFileBytes(file.string()), "report\r\n");
    EXPECT_EQ(ModeOf(file), "0640");
    EXPECT_EQ(Entries(dir.path()), std::vector<std::string>{"out.txt"});
}

TEST(WriteOutputFile, ExistingFileIsReplacedAndKeepsItsMode) {
    TempDir dir;
    const std::string file = dir.Write("out.txt", std::string(100000, 'x'));
    fs::permissions(file, fs::perms(0664));
    const std::string bytes(3 << 20, 'r');  // several writes' worth
    // The file's own bits, not those a new file would get under this umask.
    const mode_t previous = ::umask(077);
    const OutputFileResult result = WriteOutputFile(file, bytes);
    ::umask(previous);
    ASSERT_TRUE(result.ok()) << result.message;
    EXPECT_EQ(ReadFileBytes(file), bytes);
    EXPECT_EQ(ModeOf(file), "0664");
    EXPECT_EQ(Entries(dir.path()), std::vector<std::string>{"out.txt"});

    ASSERT_TRUE(WriteOutputFile(file, "").ok());
    EXPECT_EQ(fs::file_size(file), 0u);
    EXPECT_EQ(ModeOf(file), "0664");
}

TEST(WriteOutputFile, LinksAreFollowedToTheFileTheyNameAndStayLinks) {
    TempDir dir;
    fs::create_directory(dir.path() / "sub");
    dir.Write("sub/target.txt", "old");
    struct Case {
        const char* what;
        std::vector<std::pair<fs::path, fs::path>> links;  // link name, what it points to
        fs::path written;                                  // the name given to the writer
        fs::path target;
    };
    const fs::path& d = dir.path();
    const Case cases[] = {
        {"relative to the link's folder",
         {{d / "rel.txt", "sub/target.txt"}},
         d / "rel.txt",
         d / "sub/target.txt"},
        {"absolute", {{d / "abs.txt", d / "sub/target.txt"}}, d / "abs.txt", d / "sub/target.txt"},
        {"a chain, the second relative to the first's target folder",
         {{d / "sub/inner.txt", "target.txt"}, {d / "outer.txt", "sub/inner.txt"}},
         d / "outer.txt",
         d / "sub/target.txt"},
        {"to a file not there yet",
         {{d / "new.txt", "sub/created.txt"}},
         d / "new.txt",
         d / "sub/created.txt"},
    };
    for (const Case& c : cases) {
        for (const auto& [link, points_to] : c.links) fs::create_symlink(points_to, link);
        const std::string bytes = std::string("through ") + c.what;
        const OutputFileResult result = WriteOutputFile(c.written.string(), bytes);
        EXPECT_TRUE(result.ok()) << c.what << ": " << result.message;
        EXPECT_EQ(ReadFileBytes(c.target.string()), bytes) << c.what;
        for (const auto& [link, points_to] : c.links) {
            EXPECT_TRUE(fs::is_symlink(link)) << c.what;
            EXPECT_EQ(fs::read_symlink(link), points_to) << c.what;
        }
    }
    EXPECT_EQ(Entries(d / "sub"),
              (std::vector<std::string>{"created.txt", "inner.txt", "target.txt"}));
}

TEST(WriteOutputFile, DevicesAndPipesAreWrittenInPlace) {
    EXPECT_TRUE(WriteOutputFile("/dev/null", "report").ok());

    const OutputFileResult full = WriteOutputFile("/dev/full", "report");
    EXPECT_EQ(full.error, OutputFileError::kCannotWrite);
    EXPECT_EQ(full.system_error, ENOSPC);
    EXPECT_EQ(full.message, "cannot write /dev/full: No space left on device");

    // A pipe's reader gets the bytes through the pipe itself, which is still there after.
    TempDir dir;
    const fs::path fifo = dir.path() / "pipe.txt";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string bytes(200000, 'p');  // more than the pipe holds at once
    // Held open until the write is done, so that neither side waits for the other to come:
    // the reader sees its end only when this and the writer are both closed.
    const int keep_open = ::open(fifo.c_str(), O_RDWR);
    ASSERT_GE(keep_open, 0);
    std::string received;
    std::thread reader([&] { received = ReadFileBytes(fifo.string()); });
    const OutputFileResult result = WriteOutputFile(fifo.string(), bytes);
    ::close(keep_open);
    reader.join();
    EXPECT_TRUE(result.ok()) << result.message;
    EXPECT_EQ(received, bytes);
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_EQ(Entries(dir.path()), std::vector<std::string>{"pipe.txt"});
}

// The names of one file, existing or still to be made, have one identity; other files, other
// folders' files of the same name, and what is written in place (a device) have none in common.
TEST(OutputFileIdentity, OneForEveryNameOfAFile) {
    TempDir dir;
    const fs::path& d = dir.path();
    dir.Write("f.txt", "old");
    fs::create_hard_link(d / "f.txt", d / "hard.txt");
    fs::create_symlink("f.txt", d / "soft.txt");
    fs::create_symlink("new.txt", d / "to-new.txt");
    fs::create_directory(d / "sub");
    const auto identity = [](const fs::path& path) { return OutputFileIdentity(path.string()); };
    ASSERT_TRUE(identity(d / "f.txt"));
    for (const fs::path& same :
         {d / "." / "f.txt", d / "hard.txt", d / "soft.txt", d / "sub" / ".." / "f.txt"}) {
        EXPECT_EQ(identity(same), identity(d / "f.txt")) << same;
    }
    EXPECT_EQ(ExistingFileIdentity((d / "soft.txt").string()), identity(d / "f.txt"));
    ASSERT_TRUE(identity(d / "new.txt"));
    EXPECT_EQ(identity(d / "." / "new.txt"), identity(d / "new.txt"));
    EXPECT_EQ(identity(d / "to-new.txt"), identity(d / "new.txt"));
    EXPECT_NE(identity(d / "sub" / "new.txt"), identity(d / "new.txt"));
    EXPECT_NE(identity(d / "other.txt"), identity(d / "new.txt"));
    EXPECT_NE(identity(d / "new.txt"), identity(d / "f.txt"));
    EXPECT_FALSE(ExistingFileIdentity((d / "new.txt").string()));
    EXPECT_FALSE(identity("/dev/null"));
    EXPECT_FALSE(identity(d / "missing" / "x.txt"));
    EXPECT_FALSE(identity(d / "sub"));
}

TEST(WriteOutputFile, NamesThatCannotBeCreated) {
    TempDir dir;
    const fs::path& d = dir.path();
    fs::create_directory(d / "folder.txt");
    fs::create_symlink("loop-b.txt", d / "loop-a.txt");
    fs::create_symlink("loop-a.txt", d / "loop-b.txt");
    dir.Write("plain.txt", "old");
    struct Case {
        fs::path name;
        int system_error;
        std::string reason;
    };
    const Case cases[] = {
        {d / "folder.txt", EISDIR, "Is a directory"},
        // The folder is what is missing, and is said so: ENOENT's words leave it open.
        {d / "missing" / "out.txt", ENOENT,
         "the folder " + (d / "missing").string() + " does not exist"},
        {d / "missing" / "out/", EISDIR,
         "a name ending in / is a folder's, and there is no folder " +
             (d / "missing" / "out/").string()},
        {d / "plain.txt" / "out.txt", ENOTDIR, "Not a directory"},
        {d / "loop-a.txt", ELOOP, "Too many levels of symbolic links"},
        {"", ENOENT, "No such file or directory"},
    };
    const std::vector<std::string> before = Entries(d);
    for (const Case& c : cases) {
        const OutputFileResult result = WriteOutputFile(c.name.string(), "report");
        EXPECT_EQ(result.error, OutputFileError::kCannotCreate) << c.name;
        EXPECT_EQ(result.system_error, c.system_error) << c.name;
        EXPECT_EQ(result.message, "cannot create " + c.name.string() + ": " + c.reason);
    }
    EXPECT_EQ(Entries(d), before);
    EXPECT_EQ(ReadFileBytes((d / "plain.txt").string()), "old");
}

TEST(WriteOutputFile, ReadOnlyFileAndFolderAreRefused) {
    TempDir dir;
    // The folder lets anybody make files in it: the read-only file is refused for its own
    // sake, not because a temporary file could not be made beside it.
    const fs::path open_folder = dir.path() / "open";
    fs::create_directory(open_folder);
    fs::permissions(dir.path(), fs::perms(0755));
    fs::permissions(open_folder, fs::perms(0777));
    const std::string read_only = (open_folder / "read-only.txt").string();
    { std::ofstream(read_only) << "old"; }
    fs::permissions(read_only, fs::perms(0444));
    const fs::path locked = dir.path() / "locked";
    fs::create_directory(locked);
    fs::permissions(locked, fs::perms(0555));

    for (const std::string& name : {read_only, (locked / "out.txt").string()}) {
        const OutputFileResult result =
            InChildProcess(AsOrdinaryUser, [&] { return WriteOutputFile(name, "new"); });
        EXPECT_EQ(result.error, OutputFileError::kCannotCreate) << name;
        EXPECT_EQ(result.system_error, EACCES) << name;
        EXPECT_EQ(result.message, "cannot create " + name + ": Permission denied");
    }
    EXPECT_EQ(ReadFileBytes(read_only), "old");
    EXPECT_EQ(Entries(open_folder), std::vector<std::string>{"read-only.txt"});
    EXPECT_TRUE(fs::is_empty(locked));
}

// A file-size limit makes write() fail once the temporary file holds part of the bytes: the
// old file stays as it was, a new name is not made, and no temporary file is left.
TEST(WriteOutputFile, FailedWriteLeavesTheOldFileAndNoTemporaryFile) {
    TempDir dir;
    const std::string existing = dir.Write("existing.txt", "the old report\r\n");
    const std::string fresh = (dir.path() / "fresh.txt").string();
    const auto limit_file_size = [] {
        const rlimit small{4096, 4096};
        // Ignored, SIGXFSZ turns into EFBIG from write() instead of ending the process.
        return std::signal(SIGXFSZ, SIG_IGN) != SIG_ERR && ::setrlimit(RLIMIT_FSIZE, &small) == 0;
    };
    const std::string bytes(100000, 'n');
    for (const std::string& name : {existing, fresh}) {
        const OutputFileResult result =
            InChildProcess(limit_file_size, [&] { return WriteOutputFile(name, bytes); });
        EXPECT_EQ(result.error, OutputFileError::kCannotWrite) << name;
        EXPECT_EQ(result.system_error, EFBIG) << name;
        EXPECT_EQ(result.message, "cannot write " + name + ": File too large");
    }
    EXPECT_EQ(ReadFileBytes(existing), "the old report\r\n");
    EXPECT_EQ(Entries(dir.path()), std::vector<std::string>{"existing.txt"});
}

// In two steps, nothing has a name of the user's until it is placed: the bytes wait in
// temporary files, which a discard removes; a device gets nothing before it is placed.
TEST(PrepareOutputFile, NothingIsInPlaceBeforeItIsPlaced) {
    TempDir dir;
    const std::string existing = dir.Write("existing.txt", "old");
    const std::string fresh = (dir.path() / "fresh.txt").string();
    PendingOutputFile replacing;
    PendingOutputFile making;
    ASSERT_TRUE(PrepareOutputFile(existing, "new", replacing).ok());
    ASSERT_TRUE(PrepareOutputFile(fresh, "fresh", making).ok());
    EXPECT_FALSE(replacing.in_place());
    EXPECT_EQ(ReadFileBytes(existing), "old");
    EXPECT_FALSE(fs::exists(fresh));
    EXPECT_EQ(Entries(dir.path()).size(), 3u) << "the two temporary files beside the old one";

    EXPECT_TRUE(PlaceOutputFile(replacing, "new").ok());
    DiscardOutputFile(making);
    EXPECT_EQ(ReadFileBytes(existing), "new");
    EXPECT_EQ(Entries(dir.path()), std::vector<std::string>{"existing.txt"});

    PendingOutputFile device;
    ASSERT_TRUE(PrepareOutputFile("/dev/full", "report", device).ok());
    EXPECT_TRUE(device.in_place());
    EXPECT_EQ(PlaceOutputFile(device, "report").system_error, ENOSPC);
}

// A stop asked for before or while the bytes are written: no temporary file stays, the old
// file stays as it was, and standard output gets no more bytes.
TEST(PrepareOutputFile, AStopLeavesNoTemporaryFile) {
    TempDir dir;
    const std::string existing = dir.Write("existing.txt", "old");
    RunControl control;
    control.RequestStop();
    for (const std::string& name : {existing, (dir.path() / "fresh.txt").string()}) {
        PendingOutputFile pending;
        const OutputFileResult result =
            PrepareOutputFile(name, std::string(3 << 20, 'x'), pending, &control);
        EXPECT_EQ(result.error, OutputFileError::kCannotWrite) << name;
        EXPECT_EQ(result.system_error, ECANCELED) << name;
        EXPECT_TRUE(pending.in_place()) << "nothing to place or to discard";
    }
    EXPECT_EQ(ReadFileBytes(existing), "old");
    EXPECT_EQ(Entries(dir.path()), std::vector<std::string>{"existing.txt"});

    // Into a FIFO, whose reader asks for the stop once it has the first bytes: the write ends
    // at the next block.
    RunControl reader_stops;
    const fs::path fifo = dir.path() / "pipe.txt";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    PendingOutputFile pending;
    ASSERT_TRUE(PrepareOutputFile(fifo.string(), "", pending).ok());
    const std::string bytes(8 << 20, 'p');
    std::size_t received = 0;
    std::thread reader([&] {
        const int fd = ::open(fifo.c_str(), O_RDONLY);
        char buffer[65536];
        ssize_t got;
        while ((got = ::read(fd, buffer, sizeof buffer)) > 0) {
            received += static_cast<std::size_t>(got);
            reader_stops.RequestStop();
        }
        ::close(fd);
    });
    const OutputFileResult result = PlaceOutputFile(pending, bytes, &reader_stops);
    reader.join();
    EXPECT_EQ(result.system_error, ECANCELED) << result.message;
    EXPECT_GT(received, 0u);
    EXPECT_LT(received, bytes.size());

    const std::string captured = (dir.path() / "standard-output.txt").string();
    const OutputFileResult to_file = InChildProcess(
        [&] {
            const int file = ::open(captured.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            return file >= 0 && ::dup2(file, STDOUT_FILENO) == STDOUT_FILENO;
        },
        [&] { return WriteStandardOutput("report", &control); });
    EXPECT_EQ(to_file.system_error, ECANCELED);
    EXPECT_EQ(ReadFileBytes(captured), "");
}

TEST(WriteStandardOutput, AllBytesOrTheReason) {
    TempDir dir;
    const std::string captured = (dir.path() / "standard-output.txt").string();
    const std::string bytes(300000, 's');
    const OutputFileResult to_file = InChildProcess(
        [&] {
            const int file = ::open(captured.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            return file >= 0 && ::dup2(file, STDOUT_FILENO) == STDOUT_FILENO;
        },
        [&] { return WriteStandardOutput(bytes); });
    EXPECT_TRUE(to_file.ok()) << to_file.message;
    EXPECT_EQ(ReadFileBytes(captured), bytes);

    const OutputFileResult to_full = InChildProcess(
        [] {
            const int full = ::open("/dev/full", O_WRONLY);
            return full >= 0 && ::dup2(full, STDOUT_FILENO) == STDOUT_FILENO;
        },
        [] { return WriteStandardOutput("report"); });
    EXPECT_EQ(to_full.error, OutputFileError::kCannotWrite);
    EXPECT_EQ(to_full.system_error, ENOSPC);
    EXPECT_EQ(to_full.message, "cannot write standard output: No space left on device");

    // A reader that has gone: EPIPE, once SIGPIPE no longer ends the process.
    const OutputFileResult to_closed_pipe = InChildProcess(
        [] {
            int ends[2];
            return std::signal(SIGPIPE, SIG_IGN) != SIG_ERR && ::pipe(ends) == 0 &&
                   ::dup2(ends[1], STDOUT_FILENO) == STDOUT_FILENO && ::close(ends[0]) == 0;
        },
        [] { return WriteStandardOutput("report"); });
    EXPECT_EQ(to_closed_pipe.error, OutputFileError::kCannotWrite);
    EXPECT_EQ(to_closed_pipe.system_error, EPIPE);
}

}  // namespace
}  // namespace lumova
