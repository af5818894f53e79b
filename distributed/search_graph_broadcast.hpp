#pragma once
// The network, as the all-pairs search reads it, sent from process 0 to every other process of
// the run: no file system is assumed to be shared, so only process 0 reads the file. The
// SearchGraph's four arrays go in pieces of at most kBroadcastPieceBytes, so that no count
// passes MPI's int, whatever the size of the network. Throws ProcessGroupFailure.

#include <cstdint>

#include "distributed/process_group.hpp"
#include "search/search_graph.hpp"

namespace lumova {

inline constexpr std::int64_t kBroadcastPieceBytes = std::int64_t{1} << 28;

// On process 0 `graph` is sent; on the others it is replaced by what process 0 sent.
void BroadcastSearchGraph(SearchGraph& graph, const ProcessGroup& group);

}  // namespace lumova
