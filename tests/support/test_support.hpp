#pragma once
// Helpers shared by the test programs: temporary network files and whole runs.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ground/report.hpp"
#include "pipeline/run_analysis.hpp"

namespace lumova::testing {

// A fresh directory under the system's temporary folder, removed with the object.
class TempDir {
  public:
    TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    ~TempDir();
    const std::filesystem::path& path() const { return path_; }
    // Writes `bytes` to the file `name` inside the directory and returns its full path.
    std::string Write(const std::string& name, const std::string& bytes) const;

  private:
    std::filesystem::path path_;
};

std::string ReadFileBytes(const std::string& path);

// The names in a folder, sorted: a temporary file left behind shows here.
std::vector<std::string> Entries(const std::filesystem::path& folder);

// Runs the analysis on the given file bytes; returns the lines after the reference block.
std::vector<std::string> AnalysisLines(const std::string& file_bytes,
                                       const AnalysisOptions& options = {},
                                       RunOutcome* outcome = nullptr);

// The lines of a report after its reference block.
std::vector<std::string> LinesAfterReferenceBlock(const Report& report);

// The report-file bytes of the lines after the reference block.
std::string BodyBytes(const std::vector<std::string>& lines);

std::string SourcePath(const std::string& relative);

// A caterpillar of `spine` spine nodes, each with one leaf: 2 * spine nodes whose all-pairs
// search takes seconds once spine is in the tens of thousands, for runs that must last.
std::string CaterpillarNetwork(int spine);

// The bytes this process has mapped now (VmSize), which an address-space limit counts.
std::uint64_t MappedBytes();

}  // namespace lumova::testing
