#pragma once
// lumova-report's progress on standard error, drawn by a thread of its own that reads the
// run's RunControl a few times a second; the words are ground/progress_text's, the window's
// own. On a terminal, one status line redrawn in place and erased when the run is done. Into a
// pipe or a file (--progress), whole lines for a log: one when a stage has gone on for a moment
// (the many short stages stay out), then one every few seconds while a counted stage lasts,
// each under the program's name.

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "ground/progress_text.hpp"
#include "ground/run_control.hpp"

namespace lumova {

enum class ProgressStyle {
    kStatusLine,  // a terminal: carriage return, the line, clear to the end of the line
    kLogLines,    // anything else: one line a step, no carriage returns
};

class ProgressDisplay {
  public:
    ProgressDisplay(const RunControl& control, ProgressStyle style, int fd);
    ProgressDisplay(const ProgressDisplay&) = delete;
    ProgressDisplay& operator=(const ProgressDisplay&) = delete;
    ~ProgressDisplay() { Finish(); }

    // Starts the drawing thread (which never takes SIGINT or SIGTERM).
    void Start();
    // Stops the thread and erases the status line: what is said next starts a line of its own.
    void Finish();
    // From any thread, when the process is about to end: the status line is erased and nothing
    // more is drawn. The thread is not waited for.
    void Abandon() noexcept;

  private:
    using Clock = std::chrono::steady_clock;

    void Run();
    void Show(const RunProgress& progress, Clock::time_point now);
    // Writes under `output_mutex_`: once abandoned, never.
    void Write(const std::string& text);
    std::string FitToTerminal(std::string line) const;

    const RunControl& control_;
    const ProgressStyle style_;
    const int fd_;
    std::thread thread_;

    std::mutex state_mutex_;  // guards finishing_
    std::condition_variable wake_;
    bool finishing_ = false;

    // The drawing thread's own.
    TimeLeftEstimate time_left_;
    std::string drawn_;                       // the status line on the terminal now
    const char* logged_stage_ = nullptr;      // the stage the last log line was about
    Clock::time_point logged_stage_started_;  // ... and when it began
    Clock::time_point logged_at_;             // when the last log line was written

    std::timed_mutex output_mutex_;  // one writer at a time; held for good once abandoned
    bool shown_ = false;             // a status line is on the terminal (under output_mutex_)
};

}  // namespace lumova
