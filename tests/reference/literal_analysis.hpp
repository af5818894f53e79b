#pragma once
// The whole analysis as a literal transcription of its defined steps: a dense matrix, linear
// name scans, bubble and selection sorts, every power-law candidate entry by entry, the scan
// search over all pairs. Slow by design (about N^4); the tests compare the product's report
// with it on many small networks. It shares nothing with the product but the number formats
// and the defined scan search of the centrality tests.

#include <string>
#include <vector>

namespace lumova::testing {

// The report lines after the reference block for a network file's bytes; the lines stop
// where a floating-point fault ends the run.
std::vector<std::string> LiteralAnalysisLines(const std::string& file_bytes);

}  // namespace lumova::testing
