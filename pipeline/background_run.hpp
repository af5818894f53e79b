#pragma once
// BackgroundRun: one RunAnalysis on a thread of its own, for a program whose own thread must
// stay free (the window's event loop). The run sets up the arithmetic environment at its start
// on the thread that computes, so every value of the report is formed there under the same
// control word, rounding and fault flags as in a run on the calling thread; the caller's
// thread computes nothing of it. The caller follows the run through Progress, may Stop it at
// any moment, and reads its report, values and outcome once Wait has returned. Destroying a
// run that is still going stops it and waits for its thread.

#include <atomic>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "ground/report.hpp"
#include "ground/run_control.hpp"
#include "pipeline/analysis_results.hpp"
#include "pipeline/run_analysis.hpp"

namespace lumova {

class BackgroundRun {
  public:
    // Starts the run of `file_name` (none: the run on no file) with `options`, whose control is
    // replaced by this run's own. `finished`, when given, is called on the computing thread as
    // its last act, once the report, the values and the outcome are complete.
    BackgroundRun(std::optional<std::string> file_name, const AnalysisOptions& options,
                  std::function<void()> finished = {});
    BackgroundRun(const BackgroundRun&) = delete;
    BackgroundRun& operator=(const BackgroundRun&) = delete;
    ~BackgroundRun();

    // Whether the computing thread is done: Wait then returns at once.
    bool Finished() const { return finished_.load(std::memory_order_acquire); }
    RunProgress Progress() const { return control_.Progress(); }
    // Asks the run to stop; it ends with RunOutcome::stopped within a fraction of a second.
    void Stop() noexcept { control_.RequestStop(); }

    // Waits for the computing thread. Rethrows what escaped the run (memory, mostly, for the
    // copy of its results); RunAnalysis catches its own failures.
    void Wait();

    // After Wait.
    Report& report() { return report_; }
    AnalysisResults& results() { return results_; }
    const RunOutcome& outcome() const { return outcome_; }

  private:
    RunControl control_;
    Report report_;
    AnalysisResults results_;
    RunOutcome outcome_;
    std::exception_ptr escaped_;
    std::atomic<bool> finished_{false};
    std::thread thread_;  // last: started once everything it writes exists
};

}  // namespace lumova
