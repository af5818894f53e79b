#include "ground/report.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ground/arithmetic_environment.hpp"
#include "ground/real80.hpp"

namespace lumova {
namespace {

volatile long double g_zero = 0.0L;

// Lines added one at a time and lines added end to end read back the same, line by line and
// as the file's bytes; an empty line, an empty joined line and a lone CR inside a line stay
// lines of their own.
TEST(Report, LinesAndFileBytesAgree) {
    SetUpArithmeticEnvironment();
    Report report;
    const std::size_t block = ReferenceBlock().size();
    report.Append("one");
    report.Append();
    const std::vector<std::uint32_t> lengths = {3, 0, 5, 2};
    report.AppendJoined("twoa\rbcdxy", lengths, ArithmeticFault::kNone);
    report.Append("last", ArithmeticFault::kNone);

    const std::vector<std::string> expected = {"one", "", "two", "", "a\rbcd", "xy", "last"};
    ASSERT_EQ(report.LineCount(), block + expected.size());
    std::string bytes;
    for (const std::string& line : ReferenceBlock()) bytes += line + "\r\n";
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(report.Line(block + i), expected[i]) << i;
        EXPECT_EQ(report.Lines()[block + i], expected[i]) << i;
        bytes += expected[i] + "\r\n";
    }
    EXPECT_EQ(report.FileBytes(), bytes);
    EXPECT_EQ(ReportFileBytes(report), bytes);
}

// Joined lines are refused whole, with the first line's label, whether the fault came with the
// values or is pending on the thread; the report keeps the lines before them.
TEST(Report, JoinedLinesRefusedWhole) {
    const std::vector<std::uint32_t> lengths = {10, 6};
    for (const bool pending : {false, true}) {
        SetUpArithmeticEnvironment();
        Report report;
        report.Append("kept");
        const std::string before(report.FileBytes());
        const ArithmeticFault formed_with =
            pending ? ArithmeticFault::kNone : ArithmeticFault::kOverflow;
        if (pending) {
            EXPECT_TRUE(IsNan(Real80(g_zero) / Real80(g_zero)));
        }
        try {
            report.AppendJoined("Value= NANsecond", lengths, formed_with);
            ADD_FAILURE() << "appended, pending " << pending;
        } catch (const ArithmeticFailure& failure) {
            EXPECT_EQ(failure.where(), "Value=") << pending;
            EXPECT_EQ(failure.fault(),
                      pending ? ArithmeticFault::kInvalidOperation : ArithmeticFault::kOverflow);
        }
        EXPECT_EQ(report.FileBytes(), before) << pending;
        SetUpArithmeticEnvironment();
    }
}

}  // namespace
}  // namespace lumova
