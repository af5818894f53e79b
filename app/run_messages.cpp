/*
 * Words what went wrong with a run and picks the exit status that goes with it. UsageError()
 * prints at once, while AccountOfOutcome() hands its lines and status back to the caller.
 * ResolveThreadCount() likewise returns its note instead of printing it.
 */
#include "app/run_messages.hpp"

#include <iostream>

#include "ground/memory_limits.hpp"
#include "ground/worker_threads.hpp"

namespace lumova {

int UsageError(const std::string& message) {
    std::cerr << "lumova-report: " << message << "\nTry 'lumova-report --help'.\n";
    return kUsageStatus;
}

OutcomeAccount AccountOfOutcome(const RunOutcome& outcome, std::string_view says,
                                bool with_memory_peak) {
    OutcomeAccount account;
    const std::string prefix(says);
    // Tested first and returned from, so that lack of memory is told alone and its status is not
    // replaced by the 1 set below. The place named is the first failure that is not empty.
    if (outcome.out_of_memory) {
        const std::string& where = !outcome.failure.empty() ? outcome.failure
                                   : !outcome.standard_measures_failure.empty()
                                       ? outcome.standard_measures_failure
                                       : outcome.tail_test_failure;
        account.messages = prefix + where;
        if (with_memory_peak) {
            account.messages += " (the run had " + MemoryAmountText(outcome.memory_peak) +
                                " of memory at its peak)";
        }
        account.messages += "; no output was written\n";
        account.status = kOutOfMemoryStatus;
        account.out_of_memory = true;
        return account;
    }
    if (outcome.file_unreadable) {
        account.messages += "lumova-report: cannot read " + outcome.failure + "\n";
        account.status = 1;
    } else if (!outcome.complete) {
        // The status stays 0: an analysis that ended early still gives a report.
        account.messages += prefix + "analysis ended early: " + outcome.failure + "\n";
    }
    // This check and the next add to the lines already there, so one run can give several.
    if (!outcome.standard_measures_failure.empty()) {
        account.messages +=
            prefix + "no standard measures: " + outcome.standard_measures_failure + "\n";
        account.status = 1;
    }
    if (!outcome.tail_test_failure.empty()) {
        account.messages += prefix + "no tail test: " + outcome.tail_test_failure + "\n";
        account.status = 1;
    }
    return account;
}

// With 8 CPUs, 0 gives 8, 3 gives 3, and 16 gives 8 with the note. `note` is not cleared here, so
// it should come in empty.
unsigned ResolveThreadCount(unsigned requested, std::string* note) {
    const unsigned cpus = DefaultThreadCount();
    if (requested == 0) return cpus;
    if (requested <= cpus) return requested;
    if (note != nullptr) {
        *note = "--threads " + std::to_string(requested) + " is more than the " +
                std::to_string(cpus) + " CPUs this process may use; using " + std::to_string(cpus);
    }
    return cpus;
}

}  // namespace lumova
