// lumova-report's progress on standard error and its stop by SIGINT and SIGTERM, as a user sees
// them: on a terminal (a pseudo-terminal here), into a pipe, and a run stopped at the stages
// where a stop has to be noticed by different means.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "tests/support/test_support.hpp"

namespace lumova {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using std::chrono::seconds;

// Long enough for any run here to end, or be stopped, on a loaded machine: past it the test
// fails instead of hanging.
constexpr seconds kPatience(120);

// A connected network whose all-pairs search takes a while and whose report is complete: node
// i links to node i / 2, so that every node reaches every other, and to one more node before
// it, spread by a multiplicative hash.
std::string SearchHeavyNetwork(std::int64_t nodes) {
    std::string bytes;
    const auto link = [&bytes](std::int64_t a, std::int64_t b) {
        bytes += "n" + std::to_string(a) + ",n" + std::to_string(b) + ",1\n";
    };
    for (std::int64_t i = 2; i <= nodes; ++i) {
        link(i, i / 2);
        const std::int64_t other = i * 2654435761 % 4294967296 % (i - 1) + 1;
        if (other != i / 2) link(i, other);
    }
    return bytes;
}

using testing::Entries;

// The child is set up as a shell would start a command at the terminal, whatever the test
// program was started with: SIGINT and SIGTERM end it unless it says otherwise.
void AsAtTheTerminal() {
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
}

// The program started without a shell: standard input from `input` (a descriptor the child
// reads, or -1 for /dev/null), standard output into the file `out`, standard error into a pipe
// that the test reads.
struct Child {
    pid_t pid = -1;
    int err = -1;
    std::string said;  // what standard error has said so far

    Child(const std::vector<std::string>& arguments, const std::string& out, int input = -1) {
        int pipe_ends[2];
        if (::pipe2(pipe_ends, O_CLOEXEC) != 0) return;
        pid = ::fork();
        if (pid == 0) {
            const int in = input >= 0 ? input : ::open("/dev/null", O_RDONLY);
            const int to = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (in < 0 || to < 0 || ::dup2(in, 0) < 0 || ::dup2(to, 1) < 0 ||
                ::dup2(pipe_ends[1], 2) < 0) {
                ::_exit(126);
            }
            AsAtTheTerminal();
            std::vector<char*> argv;
            std::string program = LUMOVA_REPORT_PROGRAM;
            argv.push_back(program.data());
            std::vector<std::string> copies = arguments;
            for (std::string& argument : copies) argv.push_back(argument.data());
            argv.push_back(nullptr);
            ::execv(program.c_str(), argv.data());
            ::_exit(127);
        }
        ::close(pipe_ends[1]);
        err = pipe_ends[0];
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    ~Child() {
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        if (err >= 0) ::close(err);
    }

    // Reads standard error until `ready` holds or it ends; false when it ended first or took
    // too long.
    bool ReadUntil(const std::function<bool()>& ready) {
        const Clock::time_point give_up = Clock::now() + kPatience;
        while (!ready()) {
            pollfd wait{err, POLLIN, 0};
            if (Clock::now() > give_up || ::poll(&wait, 1, 20) < 0) return false;
            if ((wait.revents & (POLLIN | POLLHUP)) == 0) continue;
            char buffer[4096];
            const ssize_t got = ::read(err, buffer, sizeof buffer);
            if (got <= 0) return ready();
            said.append(buffer, static_cast<std::size_t>(got));
        }
        return true;
    }
    bool ReadUntilSaid(std::string_view text) {
        return ReadUntil([&] { return said.find(text) != std::string::npos; });
    }

    // Reads standard error to its end and waits for the exit; the exit status, or -1.
    int Finish() {
        ReadUntil([] { return false; });
        int raw = 0;
        const Clock::time_point give_up = Clock::now() + kPatience;
        while (::waitpid(pid, &raw, WNOHANG) == 0) {
            if (Clock::now() > give_up) return -1;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        pid = -1;
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }
};

// ---- Progress ----

constexpr std::int64_t kProgressNodes = 20000;

// Under a pseudo-terminal the progress is one line, drawn again and again after a carriage
// return and erased at the end; a terminal too narrow for it gets the line cut to its width.
// The report is the same bytes as a run's without progress.
TEST(ReportProgress, OnATerminalOneLineIsRedrawnInPlace) {
    testing::TempDir dir;
    // Twice the nodes of the other runs, four times their search: on one thread a quick machine
    // still takes some seconds, so that the line is redrawn several times and the time left,
    // known half a second after the pace is measured, has time to show.
    const std::string network = dir.Write("net.txt", SearchHeavyNetwork(2 * kProgressNodes));
    const std::string plain_report = (dir.path() / "plain.txt").string();
    Child plain({network, "-o", plain_report}, (dir.path() / "stdout").string());
    ASSERT_EQ(plain.Finish(), 0) << plain.said;
    EXPECT_EQ(plain.said, "");

    for (const unsigned short columns : {200, 40}) {
        const std::string report = (dir.path() / "report.txt").string();
        int terminal = -1;
        winsize size{};
        size.ws_row = 24;
        size.ws_col = columns;
        const pid_t pid = ::forkpty(&terminal, nullptr, nullptr, &size);
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::setenv("TERM", "xterm", 1);
            AsAtTheTerminal();
            ::execl(LUMOVA_REPORT_PROGRAM, LUMOVA_REPORT_PROGRAM, network.c_str(), "--threads", "1",
                    "-o", report.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        // What the terminal shows, until the program has gone and the terminal reads EIO.
        std::string shown;
        char buffer[4096];
        ssize_t got;
        while ((got = ::read(terminal, buffer, sizeof buffer)) > 0 || (got < 0 && errno == EINTR)) {
            if (got > 0) shown.append(buffer, static_cast<std::size_t>(got));
        }
        ::close(terminal);
        int raw = 0;
        ASSERT_EQ(::waitpid(pid, &raw, 0), pid);
        ASSERT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << raw << "\n" << shown;
        EXPECT_EQ(testing::ReadFileBytes(report), testing::ReadFileBytes(plain_report));

        EXPECT_EQ(shown.find('\n'), std::string::npos) << shown;
        ASSERT_GE(shown.size(), 4u);
        EXPECT_EQ(shown.substr(shown.size() - 4), "\r\033[K") << "the line is erased at the end";
        // The lines drawn: each after a carriage return, before the clear to its end.
        std::vector<std::string> lines;
        for (std::size_t at = shown.find('\r'); at != std::string::npos;
             at = shown.find('\r', at + 1)) {
            const std::size_t end = shown.find("\033[K", at);
            ASSERT_NE(end, std::string::npos) << shown;
            if (end > at + 1) lines.push_back(shown.substr(at + 1, end - at - 1));
        }
        ASSERT_GE(lines.size(), 3u) << shown;
        const auto any_holds = [&](std::string_view text) {
            return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
                return line.find(text) != std::string::npos;
            });
        };
        for (const std::string& line : lines) EXPECT_LT(line.size(), columns) << line;
        if (columns == 200) {
            EXPECT_TRUE(any_holds("closeness centrality: ")) << shown;
            EXPECT_TRUE(any_holds(" of 40,000 sources (")) << shown;
            EXPECT_TRUE(any_holds(" s elapsed, about ")) << shown;
            EXPECT_TRUE(any_holds(" s left")) << shown;
        } else {
            EXPECT_TRUE(any_holds("closeness centrality: ")) << shown;
            EXPECT_FALSE(any_holds(" elapsed")) << shown;
        }
    }
}

// Into a pipe there is no progress unless --progress asks for it, and then it comes as whole
// lines for a log; --quiet silences it either way. The report stays the same.
TEST(ReportProgress, IntoAPipeOnlyOnRequestAndAsLines) {
    testing::TempDir dir;
    const std::string network = dir.Write("net.txt", SearchHeavyNetwork(kProgressNodes));
    const std::string out = (dir.path() / "stdout").string();
    const auto run = [&](std::vector<std::string> arguments) {
        // One thread: the search's line is logged once it has gone on for a moment, which on
        // more threads a quick machine may not give it.
        arguments.insert(arguments.begin(), {network, "--threads", "1"});
        Child child(arguments, out);
        EXPECT_EQ(child.Finish(), 0) << child.said;
        return std::pair{child.said, testing::ReadFileBytes(out)};
    };
    const auto [silent, report] = run({});
    EXPECT_EQ(silent, "");
    ASSERT_NE(report.find("Betweenness centrality"), std::string::npos);
    EXPECT_EQ(run({"--progress", "--quiet"}), std::pair(std::string(), report));

    const auto [log, with_progress] = run({"--progress"});
    EXPECT_EQ(with_progress, report);
    EXPECT_EQ(log.find('\r'), std::string::npos) << log;
    EXPECT_EQ(log.find('\033'), std::string::npos) << log;
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), '\n');
    for (std::size_t at = 0; at < log.size(); at = log.find('\n', at) + 1) {
        EXPECT_EQ(log.compare(at, 15, "lumova-report: "), 0) << log;
    }
    // A line as the search starts; the short stages before it are left out.
    EXPECT_NE(log.find("lumova-report: closeness centrality: "), std::string::npos) << log;
    EXPECT_NE(log.find(" of 20,000 sources ("), std::string::npos) << log;
    EXPECT_EQ(log.find("power-law fit"), std::string::npos) << log;
}

// ---- Stopping ----

constexpr std::int64_t kStopNodes = 200000;

// A stop by either signal, wherever the run is, ends it within moments with 128 + the signal's
// number, says so, and leaves the folder as it was: no output, an existing file of an output's
// name untouched, no temporary file, nothing on standard output.
TEST(ReportStop, SignalsEndTheRunWithoutAnyOutput) {
    testing::TempDir dir;
    const std::string network = dir.Write("net.txt", SearchHeavyNetwork(kStopNodes));
    const fs::path work = dir.path() / "work";
    fs::create_directory(work);
    const std::string old_report = (work / "report.txt").string();
    const std::string fifo = (work / "nodes.csv").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string out = (dir.path() / "stdout").string();

    struct Case {
        const char* where;
        int signal;
        int status;
        std::vector<std::string> arguments;
        bool from_pipe;  // FILE - from a pipe that stays open
        // Read on standard error before the signal; empty: wait for the report's temporary
        // file instead.
        std::string sign;
    };
    const Case cases[] = {
        {"in the search",
         SIGINT,
         130,
         {network, "--threads", "2", "--progress", "-o", old_report},
         false,
         "lumova-report: closeness centrality"},
        {"in the search, the report for standard output",
         SIGTERM,
         143,
         {network, "--threads", "2", "--progress"},
         false,
         "lumova-report: closeness centrality"},
        {"reading standard input",
         SIGINT,
         130,
         {"-", "--progress", "-o", old_report},
         true,
         "lumova-report: network file reader"},
        // The report's temporary file is written; the node table waits for the FIFO's reader,
        // who never comes.
        {"writing the outputs",
         SIGTERM,
         143,
         {testing::SourcePath("examples/karate.txt"), "-o", old_report, "--nodes", fifo},
         false,
         ""},
    };
    for (const Case& c : cases) {
        dir.Write("work/report.txt", "the old report\r\n");
        const std::vector<std::string> before = Entries(work);
        int input[2] = {-1, -1};
        if (c.from_pipe) {
            ASSERT_EQ(::pipe2(input, O_CLOEXEC), 0);
        }
        Child child(c.arguments, out, input[0]);
        if (c.from_pipe) {
            ::close(input[0]);
            const std::string part = "a,b,x\nb,c,x\n";
            ASSERT_EQ(::write(input[1], part.data(), part.size()),
                      static_cast<ssize_t>(part.size()));
        }
        const auto temporary_written = [&] {
            return std::any_of(fs::directory_iterator(work), fs::directory_iterator(),
                               [](const fs::directory_entry& entry) {
                                   return entry.path().filename().string().rfind(".report.txt.",
                                                                                 0) == 0;
                               });
        };
        ASSERT_TRUE(c.sign.empty() ? child.ReadUntil(temporary_written)
                                   : child.ReadUntilSaid(c.sign))
            << c.where << ": " << child.said;

        ::kill(child.pid, c.signal);
        const Clock::time_point sent = Clock::now();
        const int status = child.Finish();
        const Clock::duration took = Clock::now() - sent;
        if (c.from_pipe) ::close(input[1]);

        EXPECT_EQ(status, c.status) << c.where << ": " << child.said;
        // Only a hang is caught here; scripts/bench-stop measures the time.
        EXPECT_LT(took, seconds(5)) << c.where;
        EXPECT_GE(child.said.size(), 23u) << c.where;
        EXPECT_EQ(child.said.substr(child.said.size() - 23), "lumova-report: stopped\n")
            << c.where << ": " << child.said;
        EXPECT_EQ(Entries(work), before) << c.where;
        EXPECT_EQ(testing::ReadFileBytes(old_report), "the old report\r\n") << c.where;
        EXPECT_EQ(testing::ReadFileBytes(out), "") << c.where;
    }
}

}  // namespace
}  // namespace lumova
