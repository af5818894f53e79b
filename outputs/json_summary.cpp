/*
 * Builds the JSON summary in two passes. CollectEntries walks the results in the order the run
 * formed them and turns each into an entry with a value or a reason for its absence; SummaryWriter
 * then writes the entries under fixed keys, an absent one as null with its reason beside it. The
 * passes are apart because the order of formation decides which value is blamed for a fault, and
 * the keys stand in another order. The input, the standard measures, the tail test and the ending
 * skip the first pass and are written straight from the results and the outcome.
 */
#include "outputs/json_summary.hpp"

#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "degree/dispersion_indices.hpp"
#include "degree/occupied_class_chi_square.hpp"
#include "ground/code_page_936.hpp"
#include "ground/real80.hpp"
#include "network/name_bytes.hpp"
#include "outputs/number_text.hpp"

namespace lumova {
namespace {

// The reasons are constant strings, so entries can hold them as bare pointers and nobody has to
// free them.
constexpr const char* kRunEndedBefore = "the run ended before this value";
constexpr const char* kNotFinite = "not a finite number";
constexpr const char* kBeyondBinary64 = "beyond the range of a 64-bit double";
constexpr const char* kInputNotRead = "the input was not read";
constexpr const char* kNoComment = "not asked for (--comment)";
constexpr const char* kInputNotDescribed = "not measured in this run";
constexpr const char* kStandardNotAsked = "not asked for (--standard-measures)";
constexpr const char* kNetworkNotBuilt = "the network was not built";
constexpr const char* kNoConnectedPair = "no two nodes are connected";
constexpr const char* kAssortativityUndefined =
    "0/0: no link, or every link joins two nodes of one degree";

constexpr const char* kTailNotAsked = "not asked for (--tail-test)";
constexpr const char* kDegreesNotComputed = "the degrees were not computed";
constexpr const char* kTooFewDistinct = "fewer than three distinct degrees: no tail to fit";
constexpr const char* kTailTooSmall = "tail too small to judge (n_tail below 50)";
constexpr const char* kNestedRatio = "nested: judged by the chi-square of 2(l_cutoff - l_pl)";
constexpr const char* kNoSpread = "every value has the same log-likelihood difference";

// Ranks are counted from 1, so this is also the last rank shown.
constexpr std::size_t kRanksShown = 10;

// One value of the summary as the run left it: `null_reason` is set when the report holds no
// line for it. Whether it has a binary64 form is decided when it is written.
template <typename T>
struct Entry {
    // To be read just when `null_reason` is null: an entry hidden by a fault may still carry what
    // was formed.
    T value{};
    // Borrowed, so the text must outlive the entry. Null means that the value is shown.
    const char* null_reason = nullptr;
};

using RealEntry = Entry<Real80>;
using IntegerEntry = Entry<std::int64_t>;
using VerdictEntry = Entry<bool>;

// The state in which the summary's entries start. A stage without results leaves its entries
// untouched, so it needs no branch of its own to give a reason.
template <typename T>
Entry<T> Missing() {
    return {T{}, kRunEndedBefore};
}

// Walks the run's values in the order they were formed. The flags are sticky, so the first
// value whose fault is set is the one that met the fault: it is given the fault's text. Every
// value formed after it, and every value of a stage the run did not reach, was never shown.
class FormationOrder {
  public:
    // The reason a value formed with `fault` pending is missing, or null when it is not.
    const char* Next(ArithmeticFault fault) {
        // Three values with the faults none, f and f get null, the text of f, and kRunEndedBefore.
        // A call can change the state, so ask once for each value, in the order of formation.
        if (fault == ArithmeticFault::kNone) return nullptr;
        if (fault_met_) return kRunEndedBefore;
        fault_met_ = true;
        return ArithmeticFaultText(fault);
    }

    // The value is kept even when a fault hides it; whoever reads the entry goes by the reason.
    RealEntry Next(const FormedReal& formed) { return {formed.value, Next(formed.fault)}; }

  private:
    // One flag serves the whole walk: once it is set, a fault seen in a later section is taken as
    // the old one still pending.
    bool fault_met_ = false;
};

// A verdict line follows the line of the value it judges: it is shown exactly when the value is.
template <typename Judge>
VerdictEntry Verdict(const RealEntry& value, Judge judge) {
    // The verdict does not repeat the fault's text, which belongs to the value alone, and `judge`
    // is not called on a value that was not shown.
    if (value.null_reason != nullptr) return Missing<bool>();
    return {judge(value.value), nullptr};
}

// `value` as a block shows it when all its lines answer for the fault of `last`, the block's
// last value: a value formed cleanly before a fault still has no line.
RealEntry ShownWith(const RealEntry& value, const RealEntry& last) {
    // With a clean p and a chi-square that met a fault, p becomes kRunEndedBefore while the
    // chi-square keeps the fault's text. A value that already has a reason keeps it.
    if (value.null_reason == nullptr && last.null_reason != nullptr) return Missing<Real80>();
    return value;
}

// A block shared by three models; the name of `parameter` in the JSON is chosen when it is
// written, "p" or "lambda".
struct ChiSquareFitEntries {
    RealEntry chi_square;
    RealEntry parameter;  // p of the binomial, λ of the Poisson and the exponential
    VerdictEntry fits;
};

// The verdict follows the chi-square as it is passed in, so a caller whose block answers for a
// later value must apply ShownWith to it first.
ChiSquareFitEntries JudgedFit(const RealEntry& chi_square, const RealEntry& parameter) {
    return {chi_square, parameter,
            Verdict(chi_square, [](Real80 x) { return FitsChiSquareCritical(x); })};
}

// Filled in two steps, since the fit and the threshold each bring a fault of their own.
struct PowerLawEntries {
    RealEntry d;
    RealEntry threshold;
    IntegerEntry n;
    IntegerEntry xmin;
    RealEntry alpha;
    VerdictEntry fits;
};

struct RankEntry {
    std::int64_t rank = 0;
    // Points to the name that the node table returns, so the results must outlive the entries.
    const std::string* node = nullptr;
    RealEntry value;
};

// Either rows or a reason. No rows and no reason is a valid state too, and is written as an empty
// array rather than null.
struct CentralityEntries {
    std::vector<RankEntry> top;
    const char* null_reason = nullptr;
};

// Every value of sections I to III that the summary shows, in the form of entries.
struct SummaryEntries {
    IntegerEntry node_count = Missing<std::int64_t>();
    IntegerEntry link_count = Missing<std::int64_t>();
    RealEntry mean_degree = Missing<Real80>();
    RealEntry mean_link_density = Missing<Real80>();
    RealEntry connectance = Missing<Real80>();

    RealEntry skewness = Missing<Real80>();
    RealEntry aggregation_index = Missing<Real80>();
    VerdictEntry aggregation_index_complex = Missing<bool>();
    RealEntry variation_coefficient_h = Missing<Real80>();
    RealEntry entropy_e = Missing<Real80>();
    VerdictEntry h_complex = Missing<bool>();

    ChiSquareFitEntries binomial{Missing<Real80>(), Missing<Real80>(), Missing<bool>()};
    // Copied from `binomial`, which must stay declared above: members are initialised in the order
    // of their declaration.
    ChiSquareFitEntries poisson = binomial;
    ChiSquareFitEntries exponential = binomial;
    PowerLawEntries power_law{Missing<Real80>(),       Missing<Real80>(), Missing<std::int64_t>(),
                              Missing<std::int64_t>(), Missing<Real80>(), Missing<bool>()};

    CentralityEntries degree{{}, kRunEndedBefore};
    CentralityEntries closeness = degree;
    CentralityEntries betweenness = degree;
};

// The values are formed before they are ranked, so their fault is asked for first, and either
// fault hides the whole list. Returning after the first loses nothing, as the order has then
// already recorded that a fault was met.
CentralityEntries RankedEntries(const CentralityRanking& ranking, const NodeTable& nodes,
                                FormationOrder& order) {
    CentralityEntries entries;
    entries.null_reason = order.Next(ranking.ValuesFault);
    if (entries.null_reason != nullptr) return entries;
    entries.null_reason = order.Next(ranking.RankingFault);
    if (entries.null_reason != nullptr) return entries;

    // Element 0 is passed over in both arrays, so 6 elements give the ranks 1 to 5. The shorter
    // array sets the limit, which keeps both reads in range.
    const std::size_t ranks = std::min(ranking.RankOrder.size(), ranking.RankedValues.size());
    for (std::size_t rank = 1; rank < ranks && rank <= kRanksShown; ++rank) {
        const std::int32_t node = ranking.RankOrder[rank];
        // Nodes are numbered from 1. A number outside the table ends the list instead of being
        // skipped, so the ranks shown have no gaps.
        if (node < 1 || node > nodes.NodeCount()) break;
        entries.top.push_back({static_cast<std::int64_t>(rank),
                               &nodes.Name(node),
                               {ranking.RankedValues[rank], nullptr}});
    }
    return entries;
}

// A block is entered when the run holds results for its stage. The blocks, and the calls to
// `order` within them, must stay in the order of formation: moving one could give a fault's text
// to a value that did not cause it. The totals carry no fault and do not go through `order`.
SummaryEntries CollectEntries(const AnalysisResults& results) {
    SummaryEntries entries;
    FormationOrder order;

    if (const auto& totals = results.totals) {
        entries.node_count = {totals->NodeCount, nullptr};
        entries.link_count = {totals->LinkCount, nullptr};
    }
    if (const auto& global = results.global_properties) {
        entries.mean_degree = order.Next(global->MeanDegree);
        entries.mean_link_density = order.Next(global->MeanLinkDensity);
        entries.connectance = order.Next(global->Connectance);
    }
    if (const auto& dispersion = results.dispersion) {
        // μ and V are formed first and have no line of their own, but a fault they meet is
        // theirs: the indices after them were never shown.
        order.Next(dispersion->MeanDegree);
        order.Next(dispersion->Variance);
        // One test serves both the aggregation index and H.
        const auto complex = [](Real80 x) { return IndicatesComplexNetwork(x); };
        entries.skewness = order.Next(dispersion->Skewness);
        entries.aggregation_index = order.Next(dispersion->AggregationIndex);
        entries.aggregation_index_complex = Verdict(entries.aggregation_index, complex);
        entries.variation_coefficient_h = order.Next(dispersion->VariationCoefficient);
        entries.entropy_e = order.Next(dispersion->Entropy);
        // The verdict on H is shown after the entropy's line.
        entries.h_complex = entries.entropy_e.null_reason != nullptr
                                ? Missing<bool>()
                                : Verdict(entries.variation_coefficient_h, complex);
    }
    if (const auto& binomial = results.binomial) {
        // p is formed first; every line of the block answers for the chi-square, formed last.
        const RealEntry p = order.Next(binomial->P);
        const RealEntry chi_square = order.Next(binomial->ChiSquare);
        entries.binomial = JudgedFit(chi_square, ShownWith(p, chi_square));
    }
    if (const auto& poisson = results.poisson) {
        // λ is the mean degree, known before the fit; its line answers for the chi-square.
        const RealEntry chi_square = order.Next(poisson->ChiSquare);
        // The rate enters without a reason, so a fault of the chi-square is all that can hide it.
        entries.poisson = JudgedFit(chi_square, ShownWith({poisson->Rate, nullptr}, chi_square));
    }
    if (const auto& exponential = results.exponential) {
        // Every line of the block answers for λ, formed last.
        const RealEntry chi_square = order.Next(exponential->ChiSquare);
        const RealEntry rate = order.Next(exponential->Rate);
        // A fault met by λ alone leaves its text on λ, while the chi-square and its verdict,
        // formed cleanly, become kRunEndedBefore.
        entries.exponential = JudgedFit(ShownWith(chi_square, rate), rate);
    }
    if (const auto& fit = results.power_law) {
        PowerLawEntries& power_law = entries.power_law;
        // One fault covers the four results of the fit, and all four carry the same reason; the
        // verdict keeps the reason it started with.
        if (const char* reason = order.Next(fit->FitFault)) {
            power_law.d = power_law.alpha = {0.0L, reason};
            power_law.n = power_law.xmin = {0, reason};
        } else {
            power_law.d = {fit->PowerLawD, nullptr};
            power_law.n = {fit->TailCount, nullptr};
            power_law.xmin = {fit->Xmin, nullptr};
            power_law.alpha = {fit->PowerLawAlpha, nullptr};
        }
        // The threshold decides the verdict line, which comes before the lines of α and xmin.
        power_law.threshold = order.Next(fit->Threshold);
        // With both the fit and the threshold known there is a verdict. With a fault at the
        // threshold, d and n stay, as their lines come earlier, and α and xmin are withdrawn. With
        // a failed fit the reasons are already set, so neither branch runs.
        if (power_law.d.null_reason == nullptr && power_law.threshold.null_reason == nullptr) {
            power_law.fits = {IsPowerLawFit(*fit), nullptr};
        } else if (power_law.d.null_reason == nullptr) {
            power_law.alpha = Missing<Real80>();
            power_law.xmin = Missing<std::int64_t>();
        }
    }
    // The three rankings share `order`, so a fault first met by the closeness and still pending at
    // the betweenness is described once, on the closeness.
    if (results.degree_centrality) {
        entries.degree = RankedEntries(*results.degree_centrality, results.nodes, order);
    }
    if (results.closeness) {
        entries.closeness = RankedEntries(*results.closeness, results.nodes, order);
    }
    if (results.betweenness) {
        entries.betweenness = RankedEntries(*results.betweenness, results.nodes, order);
    }
    return entries;
}

// Adds this summary's conventions to the rapidjson writer: a null comes with its reason, bytes
// become valid text, and reals go in as ready-made number tokens. Its keyed methods write a key
// and then a value, so the caller must have an object open, which it does through writer().
class SummaryWriter {
  public:
    explicit SummaryWriter(rapidjson::PrettyWriter<rapidjson::StringBuffer>& writer)
        : writer_(writer) {}

    void Key(std::string_view key) {
        // The length is passed along, so the view needs no terminating null.
        writer_.Key(key.data(), static_cast<rapidjson::SizeType>(key.size()), true);
    }

    // Text known to be UTF-8.
    void String(std::string_view text) {
        writer_.String(text.data(), static_cast<rapidjson::SizeType>(text.size()), true);
    }

    void Null(std::string_view key, std::string_view reason) {
        Key(key);
        writer_.Null();
        // For "alpha" this writes "alpha": null and then "alpha_null_reason" in the same object.
        // It therefore cannot stand for an element of an array.
        const std::string reason_key = std::string(key) + "_null_reason";
        Key(reason_key);
        String(reason);
    }

    // Bytes as a JSON string: themselves when they are UTF-8, else their code-page-936 reading
    // with "<key>_hex" beside it, so that no byte is lost.
    void Text(std::string_view key, std::string_view bytes) {
        Key(key);
        // String makes no check of its own, so this test is what keeps bytes that are not UTF-8
        // out of the JSON.
        if (IsValidUtf8(bytes)) {
            String(bytes);
            return;
        }
        String(Cp936ToUtf8(bytes));
        const std::string hex_key = std::string(key) + "_hex";
        Key(hex_key);
        String(HexOfBytes(bytes));
    }

    void Real(std::string_view key, const RealEntry& entry) {
        if (entry.null_reason != nullptr) return Null(key, entry.null_reason);
        std::string text;
        // The digits are made before the key is written, because a value without them turns into a
        // null, and Null writes the key itself. The reason then tells a finite 80-bit value too
        // large for a double from an infinity or a NaN.
        if (!AppendValueText(entry.value, text)) {
            return Null(key, IsFinite(entry.value) ? kBeyondBinary64 : kNotFinite);
        }
        // The writer's own Double() uses Grisu2, which now and then gives a 17th digit where 16
        // read back: the digits are ours, placed as a number token.
        Key(key);
        writer_.RawValue(text.data(), text.size(), rapidjson::kNumberType);
    }

    // A binary64 value with no report line to agree with: its shortest decimal.
    void Binary64(std::string_view key, double value, const char* null_reason = nullptr) {
        // A reason wins over the value, so a caller may pass a placeholder with it.
        if (null_reason != nullptr) return Null(key, null_reason);
        // JSON has no number for an infinity or a NaN, so these become null.
        if (!IsFinite(value)) return Null(key, kNotFinite);
        Key(key);
        const std::string text = ShortestRoundTrip(value);
        writer_.RawValue(text.data(), text.size(), rapidjson::kNumberType);
    }

    void Integer(std::string_view key, const IntegerEntry& entry) {
        if (entry.null_reason != nullptr) return Null(key, entry.null_reason);
        Key(key);
        writer_.Int64(entry.value);
    }

    void Verdict(std::string_view key, const VerdictEntry& entry) {
        if (entry.null_reason != nullptr) return Null(key, entry.null_reason);
        Key(key);
        writer_.Bool(entry.value);
    }

    void ChiSquareFit(std::string_view key, std::string_view parameter_key,
                      const ChiSquareFitEntries& fit) {
        Key(key);
        writer_.StartObject();
        Real("chi_square", fit.chi_square);
        Real(parameter_key, fit.parameter);
        Verdict("fits", fit.fits);
        writer_.EndObject();
    }

    void Centrality(std::string_view key, const CentralityEntries& entries) {
        // A reason replaces the whole array by one null; the rows themselves are not written as
        // nulls.
        if (entries.null_reason != nullptr) return Null(key, entries.null_reason);
        Key(key);
        writer_.StartArray();
        for (const RankEntry& row : entries.top) {
            writer_.StartObject();
            Key("rank");
            writer_.Int64(row.rank);
            // A name that is not UTF-8 brings a "node_hex" into its row, so not every row need
            // have the same keys.
            Text("node", *row.node);
            Real("value", row.value);
            writer_.EndObject();
        }
        writer_.EndArray();
    }

    // For opening and closing containers and for values without a helper here. Each container
    // opened this way has to be closed by the same caller, or the keys that follow land at the
    // wrong depth.
    rapidjson::PrettyWriter<rapidjson::StringBuffer>& writer() { return writer_; }

  private:
    rapidjson::PrettyWriter<rapidjson::StringBuffer>& writer_;
};

// Writes what is known of the file and how it was read. The size, the hash and whether it was
// inflated depend on `results.input`; the line count and the reader's choice are written in every
// run.
void WriteInput(const AnalysisResults& results, SummaryWriter& out) {
    auto& writer = out.writer();
    out.Key("input");
    writer.StartObject();
    out.Text("file", results.file_name);
    // Tells a file that was read but not measured from one that was not read at all.
    const char* missing = results.input_read ? kInputNotDescribed : kInputNotRead;
    if (results.input) {
        out.Key("bytes");
        writer.Uint64(results.input->ByteCount);
        out.Key("sha256");
        out.String(results.input->Sha256);
    } else {
        out.Null("bytes", missing);
        out.Null("sha256", missing);
    }
    out.Key("lines_read");
    writer.Int64(results.lines_read);

    const ReaderChoice& reader = results.reader;
    out.Key("reader");
    writer.StartObject();
    out.Key("format");
    // A name in `other_format` takes precedence; the enum is named when that is empty.
    out.String(reader.other_format.empty() ? LinkFormatName(reader.format) : reader.other_format);
    out.Key("chosen");
    writer.Bool(reader.chosen);
    out.Key("header");
    writer.Bool(reader.header);
    if (reader.comment) {
        // The comment mark is a single char, viewed in place as a text of one byte.
        out.Text("comment", std::string_view(&*reader.comment, 1));
    } else {
        out.Null("comment", kNoComment);
    }
    // Written inside "reader" although it comes from the input's measurements, hence the same
    // reason as for "bytes".
    if (results.input) {
        out.Key("inflated");
        writer.Bool(results.input->Inflated);
    } else {
        out.Null("inflated", missing);
    }
    writer.EndObject();
    writer.EndObject();
}

// Works from the entries alone. Every key is written in every run, since an absent value turns
// into null instead of dropping out, so a program that reads the summary can rely on the keys.
void WriteSections(const SummaryEntries& entries, SummaryWriter& out) {
    auto& writer = out.writer();
    out.Key("global_properties");
    writer.StartObject();
    out.Integer("node_count", entries.node_count);
    out.Integer("link_count", entries.link_count);
    out.Real("mean_degree", entries.mean_degree);
    out.Real("mean_link_density", entries.mean_link_density);
    out.Real("connectance", entries.connectance);
    writer.EndObject();

    out.Key("network_type");
    writer.StartObject();
    out.Real("skewness", entries.skewness);
    out.Real("aggregation_index", entries.aggregation_index);
    out.Verdict("aggregation_index_complex", entries.aggregation_index_complex);
    out.Real("variation_coefficient_h", entries.variation_coefficient_h);
    out.Real("entropy_e", entries.entropy_e);
    out.Verdict("h_complex", entries.h_complex);
    out.ChiSquareFit("binomial", "p", entries.binomial);
    out.ChiSquareFit("poisson", "lambda", entries.poisson);
    out.ChiSquareFit("exponential", "lambda", entries.exponential);
    const PowerLawEntries& power_law = entries.power_law;
    // Nested in "network_type", which is why two objects are closed after the verdict.
    out.Key("power_law");
    writer.StartObject();
    out.Real("d", power_law.d);
    out.Real("threshold", power_law.threshold);
    out.Integer("n", power_law.n);
    out.Integer("xmin", power_law.xmin);
    out.Real("alpha", power_law.alpha);
    out.Verdict("fits", power_law.fits);
    writer.EndObject();
    writer.EndObject();

    out.Key("centralities");
    writer.StartObject();
    out.Centrality("degree", entries.degree);
    out.Centrality("closeness", entries.closeness);
    out.Centrality("betweenness", entries.betweenness);
    writer.EndObject();
}

// The network-wide standard measures: null, with the reason, when they were not asked for or
// could not be computed.
void WriteStandardMeasures(const AnalysisResults& results, const RunOutcome& outcome,
                           SummaryWriter& out) {
    if (!results.standard_measures) {
        // The order of the tests matters: measures that were not requested say so first, then an
        // empty failure text means that no network was built, and otherwise the outcome's own text
        // is the reason. That text is borrowed from `outcome` for the length of the call.
        const char* reason = !results.standard_measures_requested ? kStandardNotAsked
                             : outcome.standard_measures_failure.empty()
                                 ? kNetworkNotBuilt
                                 : outcome.standard_measures_failure.c_str();
        return out.Null("standard_measures", reason);
    }
    const StandardMeasures& m = *results.standard_measures;
    auto& writer = out.writer();
    out.Key("standard_measures");
    writer.StartObject();
    // Braces around a lone value leave `null_reason` null, which marks the entry as shown.
    out.Integer("component_count", {m.component_count});
    out.Integer("largest_component_size", {m.largest_component_size});
    out.Integer("diameter", {m.diameter});
    // The 0.0 is a placeholder that does not reach the file: when the length is absent, the reason
    // passed with it makes Binary64 write null. The assortativity below works the same way.
    out.Binary64("average_shortest_path_length", m.average_shortest_path_length.value_or(0.0),
                 m.average_shortest_path_length ? nullptr : kNoConnectedPair);
    out.Binary64("average_clustering", m.average_clustering);
    out.Binary64("transitivity", m.transitivity);
    out.Binary64("degree_assortativity", m.degree_assortativity.value_or(0.0),
                 m.degree_assortativity ? nullptr : kAssortativityUndefined);
    out.Binary64("density", m.density);
    out.Integer("triangle_count", {m.triangle_count});
    out.Integer("simple_link_count", {m.simple_link_count});
    writer.EndObject();
}

void WriteTailAlternatives(const TailTest& test, SummaryWriter& out) {
    // Returns before the array is opened, so a tail that is not judged has null here, not an empty
    // array.
    if (!test.judged()) return out.Null("alternatives", kTailTooSmall);
    auto& writer = out.writer();
    out.Key("alternatives");
    writer.StartArray();
    for (const TailAlternative& alternative : test.alternatives) {
        writer.StartObject();
        out.Text("name", alternative.name);
        out.Key("nested");
        writer.Bool(alternative.nested);
        out.Key("parameters");
        writer.StartObject();
        // The names become keys of one object, so they need to differ within an alternative.
        for (const auto& [name, value] : alternative.parameters) {
            out.Binary64(name, static_cast<double>(value));
        }
        writer.EndObject();
        out.Binary64("log_likelihood_ratio", static_cast<double>(alternative.log_likelihood_ratio));
        // A missing ratio has one of two reasons, depending on whether the alternative is nested.
        // The p-value is written in either case.
        out.Binary64("normalised_ratio",
                     static_cast<double>(alternative.normalised_ratio.value_or(0.0L)),
                     alternative.normalised_ratio ? nullptr
                     : alternative.nested         ? kNestedRatio
                                                  : kNoSpread);
        out.Binary64("p_value", static_cast<double>(alternative.p_value));
        writer.EndObject();
    }
    writer.EndArray();
}

// The tail test of the degrees: null, with the reason, when it was not asked for or could not
// be computed.
void WriteTailTest(const AnalysisResults& results, const RunOutcome& outcome, SummaryWriter& out) {
    if (!results.tail) {
        // Chosen in the same order as for the standard measures: not requested, then no failure
        // text, then the failure itself.
        const char* reason = !results.tail_test_requested ? kTailNotAsked
                             : outcome.tail_test_failure.empty()
                                 ? kDegreesNotComputed
                                 : outcome.tail_test_failure.c_str();
        return out.Null("tail", reason);
    }
    const TailTest& test = *results.tail;
    auto& writer = out.writer();
    out.Key("tail");
    writer.StartObject();
    // Without a fit, each value drawn from it gets the same reason, while the sample count, the
    // bootstrap count, the seed and the verdict are still written.
    if (const auto& fit = test.fit) {
        out.Integer("xmin", {static_cast<std::int64_t>(fit->xmin)});
        out.Binary64("alpha", static_cast<double>(fit->alpha));
        out.Binary64("alpha_standard_error", static_cast<double>(fit->alpha_standard_error));
        out.Integer("n_tail", {fit->tail_count});
    } else {
        out.Null("xmin", kTooFewDistinct);
        out.Null("alpha", kTooFewDistinct);
        out.Null("alpha_standard_error", kTooFewDistinct);
        out.Null("n_tail", kTooFewDistinct);
    }
    out.Integer("n", {test.sample_count});
    // Tested again because d belongs to the fit but stands after "n" in the file.
    if (test.fit) {
        out.Binary64("d", static_cast<double>(test.fit->distance));
    } else {
        out.Null("d", kTooFewDistinct);
    }
    if (test.bootstrap) {
        out.Binary64("p_value", static_cast<double>(test.bootstrap->p_value));
    } else {
        // A fit without a bootstrap means that the tail was too small; without a fit there was no
        // tail to test.
        out.Null("p_value", test.fit ? kTailTooSmall : kTooFewDistinct);
    }
    out.Key("bootstrap");
    // Written whether or not a p-value came of it.
    writer.Int64(test.bootstrap_count);
    out.Key("seed");
    writer.Uint64(test.seed);
    if (test.fit) {
        // This may itself write null for a small tail, so "alternatives" is present on each path.
        WriteTailAlternatives(test, out);
    } else {
        out.Null("alternatives", kTooFewDistinct);
    }
    out.Text("verdict", test.verdict);
    writer.EndObject();
}

void WriteEnding(const RunOutcome& outcome, SummaryWriter& out) {
    auto& writer = out.writer();
    out.Key("ended_early");
    // A bare null with no reason beside it: here null means that the run went to its end.
    if (outcome.complete) {
        writer.Null();
        return;
    }
    writer.StartObject();
    out.Key("file_unreadable");
    writer.Bool(outcome.file_unreadable);
    out.Text("failure", outcome.failure);
    out.Text("fault", outcome.fault);
    out.Text("stage", outcome.stage);
    out.Text("before_line", outcome.before_line);
    writer.EndObject();
}

}  // namespace

std::string JsonSummary(const AnalysisResults& results, const RunOutcome& outcome,
                        std::string_view program, std::string_view version) {
    // The writer refers to the buffer and `out` to the writer, so they are declared in this order
    // and each outlives its user.
    rapidjson::StringBuffer buffer;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(buffer);
    writer.SetIndent(' ', 2);
    SummaryWriter out(writer);

    writer.StartObject();
    out.Text("program", program);
    out.Text("version", version);
    WriteInput(results, out);
    out.Key("thread_count");
    writer.Uint64(results.thread_count);
    out.Text("decimal_symbol", std::string_view(&results.decimal_separator, 1));
    // The entries are a temporary that lasts until WriteSections returns; the names they point to
    // belong to `results`.
    WriteSections(CollectEntries(results), out);
    WriteStandardMeasures(results, outcome, out);
    WriteTailTest(results, outcome, out);
    WriteEnding(outcome, out);
    writer.EndObject();

    // Copied out by size before the buffer goes at the end of the call.
    std::string summary(buffer.GetString(), buffer.GetSize());
    summary += '\n';
    return summary;
}

}  // namespace lumova
