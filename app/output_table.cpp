/*
 * Holds the constant table of the program's outputs and the functions that make their bytes. A
 * caller finds an entry by its option, checks its flags and path, and after the run calls its
 * `make` with the shared OutputSources. Each maker returns a MadeOutput carrying bytes, a pointer
 * to the report or an error message, and writes no file itself. Parts left out of the build keep
 * their entries, with a reason in `unavailable`.
 */
#include "app/output_table.hpp"

#include <array>
#include <utility>

#include "app/input_arguments.hpp"
#include "outputs/degree_table_tsv.hpp"
#include "outputs/json_summary.hpp"
#include "outputs/node_table_csv.hpp"
#if LUMOVA_XML_BUILT
#include "outputs/gexf_file.hpp"
#include "outputs/graphml_file.hpp"
#endif

namespace lumova {
namespace {

constexpr const char* kProgram = "lumova-report";
// Completes the messages of the two makers that need degree data, as in "no figure: the analysis
// ended before the degree classes".
constexpr const char* kBeforeDegreeClasses = ": the analysis ended before the degree classes";

// Success is told by the empty error, not by the bytes, so an output of no bytes still counts as
// made.
MadeOutput Made(std::string bytes) {
    MadeOutput made;
    made.bytes = std::move(bytes);
    return made;
}

// `error` must not be empty, or made() would take the result for a success with no bytes.
MadeOutput Failed(std::string error) {
    MadeOutput made;
    made.error = std::move(error);
    return made;
}

// Keeps a pointer to the report, so the report must outlive the returned MadeOutput and any view()
// taken of it.
MadeOutput MakeReport(const OutputSources& sources, const std::string& /*path*/) {
    MadeOutput made;
    made.report = &sources.report;
    return made;
}

MadeOutput MakeNodeTable(const OutputSources& sources, const std::string& /*path*/) {
    return Made(NodeTableCsv(sources.results));
}

MadeOutput MakeJsonSummary(const OutputSources& sources, const std::string& /*path*/) {
    return Made(JsonSummary(sources.results, sources.outcome, kProgram, LUMOVA_VERSION));
}

#if LUMOVA_XML_BUILT
constexpr const char* kXmlUnavailable = nullptr;

MadeOutput MakeGraphml(const OutputSources& sources, const std::string& /*path*/) {
    return Made(GraphmlFile(sources.results, sources.outcome, kProgram, LUMOVA_VERSION));
}

MadeOutput MakeGexf(const OutputSources& sources, const std::string& /*path*/) {
    return Made(GexfFile(sources.results, sources.outcome, kProgram, LUMOVA_VERSION));
}
#else
// Both branches define the same three names, so the table below needs no condition of its own. The
// makers here answer with the same reason that `unavailable` gives, should one be called anyway.
constexpr const char* kXmlUnavailable = kBuiltWithoutLibxml2;

MadeOutput MakeGraphml(const OutputSources& /*sources*/, const std::string& /*path*/) {
    return Failed(kBuiltWithoutLibxml2);
}

MadeOutput MakeGexf(const OutputSources& /*sources*/, const std::string& /*path*/) {
    return Failed(kBuiltWithoutLibxml2);
}
#endif

// Needs the degree data alone, not the figure module, so it works in a build without the figure.
MadeOutput MakeDegreeTable(const OutputSources& sources, const std::string& /*path*/) {
    if (sources.degree_data == nullptr) {
        return Failed(std::string("no degree table") + kBeforeDegreeClasses);
    }
    return Made(DegreeTableTsv(sources.degree_data->degrees));
}

// Expects a path that FigurePathProblem has accepted and a loaded figure module: the format and
// the module pointer are both dereferenced without a test. A missing degree_data is an ordinary
// case, reported as an error before either is touched.
MadeOutput MakeFigure(const OutputSources& sources, const std::string& path) {
    if (sources.degree_data == nullptr)
        return Failed(std::string("no figure") + kBeforeDegreeClasses);
    FigureBytes drawn;
    // The module reports through `drawn`; its error text is put after the path, and the bytes are
    // moved out only once ok() holds.
    sources.figure_module->draw(*sources.degree_data, *FigureFormatOfPath(path), drawn);
    if (!drawn.ok()) return Failed("cannot draw " + path + ": " + drawn.error);
    return Made(std::move(drawn.bytes));
}

// Uses the same FigureFormatOfPath as MakeFigure, so a name that passes here has a format there.
const char* FigurePathProblem(std::string_view path) {
    return FigureFormatOfPath(path) ? nullptr
                                    : "--plot needs a file name ending in .svg, .pdf or .png";
}

constexpr const char* kFigureUnavailable =
    LUMOVA_FIGURE_BUILT ? nullptr : "this lumova-report was built without cairo and pango";

// Each output's lines of --help.
constexpr const char* kReportHelp =
    "  -o OUT             write the report to OUT instead of standard output\n";
constexpr const char* kNodeTableHelp =
    "  --nodes TABLE.csv  also write the node table: one CSV row per node with its degree,\n"
    "                     closeness, betweenness and their ranks\n";
constexpr const char* kJsonSummaryHelp =
    "  --json SUMMARY.json\n"
    "                     also write the JSON summary: the input, every figure of\n"
    "                     sections I and II, the first ten of each ranking, how the run ended\n";
constexpr const char* kGraphmlHelp =
    "  --graphml OUT.graphml\n"
    "                     also write the network as GraphML: a node per node with every\n"
    "                     node table column, an edge per line of FILE, the summary's\n"
    "                     network-wide figures as graph data\n";
constexpr const char* kGexfHelp =
    "  --gexf OUT.gexf    also write the network as GEXF 1.2, with the same values\n";
constexpr const char* kDegreeTableHelp =
    "  --degree-table TABLE.tsv\n"
    "                     also write the degree figure's data: degree, count and\n"
    "                     P(X >= degree), tab-separated, one line per distinct degree\n";
constexpr const char* kFigureHelp =
    "  --plot FIGURE      also draw the degree distribution: its ccdf on log-log axes\n"
    "                     with the power-law fit, and the ten degree classes with the\n"
    "                     counts the three models expect; a 16 cm x 7 cm SVG or PDF\n"
    "                     page, or a PNG at 200 dpi, by the name's extension (not -)\n";

// The report has to stay first, because kReportOutput is index 0, and the order of the rest is the
// order of writing. Fields left out take OutputEntry's defaults: -o needs nothing of the run, so
// it is written even when FILE could not be read, and no entry sets with_check. -o has a
// batch_name without option_in_batch, so a batch always writes it; the entries after --json have
// no batch_name and are refused there. --plot cannot go to "-", as its format comes from the
// name's extension.
constexpr std::array<OutputEntry, 7> kOutputs{{
    {.option = "-o",
     .value = "OUT",
     .help = kReportHelp,
     .make = MakeReport,
     .to_standard_output = true,
     .batch_name = ".report.txt"},
    {.option = "--nodes",
     .value = "TABLE.csv",
     .help = kNodeTableHelp,
     .make = MakeNodeTable,
     .needs = kNeedsNetwork,
     .to_standard_output = true,
     .batch_name = ".nodes.csv",
     .option_in_batch = true},
    {.option = "--json",
     .value = "SUMMARY.json",
     .help = kJsonSummaryHelp,
     .make = MakeJsonSummary,
     .needs = kNeedsNetwork | kNeedsInputFacts | kHoldsTailTest,
     .to_standard_output = true,
     .batch_name = ".json",
     .option_in_batch = true},
    {.option = "--graphml",
     .value = "OUT.graphml",
     .help = kGraphmlHelp,
     .make = MakeGraphml,
     .needs = kNeedsNetwork | kNeedsLinks,
     .to_standard_output = true,
     .unavailable = kXmlUnavailable},
    {.option = "--gexf",
     .value = "OUT.gexf",
     .help = kGexfHelp,
     .make = MakeGexf,
     .needs = kNeedsNetwork | kNeedsLinks,
     .to_standard_output = true,
     .unavailable = kXmlUnavailable},
    {.option = "--degree-table",
     .value = "TABLE.tsv",
     .help = kDegreeTableHelp,
     .make = MakeDegreeTable,
     .needs = kNeedsNetwork | kNeedsDegreeClasses,
     .to_standard_output = true},
    {.option = "--plot",
     .value = "FIGURE.svg|.pdf|.png",
     .help = kFigureHelp,
     .make = MakeFigure,
     .needs = kNeedsNetwork | kNeedsDegreeClasses | kNeedsFigureModule,
     .unavailable = kFigureUnavailable,
     .path_problem = FigurePathProblem},
}};

}  // namespace

// The span views a constant with static storage, so it stays valid for the whole run.
std::span<const OutputEntry> OutputTable() { return kOutputs; }

// Matches the whole option text: "-o" gives 0 and "--json" gives 2, while "--json=x" gives none.
std::optional<std::size_t> FindOutput(std::string_view option) {
    for (std::size_t i = 0; i < kOutputs.size(); ++i) {
        if (kOutputs[i].option == option) return i;
    }
    return std::nullopt;
}

// None both when there is no tail result and when the result holds no fit. Otherwise xmin is
// narrowed to 32 bits and alpha passed on: an xmin of 5 and an alpha of 2.5 give {5, 2.5}.
std::optional<FigureTailFit> TailFitOfResults(const AnalysisResults& results) {
    if (!results.tail || !results.tail->fit) return std::nullopt;
    return FigureTailFit{static_cast<std::int32_t>(results.tail->fit->xmin),
                         results.tail->fit->alpha};
}

}  // namespace lumova
