// lumova-bench-reader-memory FILE: the peak memory of reading FILE and analysing it up to the
// end of its degree statistics (the report's first two sections), beside the budget of three
// times the file's size plus 100 MB. The run is stopped as it enters the centralities, whose
// search is measured elsewhere; the peak is the process's maximum resident set.

#include <sys/resource.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "ground/run_control.hpp"
#include "ground/start_up.hpp"
#include "pipeline/run_analysis.hpp"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: lumova-bench-reader-memory FILE\n");
        return 2;
    }
    lumova::StartUp();
    struct stat status {};
    if (::stat(argv[1], &status) != 0) {
        std::fprintf(stderr, "lumova-bench-reader-memory: %s: %s\n", argv[1], std::strerror(errno));
        return 1;
    }
    lumova::RunControl control;
    std::atomic<bool> over{false};
    // Polled often: the centralities' first stage only ranks the degrees, so stopping within a
    // few milliseconds of it leaves the sections' memory as the peak.
    std::thread watcher([&] {
        while (!over) {
            const lumova::RunProgress progress = control.Progress();
            if (progress.stage != nullptr &&
                std::strcmp(progress.stage, "the degree centrality") == 0) {
                control.RequestStop();
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    const auto start = std::chrono::steady_clock::now();
    lumova::Report report;
    lumova::AnalysisOptions options;
    options.control = &control;
    const lumova::RunOutcome outcome = lumova::RunAnalysis(std::string(argv[1]), report, options);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    over = true;
    watcher.join();
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    const double file_mb = static_cast<double>(status.st_size) / 1e6;
    const double peak_mb = static_cast<double>(usage.ru_maxrss) * 1024.0 / 1e6;
    const double budget_mb = 3.0 * file_mb + 100.0;
    std::printf("%-40s %10.1f MB file %10.1f MB peak %10.1f MB budget %6.2f s  %s  %s\n", argv[1],
                file_mb, peak_mb, budget_mb, seconds, peak_mb <= budget_mb ? "within" : "OVER",
                outcome.stopped ? "(stopped at the centralities)" : outcome.failure.c_str());
    return 0;
}
