// The readers of the files other tools save: what each format's quoting and structure give as
// the run's network (names in declaration order, links in file order), the notes, and the
// failures with their lines. The files NetworkX writes are checked against the link files'
// reports in tests/peers/interchange_with_peers.py; here are the rules one by one.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "ground/run_failure.hpp"
#include "network/foreign_network.hpp"
#include "network/network_format.hpp"
#include "network/xml_character_references.hpp"
#include "tests/support/edge_list_shapes.hpp"
#include "tests/support/test_support.hpp"

namespace lumova {
namespace {

using Pairs = std::vector<std::pair<std::int32_t, std::int32_t>>;
using Names = std::vector<std::string>;

// What a test compares of a network, copied into plain vectors. The numbers in the pairs count
// from 1, so the pair {3, 1} links names[2] to names[0].
struct Read {
    Names names;  // in node order
    Pairs pairs;  // in file order
    std::vector<std::string> notes;
};

// Writes the text to a temporary file, reads it in the given format and flattens the network. A
// FileReadFailure passes through to the caller, so this serves only for texts that are expected to
// be read.
Read ReadText(NetworkFormat format, const std::string& text) {
    const testing::TempDir dir;
    const std::string path = dir.Write("network", text);
    const ForeignNetwork network = ReadForeignNetwork(format, -1, path);
    Read read;
    // Node numbers run from 1 up to and including NodeCount(), which puts node n at names[n - 1].
    for (std::int32_t node = 1; node <= network.links.nodes.NodeCount(); ++node) {
        read.names.push_back(network.links.nodes.Name(node));
    }
    network.links.pairs.ForEach(
        [&](std::int32_t a, std::int32_t b) { read.pairs.emplace_back(a, b); });
    for (const std::string& note : network.notes) {
        // The notes start with the file's name, in the temporary folder.
        EXPECT_EQ(note.rfind(path, 0), 0u) << note;
        // The folder's path is not known when the expectations are written, so it is cut off. An
        // expected note therefore begins with the colon or the blank that follows the file's name.
        read.notes.push_back(note.substr(path.size()));
    }
    return read;
}

const char* FormatName(NetworkFormat format) {
    // There is no default label, so a compiler that checks switches over enumerations can point
    // out a format added later. kLinks leaves the switch and takes the return at the end, which
    // also gives the function a value for anything else.
    switch (format) {
        case NetworkFormat::kGraphml:
            return "graphml";
        case NetworkFormat::kGexf:
            return "gexf";
        case NetworkFormat::kGml:
            return "gml";
        case NetworkFormat::kPajek:
            return "pajek";
        case NetworkFormat::kLinks:
            break;
    }
    return "links";
}

struct ReadCase {
    // Serves as the failure text and, with its blanks replaced, as the test's name. It has to be
    // unique among the cases and hold only letters, digits and blanks.
    const char* what;
    NetworkFormat format;
    std::string text;
    // The nodes that keep a place in the network, in order of declaration. Isolated nodes are
    // absent and the numbering closes up: in the large Pajek case vertices 2 and 1999999999 become
    // nodes 1 and 2.
    Names names;
    // Node numbers of the network, not ids of the file: in the case of the GML notes the edge from
    // id 0 to id 1 is the pair {1, 2}.
    Pairs pairs;
    // Compared in order as well. Where several notes occur, the one on direction comes first, then
    // the weights, the ignored attributes and the isolated nodes.
    std::vector<std::string> notes;
};

// Holds no state. TEST_P needs a fixture class that carries the parameter type, and the
// instantiation below supplies the cases.
class ForeignNetworkRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ForeignNetworkRead, GivesTheNodesLinksAndNotes) {
    const ReadCase& c = GetParam();
    // A build without libxml2 cannot read some of the formats. Their cases are then marked as
    // skipped, not failed, and the others still run.
    if (!NetworkFormatBuilt(c.format)) GTEST_SKIP() << "built without libxml2";
    const Read read = ReadText(c.format, c.text);
    // The three parts are checked separately, so a wrong name does not hide a wrong link or note
    // of the same case.
    EXPECT_EQ(read.names, c.names) << c.what;
    EXPECT_EQ(read.pairs, c.pairs) << c.what;
    EXPECT_EQ(read.notes, c.notes) << c.what;
}

// The wording for exactly one isolated node, shared by several cases. For more than one the
// sentence changes to the plural, as the case with the large vertex count spells out: 2000000000
// vertices less the two with a link leave 1999999998.
const std::string kIsolatedNote =
    ": 1 isolated node is left out of the network (a node without a link has no place in the "
    "report's network)";

INSTANTIATE_TEST_SUITE_P(
    Formats, ForeignNetworkRead,
    ::testing::Values(
        // GML: declaration order, not the order the edges name the nodes; label before name
        // before id; character references; comments; a string over two lines.
        ReadCase{"gml names and order",
                 NetworkFormat::kGml,
                 "# saved by hand\nCreator \"x\"\ngraph [\n"
                 "  edge [ source 3 target 1 ]\n"
                 "  node [ id 1 label \"a &#34;b&#34; &amp; &#233;&#x4E2D;\" name \"no\" ]\n"
                 "  node [ id 2 name \"by name\" ]\n"
                 "  node [ id 3 ]  # by id\n"
                 "  node [ id 4 label \"two\nlines\" ]\n"
                 "  edge [ source 2 target 4 ]\n"
                 "  edge [ source 3 target 3 weight 1 ]\n"
                 "]\n",
                 {"a \"b\" & \xC3\xA9\xE4\xB8\xAD", "by name", "3", "two\nlines"},
                 {{3, 1}, {2, 4}, {3, 3}},
                 {}},
        ReadCase{"gml notes",
                 NetworkFormat::kGml,
                 "graph [ directed 1\n node [ id 0 label \"a\" graphics [ x 1 ] ]\n"
                 " node [ id 1 label \"b\" ]\n node [ id 2 label \"c\" ]\n"
                 " edge [ source 0 target 1 weight 2.5 color \"red\" ] ]\n",
                 {"a", "b"},
                 {{1, 2}},
                 {" holds a directed network: its links are read as undirected",
                  ": the links' weights are ignored",
                  ": ignored the attributes \"graphics\", \"color\"", kIsolatedNote}},
        // Pajek: quoted labels with blanks, a vertex without a line named by its number, a
        // label-less vertex line, keywords in any case, comments, CR LF, the lists.
        ReadCase{"pajek labels and lists",
                 NetworkFormat::kPajek,
                 "% saved by hand\r\n*Network x\r\n*VERTICES 5\r\n1 \"a b\" 0.1 0.2 0.3 box\r\n"
                 "2 c\"d\r\n4\r\n5 \"\"\r\n*edges\r\n1 2 1\r\n2 3\r\n*Arcslist\r\n4 1 5\r\n",
                 {"a b", "c\"d", "3", "4", ""},
                 {{1, 2}, {2, 3}, {4, 1}, {4, 5}},
                 {" holds a directed network: its links are read as undirected",
                  ": ignored the attributes \"x\", \"y\", \"z\", \"shape\""}},
        // A count of vertices far beyond those with a link costs nothing but the count.
        ReadCase{"pajek large vertex count",
                 NetworkFormat::kPajek,
                 "*Vertices 2000000000\n2 \"b\"\n*Edges\n2 1999999999\n",
                 {"b", "1999999999"},
                 {{1, 2}},
                 {": 1999999998 isolated nodes are left out of the network (a node without a "
                  "link has no place in the report's network)"}},
        ReadCase{"pajek weights and isolated",
                 NetworkFormat::kPajek,
                 "*Vertices 3\n*Edges\n1 2 0.5\n",
                 {"1", "2"},
                 {{1, 2}},
                 {": the links' weights are ignored", kIsolatedNote}},
        // GraphML: the keys' names, name_bytes before name before label before id, edges
        // before the nodes they name.
        ReadCase{
            "graphml names",
            NetworkFormat::kGraphml,
            "<?xml version=\"1.0\"?>\n<graphml xmlns=\"http://graphml.graphdrawing.org/xmlns\">\n"
            "<key id=\"k0\" for=\"node\" attr.name=\"name\" attr.type=\"string\"/>\n"
            "<key id=\"k1\" for=\"node\" attr.name=\"label\" attr.type=\"string\"/>\n"
            "<key id=\"k2\" for=\"node\" attr.name=\"name_bytes\" attr.type=\"string\"/>\n"
            "<key id=\"w\" for=\"edge\" attr.name=\"weight\" attr.type=\"double\"/>\n"
            "<graph edgedefault=\"undirected\">\n"
            "<edge source=\"x\" target=\"y\"><data key=\"w\">1.0</data></edge>\n"
            "<node id=\"y\"><data key=\"k1\">lab</data><data key=\"k0\">nam &amp; "
            "<![CDATA[<e>]]></data></node>\n"
            "<node id=\"x\"/>\n"
            "<node id=\"z\"><data key=\"k0\">ignored</data><data key=\"k2\">ff01</data></node>\n"
            "<edge source=\"z\" target=\"x\" directed=\"true\"/>\n"
            "</graph></graphml>\n",
            {"nam & <e>", "x", "\xFF\x01"},
            {{2, 1}, {3, 2}},
            {" holds a directed network: its links are read as undirected"}},
        // GEXF: name_bytes before the name attvalue before the label before the id; the
        // weights, the edge labels and the look noted.
        ReadCase{
            "gexf names and notes",
            NetworkFormat::kGexf,
            "<gexf xmlns=\"http://www.gexf.net/1.2draft\" "
            "xmlns:viz=\"http://www.gexf.net/1.2draft/viz\" version=\"1.2\">\n"
            "<graph defaultedgetype=\"undirected\">\n"
            "<attributes class=\"node\"><attribute id=\"0\" title=\"name\" type=\"string\"/>"
            "<attribute id=\"1\" title=\"name_bytes\" type=\"string\"/>"
            "<attribute id=\"2\" title=\"size\" type=\"double\"/></attributes>\n"
            "<nodes>\n<node id=\"p\" label=\"by label\"/>\n"
            "<node id=\"q\" label=\"no\"><attvalues><attvalue for=\"0\" value=\"by &lt;name&gt;\"/>"
            "<attvalue for=\"2\" value=\"3\"/></attvalues><viz:color r=\"1\" g=\"2\" "
            "b=\"3\"/></node>\n"
            "<node id=\"r\"><attvalues><attvalue for=\"1\" value=\"C3A9\"/></attvalues></node>\n"
            "<node id=\"s\"/>\n<node id=\"t\"/>\n</nodes>\n<edges>\n"
            "<edge id=\"0\" source=\"q\" target=\"p\" weight=\"1\"/>\n"
            "<edge id=\"1\" source=\"r\" target=\"s\" weight=\"3\" type=\"directed\" "
            "label=\"l\"/>\n"
            "<edge id=\"2\" source=\"s\" target=\"s\"/>\n</edges>\n</graph>\n</gexf>\n",
            {"by label", "by <name>", "\xC3\xA9", "s"},
            {{2, 1}, {3, 4}, {4, 4}},
            {" holds a directed network: its links are read as undirected",
             ": the links' weights are ignored",
             ": ignored the attributes \"size\", \"color\", \"label\"", kIsolatedNote}},
        // No link at all: the one empty name of an empty link file, every node isolated.
        ReadCase{"no links",
                 NetworkFormat::kGml,
                 "graph [ node [ id 1 ] ]\n",
                 {""},
                 {},
                 {kIsolatedNote}}),
    [](const ::testing::TestParamInfo<ReadCase>& info) {
        std::string name = info.param.what;
        for (char& c : name) {
            // GoogleTest accepts only letters, digits and underscores in the name of a
            // parameterised test, so the text "gml notes" becomes gml_notes.
            if (c == ' ') c = '_';
        }
        return name;
    });

// A text that has to be refused and the exact complaint. It has no title of its own, and the
// instantiation passes no name generator, so GoogleTest numbers these tests and the format is
// printed with a failure.
struct FailureCase {
    NetworkFormat format;
    std::string text;
    std::string message;  // after "FILE: "
};

// A fixture apart from the one for readable files, because its parameter is a different type.
class ForeignNetworkFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(ForeignNetworkFailure, NamesTheLine) {
    const FailureCase& c = GetParam();
    if (!NetworkFormatBuilt(c.format)) GTEST_SKIP() << "built without libxml2";
    const testing::TempDir dir;
    const std::string path = dir.Write("network", c.text);
    try {
        ReadForeignNetwork(c.format, -1, path);
        // Reached only when the reader accepted the text. The text is printed because the test's
        // name is just a number.
        ADD_FAILURE() << FormatName(c.format) << ": read without failure:\n" << c.text;
    } catch (const FileReadFailure& failure) {
        // The whole message is compared, so a change to the wording or to the line number in a
        // reader has to be made here too.
        EXPECT_EQ(std::string(failure.what()), path + ": " + c.message) << FormatName(c.format);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Formats, ForeignNetworkFailure,
    ::testing::Values(
        // Two nodes whose names the report takes for one would join two nodes of the file.
        FailureCase{NetworkFormat::kGml,
                    "graph [\nnode [ id 1 label \"Ab\" ]\nnode [ id 2 label \"aB\" ]\n"
                    "edge [ source 1 target 2 ] ]\n",
                    "line 3: the node named \"aB\" and the one named \"Ab\" at line 2 are one "
                    "node to the report, whose names differ only in the case of a..z"},
        FailureCase{NetworkFormat::kGml, "graph [\nnode [ id 1 ]\nnode [ id 1 ] ]\n",
                    "line 3: node \"1\" is declared again (first at line 2)"},
        FailureCase{NetworkFormat::kGml, "graph [\nnode [ label \"a\" ] ]\n",
                    "line 2: the node has no id"},
        FailureCase{NetworkFormat::kGml, "graph [\nnode [ id 1 ]\nedge [ source 1 ] ]\n",
                    "line 3: the edge lacks its source or its target"},
        FailureCase{NetworkFormat::kGml, "nodes [ ]\n",
                    "line 1: the file holds no \"graph [ ... ]\""},
        FailureCase{NetworkFormat::kGml, "graph [\n  3 ]\n",
                    "line 2: a key is expected here, not \"3\""},
        FailureCase{NetworkFormat::kPajek, "*Vertices 2\n*Matrix\n0 1\n1 0\n",
                    "line 2: a *Matrix section is not read: save the network with *Edges or "
                    "*Arcs"},
        FailureCase{NetworkFormat::kPajek, "*Vertices two\n",
                    "line 1: *Vertices needs the number of vertices"},
        FailureCase{NetworkFormat::kPajek, "1 2\n",
                    "line 1: a line outside the *Vertices and link sections"},
        FailureCase{NetworkFormat::kPajek, "*Vertices 2\n*Edges\n0 1\n",
                    "line 3: \"0\" is not a vertex number from 1 to 2"},
        FailureCase{NetworkFormat::kGraphml,
                    "<graphml>\n<graph>\n<node id=\"a\"/>\n<hyperedge><endpoint node=\"a\"/>"
                    "</hyperedge>\n</graph></graphml>\n",
                    "line 4: a hyperedge is not read: only edges of two ends are"},
        FailureCase{NetworkFormat::kGraphml, "<gexf>\n</gexf>\n",
                    "line 1: not a GraphML file: its root element is <gexf>"},
        FailureCase{NetworkFormat::kGraphml, "<graphml>\n<graph>\n<node/>\n</graph></graphml>\n",
                    "line 3: the node has no id"},
        FailureCase{NetworkFormat::kGexf, "<graphml>\n</graphml>\n",
                    "line 1: not a GEXF file: its root element is <graphml>"},
        FailureCase{NetworkFormat::kGexf,
                    "<gexf>\n<graph>\n<nodes><node id=\"a\"/></nodes>\n<edges>\n"
                    "<edge source=\"a\"/>\n</edges></graph></gexf>\n",
                    "line 5: the edge lacks its source or its target"}));

// A gzip-compressed file of any format is read inflated, as the link files are; its facts are
// those of the stored bytes, and bytes that do not inflate fail naming the file.
TEST(ForeignNetworkRead, InflatesGzip) {
    // Each text holds at least one link, which the check on plain.pairs below relies on. The Pajek
    // text leaves vertices 2 and 3 without a line, so names made from numbers are compared as
    // well.
    const std::pair<NetworkFormat, std::string> files[] = {
        {NetworkFormat::kGml,
         "graph [\n node [ id 1 label \"a\" ]\n node [ id 2 ]\n"
         " edge [ source 2 target 1 ]\n]\n"},
        {NetworkFormat::kPajek, "*Vertices 3\n1 \"a b\"\n*Edges\n1 2\n3 1\n"},
        {NetworkFormat::kGraphml,
         "<graphml><graph><node id=\"a\"/><node id=\"b\"/><edge source=\"b\" target=\"a\"/>"
         "</graph></graphml>\n"},
    };
    for (const auto& [format, text] : files) {
        SCOPED_TRACE(FormatName(format));
        // GTEST_SKIP would return from the whole test; going on to the next entry keeps the other
        // formats checked.
        if (!NetworkFormatBuilt(format)) continue;
        const std::string compressed = testing::GzipBytes(text, 2);
        const Read plain = ReadText(format, text);
        const Read inflated = ReadText(format, compressed);
        // Guards the comparisons that follow: if both readings were empty, they would agree
        // without showing that anything was inflated.
        ASSERT_FALSE(plain.pairs.empty());
        EXPECT_EQ(inflated.names, plain.names);
        EXPECT_EQ(inflated.pairs, plain.pairs);
        EXPECT_EQ(inflated.notes, plain.notes);

        const testing::TempDir dir;
        InputFacts facts;
        // Read once more only for the facts, which ReadText does not ask for; the network itself
        // is dropped.
        ReadForeignNetwork(format, -1, dir.Write("network.gz", compressed), &facts);
        EXPECT_TRUE(facts.inflated);
        EXPECT_EQ(facts.byte_count, compressed.size());
        // A new object, so that the false expected below cannot be confused with what the
        // compressed reading left behind.
        InputFacts stored;
        ReadForeignNetwork(format, -1, dir.Write("network", text), &stored);
        EXPECT_FALSE(stored.inflated);

        // A gzip member ends in eight bytes, a checksum and the length of the text, four bytes
        // each. Taking off five leaves the deflate data whole and cuts only this trailer, so the
        // reader has to notice a missing end even after all of the text has come out.
        const std::string cut = dir.Write("cut.gz", compressed.substr(0, compressed.size() - 5));
        try {
            ReadForeignNetwork(format, -1, cut);
            ADD_FAILURE() << "a cut gzip file was read";
        } catch (const FileReadFailure& failure) {
            EXPECT_EQ(failure.what(), cut + ": the compressed data is cut short");
        }
    }
}

// A stop asked for while a large file is parsed ends the reading, as it ends the link-file
// reader's, and not only once the whole file is read.
TEST(ForeignNetworkBuilder, StopsOnceAsked) {
    // The counterpart without a RunControl: the same 100000 edges have to go in without an
    // exception, which shows that the number of edges alone does not cause the throw below.
    ForeignNetworkBuilder unasked("net");
    // Declared before the builder that is given its address, so it is destroyed after it.
    RunControl control;
    ForeignNetworkBuilder asked("net", &control);
    // The request is made before the first edge is added, so the outcome does not depend on timing
    // or on a second thread.
    control.RequestStop();
    for (std::int64_t line = 1; line <= 100000; ++line) {
        unasked.AddEdge("a", "b", line);
    }
    // Any one of the calls may throw. A builder that looks at the control only once in many lines
    // passes too, as long as it does so within 100000 edges.
    EXPECT_THROW(
        {
            for (std::int64_t line = 1; line <= 100000; ++line) asked.AddEdge("a", "b", line);
        },
        RunStopped);
}

TEST(ReplaceCharacterReferences, ReplacesReferencesToCharactersOnly) {
    // Decimal numbers, hexadecimal ones with a small or a capital x, and the five entities that
    // XML predefines: 65, 0x42 and 0x43 are A, B and C.
    EXPECT_EQ(ReplaceCharacterReferences("&#65;&#x42;&#X43;&lt;&gt;&quot;&apos;&amp;"),
              "ABC<>\"'&");
    // A character beyond 0xFFFF takes four bytes in UTF-8. 128512 is 0x1F600, whose bits split
    // into 000, 011111, 011000 and 000000, which gives F0 9F 98 80.
    EXPECT_EQ(ReplaceCharacterReferences("&#128512;"), "\xF0\x9F\x98\x80");
    // No character, or not a reference: kept as written.
    for (const char* kept :
         {"&#0;", "&#xD800;", "&#x110000;", "&nbsp;", "&#;", "&#12", "a & b", "&amp", "&#65 ;"}) {
        // Zero, the surrogate 0xD800 and 0x110000, one past the last code point 0x10FFFF, are no
        // characters to put in. &nbsp; belongs to HTML and is not among XML's five. The others
        // lack their digits or the semicolon, or have a blank where only a digit or the semicolon
        // may stand.
        EXPECT_EQ(ReplaceCharacterReferences(kept), kept);
    }
}

TEST(NetworkFormatNamed, KnowsTheFiveNames) {
    EXPECT_EQ(NetworkFormatNamed("links"), NetworkFormat::kLinks);
    EXPECT_EQ(NetworkFormatNamed("graphml"), NetworkFormat::kGraphml);
    EXPECT_EQ(NetworkFormatNamed("gexf"), NetworkFormat::kGexf);
    EXPECT_EQ(NetworkFormatNamed("gml"), NetworkFormat::kGml);
    EXPECT_EQ(NetworkFormatNamed("pajek"), NetworkFormat::kPajek);
    // Names are matched with their case, and an unknown one gives an empty optional, not an
    // exception, so the caller has to check the result before using it.
    EXPECT_EQ(NetworkFormatNamed("GraphML"), std::nullopt);
    EXPECT_EQ(NetworkFormatNamed("net"), std::nullopt);
}

}  // namespace
}  // namespace lumova
