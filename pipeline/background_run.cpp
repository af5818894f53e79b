/*
 * Runs RunAnalysis() on a separate thread and hands an exception that escaped it to the thread
 * that calls Wait().
 */
#include "pipeline/background_run.hpp"

#include <utility>

namespace lumova {

BackgroundRun::BackgroundRun(std::optional<std::string> file_name, const AnalysisOptions& options,
                             std::function<void()> finished)
    : thread_([this, file_name = std::move(file_name), options, finished = std::move(finished)] {
          AnalysisOptions here = options;
          here.control = &control_;
          try {
              outcome_ = RunAnalysis(file_name, report_, here, &results_);
          } catch (...) {
              escaped_ = std::current_exception();
          }
          // The release pairs with the acquire in Finished(), so a caller that sees true also sees
          // the outcome and results written before it.
          finished_.store(true, std::memory_order_release);
          if (finished) finished();
      }) {}

BackgroundRun::~BackgroundRun() {
    if (thread_.joinable()) {
        Stop();
        thread_.join();
    }
}

void BackgroundRun::Wait() {
    if (thread_.joinable()) thread_.join();
    // The exchange clears the pointer, so a second Wait() does not throw again.
    if (escaped_) std::rethrow_exception(std::exchange(escaped_, nullptr));
}

}  // namespace lumova
