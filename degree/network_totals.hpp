#pragma once
// Opens section I: its heading and the node and link totals. The link total is the number of
// lines read, repeats, self-links and lines with empty names included.

#include <cstdint>

#include "ground/report.hpp"

namespace lumova {

void ReportNetworkTotals(std::int32_t node_count, std::int64_t link_count, Report& report);

}  // namespace lumova
