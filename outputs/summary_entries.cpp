#include "outputs/summary_entries.hpp"

#include <algorithm>

#include "degree/dispersion_indices.hpp"
#include "degree/occupied_class_chi_square.hpp"

namespace lumova {
namespace {

constexpr std::size_t kRanksShown = 10;

// Walks the run's values in the order they were formed. The flags are sticky, so the first
// value whose fault is set is the one that met the fault: it is given the fault's text. Every
// value formed after it, and every value of a stage the run did not reach, was never shown.
class FormationOrder {
  public:
    // The reason a value formed with `fault` pending is missing, or null when it is not.
    const char* Next(ArithmeticFault fault) {
        if (fault == ArithmeticFault::kNone) return nullptr;
        if (fault_met_) return kRunEndedBefore;
        fault_met_ = true;
        return ArithmeticFaultText(fault);
    }

    RealEntry Next(const FormedReal& formed) { return {formed.value, Next(formed.fault)}; }

  private:
    bool fault_met_ = false;
};

// A verdict line follows the line of the value it judges: it is shown exactly when the value is.
template <typename Judge>
VerdictEntry Verdict(const RealEntry& value, Judge judge) {
    if (value.null_reason != nullptr) return Missing<bool>();
    return {judge(value.value), nullptr};
}

// `value` as a block shows it when all its lines answer for the fault of `last`, the block's
// last value: a value formed cleanly before a fault still has no line.
RealEntry ShownWith(const RealEntry& value, const RealEntry& last) {
    if (value.null_reason == nullptr && last.null_reason != nullptr) return Missing<Real80>();
    return value;
}

ChiSquareFitEntries JudgedFit(const RealEntry& chi_square, const RealEntry& parameter) {
    return {chi_square, parameter,
            Verdict(chi_square, [](Real80 x) { return FitsChiSquareCritical(x); })};
}

CentralityEntries RankedEntries(const CentralityRanking& ranking, const NodeTable& nodes,
                                FormationOrder& order) {
    CentralityEntries entries;
    entries.null_reason = order.Next(ranking.ValuesFault);
    if (entries.null_reason != nullptr) return entries;
    entries.null_reason = order.Next(ranking.RankingFault);
    if (entries.null_reason != nullptr) return entries;

    const std::size_t ranks = std::min(ranking.RankOrder.size(), ranking.RankedValues.size());
    for (std::size_t rank = 1; rank < ranks && rank <= kRanksShown; ++rank) {
        const std::int32_t node = ranking.RankOrder[rank];
        if (node < 1 || node > nodes.NodeCount()) break;
        entries.top.push_back({static_cast<std::int64_t>(rank),
                               &nodes.Name(node),
                               {ranking.RankedValues[rank], nullptr}});
    }
    return entries;
}

}  // namespace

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
        entries.poisson = JudgedFit(chi_square, ShownWith({poisson->Rate, nullptr}, chi_square));
    }
    if (const auto& exponential = results.exponential) {
        // Every line of the block answers for λ, formed last.
        const RealEntry chi_square = order.Next(exponential->ChiSquare);
        const RealEntry rate = order.Next(exponential->Rate);
        entries.exponential = JudgedFit(ShownWith(chi_square, rate), rate);
    }
    if (const auto& fit = results.power_law) {
        PowerLawEntries& power_law = entries.power_law;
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
        if (power_law.d.null_reason == nullptr && power_law.threshold.null_reason == nullptr) {
            power_law.fits = {IsPowerLawFit(*fit), nullptr};
        } else if (power_law.d.null_reason == nullptr) {
            power_law.alpha = Missing<Real80>();
            power_law.xmin = Missing<std::int64_t>();
        }
    }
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

}  // namespace lumova
