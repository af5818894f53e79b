#pragma once
// How lumova-report is stopped: SIGINT (Ctrl-C), SIGTERM, SIGHUP and SIGPIPE ask the run to stop
// through its RunControl; the run ends within a fraction of a second, and the program exits with
// 128 plus the first signal's number (130, 143, 129, 141), having written no output. The outputs
// are first written to temporary files that this object knows of (Prepare), then put in place all
// at once with the signals held back (PlaceAll): a signal comes either before, and none of them is
// left, or after, when all of them are there and the run is done.
//
// The handler is installed without SA_RESTART, so that a read() waiting on a pipe returns
// EINTR and the reader looks at the stop at once. Should the program still run 0.1 s after the
// signal, a watcher thread removes the temporary files and ends the process with the same
// status; a second signal has it do so at once. Nothing of a stopped run is kept, so the
// process need not wait for the run to wind down: most stages end soon after the stop, but the
// search's workers each free a couple of hundred megabytes of working memory as they unwind,
// which the kernel does one after the other, and on many threads that takes longer than the
// process's whole exit. The watcher is also what ends a step that does not look at the stop (the
// bytes of an output being made, a write that waits on its reader).

#include <functional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "ground/output_file.hpp"
#include "ground/run_control.hpp"

namespace lumova {

class StopSignals {
  public:
    // `before_message` runs, on whichever thread ends the process, just before the message that
    // says the run was stopped (it ends a progress line). Only one StopSignals may exist.
    // `end_at_once`: the watcher ends the process as soon as the first signal comes, without
    // the wait for the run to end on its own. Under mpirun, which follows its SIGTERM with a
    // SIGKILL within milliseconds when it ends a run, that is the only way to say so.
    // `stopped_message`: the line said then in place of "lumova-report: stopped\n".
    StopSignals(RunControl& control, std::function<void()> before_message, bool end_at_once = false,
                std::string stopped_message = {});
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;
    // From here on the signals are ignored (SIGPIPE is as it was before): the outputs are
    // written.
    ~StopSignals();

    bool Stopped() const { return control_.StopRequested(); }

    // Removes every temporary file, says "lumova-report: stopped" (or the message given) on
    // standard error and ends
    // the process with 128 plus the signal's number.
    [[noreturn]] void Exit();
    void ExitIfStopped() {
        if (Stopped()) Exit();
    }

    // PrepareOutputFile, its temporary file known from the moment it exists.
    OutputFileResult Prepare(const std::string& path, std::string_view bytes,
                             PendingOutputFile& pending);

    // Puts every prepared file in place (their renames), with the stop signals held back and
    // once more looked at first: a stop asked for by then ends the process as Exit does. A
    // signal that comes during the renames or after them is too late to stop the run and is
    // let go. Returns each file's result, in order.
    std::vector<OutputFileResult> PlaceAll(std::vector<PendingOutputFile>& pending);

    // Puts these prepared files in place, from any thread, and goes on heeding the signals:
    // for a program that places one group of outputs after another (one file's of a batch).
    // A stop asked for by then ends the process as Exit does. `bytes` are each file's, for the
    // devices and FIFOs, which are written only now and first: one that refuses its bytes
    // leaves every file of the group unplaced (its temporary file removed).
    std::vector<OutputFileResult> PlaceGroup(std::vector<PendingOutputFile>& pending,
                                             const std::vector<std::string_view>& bytes);

    // Removes the temporary files of prepared outputs that are not to be placed, because
    // another output of theirs failed: the files they were for stay as they were.
    void DiscardAll(std::vector<PendingOutputFile>& pending);

    // Removes every temporary file there is, for a program that gives up its outputs on a
    // failure that leaves it no list of them (out of memory).
    void DiscardEvery();

  private:
    RunControl& control_;
};

// Starts `body` on a thread that never takes the stop signals sent to the process (SIGPIPE
// comes to the thread that writes, this one too): they reach the run's own
// threads, and an interrupted read() on the main thread sees them.
std::thread StartThreadWithoutStopSignals(std::function<void()> body);

}  // namespace lumova
