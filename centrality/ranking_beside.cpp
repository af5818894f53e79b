/*
 * Runs a callable on a thread started by the constructor or, without one, inside Take; joining is
 * the only synchronisation for the result and the exception.
 */
#include "centrality/ranking_beside.hpp"

#include <cfenv>
#include <system_error>
#include <utility>

namespace lumova {

RankingBeside::RankingBeside(std::int32_t node_count, std::function<CentralityRanking()> make)
    : make_(std::move(make)) {
    if (node_count < kRankingBesideFromNodes) return;
    fenv_t environment;
    std::fegetenv(&environment);
    try {
        // The environment is captured by copy because the constructor may return before the thread
        // reads it.
        thread_ = std::thread([this, environment] {
            std::fesetenv(&environment);
            std::feclearexcept(FE_ALL_EXCEPT);
            try {
                made_.emplace(make_());
            } catch (...) {
                failure_ = std::current_exception();
            }
        });
    } catch (const std::system_error&) {
        // No thread: Take makes the ranking where it is asked for.
    }
}

RankingBeside::~RankingBeside() {
    // The thread writes to this object's members, and destroying it unjoined would call
    // std::terminate.
    if (thread_.joinable()) thread_.join();
}

CentralityRanking RankingBeside::Take() {
    if (thread_.joinable()) {
        thread_.join();
    } else if (!made_ && !failure_) {
        return make_();
    }
    if (failure_) std::rethrow_exception(failure_);
    return std::move(*made_);
}

}  // namespace lumova
