// What --plot and --degree-table add to a run: gathering the figure's values and the degree
// table from the degree classes of 100,000 and 1,000,000 nodes (heavy-tailed seeded degrees),
// and drawing the figure in each format. Each run checks what it made: a table of one line a
// distinct degree, a figure file that starts as its format does.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "degree/degree_classes.hpp"
#include "outputs/degree_figure.hpp"
#include "outputs/degree_figure_data.hpp"
#include "outputs/degree_table_tsv.hpp"

namespace {

// Degrees 1 + a Pareto-like draw: a few hundred distinct degrees up to some thousands.
lumova::AnalysisResults ResultsOfSize(std::int32_t n) {
    std::mt19937_64 rng(43);
    std::uniform_real_distribution<double> uniform(0.0, 1.0);
    std::vector<std::int32_t> degrees(static_cast<std::size_t>(n) + 1, 0);
    for (std::int32_t v = 1; v <= n; ++v) {
        degrees[static_cast<std::size_t>(v)] =
            static_cast<std::int32_t>(std::pow(1.0 - uniform(rng), -1.0 / 1.5));
    }
    lumova::AnalysisResults results;
    results.degree_classes = lumova::BuildDegreeClasses(std::move(degrees));
    return results;
}

void BM_DegreeTable(benchmark::State& state) {
    const std::int32_t n = static_cast<std::int32_t>(state.range(0));
    const lumova::AnalysisResults results = ResultsOfSize(n);
    std::string tsv;
    std::size_t rows = 0;
    for (auto _ : state) {
        const std::optional<lumova::DegreeFigureData> data =
            lumova::CollectDegreeFigureData(results);
        tsv = lumova::DegreeTableTsv(data->degrees);
        rows = data->degrees.size();
        benchmark::DoNotOptimize(tsv.data());
    }
    if (static_cast<std::size_t>(std::count(tsv.begin(), tsv.end(), '\n')) != rows + 1) {
        state.SkipWithError("the table is not one line a distinct degree");
    }
    state.SetItemsProcessed(state.iterations() * n);
    state.counters["distinct_degrees"] = static_cast<double>(rows);
}

void BM_DrawDegreeFigure(benchmark::State& state) {
    const auto format = static_cast<lumova::FigureFormat>(state.range(0));
    const lumova::DegreeFigureData data = *lumova::CollectDegreeFigureData(ResultsOfSize(1000000));
    const std::string start = format == lumova::FigureFormat::kSvg   ? "<?xml"
                              : format == lumova::FigureFormat::kPdf ? "%PDF-"
                                                                     : "\x89PNG";
    lumova::FigureBytes figure;
    for (auto _ : state) {
        figure = lumova::DrawDegreeFigure(data, format);
        benchmark::DoNotOptimize(figure.bytes.data());
    }
    if (!figure.ok() || figure.bytes.rfind(start, 0) != 0) state.SkipWithError("no figure");
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(figure.bytes.size()));
}

BENCHMARK(BM_DegreeTable)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawDegreeFigure)
    ->ArgName("svg0_pdf1_png2")
    ->Arg(static_cast<int>(lumova::FigureFormat::kSvg))
    ->Arg(static_cast<int>(lumova::FigureFormat::kPdf))
    ->Arg(static_cast<int>(lumova::FigureFormat::kPng))
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
