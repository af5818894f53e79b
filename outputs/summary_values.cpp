/*
 * Turns the results of one run into a tree of typed values in three layers. CollectEntries first
 * settles which of the report's values are missing and why; the Write functions then walk the
 * sections in a fixed order, SummaryWriter chooses between a value and a null with its reason, and
 * SummaryBuilder hangs the outcome on the tree. Members stand in the order of the calls, so moving
 * a call moves its key in the output. SummaryWriter and the Write functions share one builder and
 * its pending key: a key given through either goes to the next value added through either.
 */
#include "outputs/summary_values.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "degree/dispersion_indices.hpp"
#include "degree/occupied_class_chi_square.hpp"
#include "ground/code_page_936.hpp"
#include "ground/real80.hpp"
#include "network/name_bytes.hpp"
#include "outputs/number_text.hpp"
#include "outputs/summary_entries.hpp"
#include "tail/tail_alternatives.hpp"

namespace lumova {
namespace {

// These texts are output: SummaryWriter::Null copies them word for word into "<key>_null_reason",
// so rewording one changes what readers of the summary see.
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

// Builds the tree of values as a writer of JSON events would write them: each value takes the
// key given before it, an object or an array holds what comes until it is ended.
class SummaryBuilder {
  public:
    // The builder keeps the address of `root`, which must therefore stay in place and outlive the
    // building. The root counts as open from the start and has no End call of its own.
    explicit SummaryBuilder(SummaryValue& root) : open_{&root} {
        root.kind = SummaryValue::Kind::kObject;
    }

    // The key is copied and serves one value only: the next Add takes it, and a second Key before
    // any value replaces the first.
    void Key(std::string_view key) { key_ = key; }
    void Null() { Add({}); }
    void Bool(bool value) {
        SummaryValue added;
        added.kind = SummaryValue::Kind::kBoolean;
        added.boolean = value;
        Add(std::move(added));
    }
    void Int64(std::int64_t value) {
        SummaryValue added;
        added.kind = SummaryValue::Kind::kInteger;
        added.integer = value;
        Add(std::move(added));
    }
    // Kept apart from Int64 because a count or seed above 9223372036854775807 does not fit the
    // signed field.
    void Uint64(std::uint64_t value) {
        SummaryValue added;
        added.kind = SummaryValue::Kind::kUnsigned;
        added.unsigned_integer = value;
        Add(std::move(added));
    }
    void Real(std::string digits) { Add(Text(SummaryValue::Kind::kReal, std::move(digits))); }
    // The text is copied into the tree, so callers may pass temporaries and strings that end with
    // the call.
    void String(std::string_view text) {
        Add(Text(SummaryValue::Kind::kString, std::string(text)));
    }
    void StartObject() { Open(SummaryValue::Kind::kObject); }
    void StartArray() { Open(SummaryValue::Kind::kArray); }
    void EndObject() { open_.pop_back(); }
    void EndArray() { open_.pop_back(); }

  private:
    static SummaryValue Text(SummaryValue::Kind kind, std::string text) {
        SummaryValue added;
        added.kind = kind;
        added.text = std::move(text);
        return added;
    }
    void Add(SummaryValue value) {
        // In an array the values have no key.
        if (open_.back()->kind == SummaryValue::Kind::kObject) value.key = std::move(key_);
        // Cleared in both cases: a moved-from string has no guaranteed content, and a key given
        // inside an array must not pass to a later value.
        key_.clear();
        open_.back()->members.push_back(std::move(value));
    }
    // The values open hold nothing added but to the innermost, so that its place is kept.
    void Open(SummaryValue::Kind kind) {
        // The empty container goes into its parent first, taking the pending key, and only then is
        // its address kept. Add moves the value, so a pointer to the local `added` would dangle
        // after the return.
        SummaryValue added;
        added.kind = kind;
        Add(std::move(added));
        open_.push_back(&open_.back()->members.back());
    }

    // The path from the root to the innermost open container; Add writes to the last one. Each
    // Start needs exactly one End: a missing End puts later values inside the wrong container, and
    // one too many removes the root, after which back() has nothing to refer to.
    std::vector<SummaryValue*> open_;
    std::string key_;
};

// Holds the rules for a value that may be missing or may not be UTF-8. Its keyed methods can write
// a second member beside the first ("_null_reason" or "_hex"), so they belong inside an open
// object; in an array both would lose their keys.
class SummaryWriter {
  public:
    explicit SummaryWriter(SummaryBuilder& writer) : writer_(writer) {}

    void Key(std::string_view key) { writer_.Key(key); }

    // Text known to be UTF-8.
    void String(std::string_view text) { writer_.String(text); }

    // Writes two members. For the key "connectance" of a run that stopped early these are
    // "connectance": null and "connectance_null_reason": "the run ended before this value".
    void Null(std::string_view key, std::string_view reason) {
        Key(key);
        writer_.Null();
        const std::string reason_key = std::string(key) + "_null_reason";
        Key(reason_key);
        String(reason);
    }

    // Bytes as a JSON string: themselves when they are UTF-8, else their code-page-936 reading
    // with "<key>_hex" beside it, so that no byte is lost.
    void Text(std::string_view key, std::string_view bytes) {
        Key(key);
        // The choice rests on the bytes alone, so bytes that happen to be well-formed UTF-8 are
        // kept as UTF-8 whatever code they were meant in. The bytes D6 D0 are not well-formed:
        // under the key "node" they give the text 中, with the hex of both bytes under "node_hex".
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
        // A Real80 reaches far beyond binary64, so a refusal has two causes, told apart by
        // IsFinite: 1e400 is finite but above the largest double (about 1.8e308) and gets
        // kBeyondBinary64, while an infinity or a NaN gets kNotFinite.
        if (!AppendValueText(entry.value, text)) {
            return Null(key, IsFinite(entry.value) ? kBeyondBinary64 : kNotFinite);
        }
        // The digits are ours (AppendValueText), kept as they are to the last output.
        Key(key);
        writer_.Real(std::move(text));
    }

    // A binary64 value with no report line to agree with: its shortest decimal.
    void Binary64(std::string_view key, double value, const char* null_reason = nullptr) {
        // The given reason is tested before the value, so a caller with nothing to show may pass
        // any placeholder along with a reason.
        if (null_reason != nullptr) return Null(key, null_reason);
        if (!IsFinite(value)) return Null(key, kNotFinite);
        Key(key);
        writer_.Real(ShortestRoundTrip(value));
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

    // The three fits share one shape and differ only in the name of the parameter: "p" for the
    // binomial, "lambda" for the others. Each member carries its own reason, so the object is
    // present even when all three are null.
    void ChiSquareFit(std::string_view key, std::string_view parameter_key,
                      const ChiSquareFitEntries& fit) {
        Key(key);
        writer_.StartObject();
        Real("chi_square", fit.chi_square);
        Real(parameter_key, fit.parameter);
        Verdict("fits", fit.fits);
        writer_.EndObject();
    }

    // A missing ranking is null with its reason, while a ranking that was formed but has no rows
    // is an empty array. CollectEntries has already cut the rows to the first ten ranks.
    void Centrality(std::string_view key, const CentralityEntries& entries) {
        if (entries.null_reason != nullptr) return Null(key, entries.null_reason);
        Key(key);
        writer_.StartArray();
        for (const RankEntry& row : entries.top) {
            writer_.StartObject();
            Key("rank");
            writer_.Int64(row.rank);
            Text("node", *row.node);
            Real("value", row.value);
            writer_.EndObject();
        }
        writer_.EndArray();
    }

    // Direct access to the builder, for containers and for values that are present in any run and
    // need no reason.
    SummaryBuilder& writer() { return writer_; }

  private:
    SummaryBuilder& writer_;
};

void WriteInput(const AnalysisResults& results, SummaryWriter& out) {
    auto& writer = out.writer();
    out.Key("input");
    writer.StartObject();
    out.Text("file", results.file_name);
    // One reason serves every member that depends on results.input: it tells an input that was
    // read but not measured from one that was not read at all.
    const char* missing = results.input_read ? kInputNotDescribed : kInputNotRead;
    if (results.input) {
        out.Key("bytes");
        writer.Uint64(results.input->byte_count);
        out.Key("sha256");
        out.String(results.input->sha256);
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
    // A non-empty other_format takes the place of the name of the enumerated format.
    out.String(reader.other_format.empty() ? LinkFormatName(reader.format) : reader.other_format);
    out.Key("chosen");
    writer.Bool(reader.chosen);
    out.Key("header");
    writer.Bool(reader.header);
    if (reader.comment) {
        // The comment sign is a single char and is passed as a view of one byte. A byte above 0x7F
        // is never UTF-8 on its own, so it would take the code page 936 path and gain
        // "comment_hex".
        out.Text("comment", std::string_view(&*reader.comment, 1));
    } else {
        out.Null("comment", kNoComment);
    }
    // The inflated flag is measured with the input but shown under the reader, hence this second
    // test of results.input.
    if (results.input) {
        out.Key("inflated");
        writer.Bool(results.input->inflated);
    } else {
        out.Null("inflated", missing);
    }
    writer.EndObject();
    writer.EndObject();
}

// No section is left out when the run stops early: entries start as missing in SummaryEntries, so
// stages that were not reached still give all their keys, each with null and a reason.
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
    // The members can be missing separately. If the fault is met at the threshold, d and n keep
    // their values, the threshold carries the fault's text, and xmin, alpha and fits say that the
    // run ended before them.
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
        // The order of the tests matters: not having been asked for comes first, then the failure
        // text of the outcome, and only when that is empty is the network said not to have been
        // built.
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
    // The braces make an entry with the value alone; its null_reason stays null, so Integer writes
    // the number.
    out.Integer("component_count", {m.component_count});
    out.Integer("largest_component_size", {m.largest_component_size});
    out.Integer("diameter", {m.diameter});
    // The 0.0 only fills the argument when the optional is empty. The reason passed with it makes
    // Binary64 write null, so an undefined mean never appears as 0.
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
    // Called only when a tail was fitted, so the reason here is the size of the tail;
    // WriteTailTest handles the case without a fit.
    if (!test.judged()) return out.Null("alternatives", kTailTooSmall);
    auto& writer = out.writer();
    out.Key("alternatives");
    writer.StartArray();
    for (const TailAlternative& alternative : test.alternatives) {
        writer.StartObject();
        out.Text("name", alternative.name);
        out.Key("nested");
        writer.Bool(alternative.nested);
        // An alternative whose fit runs off has no parameters to show, but its ratio and p-value
        // are still written below.
        if (alternative.runs_off) {
            out.Null("parameters", kRunsOffWords);
        } else {
            out.Key("parameters");
            writer.StartObject();
            for (const auto& [name, value] : alternative.parameters) {
                out.Binary64(name, static_cast<double>(value));
            }
            writer.EndObject();
        }
        out.Binary64("log_likelihood_ratio", static_cast<double>(alternative.log_likelihood_ratio));
        // Without a normalised ratio the reason depends on the alternative: a nested one is judged
        // by another statistic, while for the others the differences have no spread to divide by.
        // The p-value is written in both cases.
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
        // Same order of reasons as for the standard measures: not asked for, then the failure
        // text, then the degrees not computed.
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
    // The fit is tested again, not joined with the block above, because "n" stands between
    // "n_tail" and "d" and is known even without a fit.
    if (test.fit) {
        out.Binary64("d", static_cast<double>(test.fit->distance));
    } else {
        out.Null("d", kTooFewDistinct);
    }
    if (test.bootstrap) {
        out.Binary64("p_value", static_cast<double>(test.bootstrap->p_value));
    } else {
        // A missing p-value has two causes: with a fit the tail was too small to judge, without
        // one there was no tail at all.
        out.Null("p_value", test.fit ? kTailTooSmall : kTooFewDistinct);
    }
    // The count and the seed belong to the test itself and are written even when test.bootstrap is
    // empty and the p-value is null.
    out.Key("bootstrap");
    writer.Int64(test.bootstrap_count);
    out.Key("seed");
    writer.Uint64(test.seed);
    if (test.fit) {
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
    // This null goes straight to the builder and has no "_null_reason" beside it: the null itself
    // says that the run was complete.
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

SummaryValue SummaryOfRun(const AnalysisResults& results, const RunOutcome& outcome,
                          std::string_view program, std::string_view version) {
    SummaryValue summary;
    SummaryBuilder writer(summary);
    SummaryWriter out(writer);
    out.Text("program", program);
    out.Text("version", version);
    WriteInput(results, out);
    out.Key("thread_count");
    writer.Uint64(results.thread_count);
    out.Text("decimal_symbol", std::string_view(&results.decimal_separator, 1));
    // The entries are a temporary that lives until the call ends. Their node pointers lead into
    // results.nodes, and the builder copies the names, so the finished tree refers to neither.
    WriteSections(CollectEntries(results), out);
    WriteStandardMeasures(results, outcome, out);
    WriteTailTest(results, outcome, out);
    WriteEnding(outcome, out);
    return summary;
}

}  // namespace lumova
