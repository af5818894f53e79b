#pragma once
// The failures that end an analysis run early. A stage never returns an error code: it throws
// one of these (or std::bad_alloc), and the run's single handler stops the run there, keeping
// the report lines appended so far.

#include <stdexcept>
#include <string>

namespace lumova {

// Base of every failure the run's handler expects. what() says why, in words fit for a person.
class RunFailure : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The network file could not be opened, read or closed; what() carries the system's reason.
class FileReadFailure : public RunFailure {
  public:
    using RunFailure::RunFailure;
};

}  // namespace lumova
