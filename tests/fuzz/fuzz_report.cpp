// The fuzz target: any bytes as a network file, through the reader, the whole analysis and
// every view of its values (the report file, the node table, the JSON summary, the degree
// table); then through the link file's check and its words, and through every chosen reader
// (a record it cannot read is a FileReadFailure, nothing else). Built for libFuzzer with clang
// (-DLUMOVA_FUZZ=ON, `scripts/fuzz`), and into a plain program that replays the seed corpus and the
// inputs of past findings in every build.

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "ground/report.hpp"
#include "ground/run_failure.hpp"
#include "ground/start_up.hpp"
#include "network/link_readers.hpp"
#include "outputs/degree_figure_data.hpp"
#include "outputs/degree_table_tsv.hpp"
#include "outputs/json_summary.hpp"
#include "outputs/link_file_check_text.hpp"
#include "outputs/node_table_csv.hpp"
#include "pipeline/run_analysis.hpp"

namespace {

// The bytes as a file the reader opens by name: an anonymous memory file, seen through
// /proc/self/fd, so that the reader's own open, read and close are exercised.
class MemoryFile {
  public:
    MemoryFile(const std::uint8_t* data, std::size_t size)
        : fd_(::memfd_create("lumova-fuzz", MFD_CLOEXEC)) {
        std::size_t written = 0;
        while (fd_ >= 0 && written < size) {
            const ssize_t wrote = ::write(fd_, data + written, size - written);
            if (wrote <= 0) break;
            written += static_cast<std::size_t>(wrote);
        }
    }
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;
    ~MemoryFile() {
        if (fd_ >= 0) ::close(fd_);
    }
    std::string path() const { return "/proc/self/fd/" + std::to_string(fd_); }

  private:
    int fd_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool started = [] {
        lumova::StartUp();
        return true;
    }();
    (void)started;
    const MemoryFile file(data, size);
    lumova::Report report;
    lumova::AnalysisOptions options;
    options.thread_count = 2;  // the workers' hand-over is part of what is fuzzed
    options.describe_input = true;
    lumova::AnalysisResults results;
    const lumova::RunOutcome outcome = lumova::RunAnalysis(file.path(), report, options, &results);
    const std::string bytes = lumova::ReportFileBytes(report);
    if (bytes.size() < 2 || bytes.compare(bytes.size() - 2, 2, "\r\n") != 0) __builtin_trap();
    if (!outcome.file_unreadable) {
        (void)lumova::NodeTableCsv(results);
        (void)lumova::JsonSummary(results, outcome, "fuzz_report", "0");
        if (const auto figure = lumova::CollectDegreeFigureData(results, std::nullopt)) {
            (void)lumova::DegreeTableTsv(figure->degrees);
        }
        const lumova::LinkFileCheck check = lumova::CheckLinkFile(file.path(), false);
        (void)lumova::LinkFileCheckText(check, file.path());
        (void)lumova::LinkFileWarning(check, file.path());
        if (results.input_check && results.input_check->findings.size() != check.findings.size()) {
            __builtin_trap();  // the run's watching and the check saw the same file
        }
        for (const lumova::LinkFormatEntry& format : lumova::LinkFormats()) {
            lumova::ReaderChoice reader;
            reader.format = format.format;
            reader.chosen = true;
            reader.header = size % 2 == 1;
            if (size % 3 == 1) reader.comment = '#';
            try {
                const lumova::NumberedLinks links =
                    lumova::ReadChosenLinks(file.path(), false, reader);
                if (links.nodes.NodeCount() < 1) __builtin_trap();
            } catch (const lumova::FileReadFailure&) {
            }
        }
    }
    return 0;
}
