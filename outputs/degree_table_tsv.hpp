#pragma once
// The degree table: the data behind the left panel of the degree-distribution figure, as
// tab-separated text. A header line "degree<TAB>count<TAB>ccdf", then one line a distinct degree
// of at least 1, ascending: the degree, the number of nodes that have it, and P(X >= degree)
// over the nodes of degree >= 1 as ShortestRoundTrip of its binary64 (the first row's is 1).
// Every line ends with LF. Reads the sorted degrees only. Cost: O(N) for N nodes.

#include <string>
#include <vector>

#include "outputs/degree_figure_data.hpp"

namespace lumova {

std::string DegreeTableTsv(const std::vector<DegreeCount>& rows);

}  // namespace lumova
