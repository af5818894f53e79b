#pragma once
// The values of one centrality and the block every centrality ends with. RankCentrality puts
// the values in rank order with Rankings; the block shows them, one row a node ("rank", five
// blanks, the node's name as stored, five blanks, the value in the general number format),
// an empty line, the sentence that names ranks 1 and 2 after `sentence_lead`, the sentence
// that names ranks N and N - 1, and an empty line. The heading lines are the calling stage's.
// Needs N >= 2. A fault pending once the values were computed ends the run after the heading;
// one raised by the ranking (a value beyond double range) ends it at the first row.

#include <cstdint>
#include <string_view>
#include <vector>

#include "ground/arithmetic_environment.hpp"
#include "ground/real80.hpp"
#include "ground/report.hpp"
#include "ground/run_control.hpp"
#include "network/node_table.hpp"

namespace lumova {

struct CentralityRanking {
    // 1-based, in node order: each node's value as computed, all 80 bits.
    std::vector<Real80> NodeValues;
    ArithmeticFault ValuesFault = ArithmeticFault::kNone;
    // 1-based, in rank order: the values the rows show (some passed through a 64-bit double
    // by the ranking's exchanges), and the node at each rank. Empty when ValuesFault is set.
    std::vector<Real80> RankedValues;
    std::vector<std::int32_t> RankOrder;
    ArithmeticFault RankingFault = ArithmeticFault::kNone;
};

// Takes the values (1-based, node order), notes the pending fault, and ranks them unless the
// fault already ends the run. `control`, when given, stops the ranking (RunStopped) once asked.
CentralityRanking RankCentrality(std::vector<Real80> node_values,
                                 const RunControl* control = nullptr);

// The rows, the two sentences and the empty lines, after the stage's heading lines. The values
// of a large block are formatted on up to `thread_count` threads; the lines are the same for
// any number.
void AppendCentralityBlock(std::string_view sentence_lead, const CentralityRanking& ranking,
                           const NodeTable& nodes, Report& report, unsigned thread_count = 1);

// The threads the block of a network of `node_count` nodes is made on, of `thread_count`.
unsigned CentralityBlockWorkers(std::int32_t node_count, unsigned thread_count);

// Makes room in the report for `block_count` blocks of the nodes' rows with their headings, so
// that the report of a large network grows once instead of through every doubling.
void ReserveCentralityBlocks(const NodeTable& nodes, int block_count, Report& report);

}  // namespace lumova
