#pragma once
// The search of a batch one source at a time, with plain integers: for deep networks (a path, a
// caterpillar), where the consecutive sources of a batch reach a node at as many levels as there
// are sources, so that a word per node carries one or two sources a level and the bit-sliced
// counts cost a dozen words an addition. Each source is a breadth-first search over the nodes in
// a queue, then one pass back over the queue that hands each node's count of targets to its
// parent. The same results as the batch kernels, for any processor.

#include <memory>

#include "ground/run_control.hpp"
#include "search/search_graph.hpp"
#include "search/source_batch_search.hpp"

namespace lumova {

std::unique_ptr<BatchSearch> MakeSingleSourceSearch(const SearchGraph& graph,
                                                    const RunControl* control);

}  // namespace lumova
