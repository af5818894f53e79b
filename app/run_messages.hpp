#pragma once
// What lumova-report says on standard error about a run, and the exit statuses it ends with:
// the same words for a run of one FILE and for each FILE of a batch (--outdir).

#include <string>
#include <string_view>

#include "pipeline/run_analysis.hpp"

namespace lumova {

inline constexpr int kUsageStatus = 2;
// The run, the standard measures or the tail test could not have the memory they needed.
inline constexpr int kOutOfMemoryStatus = 4;
// The processes of an MPI run could not talk to each other.
inline constexpr int kProcessesLostStatus = 5;

// Says the wrong usage on standard error, with where to read the right one; returns
// kUsageStatus.
int UsageError(const std::string& message);

// How a run ended, in lines for standard error, and the status that gives.
struct OutcomeAccount {
    std::string messages;
    int status = 0;
    // Out of memory is a failure, never a result: no output is written.
    bool out_of_memory = false;
};

// The account of `outcome`. `says` begins each line that is not about the file itself
// ("lumova-report: ", or with the FILE of a batch after it). `with_memory_peak`: the out of
// memory message says what the process had taken, so that the user can tell a machine too
// small from a limit set too low (a batch's files share the process, so it is not theirs).
OutcomeAccount AccountOfOutcome(const RunOutcome& outcome, std::string_view says,
                                bool with_memory_peak);

// The worker threads a run is given: `requested`, or the CPUs this process may use when it is
// 0 or more than those (more workers than CPUs only cost memory: each has its own search
// state). `note`, when given, gets the note that says a request was cut, or stays empty.
unsigned ResolveThreadCount(unsigned requested, std::string* note = nullptr);

}  // namespace lumova
