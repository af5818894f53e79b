// What the GraphML and GEXF readers refuse, with the line: entities (declared, or referred to
// beyond XML's five), hyperedges, nested graphs and the parser's limits, each said as what the
// file holds; and the document types they still read.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ground/run_failure.hpp"
#include "network/foreign_network.hpp"
#include "network/network_format.hpp"
#include "tests/support/test_support.hpp"

namespace lumova {
namespace {

// The shared end of the messages about entities; each case puts its line and the entity in front.
const std::string kNoEntities =
    ": entities are not read, only &amp; &lt; &gt; &quot; &apos; and character references";

// A small network around `inner` (from line 4 on, after a prolog of no lines), which names node
// "a".
std::string Graphml(const std::string& prolog, const std::string& inner) {
    return "<?xml version=\"1.0\"?>\n" + prolog +
           "<graphml><key id=\"d0\" for=\"node\" attr.name=\"name\"/>\n<graph>\n" + inner +
           "\n<node id=\"b\"/><node id=\"c\"/><edge source=\"a\" target=\"b\"/>"
           "<edge source=\"b\" target=\"c\"/></graph></graphml>\n";
}

std::string Gexf(const std::string& prolog, const std::string& nodes, const std::string& edges) {
    return "<?xml version=\"1.0\"?>\n" + prolog + "<gexf version=\"1.2\"><graph>\n<nodes>\n" +
           nodes + "\n<node id=\"b\"/></nodes>\n<edges><edge source=\"a\" target=\"b\"/>\n" +
           edges + "\n</edges></graph></gexf>\n";
}

// Puts the little-endian byte-order mark first and a zero byte after each character, which is
// right for ASCII input only. The XML declaration names no encoding, so the mark is what tells the
// parser.
std::string Utf16Le(const std::string& ascii) {
    std::string out = "\xFF\xFE";
    for (const char c : ascii) {
        out += c;
        out += '\0';
    }
    return out;
}

struct Refusal {
    const char* what;
    NetworkFormat format;
    std::string text;
    std::string message;  // after "FILE: "
};

class XmlReaderRefusal : public ::testing::TestWithParam<Refusal> {};

TEST_P(XmlReaderRefusal, NamesTheLineAndWhatIsNotRead) {
    const Refusal& c = GetParam();
    if (!NetworkFormatBuilt(c.format)) GTEST_SKIP() << "built without libxml2";
    const testing::TempDir dir;
    const std::string path = dir.Write("network", c.text);
    // The failure is caught by hand so that the whole message can be compared, path and line
    // included, and not just its type.
    try {
        ReadForeignNetwork(c.format, -1, path);
        ADD_FAILURE() << c.what << ": read without failure";
    } catch (const FileReadFailure& failure) {
        EXPECT_EQ(std::string(failure.what()), path + ": " + c.message) << c.what;
    }
}

const std::string kEntity = "<!DOCTYPE graphml [\n<!ENTITY e \"XYZ\">\n]>\n";
const std::string kGexfEntity = "<!DOCTYPE gexf [\n<!ENTITY e \"XYZ\">\n]>\n";

std::string Laughs() {
    std::string dtd =
        "<!DOCTYPE graphml [\n<!-- no <!ENTITY here -->\n<!ENTITY a0 \"xxxxxxxxxx\">\n";
    for (int level = 1; level < 12; ++level) {
        std::string value;
        for (int copy = 0; copy < 10; ++copy) value += "&a" + std::to_string(level - 1) + ";";
        dtd += "<!ENTITY a" + std::to_string(level) + " \"" + value + "\">\n";
    }
    return dtd + "]>\n";
}

std::string Nested(int depth) {
    std::string open;
    std::string close;
    for (int level = 0; level < depth; ++level) {
        open += "<x>";
        close += "</x>";
    }
    return "<node id=\"a\"/>\n" + open + close;
}

INSTANTIATE_TEST_SUITE_P(
    Files, XmlReaderRefusal,
    ::testing::Values(
        // Once dropped from the text ("AB"), expanded in an attribute ("AXYZB"), or an external
        // one read as the empty name: refused at the declaration, however it is used.
        Refusal{"internal entity in text", NetworkFormat::kGraphml,
                Graphml(kEntity, "<node id=\"a\"><data key=\"d0\">A&e;B</data></node>"),
                "line 3: the file declares the entity \"e\"" + kNoEntities},
        Refusal{"external entity", NetworkFormat::kGraphml,
                Graphml("<!DOCTYPE graphml [\n<!ATTLIST graphml x CDATA \"[>]\">\n"
                        "<!ENTITY x SYSTEM \"file:///etc/hostname\">]>\n",
                        "<node id=\"a\"><data key=\"d0\">&x;</data></node>"),
                "line 4: the file declares the entity \"x\"" + kNoEntities},
        Refusal{"parameter entity", NetworkFormat::kGraphml,
                Graphml("<!DOCTYPE graphml SYSTEM \"g[1].dtd\" [ <!ENTITY % p \"\"> ]>\n",
                        "<node id=\"a\"/>"),
                "line 2: the file declares the entity \"%p\"" + kNoEntities},
        Refusal{"parameter entity referred to", NetworkFormat::kGraphml,
                Graphml("<!DOCTYPE graphml [\n%p;\n]>\n", "<node id=\"a\"/>"),
                "line 3: \"%p;\" refers to an entity" + kNoEntities},
        Refusal{"internal entity in an attribute", NetworkFormat::kGexf,
                Gexf(kGexfEntity, "<node id=\"a\" label=\"A&e;B\"/>", ""),
                "line 3: the file declares the entity \"e\"" + kNoEntities},
        // Expansion that libxml2 stopped as "an entity reference loop" at line 1.
        Refusal{"amplified entities", NetworkFormat::kGraphml,
                Graphml(Laughs(), "<node id=\"a\"><data key=\"d0\">&a11;</data></node>"),
                "line 4: the file declares the entity \"a0\"" + kNoEntities},
        Refusal{"UTF-16 entity", NetworkFormat::kGraphml,
                Utf16Le(Graphml(kEntity, "<node id=\"a\"><data key=\"d0\">&e;</data></node>")),
                "line 3: the file declares the entity \"e\"" + kNoEntities},
        Refusal{"undeclared entity in text", NetworkFormat::kGraphml,
                Graphml("", "<node id=\"a\"><data key=\"d0\">x&nbsp;y</data></node>"),
                "line 4: \"&nbsp;\" refers to an entity" + kNoEntities},
        Refusal{"undeclared entity beside an external subset", NetworkFormat::kGraphml,
                Graphml("<!DOCTYPE graphml SYSTEM \"graphml.dtd\">\n",
                        "\n<node id=\"a\"><data key=\"d0\">x&nbsp;y</data></node>"),
                "line 6: \"&nbsp;\" refers to an entity" + kNoEntities},
        Refusal{"undeclared entity in an attribute", NetworkFormat::kGexf,
                Gexf("", "<node id=\"a\"/>\n<node id=\"c\" label=\"&eacute;\"/>", ""),
                "line 5: \"&eacute;\" refers to an entity" + kNoEntities},
        // Once read as nothing at all.
        Refusal{"gexf hyperedge", NetworkFormat::kGexf,
                Gexf("", "<node id=\"a\"/>",
                     "<hyperedge id=\"h\"><endpoint node=\"a\"/><endpoint node=\"b\"/>"
                     "</hyperedge>"),
                "line 7: a hyperedge is not read: only edges of two ends are"},
        // Once "the edge names the node "a::x", which the file does not declare".
        Refusal{"graphml subgraph", NetworkFormat::kGraphml,
                Graphml("",
                        "<node id=\"a\">\n<graph id=\"a:\"><node id=\"a::x\"/></graph>"
                        "</node>\n<edge source=\"a::x\" target=\"a\"/>"),
                "line 5: the graph \"a:\" inside the node \"a\" is a nested graph, which is not "
                "read: only flat graphs are"},
        Refusal{"gexf hierarchy", NetworkFormat::kGexf,
                Gexf("", "<node id=\"a\">\n<nodes><node id=\"a::x\"/></nodes></node>",
                     "<edge source=\"a::x\" target=\"b\"/>"),
                "line 5: the nodes inside the node \"a\" make a nested graph, which is not "
                "read: only flat graphs are"},
        // Once "... use XML_PARSE_HUGE option", a flag the user cannot set.
        Refusal{"depth", NetworkFormat::kGraphml, Graphml("", Nested(300)),
                "line 5: the file holds elements nested more than 256 deep, beyond what the "
                "XML reader takes"}),
    [](const ::testing::TestParamInfo<Refusal>& info) {
        // GoogleTest takes only letters, digits and underscores in these names, and they must be
        // unique in the suite: "UTF-16 entity" becomes "UTF_16_entity".
        std::string name = info.param.what;
        for (char& c : name) {
            if (c == ' ' || c == '-') c = '_';
        }
        return name;
    });

// A document type without entities, the five entities and character references, and a '&'
// inside a comment or a CDATA section, read as before.
TEST(XmlReaders, ReadTheDocumentTypesWithoutEntities) {
    // The name is put together from four pieces: "<" from &lt;, "A" from the character reference,
    // "&" from &amp;, and "&e;" kept literally by the CDATA section. The reference in the markup
    // comment counts for nothing.
    const std::string inner =
        "<!-- &e; -->\n<node id=\"a\"><data key=\"d0\">&lt;&#65;&amp;<![CDATA[&e;]]></data></node>";
    // The third file has "<!ENTITY" in a comment and "%p;" in a processing instruction and a
    // quoted default, places where neither declares or refers to anything. A plain search for
    // these texts would wrongly refuse it.
    const std::vector<std::string> files = {
        Graphml("", inner),
        Graphml("<!DOCTYPE graphml SYSTEM \"http://www.graphdrawing.org/dtds/graphml.dtd\">\n",
                inner),
        Graphml("<!DOCTYPE graphml [\n<!-- <!ENTITY e \"no\"> -->\n<?pi %p; ?>\n"
                "<!ELEMENT graphml ANY>\n<!ATTLIST graphml x CDATA \"]> %p;\">\n]>\n",
                inner),
        Utf16Le(Graphml("", inner)),
    };
    if (!NetworkFormatBuilt(NetworkFormat::kGraphml)) GTEST_SKIP() << "built without libxml2";
    for (const std::string& text : files) {
        const testing::TempDir dir;
        const ForeignNetwork network =
            ReadForeignNetwork(NetworkFormat::kGraphml, -1, dir.Write("network", text));
        ASSERT_EQ(network.links.nodes.NodeCount(), 3);
        // Node 1 is "a", the first in the file, and it goes by the text of its name key and not by
        // its id.
        EXPECT_EQ(network.links.nodes.Name(1), "<A&&e;");
    }
}

}  // namespace
}  // namespace lumova
