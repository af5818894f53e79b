#pragma once
// The whole analysis as a literal transcription of the steps of docs/methods.md: a dense matrix,
// linear name scans, bubble and selection sorts, every power-law candidate entry by entry, the scan
// search over all pairs. Slow by design (about N^4); the tests compare the product's report with it
// on many small networks. It shares with the product only the number formats, the adjacency matrix
// the scan reads and PowerLawFit as a plain holder of values. The ranking, the power-law steps and
// the scan are the literal references beside it in tests/support, which the stage tests check the
// stages against too.

#include <string>
#include <vector>

namespace lumova::testing {

// The report lines after the reference block for a network file's bytes; the lines stop
// where a floating-point fault ends the run.
std::vector<std::string> LiteralAnalysisLines(const std::string& file_bytes);

}  // namespace lumova::testing
