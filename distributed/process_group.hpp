#pragma once
// The processes of one MPI run of lumova-report, as this process sees them: its rank among
// them and their number. A process started by mpirun joins the others (MPI_Init_thread, MPI
// calls from the main thread only); one started on its own stays alone, rank 0 of 1, and never
// calls MPI, so that a plain run is the same program as in a build without MPI. Every MPI call
// returns its error (MPI_ERRORS_RETURN on the world communicator) and Check turns one into a
// ProcessGroupFailure, which ends the run with the MPI library's words for it.

#include <cstdint>
#include <string>

#include "ground/run_failure.hpp"

namespace lumova {

// The run's processes could not talk to each other: one of them ended, a connection was lost,
// or the MPI library refused a call.
class ProcessGroupFailure : public RunFailure {
  public:
    using RunFailure::RunFailure;
};

// Whether mpirun (or another launcher of Open MPI's) started this process.
bool LaunchedByMpirun();

class ProcessGroup {
  public:
    // Joins the run's processes when LaunchedByMpirun(); throws ProcessGroupFailure when MPI
    // cannot start.
    ProcessGroup(int& argc, char**& argv);
    ProcessGroup(const ProcessGroup&) = delete;
    ProcessGroup& operator=(const ProcessGroup&) = delete;
    // MPI_Finalize, once every process is done talking.
    ~ProcessGroup();

    int rank() const { return rank_; }
    int size() const { return size_; }
    bool spread() const { return size_ > 1; }
    // "process 2 of 4", for the messages of a process.
    std::string Name() const;

    // Whether the others are waiting on this process in a search (process 0 only), so that its
    // end must end them too.
    bool SearchUnderWay() const { return search_under_way_; }
    void SetSearchUnderWay(bool under_way) { search_under_way_ = under_way; }

  private:
    bool joined_ = false;
    bool search_under_way_ = false;
    int rank_ = 0;
    int size_ = 1;
};

// Throws ProcessGroupFailure("<doing>: <the MPI library's reason>") unless `code` is
// MPI_SUCCESS.
void Check(int code, const char* doing);

}  // namespace lumova
