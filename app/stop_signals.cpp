#include "app/stop_signals.hpp"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <utility>

namespace lumova {
namespace {

// How long after the first signal the watcher waits for the program to end on its own (see the
// header for why not longer).
constexpr std::chrono::milliseconds kFallbackAfter(100);

constexpr char kStoppedMessage[] = "lumova-report: stopped\n";

// What the handler, the watcher and the program share. Made once and never freed: the watcher
// may still wait on it while the program returns from main.
struct Shared {
    RunControl* control = nullptr;
    std::function<void()> before_message;
    std::string stopped_message;
    // How SIGPIPE was handled before: given back once the outputs are placed, so that standard
    // output, written last, ends as it would without this object.
    struct sigaction pipe_before {};
    std::chrono::milliseconds fallback_after = kFallbackAfter;
    // The handler writes a byte here for each signal: the first starts the watcher's wait,
    // another ends it.
    int wake_read = -1;
    int wake_write = -1;
    // The temporary files that exist. Held while one is made or put in place, and for good by
    // whichever thread ends the process.
    std::mutex mutex;
    std::vector<std::string> temporaries;
    bool placed = false;  // the outputs are in place: a stop comes too late
};

Shared* shared = nullptr;
// The first signal's number; 0 before it.
std::atomic<int> first_signal{0};
static_assert(std::atomic<int>::is_always_lock_free, "the handler's record must be lock-free");

extern "C" void OnStopSignal(int signal) {
    const int saved_errno = errno;
    int none = 0;
    if (first_signal.compare_exchange_strong(none, signal)) shared->control->RequestStop();
    const char note = 's';
    // The pipe does not block; a note that does not fit finds the watcher awake already.
    (void)!::write(shared->wake_write, &note, 1);
    errno = saved_errno;
}

// SIGINT and SIGTERM ask for the stop; SIGHUP (the terminal gone) and SIGPIPE (a reader of
// standard error or of a pipe gone) would otherwise end the process with the temporary files
// left, so they stop it too.
constexpr std::array<int, 4> kStopSignals{SIGINT, SIGTERM, SIGHUP, SIGPIPE};

sigset_t StopSignalSet() {
    sigset_t set;
    sigemptyset(&set);
    for (const int signal : kStopSignals) sigaddset(&set, signal);
    return set;
}

// `only_heeded`: a signal that the program was started to ignore (a command run in the
// background by a script, `trap '' INT`) stays ignored, as it would without a handler.
void SetHandler(void (*handler)(int), bool only_heeded) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    // No SA_RESTART: a read() or write() that waits returns EINTR, and its caller looks at the
    // stop.
    action.sa_flags = 0;
    for (const int signal : kStopSignals) {
        struct sigaction previous {};
        if (only_heeded && sigaction(signal, nullptr, &previous) == 0 &&
            previous.sa_handler == SIG_IGN) {
            continue;
        }
        sigaction(signal, &action, nullptr);
    }
}

void WriteToStandardError(std::string_view text) {
    while (!text.empty()) {
        const ssize_t written = ::write(STDERR_FILENO, text.data(), text.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return;
        text.remove_prefix(static_cast<std::size_t>(written));
    }
}

// Ends the process for a stop; `lock` holds the shared mutex and is never let go.
[[noreturn]] void ExitHolding(std::unique_lock<std::mutex>& lock) {
    (void)lock;
    for (const std::string& temporary : shared->temporaries) ::unlink(temporary.c_str());
    if (shared->before_message) shared->before_message();
    WriteToStandardError(shared->stopped_message);
    const int signal = first_signal.load();
    ::_exit(128 + (signal != 0 ? signal : SIGINT));
}

// From here on a stop is too late: SIGINT, SIGTERM and SIGHUP are ignored, and SIGPIPE is as
// it was before, so that a reader of standard output that has gone ends the program as ever.
void LetGo() {
    SetHandler(SIG_IGN, false);
    sigaction(SIGPIPE, &shared->pipe_before, nullptr);
}

// The watcher: waits for the first signal, then for the fallback's time or another signal,
// then ends the process unless the program has put its outputs in place.
void Watch() {
    char note = 0;
    while (::read(shared->wake_read, &note, 1) != 1) {
        if (errno != EINTR && errno != EAGAIN) return;
        pollfd wait{shared->wake_read, POLLIN, 0};
        ::poll(&wait, 1, -1);
    }
    const auto deadline = std::chrono::steady_clock::now() + shared->fallback_after;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        pollfd wait{shared->wake_read, POLLIN, 0};
        if (::poll(&wait, 1, static_cast<int>(left.count()) + 1) > 0 &&
            ::read(shared->wake_read, &note, 1) == 1) {
            break;  // a second signal
        }
    }
    std::unique_lock<std::mutex> lock(shared->mutex);
    if (shared->placed) return;
    ExitHolding(lock);
}

}  // namespace

std::thread StartThreadWithoutStopSignals(std::function<void()> body) {
    // SIGPIPE is not held back: it comes to the thread whose write found the reader gone, and
    // held there it would be lost, the write failing with EPIPE while the run went on.
    sigset_t held = StopSignalSet();
    sigdelset(&held, SIGPIPE);
    sigset_t previous;
    pthread_sigmask(SIG_BLOCK, &held, &previous);
    std::thread thread(std::move(body));
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    return thread;
}

StopSignals::StopSignals(RunControl& control, std::function<void()> before_message,
                         bool end_at_once, std::string stopped_message)
    : control_(control) {
    shared = new Shared;  // NOLINT: lives as long as the process, see Shared
    shared->control = &control;
    shared->before_message = std::move(before_message);
    shared->stopped_message =
        stopped_message.empty() ? std::string(kStoppedMessage) : std::move(stopped_message);
    sigaction(SIGPIPE, nullptr, &shared->pipe_before);
    if (end_at_once) shared->fallback_after = std::chrono::milliseconds(0);
    int wake[2];
    if (::pipe2(wake, O_CLOEXEC | O_NONBLOCK) == 0) {
        shared->wake_read = wake[0];
        shared->wake_write = wake[1];
        StartThreadWithoutStopSignals(Watch).detach();
    }
    SetHandler(OnStopSignal, true);
}

StopSignals::~StopSignals() {
    const std::lock_guard<std::mutex> lock(shared->mutex);
    LetGo();
    shared->placed = true;
}

void StopSignals::Exit() {
    std::unique_lock<std::mutex> lock(shared->mutex);
    ExitHolding(lock);
}

OutputFileResult StopSignals::Prepare(const std::string& path, std::string_view bytes,
                                      PendingOutputFile& pending) {
    const std::lock_guard<std::mutex> lock(shared->mutex);
    // Held from before the file exists until it is on the list: the watcher, which waits for
    // the lock, finds every temporary file there is. A failed or stopped write leaves none.
    OutputFileResult result = PrepareOutputFile(path, bytes, pending, &control_);
    if (!pending.in_place()) shared->temporaries.push_back(pending.temporary);
    return result;
}

std::vector<OutputFileResult> StopSignals::PlaceAll(std::vector<PendingOutputFile>& pending) {
    std::unique_lock<std::mutex> lock(shared->mutex);
    const sigset_t held = StopSignalSet();
    sigset_t previous;
    pthread_sigmask(SIG_BLOCK, &held, &previous);
    if (Stopped()) ExitHolding(lock);
    std::vector<OutputFileResult> results;
    results.reserve(pending.size());
    for (PendingOutputFile& file : pending) {
        results.push_back(file.in_place() ? OutputFileResult{} : PlaceOutputFile(file, {}));
    }
    shared->temporaries.clear();
    shared->placed = true;
    // A signal held back meanwhile is let go with the handler.
    LetGo();
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    return results;
}

std::vector<OutputFileResult> StopSignals::PlaceGroup(std::vector<PendingOutputFile>& pending,
                                                      const std::vector<std::string_view>& bytes) {
    std::unique_lock<std::mutex> lock(shared->mutex);
    if (Stopped()) ExitHolding(lock);
    std::vector<OutputFileResult> results(pending.size());
    // The devices and FIFOs first: one that refuses its bytes leaves the files unplaced.
    bool written = true;
    for (std::size_t i = 0; i < pending.size() && written; ++i) {
        if (!pending[i].in_place()) continue;
        results[i] = PlaceOutputFile(pending[i], bytes[i], &control_);
        written = results[i].ok();
    }
    for (std::size_t i = 0; i < pending.size(); ++i) {
        if (pending[i].in_place()) continue;
        const std::string temporary = pending[i].temporary;
        if (written) {
            results[i] = PlaceOutputFile(pending[i], bytes[i], &control_);
        } else {
            DiscardOutputFile(pending[i]);
        }
        std::erase(shared->temporaries, temporary);
    }
    return results;
}

void StopSignals::DiscardAll(std::vector<PendingOutputFile>& pending) {
    const std::lock_guard<std::mutex> lock(shared->mutex);
    for (PendingOutputFile& file : pending) {
        if (file.in_place()) continue;
        std::erase(shared->temporaries, file.temporary);
        DiscardOutputFile(file);
    }
}

void StopSignals::DiscardEvery() {
    const std::lock_guard<std::mutex> lock(shared->mutex);
    for (const std::string& temporary : shared->temporaries) ::unlink(temporary.c_str());
    shared->temporaries.clear();
}

}  // namespace lumova
