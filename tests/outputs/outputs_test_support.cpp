/*
 * Builds analysis results by hand for the tests of the output views and reads CSV text back into
 * cells. CompleteResults starts from the node table of ResultsWithNodes and fills the stages with
 * fixed values, taking its three rankings from HandRanking; HandTailTest stands apart and is not
 * part of it. Node and rank vectors are 1-based with entry 0 as filler. ParseCsv is strict and
 * reports a malformed text as a failure of the calling test.
 */
#include "tests/outputs/outputs_test_support.hpp"

#include <gtest/gtest.h>

#include <utility>

#include "ground/real80.hpp"

namespace lumova::testing {

AnalysisResults ResultsWithNodes(const std::vector<std::string>& names) {
    LinkTable links;
    // Names are consumed in pairs, one link per pair, so they enter the links in the order given;
    // an odd last name is linked to itself. {"a", "b", "c"} gives the links a-b and c-c.
    for (std::size_t i = 0; i < names.size(); i += 2) {
        const std::string& other = i + 1 < names.size() ? names[i + 1] : names[i];
        links.records.push_back({names[i], other, {}});
    }
    AnalysisResults results;
    results.nodes = BuildNodeTable(links);
    return results;
}

CentralityRanking HandRanking(const std::vector<Real80>& node_values,
                              const std::vector<std::int32_t>& rank_order) {
    CentralityRanking ranking;
    ranking.NodeValues = node_values;
    ranking.RankOrder = rank_order;
    ranking.RankedValues.assign(rank_order.size(), 0.0L);
    for (std::size_t rank = 1; rank < rank_order.size(); ++rank) {
        // Every node number in `rank_order` must be a valid index of `node_values`; nothing checks
        // it. Values {0, 0.1, 1/3, 1e-5} with the order {0, 2, 1, 3} give the rows {0, 1/3, 0.1,
        // 1e-5}.
        ranking.RankedValues[rank] = node_values[rank_order[rank]];
    }
    return ranking;
}

TailTest HandTailTest() {
    TailTest test;
    test.bootstrap_count = 1000;
    test.seed = 7;
    test.sample_count = 1000;
    test.distinct_count = 40;
    PowerLawTailFit& fit = test.fit.emplace();
    fit.xmin = 5;
    fit.alpha = 2.5L;
    fit.alpha_standard_error = 0.125L;
    fit.tail_count = 300;
    fit.sample_count = 1000;
    fit.distance = 0.03125L;
    // The replicate count and the seed repeat those set above, and 420 of 1,000 is the p of 0.42;
    // change them together.
    test.bootstrap = TailBootstrap{1000, 7, 420, 0.42L};
    const auto alternative =
        [](const char* name, std::vector<std::pair<std::string, long double>> p, long double ratio,
           std::optional<long double> normalised, long double p_value) {
            TailAlternative a;
            a.name = name;
            a.nested = std::string(name) == "power_law_cutoff";
            a.parameters = std::move(p);
            a.log_likelihood_ratio = ratio;
            a.normalised_ratio = normalised;
            a.p_value = p_value;
            return a;
        };
    test.alternatives = {
        alternative("log_normal", {{"mu", -1.5L}, {"sigma", 2.25L}}, -0.75L, -0.5L, 0.6171L),
        alternative("exponential", {{"lambda", 0.25L}}, 17.5L, 2.125L, 0.0336L),
        alternative("poisson", {{"mu", 8.0L}}, 208.5L, 3.25L, 0.00115L),
        alternative("power_law_cutoff", {{"alpha", 2.5L}, {"lambda", 0.0L}}, 0.0L, std::nullopt,
                    1.0L),
    };
    // Written by hand, not derived: it rounds the log-normal's ratio -0.75 to -0.8 and its p
    // 0.6171 to 0.62, and has to follow if those change.
    test.verdict = "power law plausible (p = 0.42); log-normal fits as well (LR = -0.8, p = 0.62)";
    return test;
}

AnalysisResults CompleteResults() {
    AnalysisResults results = ResultsWithNodes({"a", "b", "c"});
    results.file_name = "path.txt";
    results.input_read = true;
    results.lines_read = 2;
    results.thread_count = 4;
    // The totals are those of the path a - b - c. They are set by hand because the node table was
    // built from the links a-b and c-c, not from the path's own.
    results.totals = NetworkTotals{3, 2};
    results.global_properties =
        GlobalProperties{{0, 1, 2, 1}, {4.0L / 3.0L}, {2.0L / 3.0L}, {2.0L / 3.0L}};
    results.dispersion =
        DispersionIndices{{4.0L / 3.0L}, {1.0L / 3.0L}, {3.0L}, {1.125L}, {0.25L}, {-1.0L}};
    results.binomial = BinomialFit{{0.1L}, {1e-5L}, {}};
    results.poisson = PoissonFit{{25.5L}, 4.0L / 3.0L, {}};
    results.exponential = ExponentialFit{{20.09L}, {0.75L}, {}};
    PowerLawFit& power_law = results.power_law.emplace();
    power_law.XminCandidates = {0, 1, 2};
    power_law.CandidateD = {0, 0.25f};
    power_law.PowerLawD = 0.25L;
    power_law.Xmin = 1;
    power_law.TailCount = 3;
    power_law.PowerLawAlpha = 2.5L;
    power_law.Threshold = {0.94L};
    results.degree_centrality = HandRanking({0, 1, 2, 1}, {0, 2, 1, 3});
    results.closeness = HandRanking({0, 0.1L, 1.0L / 3.0L, 1e-5L}, {0, 2, 1, 3});
    results.betweenness = HandRanking({0, 2.0L / 3.0L, 1, 0.25L}, {0, 2, 1, 3});
    return results;
}

std::vector<std::vector<std::string>> ParseCsv(std::string_view text) {
    std::vector<std::vector<std::string>> records;
    std::vector<std::string> record;
    std::string field;
    std::size_t i = 0;
    // Each turn reads one field, possibly empty, and the separator after it. An empty text gives
    // no records and no failure.
    while (i < text.size()) {
        if (text[i] == '"') {
            // A quoted field: a doubled quote is one quote, a single one ends the field.
            for (++i;; ++i) {
                if (i >= text.size()) {
                    ADD_FAILURE() << "unterminated quoted field";
                    return records;
                }
                if (text[i] != '"') {
                    field += text[i];
                } else if (i + 1 < text.size() && text[i + 1] == '"') {
                    field += '"';
                    ++i;
                } else {
                    ++i;
                    break;
                }
            }
        } else {
            // An unquoted field also stops at a double quote, which is no separator, so a quote in
            // the middle of such a field ends in the failure below.
            while (i < text.size() && text[i] != ',' && text[i] != '\r' && text[i] != '\n' &&
                   text[i] != '"') {
                field += text[i++];
            }
        }
        if (i < text.size() && text[i] == ',') {
            record.push_back(std::move(field));
            field.clear();
            ++i;
        } else if (text.substr(i, 2) == "\r\n") {
            record.push_back(std::move(field));
            field.clear();
            records.push_back(std::move(record));
            record.clear();
            i += 2;
        } else {
            ADD_FAILURE() << "byte " << i << " is neither a separator nor CR LF";
            return records;
        }
    }
    // Reached with a record still open only when the text ends right after a comma, as in "a,". A
    // text ending in "a" has already failed in the branch above.
    if (!record.empty() || !field.empty()) ADD_FAILURE() << "the last record has no CR LF";
    return records;
}

}  // namespace lumova::testing
