/*
 * Supplies files, reports and process figures to the tests. AnalysisLines ties the main helpers
 * together: it writes the input into a TempDir, runs the analysis on it and returns the report
 * without its leading reference block.
 */
#include "tests/support/test_support.hpp"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <sstream>

namespace lumova::testing {

TempDir::TempDir() {
    // The process id keeps test programs running at once apart, and the atomic counter keeps
    // directories within one process apart, across threads too.
    static std::atomic<int> counter{0};
    path_ = std::filesystem::temp_directory_path() /
            ("lumova-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
    // Errors go into a discarded code because a destructor must not throw. The owner's rights come
    // back first, since a directory without them could not be emptied.
    std::error_code ignored;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
}

std::string TempDir::Write(const std::string& name, const std::string& bytes) const {
    const std::filesystem::path file = path_ / name;
    std::ofstream out(file, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return file.string();
}

std::vector<std::string> Entries(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    // The directory iterator gives no particular order, so sorting makes the result comparable.
    std::sort(names.begin(), names.end());
    return names;
}

std::string ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::vector<std::string> AnalysisLines(const std::string& file_bytes,
                                       const AnalysisOptions& options, RunOutcome* outcome) {
    // Lives until the return, so the input file exists throughout the run.
    TempDir dir;
    Report report;
    const RunOutcome result = RunAnalysis(dir.Write("network.txt", file_bytes), report, options);
    if (outcome != nullptr) *outcome = result;
    return LinesAfterReferenceBlock(report);
}

// The report must hold at least as many lines as the reference block, or the start would lie past
// the end.
std::vector<std::string> LinesAfterReferenceBlock(const Report& report) {
    const auto& lines = report.Lines();
    return {lines.begin() + static_cast<std::ptrdiff_t>(ReferenceBlock().size()), lines.end()};
}

std::string BodyBytes(const std::vector<std::string>& lines) {
    std::string bytes;
    // The last line gets its ending too: "a" and "b" become "a\r\nb\r\n".
    for (const std::string& line : lines) bytes += line + "\r\n";
    return bytes;
}

std::string SourcePath(const std::string& relative) {
    return std::string(LUMOVA_SOURCE_DIR) + "/" + relative;
}

// Gives 2 * spine - 1 links: for a spine of 2, s1-s2, s1-leaf1 and s2-leaf2.
std::string CaterpillarNetwork(int spine) {
    std::string bytes;
    for (int i = 1; i <= spine; ++i) {
        if (i < spine) bytes += "s" + std::to_string(i) + ",s" + std::to_string(i + 1) + ",1\n";
        bytes += "s" + std::to_string(i) + ",leaf" + std::to_string(i) + ",1\n";
    }
    return bytes;
}

// Scans word by word for the label and converts the kilobytes after it, so 2048 becomes 2097152.
// Returns 0 where the status file or the entry is absent.
std::uint64_t MappedBytes() {
    std::ifstream status("/proc/self/status");
    std::string word;
    while (status >> word) {
        if (word == "VmSize:") {
            std::uint64_t kilobytes = 0;
            status >> kilobytes;
            return kilobytes * 1024;
        }
    }
    return 0;
}

}  // namespace lumova::testing
