#include "distributed/spread_search.hpp"

#include <mpi.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "distributed/search_graph_broadcast.hpp"
#include "ground/memory_limits.hpp"
#include "ground/worker_threads.hpp"
#include "search/search_workers.hpp"

namespace lumova {
namespace {

// What process 0 tells the others, first of every exchange.
enum Command : std::int64_t { kEnd = 0, kSearch = 1 };
struct Header {
    std::int64_t command = kEnd;
    std::int64_t kernel = 0;
    std::int64_t thread_count = 0;
};

// Waits for `request` with a pause between looks, rather than in MPI's own wait, which keeps a
// CPU busy the whole time: the others wait so while process 0 reads the file and runs the
// stages before the search, and process 0 while the others finish their share, and the CPUs
// belong to the workers meanwhile. Only small messages are waited for so (a pause holds up the
// transfer it waits on); the bulk ones follow with MPI's own calls.
void WaitIdly(MPI_Request& request, const char* doing) {
    for (;;) {
        int done = 0;
        Check(MPI_Test(&request, &done, MPI_STATUS_IGNORE), doing);
        if (done != 0) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void BroadcastHeader(Header& header) {
    std::array<std::int64_t, 3> words = {header.command, header.kernel, header.thread_count};
    const char* const doing = "sending the next step to the other processes";
    MPI_Request request = MPI_REQUEST_NULL;
    Check(MPI_Ibcast(words.data(), static_cast<int>(words.size()), MPI_INT64_T, 0, MPI_COMM_WORLD,
                     &request),
          doing);
    WaitIdly(request, doing);
    header = Header{words[0], words[1], words[2]};
}

// Returns once every process has come here.
void MeetIdly(const char* doing) {
    MPI_Request request = MPI_REQUEST_NULL;
    Check(MPI_Ibarrier(MPI_COMM_WORLD, &request), doing);
    WaitIdly(request, doing);
}

// Adds the counters of every process into process 0's, in pieces whose counts fit in an int.
void SumOnFirstProcess(std::vector<std::int64_t>& values, const ProcessGroup& group) {
    constexpr std::size_t kPiece = std::size_t{1} << 26;
    for (std::size_t start = 0; start < values.size(); start += kPiece) {
        const auto count = static_cast<int>(std::min(kPiece, values.size() - start));
        std::int64_t* data = values.data() + start;
        Check(MPI_Reduce(group.rank() == 0 ? MPI_IN_PLACE : data, data, count, MPI_INT64_T, MPI_SUM,
                         0, MPI_COMM_WORLD),
              "adding up the processes' counters");
    }
}

// The workers this process runs for a network of that size: as many of `requested` (process
// 0's thread count) as fit in the memory it has left once the search's copy of the network is made.
unsigned WorkersHere(const SearchGraph& graph, SearchKernel kernel, unsigned requested) {
    MemoryHeadroom room = HeadroomForWorkers();
    const auto shared = static_cast<std::uint64_t>(
        SharedSearchBytes(graph.node_count, graph.NeighbourEntryCount()));
    for (std::optional<std::uint64_t>* left :
         {&room.address_space, &room.control_group, &room.available}) {
        if (left->has_value()) *left = **left > shared ? **left - shared : 0;
    }
    return WorkersThatFit(room, kernel, graph.node_count, requested, KeptWorkerThreads());
}

// This process's share of one search, summed into process 0's counters (the others' are left
// partial). `kernel` is process 0's; the share is counted in its batches.
PathCounters SearchShare(const SearchGraph& graph, SearchKernel kernel, unsigned workers,
                         const ProcessGroup& group, RunControl* control) {
    const auto mine = static_cast<std::int32_t>(workers);
    std::vector<std::int32_t> all_workers(static_cast<std::size_t>(group.size()), 0);
    Check(MPI_Allgather(&mine, 1, MPI_INT32_T, all_workers.data(), 1, MPI_INT32_T, MPI_COMM_WORLD),
          "telling the processes' worker counts");
    const std::int32_t n = graph.node_count;
    std::vector<std::int32_t> batches =
        BatchesOfProcess(BatchCount(n, kernel), all_workers, group.rank());

    // A processor without the wide kernels, or a process asked for a narrower one
    // (LUMOVA_SEARCH_KERNEL), searches each of its batches of 256 or 512 sources as the
    // narrower batches that hold the same sources.
    SearchKernel here = kernel;
    if (!ProcessorRuns(kernel)) {
        here =
            ProcessorRuns(SearchKernel::kPopcount) ? SearchKernel::kPopcount : SearchKernel::kPlain;
    } else if (KernelAskedFor() && kernel != SearchKernel::kSingle &&
               SourcesPerBatch(ProcessorKernel()) <= SourcesPerBatch(kernel)) {
        here = ProcessorKernel();
    }
    if (here != kernel) {
        const std::int32_t ratio = SourcesPerBatch(kernel) / SourcesPerBatch(here);
        const std::int32_t narrow_count = BatchCount(n, here);
        std::vector<std::int32_t> narrow;
        for (const std::int32_t b : batches) {
            for (std::int32_t k = 0; k < ratio && b * ratio + k < narrow_count; ++k) {
                narrow.push_back(b * ratio + k);
            }
        }
        batches = std::move(narrow);
    }
    const std::int32_t width = SourcesPerBatch(here);
    std::int64_t sources = 0;
    for (const std::int32_t b : batches) sources += std::min(width, n - b * width);
    StartCount(control, "sources", sources);

    PathCounters counters = SearchBatches(graph, batches, here, workers, control);
    MeetIdly("waiting for the other processes' shares");
    SumOnFirstProcess(counters.distance_sums, group);
    SumOnFirstProcess(counters.reached_counts, group);
    SumOnFirstProcess(counters.inner_counts, group);
    return counters;
}

// For the tests of a lost process: LUMOVA_TEST_LOSE_PROCESS=R has process R end at once, as if
// killed, once it has searched its first batch.
void LoseThisProcessOnCue(const ProcessGroup& group, const RunControl& control) {
    const char* cue = std::getenv("LUMOVA_TEST_LOSE_PROCESS");
    if (cue == nullptr || std::atoi(cue) != group.rank()) return;
    std::thread([&control] {
        while (control.Progress().done == 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ::_exit(9);
    }).detach();
}

// What a process other than 0 says when mpirun ends it (it does so to every process of the run
// once one of them has failed, or when the run is interrupted); made before any signal comes.
std::string ended_message;

extern "C" void OnEndSignal(int signal) {
    (void)!::write(STDERR_FILENO, ended_message.data(), ended_message.size());
    ::_exit(128 + signal);
}

void SayWhenEnded(const ProcessGroup& group) {
    ended_message = "lumova-report: " + group.Name() +
                    ": ended by a signal (mpirun ends every process of the run when one of "
                    "them has failed or the run is stopped)\n";
    struct sigaction action {};
    action.sa_handler = OnEndSignal;
    sigemptyset(&action.sa_mask);
    for (const int signal : {SIGINT, SIGTERM}) sigaction(signal, &action, nullptr);
}

// Ends every process of the run, after this one has said why: the others may be waiting for
// it in a search.
[[noreturn]] void AbortRun(int status) {
    std::cerr.flush();
    MPI_Abort(MPI_COMM_WORLD, status);
    std::_Exit(status);
}

}  // namespace

std::vector<std::int32_t> BatchesOfProcess(std::int32_t batch_count,
                                           const std::vector<std::int32_t>& workers, int rank) {
    std::int64_t round = 0;  // the batches dealt in one round: every process's workers
    std::int64_t before = 0;
    for (std::size_t r = 0; r < workers.size(); ++r) {
        const std::int64_t w = std::max<std::int32_t>(1, workers[r]);
        if (static_cast<int>(r) < rank) before += w;
        round += w;
    }
    const std::int64_t own = std::max<std::int32_t>(1, workers[static_cast<std::size_t>(rank)]);
    std::vector<std::int32_t> batches;
    for (std::int64_t start = before; start < batch_count; start += round) {
        for (std::int64_t b = start; b < std::min<std::int64_t>(start + own, batch_count); ++b) {
            batches.push_back(static_cast<std::int32_t>(b));
        }
    }
    return batches;
}

ShortestPathResults SpreadSearchFromEveryNode(const AdjacencyMatrix& matrix, unsigned thread_count,
                                              RunControl* control, ProcessGroup& group) {
    const SearchOptions options = DefaultSearchOptions(matrix, thread_count);
    SearchGraph graph = BuildSearchGraph(matrix, options.order);
    Header header{kSearch, static_cast<std::int64_t>(options.kernel), thread_count};
    // From here until the counters are added up the others wait on this process: a failure
    // in between must end them too (EndRun).
    group.SetSearchUnderWay(true);
    BroadcastHeader(header);
    BroadcastSearchGraph(graph, group);
    const PathCounters counters =
        SearchShare(graph, options.kernel, options.workers, group, control);
    group.SetSearchUnderWay(false);
    return MergePathCounters(counters);
}

int EndRun(const ProcessGroup& group, int status) {
    if (!group.spread()) return status;
    if (group.SearchUnderWay()) AbortRun(status != 0 ? status : 1);
    try {
        Header header{kEnd, 0, 0};
        BroadcastHeader(header);
    } catch (const ProcessGroupFailure& failure) {
        std::cerr << "lumova-report: " << failure.what() << "\n";
        AbortRun(status != 0 ? status : 1);
    }
    return status;
}

int ServeSearches(const ProcessGroup& group) {
    SayWhenEnded(group);
    // Followed by nothing but the test's cue; nothing stops it but the end of the process.
    RunControl control;
    LoseThisProcessOnCue(group, control);
    const std::string name = "lumova-report: " + group.Name() + ": ";
    int status = 0;
    try {
        for (;;) {
            Header header;
            BroadcastHeader(header);
            if (header.command != kSearch) return 0;
            SearchGraph graph;
            BroadcastSearchGraph(graph, group);
            const auto kernel = static_cast<SearchKernel>(header.kernel);
            const unsigned workers = WorkersHere(
                graph, ProcessorRuns(kernel) && !KernelAskedFor() ? kernel : SearchKernel::kPlain,
                static_cast<unsigned>(header.thread_count));
            SearchShare(graph, kernel, workers, group, &control);
        }
    } catch (const ProcessGroupFailure& failure) {
        std::cerr << name << failure.what() << "\n";
        status = 1;
    } catch (const std::bad_alloc&) {
        std::cerr << name << "out of memory in the shortest-path search (the process had "
                  << MemoryAmountText(ResidentMemoryPeak()) << " of memory at its peak)\n";
        status = 4;
    } catch (const std::length_error&) {
        std::cerr << name << "out of memory in the shortest-path search\n";
        status = 4;
    }
    AbortRun(status);
}

}  // namespace lumova
