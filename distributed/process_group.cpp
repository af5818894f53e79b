#include "distributed/process_group.hpp"

#include <mpi.h>

#include <cstdlib>

namespace lumova {

bool LaunchedByMpirun() {
    // Open MPI's launcher names the size of the run in every process it starts; PMIx-based
    // launchers (srun with PMIx) the rank.
    return std::getenv("OMPI_COMM_WORLD_SIZE") != nullptr || std::getenv("PMIX_RANK") != nullptr;
}

void Check(int code, const char* doing) {
    if (code == MPI_SUCCESS) return;
    char reason[MPI_MAX_ERROR_STRING] = {};
    int length = 0;
    if (MPI_Error_string(code, reason, &length) != MPI_SUCCESS) length = 0;
    throw ProcessGroupFailure(std::string(doing) + ": " + std::string(reason, length));
}

ProcessGroup::ProcessGroup(int& argc, char**& argv) {
    if (!LaunchedByMpirun()) return;
    // Only the main thread calls MPI; the search's workers never do.
    int provided = 0;
    if (MPI_Init_thread(&argc, &argv, MPI_THREAD_FUNNELED, &provided) != MPI_SUCCESS) {
        throw ProcessGroupFailure("cannot join the processes of the MPI run");
    }
    joined_ = true;
    Check(MPI_Comm_set_errhandler(MPI_COMM_WORLD, MPI_ERRORS_RETURN),
          "setting the MPI error handler");
    Check(MPI_Comm_rank(MPI_COMM_WORLD, &rank_), "reading this process's rank");
    Check(MPI_Comm_size(MPI_COMM_WORLD, &size_), "reading the number of processes");
}

ProcessGroup::~ProcessGroup() {
    if (joined_) MPI_Finalize();
}

std::string ProcessGroup::Name() const {
    return "process " + std::to_string(rank_) + " of " + std::to_string(size_);
}

}  // namespace lumova
