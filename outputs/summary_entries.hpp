#pragma once
// The values of the report's sections I to III as the summary shows them: each with the
// reason it is missing when the report holds no line for it (its stage not reached, or formed
// after the fault that ended the run). Whether a value has a binary64 form is decided when it
// is written (outputs/summary_values).

#include <cstdint>
#include <string>
#include <vector>

#include "ground/real80.hpp"
#include "pipeline/analysis_results.hpp"

namespace lumova {

inline constexpr const char* kRunEndedBefore = "the run ended before this value";

// One value of the summary as the run left it: `null_reason` is set when the report holds no
// line for it. Whether it has a binary64 form is decided when it is written.
template <typename T>
struct Entry {
    T value{};
    const char* null_reason = nullptr;
};

using RealEntry = Entry<Real80>;
using IntegerEntry = Entry<std::int64_t>;
using VerdictEntry = Entry<bool>;

template <typename T>
Entry<T> Missing() {
    return {T{}, kRunEndedBefore};
}

struct ChiSquareFitEntries {
    RealEntry chi_square;
    RealEntry parameter;  // p of the binomial, λ of the Poisson and the exponential
    VerdictEntry fits;
};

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
    const std::string* node = nullptr;
    RealEntry value;
};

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
    ChiSquareFitEntries poisson = binomial;
    ChiSquareFitEntries exponential = binomial;
    PowerLawEntries power_law{Missing<Real80>(),       Missing<Real80>(), Missing<std::int64_t>(),
                              Missing<std::int64_t>(), Missing<Real80>(), Missing<bool>()};

    CentralityEntries degree{{}, kRunEndedBefore};
    CentralityEntries closeness = degree;
    CentralityEntries betweenness = degree;
};

// The entries of `results`, walked in the order the report formed them.
SummaryEntries CollectEntries(const AnalysisResults& results);

}  // namespace lumova
