#pragma once
// The search from every node (search/shortest_paths) with its batches of sources shared among the
// processes of an MPI run, each searching its share on worker threads of its own. Process 0 runs
// the analysis; when it comes to the search it sends the others the network and the kernel, every
// process takes the batches that fall to it, and the integer counters of all of them are added
// up on process 0 (MPI_Reduce), where they give the same ShortestPathResults as one process:
// the counters are integers, so neither the share of a process nor the order of the sums can
// change a digit. The other processes do nothing but these searches (ServeSearches) until
// process 0 says the run is over (EndRun).
//
// The batches are dealt out by the processes' worker counts: of every W consecutive batches (W
// the workers of all processes), each process takes as many as it has workers. A process
// whose processor lacks the kernel process 0 chose, or that LUMOVA_SEARCH_KERNEL asks for a
// narrower one, searches the same sources on its own narrower kernel. Every failure to talk
// throws ProcessGroupFailure; a process that dies leaves the others to mpirun, which ends them
// (by SIGTERM) once one of its processes has failed.

#include <cstdint>
#include <vector>

#include "distributed/process_group.hpp"
#include "ground/run_control.hpp"
#include "network/adjacency_matrix.hpp"
#include "search/shortest_paths.hpp"

namespace lumova {

// Process 0's search, in place of SearchFromEveryNode(matrix, DefaultSearchOptions(matrix,
// thread_count), control). `thread_count` (at least 1, as the run resolved it) is asked of
// every process. `control` counts the sources of process 0's share.
ShortestPathResults SpreadSearchFromEveryNode(const AdjacencyMatrix& matrix, unsigned thread_count,
                                              RunControl* control, ProcessGroup& group);

// Process 0, once it has written its outputs and is about to end with `status`: tells the
// others that no search follows, and returns `status`. After a search that did not finish (a
// failure or a stop in it left the others waiting) it ends every process instead (MPI_Abort),
// with `status`, or 1 for 0. A process alone returns `status` at once.
int EndRun(const ProcessGroup& group, int status);

// The other processes: takes part in every search process 0 starts, until EndRun. Returns
// 0 once process 0 has ended the run. A process that cannot go on (out of memory, a failure to
// talk) says why on standard error and ends every process of the run, with 4 or 1. A signal
// (mpirun sends SIGTERM to every process once one has failed) ends it with 128 plus its
// number, saying so.
int ServeSearches(const ProcessGroup& group);

// Which of `batch_count` batches fall to process `rank`, when the processes have
// `workers[r]` workers each (see above).
std::vector<std::int32_t> BatchesOfProcess(std::int32_t batch_count,
                                           const std::vector<std::int32_t>& workers, int rank);

}  // namespace lumova
