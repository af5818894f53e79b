// The XML writer when keeping the library's bytes fails (memory running out): the failure
// comes back to the writer's caller as the exception it was, not as the process ending because
// an exception met libxml2's C frames.

#include "outputs/xml_writer.hpp"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <string>

namespace lumova {
namespace {

// Sets the writer's hook for one test and takes it away after.
class HookedXmlWriter : public testing::Test {
  protected:
    void TearDown() override { XmlWriter::before_keeping_for_tests = nullptr; }
};

// The blocks the library has handed over so far, counted by the hook of the second test.
int blocks = 0;

// A document large enough that the library hands its bytes over before Finish;
// `blocks_by_finish`, if given, gets the blocks counted by the time Finish returns.
std::string WriteLargeDocument(int* blocks_by_finish = nullptr) {
    XmlWriter writer;
    writer.Start("graph");
    for (int i = 0; i < 2000; ++i) {
        writer.Element("node", "a name of some length " + std::to_string(i));
    }
    writer.End();
    std::string bytes = writer.Finish();
    if (blocks_by_finish != nullptr) *blocks_by_finish = blocks;
    return bytes;
}

struct KeptFailure : std::runtime_error {
    KeptFailure() : std::runtime_error("kept") {}
};

TEST_F(HookedXmlWriter, AFailureToKeepTheBytesReachesTheCallerAsItWas) {
    XmlWriter::before_keeping_for_tests = [] { throw std::bad_alloc(); };
    EXPECT_THROW(WriteLargeDocument(), std::bad_alloc);
    // Not only bad_alloc: the very exception, not one made up from the library's -1.
    XmlWriter::before_keeping_for_tests = [] { throw KeptFailure(); };
    EXPECT_THROW(WriteLargeDocument(), KeptFailure);
}

TEST_F(HookedXmlWriter, AFailureOnlyAtTheLastBlockIsNotLost) {
    // Every block but the last is kept: the failure comes from Finish's own flush.
    blocks = 0;
    XmlWriter::before_keeping_for_tests = [] { ++blocks; };
    int last = 0;
    const std::string whole = WriteLargeDocument(&last);
    ASSERT_GT(last, 1);
    ASSERT_EQ(whole.substr(whole.size() - 9), "</graph>\n");
    static int left = 0;
    left = last - 1;
    XmlWriter::before_keeping_for_tests = [] {
        if (left-- == 0) throw std::bad_alloc();
    };
    EXPECT_THROW(WriteLargeDocument(), std::bad_alloc);
    XmlWriter::before_keeping_for_tests = nullptr;
    EXPECT_EQ(WriteLargeDocument(), whole);
}

}  // namespace
}  // namespace lumova
