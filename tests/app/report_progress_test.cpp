// lumova-report's progress on standard error and its stop by SIGINT and SIGTERM, as a user sees
// them: on a terminal (a pseudo-terminal here), into a pipe, and a run stopped at the stages
// where a stop has to be noticed by different means. The runs are held where the test looks at
// them (LUMOVA_TEST_HOLD_AT, ground/run_control.hpp), so that they last as long as the test
// needs on any machine.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/socket.h>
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
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "tests/support/test_support.hpp"

extern char** environ;

namespace lumova {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using std::chrono::seconds;

// Long enough for any run here to end, or be stopped, on a loaded machine: past it the test
// fails instead of hanging.
constexpr seconds kPatience(120);

// A connected network whose report is complete: node i links to node i / 2, so that every node
// reaches every other, and to one more node before it, spread by a multiplicative hash.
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
// program was started with: SIGINT, SIGTERM, SIGHUP and SIGPIPE end it unless it says otherwise.
void AsAtTheTerminal() {
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) std::signal(signal, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
}

// What one of the child's descriptors has said so far.
struct Stream {
    int fd = -1;
    std::string said;
    bool ended = false;
};

// Reads the streams as they speak until `ready` holds; false when they all ended first or it
// took too long.
bool ReadUntil(std::initializer_list<Stream*> streams, const std::function<bool()>& ready) {
    const Clock::time_point give_up = Clock::now() + kPatience;
    while (!ready()) {
        std::vector<pollfd> waits;
        std::vector<Stream*> open;
        for (Stream* stream : streams) {
            if (stream->fd < 0 || stream->ended) continue;
            waits.push_back({stream->fd, POLLIN, 0});
            open.push_back(stream);
        }
        if (open.empty() || Clock::now() > give_up) return ready();
        // The wake-ups only look at `ready` for what is not said on a stream (a file made).
        if (::poll(waits.data(), waits.size(), 20) < 0 && errno != EINTR) return false;
        for (std::size_t k = 0; k < waits.size(); ++k) {
            if ((waits[k].revents & (POLLIN | POLLHUP | POLLERR)) == 0) continue;
            char buffer[4096];
            const ssize_t got = ::read(waits[k].fd, buffer, sizeof buffer);
            if (got > 0) {
                open[k]->said.append(buffer, static_cast<std::size_t>(got));
            } else if (got == 0 || errno != EINTR) {
                open[k]->ended = true;  // a terminal whose program has gone reads EIO
            }
        }
    }
    return true;
}

// lumova-report started without a shell: standard input from `input` (a descriptor the child
// reads, or -1 for /dev/null), standard output into the file `out` and standard error into a
// pipe that the test reads; or, with `columns`, all three on a pseudo-terminal that wide. With
// `hold_at`, the run holds at those points and says so on a channel of its own.
struct Launch {
    Launch(std::vector<std::string> arguments_, std::string out_ = "/dev/null", int input_ = -1)
        : arguments(std::move(arguments_)), out(std::move(out_)), input(input_) {}
    std::vector<std::string> arguments;
    std::string out;
    int input;
    std::string hold_at;
    unsigned short columns = 0;
};

struct Child {
    pid_t pid = -1;
    Stream err;   // standard error, or the terminal
    Stream hold;  // the hold's channel

    explicit Child(const Launch& launch) {
        std::vector<std::string> environment;
        for (char** entry = environ; *entry != nullptr; ++entry) {
            const std::string_view text = *entry;
            if (text.rfind("LUMOVA_TEST_HOLD_", 0) != 0 && text.rfind("TERM=", 0) != 0) {
                environment.emplace_back(text);
            }
        }
        if (launch.columns != 0) environment.emplace_back("TERM=xterm");
        int channel[2] = {-1, -1};
        if (!launch.hold_at.empty()) {
            if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, channel) != 0) return;
            environment.push_back("LUMOVA_TEST_HOLD_AT=" + launch.hold_at);
            environment.emplace_back("LUMOVA_TEST_HOLD_FD=3");
        }
        std::vector<char*> envp;
        envp.reserve(environment.size() + 1);
        for (std::string& entry : environment) envp.push_back(entry.data());
        envp.push_back(nullptr);
        std::string program = LUMOVA_REPORT_PROGRAM;
        std::vector<std::string> copies = launch.arguments;
        std::vector<char*> argv{program.data()};
        for (std::string& argument : copies) argv.push_back(argument.data());
        argv.push_back(nullptr);

        int pipe_ends[2] = {-1, -1};
        if (launch.columns != 0) {
            winsize size{};
            size.ws_row = 24;
            size.ws_col = launch.columns;
            pid = ::forkpty(&err.fd, nullptr, nullptr, &size);
        } else {
            if (::pipe2(pipe_ends, O_CLOEXEC) != 0) return;
            pid = ::fork();
        }
        if (pid == 0) {
            if (launch.columns == 0) {
                const int in = launch.input >= 0 ? launch.input : ::open("/dev/null", O_RDONLY);
                const int to = ::open(launch.out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
                if (in < 0 || to < 0 || ::dup2(in, 0) < 0 || ::dup2(to, 1) < 0 ||
                    ::dup2(pipe_ends[1], 2) < 0) {
                    ::_exit(126);
                }
            }
            // The channel as descriptor 3, kept open across exec.
            if (channel[1] >= 0 &&
                (channel[1] == 3 ? ::fcntl(3, F_SETFD, 0) : ::dup2(channel[1], 3)) < 0) {
                ::_exit(126);
            }
            AsAtTheTerminal();
            ::execve(program.c_str(), argv.data(), envp.data());
            ::_exit(127);
        }
        if (pipe_ends[1] >= 0) ::close(pipe_ends[1]);
        if (pipe_ends[0] >= 0) err.fd = pipe_ends[0];
        if (channel[1] >= 0) ::close(channel[1]);
        hold.fd = channel[0];
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    ~Child() {
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        if (err.fd >= 0) ::close(err.fd);
        if (hold.fd >= 0) ::close(hold.fd);
    }

    bool ReadUntil(const std::function<bool()>& ready) {
        return lumova::ReadUntil({&err, &hold}, ready);
    }
    bool ReadUntilSaid(std::string_view text) {
        return ReadUntil([&] { return err.said.find(text) != std::string::npos; });
    }
    // Waits until the run holds at `point`.
    bool WaitHeld(const std::string& point) {
        const std::string line = "held at " + point + "\n";
        return ReadUntil([&] { return hold.said.find(line) != std::string::npos; });
    }
    void Release() { ASSERT_EQ(::write(hold.fd, "g", 1), 1); }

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

constexpr std::int64_t kNodes = 2000;
constexpr const char* kSearchStarted = "the closeness centrality@200";
constexpr const char* kSearchHalfDone = "the closeness centrality@1000";

// The lines a terminal was shown: each after a carriage return, before the clear to its end.
std::vector<std::string> DrawnLines(const std::string& shown) {
    std::vector<std::string> lines;
    for (std::size_t at = shown.find('\r'); at != std::string::npos;
         at = shown.find('\r', at + 1)) {
        const std::size_t end = shown.find("\033[K", at);
        if (end == std::string::npos) break;  // still being drawn
        if (end > at + 1) lines.push_back(shown.substr(at + 1, end - at - 1));
    }
    return lines;
}

// Under a pseudo-terminal the progress is one line, drawn again and again after a carriage
// return and erased at the end; a terminal too narrow for it gets the line cut to its width.
// The report is the same bytes as a run's without progress.
TEST(ReportProgress, OnATerminalOneLineIsRedrawnInPlace) {
    testing::TempDir dir;
    const std::string network = dir.Write("net.txt", SearchHeavyNetwork(kNodes));
    const std::string plain_report = (dir.path() / "plain.txt").string();
    Child plain(Launch{{network, "-o", plain_report}, (dir.path() / "stdout").string()});
    ASSERT_EQ(plain.Finish(), 0) << plain.err.said;
    EXPECT_EQ(plain.err.said, "");

    for (const unsigned short columns : {200, 40}) {
        const std::string report = (dir.path() / "report.txt").string();
        Launch launch({network, "--threads", "1", "-o", report});
        launch.hold_at = std::string(kSearchStarted) + ";" + kSearchHalfDone;
        launch.columns = columns;
        Child child(launch);
        // Held early in the search until the line shows its count, then halfway until the time
        // left, measured from the first count shown, has had time to show.
        ASSERT_TRUE(child.WaitHeld(kSearchStarted)) << child.err.said;
        ASSERT_TRUE(child.ReadUntilSaid("closeness centrality: ")) << child.err.said;
        child.Release();
        ASSERT_TRUE(child.WaitHeld(kSearchHalfDone)) << child.err.said;
        ASSERT_TRUE(child.ReadUntil([&] {
            return DrawnLines(child.err.said).size() >= 2 &&
                   (columns < 200 || child.err.said.find(" s left") != std::string::npos);
        })) << child.err.said;
        child.Release();
        const int status = child.Finish();
        const std::string& shown = child.err.said;
        ASSERT_EQ(status, 0) << shown;
        EXPECT_EQ(testing::ReadFileBytes(report), testing::ReadFileBytes(plain_report));

        EXPECT_EQ(shown.find('\n'), std::string::npos) << shown;
        ASSERT_GE(shown.size(), 4u);
        EXPECT_EQ(shown.substr(shown.size() - 4), "\r\033[K") << "the line is erased at the end";
        const std::vector<std::string> lines = DrawnLines(shown);
        ASSERT_GE(lines.size(), 2u) << shown;
        const auto any_holds = [&](std::string_view text) {
            return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
                return line.find(text) != std::string::npos;
            });
        };
        for (const std::string& line : lines) EXPECT_LT(line.size(), columns) << line;
        if (columns == 200) {
            EXPECT_TRUE(any_holds("closeness centrality: ")) << shown;
            EXPECT_TRUE(any_holds(" of 2,000 sources (")) << shown;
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
    const std::string network = dir.Write("net.txt", SearchHeavyNetwork(kNodes));
    const auto start = [&](const std::string& name, std::vector<std::string> options) {
        options.insert(options.begin(), network);
        Launch launch(options, (dir.path() / name).string());
        launch.hold_at = kSearchStarted;
        return std::make_unique<Child>(launch);
    };
    // The silent runs are held in the search from before the logged run starts to after it has
    // logged the search: they have been in it longer than the log waits to name a stage.
    const auto silent = start("silent", {});
    const auto quiet = start("quiet", {"--progress", "--quiet"});
    ASSERT_TRUE(silent->WaitHeld(kSearchStarted)) << silent->err.said;
    ASSERT_TRUE(quiet->WaitHeld(kSearchStarted)) << quiet->err.said;
    const auto logged = start("logged", {"--progress"});
    ASSERT_TRUE(logged->ReadUntilSaid("lumova-report: closeness centrality: ")) << logged->err.said;
    for (Child* child : {silent.get(), quiet.get(), logged.get()}) {
        child->Release();
        EXPECT_EQ(child->Finish(), 0) << child->err.said;
    }
    const std::string report = testing::ReadFileBytes((dir.path() / "silent").string());
    ASSERT_NE(report.find("Betweenness centrality"), std::string::npos);
    EXPECT_EQ(silent->err.said, "");
    EXPECT_EQ(quiet->err.said, "");
    EXPECT_EQ(testing::ReadFileBytes((dir.path() / "quiet").string()), report);
    EXPECT_EQ(testing::ReadFileBytes((dir.path() / "logged").string()), report);

    const std::string& log = logged->err.said;
    EXPECT_EQ(log.find('\r'), std::string::npos) << log;
    EXPECT_EQ(log.find('\033'), std::string::npos) << log;
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), '\n');
    for (std::size_t at = 0; at < log.size(); at = log.find('\n', at) + 1) {
        EXPECT_EQ(log.compare(at, 15, "lumova-report: "), 0) << log;
    }
    // A line as the search has gone on for a moment; the short stages before it are left out.
    EXPECT_NE(log.find(" of 2,000 sources ("), std::string::npos) << log;
    EXPECT_EQ(log.find("power-law fit"), std::string::npos) << log;
}

// ---- Stopping ----

// A stop by any of the four signals (a terminal that hangs up, a reader of a pipe that has
// gone), wherever the run is, ends it within moments with 128 + the signal's
// number, says so, and leaves the folder as it was: no output, an existing file of an output's
// name untouched, no temporary file, nothing on standard output.
TEST(ReportStop, SignalsEndTheRunWithoutAnyOutput) {
    testing::TempDir dir;
    const std::string network = dir.Write("net.txt", SearchHeavyNetwork(kNodes));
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
        std::string hold_at;  // where the run waits for the signal, if it would not on its own
    };
    const Case cases[] = {
        {"in the search",
         SIGINT,
         130,
         {network, "--threads", "2", "--progress", "-o", old_report},
         false,
         "lumova-report: closeness centrality",
         kSearchStarted},
        {"in the search, the report for standard output",
         SIGTERM,
         143,
         {network, "--threads", "2", "--progress"},
         false,
         "lumova-report: closeness centrality",
         kSearchStarted},
        {"in the search, the terminal gone",
         SIGHUP,
         129,
         {network, "--threads", "2", "--progress", "-o", old_report},
         false,
         "lumova-report: closeness centrality",
         kSearchStarted},
        // The stages beside the report, after it is made.
        {"in the standard measures",
         SIGTERM,
         143,
         {network, "--standard-measures", "--progress", "-o", old_report},
         false,
         "lumova-report: standard measures",
         "the standard measures@1"},
        {"in the tail test",
         SIGINT,
         130,
         {network, "--tail-test", "--progress", "-o", old_report},
         false,
         "lumova-report: tail test",
         "the tail test@1"},
        {"reading standard input",
         SIGINT,
         130,
         {"-", "--progress", "-o", old_report},
         true,
         "lumova-report: network file reader",
         ""},
        // The report's temporary file is written; the node table waits for the FIFO's reader,
        // who never comes.
        {"writing the outputs",
         SIGTERM,
         143,
         {testing::SourcePath("examples/karate.txt"), "-o", old_report, "--nodes", fifo},
         false,
         "",
         ""},
        // As when the FIFO's reader comes and goes: the write into it raises SIGPIPE.
        {"writing the outputs, a reader gone",
         SIGPIPE,
         141,
         {testing::SourcePath("examples/karate.txt"), "-o", old_report, "--nodes", fifo},
         false,
         "",
         ""},
    };
    for (const Case& c : cases) {
        dir.Write("work/report.txt", "the old report\r\n");
        const std::vector<std::string> before = Entries(work);
        int input[2] = {-1, -1};
        if (c.from_pipe) {
            ASSERT_EQ(::pipe2(input, O_CLOEXEC), 0);
        }
        Launch launch(c.arguments, out, input[0]);
        launch.hold_at = c.hold_at;
        Child child(launch);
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
            << c.where << ": " << child.err.said;

        ::kill(child.pid, c.signal);
        const Clock::time_point sent = Clock::now();
        const int status = child.Finish();
        const Clock::duration took = Clock::now() - sent;
        if (c.from_pipe) ::close(input[1]);

        EXPECT_EQ(status, c.status) << c.where << ": " << child.err.said;
        // Only a hang is caught here; scripts/bench-stop measures the time.
        EXPECT_LT(took, seconds(5)) << c.where;
        EXPECT_GE(child.err.said.size(), 23u) << c.where;
        EXPECT_EQ(child.err.said.substr(child.err.said.size() - 23), "lumova-report: stopped\n")
            << c.where << ": " << child.err.said;
        EXPECT_EQ(Entries(work), before) << c.where;
        EXPECT_EQ(testing::ReadFileBytes(old_report), "the old report\r\n") << c.where;
        EXPECT_EQ(testing::ReadFileBytes(out), "") << c.where;
    }
}

}  // namespace
}  // namespace lumova
