#pragma once
// AnalysisResults: the values of one run, stage by stage, as the report's lines show them.
// A stage that the run did not reach is empty; within a stage that was reached, a value
// whose fault is set was formed after the fault that ended the run, and the report holds
// no line of it. The node table, the JSON summary and any later view read these, never the
// report's text.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "centrality/betweenness_centrality.hpp"
#include "centrality/centrality_block.hpp"
#include "centrality/closeness_centrality.hpp"
#include "centrality/degree_centrality.hpp"
#include "degree/binomial_fit.hpp"
#include "degree/degree_classes.hpp"
#include "degree/dispersion_indices.hpp"
#include "degree/exponential_fit.hpp"
#include "degree/global_properties.hpp"
#include "degree/network_totals.hpp"
#include "degree/poisson_fit.hpp"
#include "degree/power_law_fit.hpp"
#include "network/link_file_check.hpp"
#include "network/link_labels.hpp"
#include "network/link_pairs.hpp"
#include "network/network_file_reader.hpp"
#include "network/node_table.hpp"
#include "network/reader_choice.hpp"
#include "search/shortest_paths.hpp"
#include "standard/standard_measures.hpp"
#include "tail/tail_test.hpp"

namespace lumova {

struct AnalysisResults {
    // The input: its name as given, the lines read (the link total) and, when asked for, its
    // size and SHA-256. `input_read` is false when the file could not be read.
    std::string file_name;
    bool input_read = false;
    std::int64_t lines_read = 0;
    std::optional<InputFacts> input;
    // The reader it was read with, and, for a default reading that was watched, what the
    // check found (without the counts that need every pair).
    ReaderChoice reader;
    std::optional<LinkFileCheck> input_check;

    // What shaped the report: the search's workers and the decimal separator.
    unsigned thread_count = 0;
    char decimal_separator = '.';

    NodeTable nodes;  // names in order of first appearance; empty until the table is built
    // What the reader of a file of another format said of it (AnalysisOptions::read_network).
    std::vector<std::string> input_notes;
    // The links themselves, when AnalysisOptions::keep_links asked for them: every line's pair
    // in file order, and its third field (none for a file of another format, which has none).
    std::optional<LinkPairs> link_pairs;
    std::optional<LinkLabels> link_labels;

    std::optional<NetworkTotals> totals;
    std::optional<GlobalProperties> global_properties;
    // The sorted degrees and their ten classes, behind section II.
    std::optional<DegreeData> degree_classes;
    std::optional<DispersionIndices> dispersion;
    std::optional<BinomialFit> binomial;
    std::optional<PoissonFit> poisson;
    std::optional<ExponentialFit> exponential;
    std::optional<PowerLawFit> power_law;
    std::optional<CentralityRanking> degree_centrality;
    std::optional<ShortestPathResults> shortest_paths;
    std::optional<CentralityRanking> closeness;
    std::optional<CentralityRanking> betweenness;

    // Beside the report's own values, when asked for: computed whenever the network was
    // built, also after a report that ended early.
    bool standard_measures_requested = false;
    std::optional<StandardMeasures> standard_measures;

    // The tail test of the degrees, when asked for: computed whenever the degrees were, also
    // after a report that ended early.
    bool tail_test_requested = false;
    std::optional<TailTest> tail;
};

}  // namespace lumova
