// The GraphML and GEXF files' parts: names as XML text, the node table's columns as typed cells
// (the same text as the node table's own cells), the summary's figures as graph data; and the
// files read back by lumova-report's own readers. NetworkX and igraph read them in
// tests/peers/interchange_with_peers.py.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "network/name_bytes.hpp"
#include "outputs/json_summary.hpp"
#include "outputs/network_figures.hpp"
#include "outputs/node_columns.hpp"
#include "outputs/node_table_csv.hpp"
#include "outputs/xml_name_text.hpp"
#include "tests/outputs/outputs_test_support.hpp"
#if LUMOVA_XML_BUILT
#include "network/gexf_reader.hpp"
#include "network/graphml_reader.hpp"
#include "outputs/gexf_file.hpp"
#include "outputs/graphml_file.hpp"
#endif

namespace lumova {
namespace {

// The table has no column for the altered flag, because the loop derives it: altered must be true
// exactly when the text differs from the bytes given.
TEST(XmlNameOf, KeepsWhatXmlCarriesAndReplacesTheRest) {
    struct Case {
        std::string bytes;
        std::string text;
    };
    // The length of 5 keeps the NUL and the x after it, since a plain literal would end at the
    // NUL. 0x7F stays because XML 1.0 permits it, unlike 0x01 and 0x1F. U+FFFE and U+FFFF are
    // well-formed UTF-8 but no XML characters, and each becomes a single U+FFFD, not one for each
    // of its three bytes.
    const std::vector<Case> cases = {
        {"plain", "plain"},
        {"<&>\"'", "<&>\"'"},  // escaped by the writer, not here
        {"tab\tlf\ncr\r", "tab\tlf\ncr\r"},
        {"\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80", "\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80"},
        {std::string("nul\0x", 5), "nul\xEF\xBF\xBDx"},
        {"\x01\x1F\x7F", "\xEF\xBF\xBD\xEF\xBF\xBD\x7F"},
        {"\xEF\xBF\xBE\xEF\xBF\xBF", "\xEF\xBF\xBD\xEF\xBF\xBD"},
        // Not UTF-8: the code-page-936 reading, as the JSON summary gives it.
        {"\xD6\xD0\xCE\xC4", "\xE4\xB8\xAD\xE6\x96\x87"},
        {"\xFF", "\xEF\xBF\xBD"},
    };
    for (const Case& c : cases) {
        const XmlNameText name = XmlNameOf(c.bytes);
        EXPECT_EQ(name.text, c.text) << HexOfBytes(c.bytes);
        // A name that was only converted counts as altered too: D6 D0 CE C4 loses no character in
        // the code-page-936 reading, but its UTF-8 text is six other bytes.
        EXPECT_EQ(name.altered, c.text != c.bytes) << HexOfBytes(c.bytes);
    }
}

TEST(NameBytes, HexComesBackAsTheBytes) {
    // The literal is split because a hex escape takes every hex digit that follows: "\xFFab" would
    // be read as one escape. The length of 6 keeps the leading NUL, which would otherwise make the
    // string empty.
    const std::string bytes(
        "\x00\x7F\x80\xFF"
        "ab",
        6);
    EXPECT_EQ(HexOfBytes(bytes), "007f80ff6162");
    // Hex is written in lower case but read in either case.
    EXPECT_EQ(BytesOfHex("007F80ff6162"), bytes);
    // Empty hex is valid and gives an empty string. An odd number of digits ("abc") or a character
    // that is no hex digit ("zz") gives no value at all, so a caller can tell the two apart.
    EXPECT_EQ(BytesOfHex(""), std::string());
    EXPECT_EQ(BytesOfHex("abc"), std::nullopt);
    EXPECT_EQ(BytesOfHex("zz"), std::nullopt);
}

// Every present column's cells are the node table's, and its header is the table's.
void ExpectColumnsAsNodeTable(const AnalysisResults& results, const NodeColumns& columns) {
    const std::vector<std::vector<std::string>> table = testing::ParseCsv(NodeTableCsv(results));
    // Row 0 is the header, so three nodes make four rows, and a node's number, which starts at 1,
    // is also its row index below. The check is an ASSERT because table[0] and table[node] are
    // read without a further bounds check.
    ASSERT_EQ(table.size(), static_cast<std::size_t>(results.nodes.NodeCount()) + 1);
    const std::vector<std::string>& header = table[0];
    for (const NodeColumn& column : columns.present) {
        const auto place = std::find(header.begin(), header.end(), column.name);
        ASSERT_NE(place, header.end()) << column.name;
        const auto index = static_cast<std::size_t>(place - header.begin());
        for (std::int32_t node = 1; node <= results.nodes.NodeCount(); ++node) {
            std::string cell;
            // The cell is declared inside the loop so that each call starts from an empty string.
            // A column that reports false must leave it empty, and one that reports true must have
            // written something.
            const bool filled = column.cell(node, cell);
            EXPECT_EQ(filled, !cell.empty());
            EXPECT_EQ(cell, table[node][index]) << column.name << " of node " << node;
        }
    }
    // Every column of the table is present or absent, in the table's order.
    std::vector<std::string_view> names;
    for (const NodeColumn& column : columns.present) names.push_back(column.name);
    for (const AbsentColumn& column : columns.absent) names.push_back(column.name);
    // The table has one column more than the two lists together: with six present and none absent
    // its header has seven names.
    EXPECT_EQ(names.size() + 1, header.size());
}

// One results object is changed step by step and never restored, so each stage builds on the one
// before: first everything is there, then closeness and betweenness are gone, then the standard
// measures are asked for as well. Moving a stage changes the counts expected after it.
TEST(CollectNodeColumns, CellsAreTheNodeTables) {
    AnalysisResults results = testing::CompleteResults();
    const NodeColumns complete = CollectNodeColumns(results, RunOutcome{});
    EXPECT_TRUE(complete.absent.empty());
    ASSERT_EQ(complete.present.size(), 6u);
    EXPECT_EQ(complete.present[1].type, ColumnType::kDouble);
    EXPECT_EQ(complete.present[3].type, ColumnType::kInteger);
    ExpectColumnsAsNodeTable(results, complete);

    // A run that ended in the closeness centrality: its columns and betweenness's are absent,
    // and say where the run ended.
    results.closeness.reset();
    results.betweenness.reset();
    RunOutcome ended;
    ended.complete = false;
    ended.failure = "division by zero in the closeness centrality";
    const NodeColumns early = CollectNodeColumns(results, ended);
    ExpectColumnsAsNodeTable(results, early);
    std::vector<std::string_view> absent;
    for (const AbsentColumn& column : early.absent) {
        absent.push_back(column.name);
        EXPECT_EQ(column.reason,
                  "the run ended before this column (division by zero in the closeness "
                  "centrality)");
    }
    // Two missing results take four columns with them, since each rank goes with its value; both
    // values come before both ranks. The standard measures are not listed here, because a measure
    // nobody asked for is not an absent column.
    EXPECT_EQ(absent, (std::vector<std::string_view>{"closeness", "betweenness", "closeness_rank",
                                                     "betweenness_rank"}));

    // Standard measures asked for but not computed: their eight columns, with the reason.
    results.standard_measures_requested = true;
    // This outcome carries only the failure of the standard measures and no failure of the run
    // itself, so the reason is that text alone, without "the run ended before this column".
    RunOutcome no_memory;
    no_memory.standard_measures_failure = "out of memory in the standard measures";
    const NodeColumns standard = CollectNodeColumns(results, no_memory);
    // Closeness and betweenness are still reset from the stage before, so their four columns
    // remain absent beside the eight new ones.
    ASSERT_EQ(standard.absent.size(), 4u + 8u);
    EXPECT_EQ(standard.absent.back().name, "clustering");
    EXPECT_EQ(standard.absent.back().reason, "out of memory in the standard measures");
}

// Searches from the front and returns the first figure with the key, or null. The pointer leads
// into the caller's vector and holds only while that vector lives unchanged.
const NetworkFigure* FindFigure(const std::vector<NetworkFigure>& figures, std::string_view key) {
    for (const NetworkFigure& figure : figures) {
        if (figure.key == key) return &figure;
    }
    return nullptr;
}

// Takes the results without closeness and betweenness, so that one list shows computed values of
// each type, the reasons for missing ones and the ending of the run. Keys are the path through the
// summary, joined with dots.
TEST(CollectNetworkFigures, AreTheSummarysValuesOutsideItsLists) {
    AnalysisResults results = testing::CompleteResults();
    results.closeness.reset();
    results.betweenness.reset();
    RunOutcome ended;
    ended.complete = false;
    ended.failure = "division by zero in the closeness centrality";
    const std::vector<NetworkFigure> figures =
        CollectNetworkFigures(results, ended, "lumova-report", "9.9");

    struct Expected {
        std::string_view key;
        FigureType type;
        std::string_view text;
    };
    for (const Expected& e : std::vector<Expected>{
             {"program", FigureType::kString, "lumova-report"},
             {"version", FigureType::kString, "9.9"},
             {"input.lines_read", FigureType::kLong, "2"},
             {"global_properties.node_count", FigureType::kLong, "3"},
             // A real with whole digits stays a real.
             {"network_type.entropy_e", FigureType::kDouble, "-1"},
             {"global_properties.mean_degree", FigureType::kDouble, "1.3333333333333333"},
             {"network_type.binomial.chi_square", FigureType::kDouble, "1e-05"},
             {"network_type.power_law.xmin", FigureType::kLong, "1"},
             {"network_type.aggregation_index_complex", FigureType::kBoolean, "true"},
             {"centralities.closeness_null_reason", FigureType::kString,
              "the run ended before this value"},
             {"standard_measures_null_reason", FigureType::kString,
              "not asked for (--standard-measures)"},
             {"ended_early.failure", FigureType::kString,
              "division by zero in the closeness centrality"},
             {"absent_columns.closeness", FigureType::kString,
              "the run ended before this column (division by zero in the closeness centrality)"},
         }) {
        const NetworkFigure* figure = FindFigure(figures, e.key);
        // An ASSERT, so that a missing key ends the test here and the null pointer is not read
        // below.
        ASSERT_NE(figure, nullptr) << e.key;
        EXPECT_EQ(figure->type, e.type) << e.key;
        EXPECT_EQ(figure->text, e.text) << e.key;
    }
    // Nulls are no figures; the lists' values (the degree ranking's first ten) are not
    // network-wide.
    EXPECT_EQ(FindFigure(figures, "centralities.closeness"), nullptr);
    // The missing object gives no figure under its own key, while its reason does, under
    // standard_measures_null_reason in the table above.
    EXPECT_EQ(FindFigure(figures, "standard_measures"), nullptr);
    for (const NetworkFigure& figure : figures) {
        // With a start of 0, rfind can match only at the beginning of the key, so this is a prefix
        // test: no key may start with "centralities.degree", whatever follows.
        EXPECT_NE(figure.key.rfind("centralities.degree", 0), 0u) << figure.key;
    }
}

// Every figure is a value of the JSON summary, with the summary's own digits: both are written
// from the one set of typed values, whatever the run reached.
TEST(CollectNetworkFigures, HoldTheDigitsOfTheJsonSummary) {
    // Both passes use the same full results and differ only in the outcome, so the second has
    // every value although the run is marked as ended early.
    AnalysisResults results = testing::CompleteResults();
    for (const bool complete : {true, false}) {
        RunOutcome outcome;
        outcome.complete = complete;
        if (!complete) outcome.failure = "division by zero in the closeness centrality";
        const std::string summary = JsonSummary(results, outcome, "lumova-report", "9.9");
        const std::vector<NetworkFigure> figures =
            CollectNetworkFigures(results, outcome, "lumova-report", "9.9");
        std::size_t numbers = 0;
        for (const NetworkFigure& figure : figures) {
            // Strings and booleans are left out: the pattern below is a key followed by bare
            // digits, and JSON puts strings in quotes.
            if (figure.type != FigureType::kLong && figure.type != FigureType::kDouble) continue;
            ++numbers;
            // Only the last part of the dotted key stands in the JSON text, the parts before it
            // being the enclosing objects. For a key without a dot, rfind gives npos, and npos + 1
            // wraps to 0, which keeps the whole key.
            const std::string last = figure.key.substr(figure.key.rfind('.') + 1);
            EXPECT_NE(summary.find("\"" + last + "\": " + figure.text), std::string::npos)
                << figure.key << " " << figure.text;
        }
        // Without this the test would pass on a list that has no numbers at all, because the loop
        // would compare nothing.
        EXPECT_GT(numbers, 10u);
    }
}

#if LUMOVA_XML_BUILT

// Results whose nodes have names XML cannot carry as they are, with links among them: repeated,
// a self-link, labels of every kind.
AnalysisResults HostileResults() {
    // Each name is difficult in its own way: markup characters, a NUL (hence the length of 3),
    // control characters, bytes that are not UTF-8, a valid two-byte character, the sequence that
    // closes a CDATA section, and a carriage return, which an XML parser turns into a line feed
    // when it stands unescaped.
    const std::vector<std::string> names = {"a&b",      "<x>",          std::string("n\0l", 3),
                                            "\x01\x02", "\xFF\xFE",     "\xC3\xA9",
                                            "]]>",      "tab\tcr\rlf\n"};
    AnalysisResults results = testing::ResultsWithNodes(names);
    // The first eight links form a ring through all eight nodes, then 1-2 comes a second time and
    // node 3 links to itself.
    const std::vector<std::pair<std::int32_t, std::int32_t>> pairs = {
        {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}, {6, 7}, {7, 8}, {8, 1}, {1, 2}, {3, 3}};
    LinkPairs& kept = results.link_pairs.emplace();
    LinkLabels& labels = results.link_labels.emplace();
    const std::vector<std::string> label_texts = {"",  "1", "\x03", "<&>", "\xFF",
                                                  "x", "",  "",     "y",   "loop"};
    // One index runs over both lists, so label_texts needs an entry for each pair. A link added
    // above without a label here would read past the end.
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        kept.Append(pairs[i].first, pairs[i].second);
        labels.Append(label_texts[i]);
    }
    return results;
}

// Compares by node number, so the reader has to give the nodes the numbers they had when written,
// not just the same set of names. The count is asserted first because Name is then called on both
// sides for each number.
void ExpectReadBack(const ForeignNetwork& read, const AnalysisResults& written) {
    ASSERT_EQ(read.links.nodes.NodeCount(), written.nodes.NodeCount());
    for (std::int32_t node = 1; node <= written.nodes.NodeCount(); ++node) {
        EXPECT_EQ(read.links.nodes.Name(node), written.nodes.Name(node)) << node;
    }
    std::vector<std::pair<std::int32_t, std::int32_t>> read_pairs;
    std::vector<std::pair<std::int32_t, std::int32_t>> written_pairs;
    read.links.pairs.ForEach(
        [&](std::int32_t a, std::int32_t b) { read_pairs.emplace_back(a, b); });
    written.link_pairs->ForEach(
        [&](std::int32_t a, std::int32_t b) { written_pairs.emplace_back(a, b); });
    // Vectors compare element by element, so the order of the links, the direction of each and the
    // repeated 1-2 must all survive.
    EXPECT_EQ(read_pairs, written_pairs);
}

TEST(InterchangeFiles, HostileNamesComeBackByteForByte) {
    const AnalysisResults results = HostileResults();
    const std::string graphml = GraphmlFile(results, RunOutcome{}, "lumova-report", "1");
    const std::string gexf = GexfFile(results, RunOutcome{}, "lumova-report", "1");
    ExpectReadBack(ReadGraphml(graphml, "net.graphml"), results);
    ExpectReadBack(ReadGexf(gexf, "net.gexf"), results);
    // The markup is the writer's: no name's text breaks out of its element.
    EXPECT_NE(graphml.find("<data key=\"name\">a&amp;b</data>"), std::string::npos);
    // XML does not allow "]]>" in character data outside a CDATA section, so the > has to be
    // escaped here.
    EXPECT_NE(graphml.find("<data key=\"name\">]]&gt;</data>"), std::string::npos);
    // The name of bytes 01 02 cannot stand in the text, so its bytes are kept as hex in a second
    // field, from which the reader can restore them.
    EXPECT_NE(graphml.find("<data key=\"name_bytes\">0102</data>"), std::string::npos);
    EXPECT_NE(gexf.find("label=\"&lt;x&gt;\""), std::string::npos);
    // XML 1.0 forbids this character even as a numeric reference, so the raw byte must not appear
    // anywhere in the file.
    EXPECT_EQ(graphml.find('\x01'), std::string::npos);
    EXPECT_EQ(gexf.find('\x01'), std::string::npos);
}

TEST(InterchangeFiles, SayWhyAColumnIsAbsent) {
    AnalysisResults results = testing::CompleteResults();
    results.betweenness.reset();
    results.link_pairs.emplace().Append(1, 2);
    RunOutcome ended;
    ended.complete = false;
    ended.failure = "overflow in the betweenness centrality";
    const std::string graphml = GraphmlFile(results, ended, "lumova-report", "1");
    // The quote before the name matters: it keeps this search from matching
    // "absent_columns.betweenness", which the next check requires.
    EXPECT_EQ(graphml.find("attr.name=\"betweenness\""), std::string::npos);
    EXPECT_NE(graphml.find("attr.name=\"absent_columns.betweenness\""), std::string::npos);
    EXPECT_NE(graphml.find("attr.name=\"closeness\" attr.type=\"double\""), std::string::npos);
    const std::string gexf = GexfFile(results, ended, "lumova-report", "1");
    EXPECT_EQ(gexf.find("title=\"betweenness\""), std::string::npos);
    // GEXF gives the reason as a line of the form key = text that ends in a line feed, where
    // GraphML declares an attribute for it.
    EXPECT_NE(gexf.find("absent_columns.betweenness = the run ended before this column (overflow "
                        "in the betweenness centrality)\n"),
              std::string::npos);
}

#endif

}  // namespace
}  // namespace lumova
