#pragma once
// Opens section I: its heading and the node and link totals. The link total is the number of
// lines read, repeats, self-links and lines with empty names included.

#include <cstdint>

#include "ground/report.hpp"

namespace lumova {

struct NetworkTotals {
    std::int32_t NodeCount = 0;
    std::int64_t LinkCount = 0;
};

void AppendNetworkTotals(const NetworkTotals& totals, Report& report);

}  // namespace lumova
