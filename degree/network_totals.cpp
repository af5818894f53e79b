/*
 * Formats the two integer totals handed in and appends them under the section heading; nothing is
 * computed, so no line passes a fault.
 */
#include "degree/network_totals.hpp"

#include "ground/number_format.hpp"

namespace lumova {

void AppendNetworkTotals(const NetworkTotals& totals, Report& report) {
    report.Append();
    report.Append("I. Global properties of network");
    report.Append();
    report.Append("Total number of nodes=" + FormatInteger(totals.NodeCount));
    report.Append("Total number of links=" + FormatInteger(totals.LinkCount));
    report.Append();
}

}  // namespace lumova
