// GML and Pajek files made to break their readers: lists nested far deeper than any writer
// nests them, each system's line ends, a second network in one file, counts beyond range, and
// hundreds of thousands of distinct attribute names. Each is read as the sound file it is, or
// refused with its line and no output written.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "ground/run_failure.hpp"
#include "network/foreign_network.hpp"
#include "network/network_format.hpp"
#include "tests/support/test_support.hpp"

namespace lumova {
namespace {

using Pairs = std::vector<std::pair<std::int32_t, std::int32_t>>;
using Names = std::vector<std::string>;

struct Read {
    Names names;
    Pairs pairs;
    std::vector<std::string> notes;  // after the file's name
    bool operator==(const Read&) const = default;
};

Read ReadText(NetworkFormat format, const std::string& text) {
    const testing::TempDir dir;
    const std::string path = dir.Write("network", text);
    const ForeignNetwork network = ReadForeignNetwork(format, -1, path);
    Read read;
    for (std::int32_t node = 1; node <= network.links.nodes.NodeCount(); ++node) {
        read.names.push_back(network.links.nodes.Name(node));
    }
    network.links.pairs.ForEach(
        [&](std::int32_t a, std::int32_t b) { read.pairs.emplace_back(a, b); });
    for (const std::string& note : network.notes) read.notes.push_back(note.substr(path.size()));
    return read;
}

// The failure's message after "FILE: ", or "read" when the file is read.
std::string FailureOf(NetworkFormat format, const std::string& text) {
    const testing::TempDir dir;
    const std::string path = dir.Write("network", text);
    try {
        ReadForeignNetwork(format, -1, path);
    } catch (const FileReadFailure& failure) {
        const std::string message = failure.what();
        EXPECT_EQ(message.rfind(path + ": ", 0), 0u) << message;
        return message.substr(path.size() + 2);
    }
    return "read";
}

// The file of two nodes and their link whose graph holds `depth` lists one in another, the
// innermost holding `y 1`.
std::string NestedGml(int depth) {
    std::string text = "graph [ node [ id 1 ] node [ id 2 ] edge [ source 1 target 2 ] x ";
    for (int level = 1; level < depth; ++level) text += "[ x ";
    text += "[ y 1 ";
    for (int level = 0; level < depth; ++level) text += "]";
    return text + " ]\n";
}

// However deep its lists, a GML file is read: the nesting is kept on the heap, not the stack
// (30,000 levels overflowed the stack when each list was a call).
TEST(HostileGml, ListsOfAnyDepthAreRead) {
    const Read two_nodes{{"1", "2"}, {{1, 2}}, {}};
    for (const int depth : {1, 256, 30000, 1000000}) {
        SCOPED_TRACE(depth);
        EXPECT_EQ(ReadText(NetworkFormat::kGml, NestedGml(depth)), two_nodes);
        // The same nesting in a node's attribute: noted by its key, its content unread.
        std::string in_node = "graph [ node [ id 1 look";
        for (int level = 0; level < depth; ++level) in_node += " [ x \"s\" y";
        in_node += " 1";
        for (int level = 0; level < depth; ++level) in_node += " ]";
        in_node += " ] node [ id 2 ] edge [ source 1 target 2 ] ]\n";
        EXPECT_EQ(ReadText(NetworkFormat::kGml, in_node),
                  (Read{{"1", "2"}, {{1, 2}}, {": ignored the attribute \"look\""}}));
    }
    // Deep files that are not whole still fail where they did, at the innermost list.
    const int depth = 30000;
    std::string unclosed = "graph [\n";
    for (int level = 0; level < depth; ++level) unclosed += "x [\n";
    EXPECT_EQ(FailureOf(NetworkFormat::kGml, unclosed),
              "line 30002: the file ends inside the list opened at line 30001 (a ']' is missing)");
    EXPECT_EQ(FailureOf(NetworkFormat::kGml, NestedGml(depth) + "]\n"),
              "line 2: a ']' closes no list");
    std::string unclosed_string = "graph [ x ";
    for (int level = 0; level < depth; ++level) unclosed_string += "[ x ";
    EXPECT_EQ(FailureOf(NetworkFormat::kGml, unclosed_string + "\n\"open\n"),
              "line 2: the string opened here is not closed");
}

// One network written with LF, CR LF or a lone CR is one reading, and a failure is at one line.
TEST(HostileLineEnds, EachLineEndReadsAlike) {
    struct File {
        NetworkFormat format;
        std::string text;  // with LF
        Read read;
    };
    const File files[] = {
        {NetworkFormat::kGml,
         "# a comment ends at its line's end\ngraph [\n  node [ id 1 label \"a b\" ] # one\n"
         "  node [ id 2 ]\n  node [ id 3 color 1 ]\n  edge [ source 1 target 2 ]\n"
         "  edge [ source 3 target 2 ]\n]\n",
         {{"a b", "2", "3"}, {{1, 2}, {3, 2}}, {": ignored the attribute \"color\""}}},
        {NetworkFormat::kPajek,
         "% a comment\n*Vertices 4\n1 \"a b\"\n3 c\n*Edges\n1 2\n\n2 3\n*Arcslist\n3 1\n",
         {{"a b", "2", "c"},
          {{1, 2}, {2, 3}, {3, 1}},
          {" holds a directed network: its links are read as undirected",
           ": 1 isolated node is left out of the network (a node without a link has no place "
           "in the report's network)"}}},
    };
    const auto with_ends = [](const std::string& text, const std::string& end) {
        std::string out;
        for (const char c : text) out += c == '\n' ? end : std::string(1, c);
        return out;
    };
    for (const File& file : files) {
        for (const char* end : {"\n", "\r\n", "\r"}) {
            SCOPED_TRACE(std::string(file.format == NetworkFormat::kGml ? "gml" : "pajek") +
                         (end[0] == '\n'   ? " LF"
                          : end[1] == '\n' ? " CR LF"
                                           : " CR"));
            EXPECT_EQ(ReadText(file.format, with_ends(file.text, end)), file.read);
        }
    }
    const std::pair<NetworkFormat, std::string> failures[] = {
        {NetworkFormat::kGml, "graph [\n# x\n\n node [ id 1 ]\n edge [ source 1 target 2 ]\n]\n"},
        {NetworkFormat::kGml, "graph [\n node [ id 1 label \"a\nb\" ]\n\n node [ id 1 ]\n]\n"},
        {NetworkFormat::kPajek, "*Vertices 2\n\n%\n*Edges\n2 3\n"},
    };
    for (const auto& [format, text] : failures) {
        const std::string failure = FailureOf(format, text);
        EXPECT_NE(failure.find("line 5: "), std::string::npos) << failure;
        EXPECT_EQ(FailureOf(format, with_ends(text, "\r\n")), failure);
        EXPECT_EQ(FailureOf(format, with_ends(text, "\r")), failure);
    }
}

TEST(HostileGml, ASecondGraphIsRefused) {
    EXPECT_EQ(FailureOf(NetworkFormat::kGml,
                        "graph [ node [ id 1 ] node [ id 2 ] edge [ source 1 target 2 ] ]\n"
                        "Creator \"x\"\ngraph [\n node [ id 3 ] ]\n"),
              "line 3: a second \"graph [ ... ]\" is not read: only a file of one network is");
    // A graph inside another list, or a graph key without a list, is no second network.
    EXPECT_EQ(ReadText(NetworkFormat::kGml,
                       "graph [ node [ id 1 ] node [ id 2 ] edge [ source 1 target 2 ] ]\n"
                       "graph 2\nx [ graph [ ] ]\n"),
              (Read{{"1", "2"}, {{1, 2}}, {}}));
}

TEST(HostilePajek, VertexCountsSayWhatIsWrong) {
    const std::pair<std::string, std::string> cases[] = {
        {"-3", "*Vertices \"-3\": the number of vertices cannot be negative"},
        {"-99999999999999999999",
         "*Vertices \"-99999999999999999999\": the number of "
         "vertices cannot be negative"},
        {"1180591620717411303424",
         "*Vertices \"1180591620717411303424\": the number of "
         "vertices is too large (at most 2147483647)"},
        {"2147483648",
         "*Vertices \"2147483648\": the number of vertices is too large (at most 2147483647)"},
        {"2^70", "*Vertices needs the number of vertices"},
        {"\"\"", "*Vertices needs the number of vertices"},
    };
    for (const auto& [count, message] : cases) {
        EXPECT_EQ(FailureOf(NetworkFormat::kPajek, "%\n*Vertices " + count + "\n*Edges\n1 2\n"),
                  "line 2: " + message);
    }
    EXPECT_EQ(ReadText(NetworkFormat::kPajek, "*Vertices 2147483647\n*Edges\n1 2147483647\n"),
              (Read{{"1", "2147483647"},
                    {{1, 2}},
                    {": 2147483645 isolated nodes are left out of the network (a node without "
                     "a link has no place in the report's network)"}}));
}

// Many distinct ignored names, each met again: the note names the first eight in the order
// first met and counts the others once each.
TEST(HostileAttributes, ManyDistinctNamesAreNotedOnceInFileOrder) {
    const int distinct = 200000;
    std::string keys;
    for (int key = distinct - 1; key >= 0; --key) keys += " k" + std::to_string(key) + " 1";
    const std::string gml = "graph [ node [ id 1" + keys + " ] node [ id 2" + keys +
                            " ] edge [ source 1 target 2 k5 1 new 2 ] ]\n";
    const std::string note =
        ": ignored the attributes \"k199999\", \"k199998\", \"k199997\", \"k199996\", "
        "\"k199995\", \"k199994\", \"k199993\", \"k199992\" and ";
    EXPECT_EQ(ReadText(NetworkFormat::kGml, gml).notes,
              std::vector<std::string>{note + std::to_string(distinct + 1 - 8) + " more"});
    const std::string pajek =
        "*Vertices 2\n1 a 0 0 0 box" + keys + "\n2 b 0 0 0 box" + keys + "\n*Edges\n1 2 1 k7 1\n";
    EXPECT_EQ(ReadText(NetworkFormat::kPajek, pajek).notes,
              std::vector<std::string>{
                  ": ignored the attributes \"x\", \"y\", \"z\", \"shape\", \"k199999\", "
                  "\"k199998\", \"k199997\", \"k199996\" and " +
                  std::to_string(distinct + 4 - 8) + " more"});
}

// The reproducers through the program: the deep file gives its report, the refused ones exit 1
// naming the line and leave no output.
TEST(HostileForeignFiles, TheProgramReadsOrRefusesWithoutOutput) {
    const testing::TempDir dir;
    const auto run = [&](const std::string& format, const std::string& input,
                         const std::string& report) {
        const std::string command = std::string(LUMOVA_PROGRAM_LAUNCHER) + " " +
                                    LUMOVA_REPORT_PROGRAM + " " + input + " --format " + format +
                                    " -o " + report + " 2>" + (dir.path() / "err").string();
        const int raw = std::system(command.c_str());
        return std::make_pair(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1,
                              testing::ReadFileBytes((dir.path() / "err").string()));
    };
    const std::string deep_report = (dir.path() / "deep.txt").string();
    const auto [deep_status, deep_err] =
        run("gml", dir.Write("deep.gml", NestedGml(30000)), deep_report);
    const std::string flat_report = (dir.path() / "flat.txt").string();
    run("gml", dir.Write("flat.gml", NestedGml(1)), flat_report);
    EXPECT_EQ(deep_status, 0) << deep_err;
    EXPECT_EQ(testing::ReadFileBytes(deep_report), testing::ReadFileBytes(flat_report));

    const std::pair<std::string, std::string> refused[] = {
        {"gml", "graph [ node [ id 1 ] node [ id 2 ] edge [ source 1 target 2 ] ]\ngraph [ ]\n"},
        {"pajek", "%\n*Vertices -3\n"},
        {"pajek", "%\r*Vertices 1180591620717411303424\r*Edges\r1 2\r"},
    };
    for (const auto& [format, text] : refused) {
        const std::string report = (dir.path() / "report.txt").string();
        const auto [status, err] = run(format, dir.Write("in", text), report);
        EXPECT_EQ(status, 1) << text;
        EXPECT_NE(err.find("in: line 2: "), std::string::npos) << err;
        EXPECT_FALSE(std::filesystem::exists(report)) << text;
    }
}

}  // namespace
}  // namespace lumova
