// The headless program as a user runs it: arguments, exit status, standard error, bytes.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/support/test_support.hpp"

namespace lumova {
namespace {

struct Result {
    int status = -1;
    std::string out;
    std::string err;
};

Result RunProgram(const testing::TempDir& dir, const std::string& arguments) {
    const std::string out = (dir.path() / "stdout").string();
    const std::string err = (dir.path() / "stderr").string();
    const std::string command = std::string(LUMOVA_REPORT_PROGRAM) + " " + arguments + " >" + out +
                                " 2>" + err + " </dev/null";
    const int raw = std::system(command.c_str());
    Result result;
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    result.out = testing::ReadFileBytes(out);
    result.err = testing::ReadFileBytes(err);
    return result;
}

const std::string kReferenceBytes = [] {
    std::string bytes;
    for (const std::string& line : ReferenceBlock()) bytes += line + "\r\n";
    return bytes;
}();

TEST(ReportProgram, WritesTheReportFileBytes) {
    testing::TempDir dir;
    const std::string network = dir.Write("net.txt", "a,b,x\nb,c,x\n");
    const Result to_stdout = RunProgram(dir, network);
    EXPECT_EQ(to_stdout.status, 0) << to_stdout.err;
    EXPECT_EQ(to_stdout.out.rfind(kReferenceBytes + "\r\nI. Global properties of network\r\n", 0),
              0u);
    EXPECT_EQ(to_stdout.out.substr(to_stdout.out.size() - 2), "\r\n");

    const std::string out_file = (dir.path() / "report.txt").string();
    const Result to_file = RunProgram(dir, network + " -o " + out_file);
    EXPECT_EQ(to_file.status, 0);
    EXPECT_TRUE(to_file.out.empty());
    EXPECT_EQ(testing::ReadFileBytes(out_file), to_stdout.out);
}

TEST(ReportProgram, EarlyEndIsSaidOnStandardErrorAndStillExitsZero) {
    testing::TempDir dir;
    const Result result = RunProgram(dir, dir.Write("loop.txt", "a,a,x\n"));
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err.rfind("lumova-report: analysis ended early: division by zero", 0), 0u)
        << result.err;
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1);
    EXPECT_NE(result.out.find("Mean link density of network: 1\r\n"), std::string::npos);
    EXPECT_EQ(result.out.find("Connectance"), std::string::npos);
}

TEST(ReportProgram, UnreadableFileExitsOneWithTheReferenceBlock) {
    testing::TempDir dir;
    for (const std::string& path : {(dir.path() / "missing.txt").string(), dir.path().string()}) {
        const Result result = RunProgram(dir, path);
        EXPECT_EQ(result.status, 1) << path;
        EXPECT_EQ(result.out, kReferenceBytes) << path;
        EXPECT_NE(result.err.find(path), std::string::npos) << result.err;
    }
}

TEST(ReportProgram, Usage) {
    testing::TempDir dir;
    const std::string network = dir.Write("net.txt", "a,b,x\n");
    struct Case {
        std::string arguments;
        int status;
    };
    const Case cases[] = {
        {"", 2},
        {network + " " + network, 2},
        {"--bogus " + network, 2},
        {network + " -o", 2},
        {network + " --threads 0", 2},
        {network + " --threads x", 2},
        {network + " --threads 3", 0},
        {"--help", 0},
        {"--version", 0},
        {network + " -o " + dir.path().string(), 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RunProgram(dir, c.arguments).status, c.status) << c.arguments;
    }
    EXPECT_NE(RunProgram(dir, "--help").out.find("Usage: lumova-report FILE"), std::string::npos);
    EXPECT_EQ(RunProgram(dir, "--version").out, "lumova-report 1.0\n");
}

}  // namespace
}  // namespace lumova
