#include "degree/network_totals.hpp"

#include "ground/number_format.hpp"

namespace lumova {

void ReportNetworkTotals(std::int32_t node_count, std::int64_t link_count, Report& report) {
    report.Append();
    report.Append("I. Global properties of network");
    report.Append();
    report.Append("Total number of nodes=" + FormatInteger(node_count));
    report.Append("Total number of links=" + FormatInteger(link_count));
    report.Append();
}

}  // namespace lumova
