// A run that fails, whether it cannot read its network, write an output or find the memory,
// exits with its status, says why, and leaves every file that existed as it was, with no
// temporary file beside it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "app/output_table.hpp"
#include "tests/app/program_runner.hpp"
#include "tests/support/test_support.hpp"

namespace lumova {
namespace {

using testing::EntriesBesideTheCaptures;
using testing::ProgramResult;
using testing::ReferenceBlockBytes;
using testing::RunReportProgram;

TEST(ReportProgram, UnreadableFileExitsOneWithTheReferenceBlock) {
    testing::TempDir dir;
    const std::string out = dir.Write("report.txt", "an earlier report");
    for (const std::string& path : {(dir.path() / "missing.txt").string(), dir.path().string()}) {
        const ProgramResult result = RunReportProgram(dir, path);
        EXPECT_EQ(result.status, 1) << path;
        EXPECT_EQ(result.out, ReferenceBlockBytes()) << path;
        EXPECT_NE(result.err.find(path), std::string::npos) << result.err;
        // Into a file, the reference block would replace a report with nothing of the network.
        std::string arguments = path;
        arguments += " -o ";
        arguments += out;
        const ProgramResult into_file = RunReportProgram(dir, arguments);
        EXPECT_EQ(into_file.status, 1) << path;
        EXPECT_EQ(testing::ReadFileBytes(out), "an earlier report") << path;
        EXPECT_EQ(EntriesBesideTheCaptures(dir.path()), 1u)  // report.txt: no temporary file
            << path;
    }
}

// A file system with no room: the existing file stays, the message says why. Mounting needs
// root (and a system that lets a container mount).
TEST(ReportProgram, AFullFileSystemLeavesTheExistingOutput) {
    testing::TempDir dir;
    const std::filesystem::path tiny = dir.path() / "tiny";
    std::filesystem::create_directory(tiny);
    const std::string mount = "mount -t tmpfs -o size=8k tmpfs " + tiny.string() + " 2>/dev/null";
    if (::geteuid() != 0 || std::system(mount.c_str()) != 0) {
        GTEST_SKIP() << "needs root and a tmpfs mount";
    }
    // Unmounted however the test ends, before the folder is removed.
    struct Unmount {
        std::string command;
        ~Unmount() { (void)std::system(command.c_str()); }
    } const unmount{"umount " + tiny.string()};
    const std::string out = (tiny / "report.txt").string();
    std::ofstream(out) << "an earlier report";
    // Beside it a summary, small enough to fit, that no file is there for yet: it is not made
    // either, since the report and the table do not fit.
    const ProgramResult result = RunReportProgram(
        dir, testing::SourcePath("examples/karate.txt") + " -o " + out + " --nodes " +
                 (tiny / "n.csv").string() + " --json " + (tiny / "s.json").string());
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find("No space left on device"), std::string::npos) << result.err;
    EXPECT_EQ(testing::ReadFileBytes(out), "an earlier report");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(tiny),
                            std::filesystem::directory_iterator()),
              1);
}

// Out of memory is a failure with a status of its own, the stage and the memory said, and no
// output. A line of 40 MB, whose growing buffer alone passes a 60 MB address space, ends the
// reader. Address-space limits and the sanitizers' shadow memory do not mix.
TEST(ReportProgram, OutOfMemoryIsAFailureAndWritesNothing) {
#if defined(LUMOVA_SANITIZED)
    GTEST_SKIP() << "an address-space limit leaves AddressSanitizer no room";
#else
    testing::TempDir dir;
    std::string line;
    line.resize(40'000'000, 'a');
    const std::string network = dir.Write("one-line.txt", line);
    const std::string out = dir.Write("report.txt", "an earlier report");
    const ProgramResult result = RunReportProgram(
        dir, network + " --threads 1 -o " + out + " --json -", "/dev/null", "ulimit -v 60000; ");
    EXPECT_EQ(result.status, 4) << result.err;
    EXPECT_NE(result.err.find("out of memory in the network file reader (the run had "),
              std::string::npos)
        << result.err;
    EXPECT_NE(result.err.find("no output was written"), std::string::npos) << result.err;
    EXPECT_TRUE(result.out.empty());
    EXPECT_EQ(testing::ReadFileBytes(out), "an earlier report");
#endif
}

TEST(ReportProgram, AFailedWriteLeavesTheExistingFilesAsTheyWere) {
    // The shell limits the size of any file the program writes to a few blocks and ignores
    // the signal that the limit raises, so each write past it fails with EFBIG: the report,
    // the table and the summary of the bundled example are all larger than that.
    testing::TempDir dir;
    const std::string example = testing::SourcePath("examples/karate.txt");
    const std::vector<std::string> names = {"report.txt", "nodes.csv", "summary.json"};
    for (const std::string& name : names) dir.Write(name, "old " + name);
    const auto path = [&](const std::string& name) { return (dir.path() / name).string(); };
    const ProgramResult result = RunReportProgram(dir,
                                                  example + " -o " + path(names[0]) + " --nodes " +
                                                      path(names[1]) + " --json " + path(names[2]),
                                                  "/dev/null", "trap '' XFSZ; ulimit -f 2; ");
    EXPECT_EQ(result.status, 1) << result.err;
    for (const std::string& name : names) {
        EXPECT_EQ(testing::ReadFileBytes(path(name)), "old " + name);
        EXPECT_NE(result.err.find(path(name)), std::string::npos) << result.err;
    }
    // Nothing else is left in the folder: no temporary file survives the failure.
    EXPECT_EQ(EntriesBesideTheCaptures(dir.path()), names.size());

    // Without the limit the same run replaces all three.
    const ProgramResult written =
        RunReportProgram(dir, example + " -o " + path(names[0]) + " --nodes " + path(names[1]) +
                                  " --json " + path(names[2]));
    EXPECT_EQ(written.status, 0) << written.err;
    for (const std::string& name : names) {
        EXPECT_NE(testing::ReadFileBytes(path(name)), "old " + name);
    }
}

// A run that cannot write one of its outputs replaces none of the others: each output in turn
// is named in a folder that does not exist, or is a device that takes nothing (/dev/full),
// beside every other output over an existing file, and every existing file stays as it was,
// with no temporary file left beside it.
TEST(ReportProgram, OneOutputThatCannotBeWrittenLeavesEveryOtherAsItWas) {
    const std::string example = testing::SourcePath("examples/karate.txt");
    {
        // As a user met it: the report kept, the table's folder missing.
        testing::TempDir dir;
        const std::string keep = dir.Write("keep.txt", "kept");
        const ProgramResult result =
            RunReportProgram(dir, example + " -o " + keep + " --nodes " +
                                      (dir.path() / "missing-folder/x.csv").string());
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(testing::ReadFileBytes(keep), "kept");
        // Said as what it is: the folder is missing, not the file.
        EXPECT_NE(result.err.find("the folder " + (dir.path() / "missing-folder").string() +
                                  " does not exist"),
                  std::string::npos)
            << result.err;
    }
    // Every output of the program's table that this build writes, each with a file name it
    // takes (the figure's by its extension).
    std::vector<std::pair<std::string, std::string>> outputs;
    for (const OutputEntry& entry : OutputTable()) {
        if (entry.unavailable != nullptr) continue;
        const bool refuses_out =
            entry.path_problem != nullptr && entry.path_problem("x.out") != nullptr;
        outputs.emplace_back(entry.option, "output" + std::to_string(outputs.size()) +
                                               (refuses_out ? ".svg" : ".out"));
    }
    ASSERT_GE(outputs.size(), 4u);
    for (const bool to_device : {false, true}) {
        for (std::size_t failing = 0; failing < outputs.size(); ++failing) {
            const std::string& failing_name = outputs[failing].second;
            // The figure takes no name but its own extensions: /dev/full is refused before.
            if (to_device && failing_name.ends_with(".svg")) continue;
            testing::TempDir dir;
            std::string arguments = example;
            const std::string failing_path =
                to_device ? "/dev/full" : (dir.path() / "missing" / failing_name).string();
            for (std::size_t i = 0; i < outputs.size(); ++i) {
                const auto& [option, name] = outputs[i];
                arguments += " " + option + " " +
                             (i == failing ? failing_path : dir.Write(name, "old " + name));
            }
            const std::string where = outputs[failing].first + " into " + failing_path;
            const ProgramResult result = RunReportProgram(dir, arguments);
            EXPECT_EQ(result.status, 1) << where << ": " << result.err;
            EXPECT_NE(result.err.find(to_device ? failing_path : "missing/" + failing_name),
                      std::string::npos)
                << result.err;
            EXPECT_EQ(EntriesBesideTheCaptures(dir.path()), outputs.size() - 1) << where;
            for (std::size_t i = 0; i < outputs.size(); ++i) {
                if (i == failing) continue;
                const std::string& name = outputs[i].second;
                EXPECT_EQ(testing::ReadFileBytes((dir.path() / name).string()), "old " + name)
                    << where;
            }
        }
    }
}

// Standard output, which cannot be taken back, is written last: when it refuses the bytes, the
// failure is said, the status is 1, and the files are in place already.
TEST(ReportProgram, StandardOutputRefusedAfterTheFilesArePlaced) {
    testing::TempDir dir;
    const std::string table = dir.Write("nodes.csv", "old table");
    // The shell's own redirection comes after the arguments: a shell in between sends the
    // program's standard output to /dev/full.
    const ProgramResult result =
        RunReportProgram(dir, testing::SourcePath("examples/karate.txt") + " --nodes " + table,
                         "/dev/null", "sh -c 'exec \"$0\" \"$@\" >/dev/full' ");
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find("cannot write standard output: No space left on device"),
              std::string::npos)
        << result.err;
    EXPECT_EQ(testing::ReadFileBytes(table).rfind("node,degree,", 0), 0u);
    EXPECT_EQ(EntriesBesideTheCaptures(dir.path()), 1u);
}

TEST(ReportProgram, AnUnreadableFileWritesNoTableNorSummary) {
    testing::TempDir dir;
    const std::string table = dir.Write("nodes.csv", "old table");
    const ProgramResult result = RunReportProgram(
        dir, (dir.path() / "missing.txt").string() + " --nodes " + table + " --json -");
    EXPECT_EQ(result.status, 1);
    EXPECT_TRUE(result.out.empty());
    EXPECT_EQ(testing::ReadFileBytes(table), "old table");
}

}  // namespace
}  // namespace lumova
