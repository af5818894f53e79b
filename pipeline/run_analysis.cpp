#include "pipeline/run_analysis.hpp"

#include <new>
#include <stdexcept>
#include <utility>
#include <vector>

#include "ground/arithmetic_environment.hpp"
#include "centrality/betweenness_centrality.hpp"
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
#include "network/adjacency_matrix.hpp"
#include "network/network_file_reader.hpp"
#include "network/node_table.hpp"

namespace lumova {
namespace {

// Where the run is, for the message that says where it ended.
class StageTracker {
  public:
    void Enter(const char* stage) {
        // A fault raised by the stage before (possibly one that appends nothing) ends the run
        // before the next one starts.
        ThrowIfArithmeticFault();
        stage_ = stage;
    }
    const char* stage() const { return stage_; }

  private:
    const char* stage_ = "start-up";
};

std::string Describe(const ArithmeticFailure& failure, const char* stage) {
    std::string text = std::string(failure.what()) + " in " + stage;
    if (!failure.where().empty()) text += " (before the line \"" + failure.where() + "\")";
    return text;
}

}  // namespace

RunOutcome RunAnalysis(const std::optional<std::string>& file_name, Report& report,
                       const AnalysisOptions& options) {
    SetUpArithmeticEnvironment();
    StageTracker tracker;
    RunOutcome outcome;
    try {
        tracker.Enter("the network file reader");
        LinkTable links;
        if (file_name) links = ReadNetworkFile(*file_name);

        tracker.Enter("the node table");
        const NodeTable nodes = BuildNodeTable(links);
        const std::int32_t node_count = nodes.NodeCount();

        tracker.Enter("the network totals");
        ReportNetworkTotals(node_count, links.LinkCount(), report);

        tracker.Enter("the adjacency matrix");
        const AdjacencyMatrix matrix = BuildAdjacencyMatrix(links, nodes);

        tracker.Enter("the global properties");
        std::vector<long double> centrality_values;
        std::vector<std::int32_t> degrees = ReportGlobalProperties(
            node_count, links.LinkCount(), matrix, centrality_values, report);

        tracker.Enter("the degree classes");
        const DegreeData degree_data = BuildDegreeClasses(std::move(degrees));

        tracker.Enter("the dispersion indices");
        const long double mean_degree =
            ReportDispersionIndices(node_count, degree_data.SortedDegrees, degree_data.DegreeSum,
                                    degree_data.DegreePairSum, report);

        tracker.Enter("the binomial fit");
        ReportBinomialFit(node_count, degree_data.OccupiedClassCount,
                          degree_data.OccupiedFrequencies, report);

        tracker.Enter("the Poisson fit");
        ReportPoissonFit(node_count, degree_data.OccupiedClassCount,
                         degree_data.OccupiedFrequencies, mean_degree, report);

        tracker.Enter("the exponential fit");
        ReportExponentialFit(node_count, degree_data.SortedDegrees, degree_data.ClassCount,
                             degree_data.ClassWidth, degree_data.ClassFrequencies, mean_degree,
                             report);

        tracker.Enter("the power-law fit");
        ReportPowerLawFit(degree_data.SortedDegrees, report);

        tracker.Enter("the degree centrality");
        std::vector<std::int32_t> rank_order;
        ReportDegreeCentrality(centrality_values, rank_order, nodes, report);

        tracker.Enter("the closeness centrality");
        const ShortestPathResults shortest_paths = ReportClosenessCentrality(
            matrix, options.thread_count, centrality_values, rank_order, nodes, report);

        tracker.Enter("the betweenness centrality");
        ReportBetweennessCentrality(shortest_paths, centrality_values, rank_order, nodes, report);

        tracker.Enter("the end of the run");
    } catch (const FileReadFailure& failure) {
        outcome = {false, true, failure.what()};
    } catch (const ArithmeticFailure& failure) {
        outcome = {false, false, Describe(failure, tracker.stage())};
    } catch (const std::bad_alloc&) {
        outcome = {false, false, std::string("out of memory in ") + tracker.stage()};
    } catch (const std::length_error&) {
        outcome = {false, false, std::string("out of memory in ") + tracker.stage()};
    }
    return outcome;
}

}  // namespace lumova
