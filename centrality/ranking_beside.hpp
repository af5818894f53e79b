#pragma once
// A centrality ranking made on a thread of its own while the caller goes on with another, and
// taken once the caller reaches it: the closeness and betweenness rankings both follow from
// the search alone, and each is a sequential pass over every node. The thread starts from the
// caller's floating-point environment with no flag raised, as the caller is at the start of a
// stage, so that the values, and the faults recorded with them, are the ones the caller would
// have made.

#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <thread>

#include "centrality/centrality_block.hpp"

namespace lumova {

class RankingBeside {
  public:
    // Made on a thread of its own for a network of `node_count` nodes from
    // kRankingBesideFromNodes up; below that a ranking takes little more than starting and
    // joining a thread, and Take makes it on the calling thread.
    static constexpr std::int32_t kRankingBesideFromNodes = 2048;
    RankingBeside(std::int32_t node_count, std::function<CentralityRanking()> make);
    RankingBeside(const RankingBeside&) = delete;
    RankingBeside& operator=(const RankingBeside&) = delete;
    // Waits for the thread; what it made, or the failure it met, is dropped.
    ~RankingBeside();

    // Waits for the ranking and hands it over, or throws what making it threw (a stop asked
    // for, no memory). Made on the calling thread where no thread was started. Once only.
    CentralityRanking Take();

  private:
    std::function<CentralityRanking()> make_;
    std::optional<CentralityRanking> made_;
    std::exception_ptr failure_;
    std::thread thread_;
};

}  // namespace lumova
