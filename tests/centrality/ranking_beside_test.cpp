#include "centrality/ranking_beside.hpp"

#include <gtest/gtest.h>

#include <cfenv>
#include <thread>
#include <vector>

#include "ground/arithmetic_environment.hpp"
#include "ground/real80.hpp"
#include "ground/run_control.hpp"

namespace lumova {
namespace {

volatile long double g_zero = 0.0L;

// The ranking made beside the caller is the one the caller would make, and its faults are its
// own: a 0/0 among the values is recorded with them, while a fault pending on the caller when
// it starts the ranking is neither seen by it nor changed by it.
TEST(RankingBeside, SameRankingAndItsOwnFaults) {
    SetUpArithmeticEnvironment();
    const std::vector<Real80> values = {0.0L, 0.25L, 3.0L, 0.5L, 3.0L};
    const CentralityRanking here = RankCentrality(values);

    EXPECT_TRUE(IsInf(Real80(1.0L) / Real80(g_zero)));  // pending on the caller
    RankingBeside clean(RankingBeside::kRankingBesideFromNodes,
                        [&] { return RankCentrality(values); });
    RankingBeside faulted(RankingBeside::kRankingBesideFromNodes, [&] {
        std::vector<Real80> with_nan = values;
        with_nan[2] = Real80(g_zero) / Real80(g_zero);
        return RankCentrality(with_nan);
    });
    const CentralityRanking beside = clean.Take();
    EXPECT_EQ(beside.ValuesFault, ArithmeticFault::kNone);
    EXPECT_EQ(beside.RankOrder, here.RankOrder);
    EXPECT_EQ(beside.RankedValues, here.RankedValues);
    EXPECT_EQ(faulted.Take().ValuesFault, ArithmeticFault::kInvalidOperation);
    EXPECT_EQ(PendingArithmeticFault(), ArithmeticFault::kDivisionByZero);
    SetUpArithmeticEnvironment();
}

// A ranking of a small network is made by Take on the calling thread, a large one's on another.
TEST(RankingBeside, OnAThreadOfItsOwnForALargeNetworkOnly) {
    const std::thread::id caller = std::this_thread::get_id();
    for (const std::int32_t nodes :
         {RankingBeside::kRankingBesideFromNodes - 1, RankingBeside::kRankingBesideFromNodes}) {
        std::thread::id maker;
        RankingBeside ranking(nodes, [&] {
            maker = std::this_thread::get_id();
            return RankCentrality({0.0L, 1.0L, 2.0L});
        });
        EXPECT_EQ(ranking.Take().RankOrder, (std::vector<std::int32_t>{0, 2, 1})) << nodes;
        EXPECT_EQ(maker == caller, nodes < RankingBeside::kRankingBesideFromNodes) << nodes;
    }
}

// A failure of the making comes out of Take; one never taken is dropped when the ranking goes.
TEST(RankingBeside, FailureComesOutOfTake) {
    RunControl control;
    control.RequestStop();
    RankingBeside stopped(RankingBeside::kRankingBesideFromNodes, [&]() -> CentralityRanking {
        ThrowIfStopped(&control);
        return {};
    });
    EXPECT_THROW(stopped.Take(), RunStopped);
    {
        RankingBeside dropped(RankingBeside::kRankingBesideFromNodes, [&]() -> CentralityRanking {
            ThrowIfStopped(&control);
            return {};
        });
    }
}

}  // namespace
}  // namespace lumova
