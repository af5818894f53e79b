// What the degree figure shows, before any drawing: the ccdf rows against counting every node,
// the classes and the models' counts against the run's own values, the fits the report holds no
// lines for left out, the discrete tail's ccdf against closed forms of the zeta function, and
// the formats by file name.
#include "outputs/degree_figure_data.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "degree/occupied_class_chi_square.hpp"
#include "ground/report.hpp"
#include "pipeline/run_analysis.hpp"
#include "tests/support/test_support.hpp"

namespace lumova {
namespace {

// The ccdf of `sorted` at x counted node by node: the nodes of degree >= x over those >= 1.
double CountedCcdf(const std::vector<std::int32_t>& sorted, std::int32_t x) {
    std::int64_t at_least = 0;
    std::int64_t linked = 0;
    for (std::size_t i = 1; i < sorted.size(); ++i) {
        at_least += sorted[i] >= x ? 1 : 0;
        linked += sorted[i] >= 1 ? 1 : 0;
    }
    return static_cast<double>(at_least) / static_cast<double>(linked);
}

TEST(DegreeCounts, Table) {
    struct Row {
        std::int32_t degree;
        std::int64_t count;
        double ccdf;
    };
    struct Case {
        const char* name;
        std::vector<std::int32_t> sorted;  // 1-based, non-increasing
        std::vector<Row> rows;
    };
    const Case cases[] = {
        {"a path of four", {0, 2, 2, 1, 1}, {{1, 2, 1.0}, {2, 2, 0.5}}},
        {"a star of four", {0, 3, 1, 1, 1}, {{1, 3, 1.0}, {3, 1, 0.25}}},
        {"one degree", {0, 2, 2, 2}, {{2, 3, 1.0}}},
        {"one node", {0, 5}, {{5, 1, 1.0}}},
        {"a third", {0, 4, 2, 1}, {{1, 1, 1.0}, {2, 1, 2.0 / 3.0}, {4, 1, 1.0 / 3.0}}},
        {"nodes of degree 0 are left out", {0, 4, 1, 0, 0}, {{1, 1, 1.0}, {4, 1, 0.5}}},
        {"no node of degree 1 or more", {0, 0, 0}, {}},
        {"no node", {0}, {}},
    };
    for (const Case& c : cases) {
        const std::vector<DegreeCount> rows = DegreeCounts(c.sorted);
        ASSERT_EQ(rows.size(), c.rows.size()) << c.name;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(rows[i].degree, c.rows[i].degree) << c.name << " row " << i;
            EXPECT_EQ(rows[i].count, c.rows[i].count) << c.name << " row " << i;
            EXPECT_EQ(rows[i].ccdf, c.rows[i].ccdf) << c.name << " row " << i;
        }
    }
}

TEST(DegreeCounts, AgreeWithCountingEveryNode) {
    std::mt19937 rng(20240611);
    for (int trial = 0; trial < 200; ++trial) {
        const int n = std::uniform_int_distribution<int>(1, 300)(rng);
        const int largest = std::uniform_int_distribution<int>(0, 60)(rng);
        std::vector<std::int32_t> sorted(static_cast<std::size_t>(n) + 1, 0);
        for (int i = 1; i <= n; ++i) {
            sorted[static_cast<std::size_t>(i)] =
                std::uniform_int_distribution<int>(0, largest)(rng);
        }
        std::sort(sorted.begin() + 1, sorted.end(), std::greater<>());

        const std::vector<DegreeCount> rows = DegreeCounts(sorted);
        std::vector<std::int32_t> distinct;
        for (std::size_t i = 1; i < sorted.size(); ++i) {
            if (sorted[i] >= 1) distinct.push_back(sorted[i]);
        }
        std::sort(distinct.begin(), distinct.end());
        const std::int64_t linked = static_cast<std::int64_t>(distinct.size());
        distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
        ASSERT_EQ(rows.size(), distinct.size()) << "trial " << trial;
        std::int64_t total = 0;
        for (std::size_t r = 0; r < rows.size(); ++r) {
            EXPECT_EQ(rows[r].degree, distinct[r]);
            EXPECT_EQ(rows[r].count, std::count(sorted.begin() + 1, sorted.end(), distinct[r]));
            EXPECT_EQ(rows[r].ccdf, CountedCcdf(sorted, distinct[r]));
            if (r > 0) {
                EXPECT_LT(rows[r].ccdf, rows[r - 1].ccdf);
            }
            total += rows[r].count;
        }
        EXPECT_EQ(total, linked);
        if (!rows.empty()) {
            EXPECT_EQ(rows.front().ccdf, 1.0);
        }
    }
}

struct FigureRun {
    AnalysisResults results;
    std::optional<DegreeFigureData> data;
};

FigureRun RunOn(const std::string& path, const std::optional<FigureTailFit>& tail = std::nullopt) {
    FigureRun run;
    Report report;
    RunAnalysis(path, report, {}, &run.results);
    run.data = CollectDegreeFigureData(run.results, tail);
    return run;
}

const std::vector<std::string>& Networks() {
    static const std::vector<std::string> paths = {
        testing::SourcePath("examples/karate.txt"),
        testing::SourcePath("tests/data/euroroad.txt"),
        testing::SourcePath("tests/data/yeast_protein.txt"),
        testing::SourcePath("tests/data/red_chamber_characters.txt"),
        testing::SourcePath("tests/data/minnesota_roads.txt"),
    };
    return paths;
}

// The ten classes are the report's: each holds exactly the degrees in [lower, upper), they
// follow one another from the smallest degree to the largest, and every model's count stands in
// the class the chi-square compares it with.
TEST(CollectDegreeFigureData, ClassesAndExpectedCountsOfRealRuns) {
    bool met_an_empty_class_between = false;
    for (const std::string& path : Networks()) {
        const FigureRun run = RunOn(path);
        ASSERT_TRUE(run.data) << path;
        const DegreeFigureData& data = *run.data;
        const DegreeData& classes = *run.results.degree_classes;
        const std::vector<std::int32_t>& sorted = classes.SortedDegrees;
        EXPECT_EQ(data.smallest_degree, sorted.back()) << path;
        EXPECT_EQ(data.largest_degree, sorted[1]) << path;
        EXPECT_EQ(data.counted_nodes, static_cast<std::int64_t>(sorted.size()) - 1) << path;

        ASSERT_EQ(data.classes.size(), 10u) << path;
        EXPECT_EQ(data.classes.front().lower, data.smallest_degree) << path;
        EXPECT_NEAR(data.classes.back().upper, data.largest_degree, 1e-9) << path;
        std::vector<std::size_t> occupied;
        for (std::size_t i = 0; i < data.classes.size(); ++i) {
            const FigureClass& c = data.classes[i];
            const auto inside = std::count_if(sorted.begin() + 1, sorted.end(),
                                              [&](int d) { return d >= c.lower && d < c.upper; });
            EXPECT_EQ(c.frequency, inside) << path << " class " << i + 1;
            EXPECT_EQ(c.frequency, classes.ClassFrequencies[i + 1]) << path << " class " << i + 1;
            if (i > 0) {
                EXPECT_EQ(c.lower, data.classes[i - 1].upper) << path;
            }
            if (c.frequency > 0) occupied.push_back(i);
        }
        met_an_empty_class_between |= occupied.back() - occupied.front() + 1 > occupied.size();

        // Binomial and Poisson: the j-th count in the j-th occupied class, none elsewhere.
        for (const auto& [model, fit] :
             {std::pair{&data.binomial, &run.results.binomial->ExpectedCounts},
              std::pair{&data.poisson, &run.results.poisson->ExpectedCounts}}) {
            ASSERT_TRUE(*model) << path;
            ASSERT_EQ(fit->size(), occupied.size()) << path;
            std::size_t j = 0;
            for (std::size_t i = 0; i < 10; ++i) {
                const std::optional<double>& e = (*model)->expected[i];
                if (j < occupied.size() && occupied[j] == i) {
                    ASSERT_TRUE(e) << path << " class " << i + 1;
                    EXPECT_EQ(*e, static_cast<double>((*fit)[j])) << path << " class " << i + 1;
                    ++j;
                } else {
                    EXPECT_FALSE(e) << path << " class " << i + 1;
                }
            }
        }
        // Exponential: one count a class, 1-based in the run's values.
        ASSERT_TRUE(data.exponential) << path;
        for (std::size_t i = 0; i < 10; ++i) {
            ASSERT_TRUE(data.exponential->expected[i]) << path;
            EXPECT_EQ(*data.exponential->expected[i],
                      static_cast<double>(run.results.exponential->ExpectedCounts[i + 1]));
        }
        EXPECT_EQ(data.binomial->chi_square,
                  static_cast<double>(run.results.binomial->ChiSquare.value));
        EXPECT_EQ(data.poisson->fits, FitsChiSquareCritical(run.results.poisson->ChiSquare.value));
        EXPECT_EQ(data.exponential->fits,
                  FitsChiSquareCritical(run.results.exponential->ChiSquare.value));
    }
    // Karate's degrees 7 and 8 leave its fifth class empty: the case where the j-th occupied
    // class is not the j-th class must have been met.
    EXPECT_TRUE(met_an_empty_class_between);
}

// The report's power law: alpha and xmin as the report has them, scaled to the counted ccdf at
// xmin, and drawn from xmin to the largest degree as (x / xmin)^(1 - alpha).
TEST(CollectDegreeFigureData, PowerLawLineOfRealRuns) {
    for (const std::string& path : Networks()) {
        const FigureRun run = RunOn(path);
        ASSERT_TRUE(run.data && run.data->power_law) << path;
        const PowerLawFit& fit = *run.results.power_law;
        const FigureReportPowerLaw& shown = *run.data->power_law;
        EXPECT_EQ(shown.line.xmin, fit.Xmin) << path;
        EXPECT_EQ(shown.line.alpha, static_cast<double>(fit.PowerLawAlpha)) << path;
        EXPECT_EQ(shown.d, static_cast<double>(fit.PowerLawD)) << path;
        EXPECT_EQ(shown.fits, IsPowerLawFit(fit)) << path;
        const std::vector<std::int32_t>& sorted = run.results.degree_classes->SortedDegrees;
        EXPECT_EQ(shown.line.ccdf_at_xmin, CountedCcdf(sorted, fit.Xmin)) << path;

        ASSERT_EQ(shown.line.curve.size(), 2u) << path;
        const FigurePoint& start = shown.line.curve.front();
        const FigurePoint& end = shown.line.curve.back();
        EXPECT_EQ(start.x, fit.Xmin) << path;
        EXPECT_EQ(start.y, shown.line.ccdf_at_xmin) << path;
        EXPECT_EQ(end.x, sorted[1]) << path;
        const double model =
            CountedCcdf(sorted, fit.Xmin) * std::pow(static_cast<double>(sorted[1]) / fit.Xmin,
                                                     1.0 - static_cast<double>(fit.PowerLawAlpha));
        EXPECT_NEAR(end.y, model, 1e-12 * model) << path;
    }
}

// A block the report holds no line of is left out; without the degree classes there is no
// figure. Each case changes one value of karate's complete run.
TEST(CollectDegreeFigureData, FitsTheReportHoldsNoLinesOfAreLeftOut) {
    const AnalysisResults complete = RunOn(testing::SourcePath("examples/karate.txt")).results;
    struct Case {
        const char* name;
        std::function<void(AnalysisResults&)> change;
        bool binomial, poisson, exponential, power_law;
    };
    const auto division = ArithmeticFault::kDivisionByZero;
    const Case cases[] = {
        {"complete", [](AnalysisResults&) {}, true, true, true, true},
        {"binomial chi-square faulted",
         [&](AnalysisResults& r) { r.binomial->ChiSquare.fault = division; }, false, true, true,
         true},
        {"binomial not reached", [](AnalysisResults& r) { r.binomial.reset(); }, false, true, true,
         true},
        {"Poisson chi-square faulted",
         [&](AnalysisResults& r) { r.poisson->ChiSquare.fault = division; }, true, false, true,
         true},
        {"exponential rate faulted",
         [&](AnalysisResults& r) { r.exponential->Rate.fault = division; }, true, true, false,
         true},
        {"power-law fit faulted", [&](AnalysisResults& r) { r.power_law->FitFault = division; },
         true, true, true, false},
        {"power-law threshold faulted",
         [&](AnalysisResults& r) { r.power_law->Threshold.fault = division; }, true, true, true,
         false},
        {"power law without a candidate", [](AnalysisResults& r) { r.power_law->Xmin = 0; }, true,
         true, true, false},
        {"power law not reached", [](AnalysisResults& r) { r.power_law.reset(); }, true, true, true,
         false},
    };
    for (const Case& c : cases) {
        AnalysisResults results = complete;
        c.change(results);
        const std::optional<DegreeFigureData> data = CollectDegreeFigureData(results);
        ASSERT_TRUE(data) << c.name;
        EXPECT_EQ(data->binomial.has_value(), c.binomial) << c.name;
        EXPECT_EQ(data->poisson.has_value(), c.poisson) << c.name;
        EXPECT_EQ(data->exponential.has_value(), c.exponential) << c.name;
        EXPECT_EQ(data->power_law.has_value(), c.power_law) << c.name;
        EXPECT_EQ(data->degrees.size(), 11u) << c.name;
    }
    AnalysisResults without_classes = complete;
    without_classes.degree_classes.reset();
    EXPECT_FALSE(CollectDegreeFigureData(without_classes));
}

// The runs that end early with the degree classes built still have a figure; the one that ends
// at the connectance has none.
TEST(CollectDegreeFigureData, RunsThatEndEarly) {
    testing::TempDir dir;
    struct Case {
        const char* network;
        bool figure;
        bool binomial;
    };
    const Case cases[] = {
        {"a,b,x\n", true, false},                // two nodes: ends at the skewness
        {"a,b,x\nb,c,x\nc,a,x\n", true, false},  // every degree 2: ends at the skewness
        {"a,a,x\n", false, false},               // one node: ends at the connectance
        // Degrees 3, 3, 2, 2: the 3s fall in no class, one class is occupied, and the run
        // ends at the binomial fit.
        {"a,b,x\nb,c,x\nc,d,x\nd,a,x\na,c,x\n", true, false},
    };
    for (const Case& c : cases) {
        const FigureRun run = RunOn(dir.Write("net.txt", c.network));
        EXPECT_EQ(run.data.has_value(), c.figure) << c.network;
        if (run.data) {
            EXPECT_EQ(run.data->binomial.has_value(), c.binomial) << c.network;
        }
    }
}

TEST(CollectDegreeFigureData, DiscreteTailFit) {
    const std::string karate = testing::SourcePath("examples/karate.txt");
    struct Case {
        std::int32_t xmin;
        long double alpha;
        bool kept;
    };
    const Case cases[] = {
        {4, 2.5L, true},
        {1, 1.01L, true},
        {17, 3.0L, true},  // the largest degree: one point
        {6, 2.5L, true},   // the degree of two nodes
        {7, 2.5L, true},   // not a degree: the ccdf at 7 is the one at 9
        {0, 2.5L, false},
        {18, 2.5L, false},  // beyond the largest degree
        {4, 1.0L, false},
        {4, 0.5L, false},
        {4, std::numeric_limits<long double>::quiet_NaN(), false},
        {4, std::numeric_limits<long double>::infinity(), false},
    };
    for (const Case& c : cases) {
        const FigureRun run = RunOn(karate, FigureTailFit{c.xmin, c.alpha});
        ASSERT_TRUE(run.data);
        ASSERT_EQ(run.data->tail.has_value(), c.kept) << c.xmin << " " << c.alpha;
        if (!c.kept) continue;
        const FigurePowerLaw& tail = *run.data->tail;
        const std::vector<std::int32_t>& sorted = run.results.degree_classes->SortedDegrees;
        EXPECT_EQ(tail.ccdf_at_xmin, CountedCcdf(sorted, c.xmin));
        ASSERT_FALSE(tail.curve.empty());
        EXPECT_EQ(tail.curve.front().x, c.xmin);
        EXPECT_EQ(tail.curve.front().y, tail.ccdf_at_xmin);
        EXPECT_EQ(tail.curve.back().x, sorted[1]);
        for (std::size_t i = 1; i < tail.curve.size(); ++i) {
            const FigurePoint& p = tail.curve[i];
            EXPECT_EQ(p.x, std::round(p.x));
            EXPECT_GT(p.x, tail.curve[i - 1].x);
            EXPECT_LT(p.y, tail.curve[i - 1].y);
            EXPECT_EQ(p.y, tail.ccdf_at_xmin *
                               DiscretePowerLawCcdf(tail.alpha, c.xmin, static_cast<int>(p.x)));
        }
    }
}

// A wide range of degrees is drawn through at most 401 integers, xmin and the largest among
// them.
TEST(CollectDegreeFigureData, DiscreteTailOverAWideRange) {
    AnalysisResults results;
    DegreeData& classes = results.degree_classes.emplace();
    classes.SortedDegrees = {0, 1000000, 5000, 30, 2, 1};
    classes.ClassCount = 10;
    classes.ClassWidth = (1000000.0L - 1.0L) / 10.0L;
    classes.ClassFrequencies.assign(11, 0);
    const std::optional<DegreeFigureData> data =
        CollectDegreeFigureData(results, FigureTailFit{2, 2.2L});
    ASSERT_TRUE(data && data->tail);
    const std::vector<FigurePoint>& curve = data->tail->curve;
    EXPECT_LE(curve.size(), 401u);
    EXPECT_GT(curve.size(), 300u);
    EXPECT_EQ(curve.front().x, 2);
    EXPECT_EQ(curve.back().x, 1000000);
    EXPECT_EQ(data->tail->ccdf_at_xmin, 0.8);
}

// zeta(s, q) = zeta(s) - sum of k^-s for k < q, with the zeta values known in closed form
// (pi^2 / 6, pi^4 / 90) or to many digits (zeta(3), zeta(3/2)), and the trigamma function's
// asymptotic series for zeta(2, 1000).
TEST(DiscretePowerLawCcdf, ClosedForms) {
    const double pi = std::numbers::pi;
    const double zeta2 = pi * pi / 6.0;
    const double zeta4 = pi * pi * pi * pi / 90.0;
    const double zeta3 = 1.2020569031595942854;
    const double zeta_three_halves = 2.6123753486854883433;
    const auto minus = [](double zeta, double s, int below) {
        for (int k = 1; k < below; ++k) zeta -= std::pow(k, -s);
        return zeta;
    };
    const double x = 1000.0;
    const double trigamma_1000 =
        1 / x + 1 / (2 * x * x) + 1 / (6 * x * x * x) - 1 / (30 * std::pow(x, 5));
    struct Case {
        double alpha;
        std::int32_t xmin;
        std::int32_t x;
        double expected;
    };
    const Case cases[] = {
        {2.0, 1, 1, 1.0},
        {2.0, 5, 3, 1.0},  // below xmin: the whole tail
        {2.0, 1, 2, minus(zeta2, 2, 2) / zeta2},
        {2.0, 1, 4, minus(zeta2, 2, 4) / zeta2},
        {2.0, 3, 5, minus(zeta2, 2, 5) / minus(zeta2, 2, 3)},
        {4.0, 1, 2, minus(zeta4, 4, 2) / zeta4},
        {4.0, 2, 7, minus(zeta4, 4, 7) / minus(zeta4, 4, 2)},
        {3.0, 1, 2, minus(zeta3, 3, 2) / zeta3},
        {1.5, 1, 2, minus(zeta_three_halves, 1.5, 2) / zeta_three_halves},
        {1.5, 1, 10, minus(zeta_three_halves, 1.5, 10) / zeta_three_halves},
        {2.0, 1, 1000, trigamma_1000 / zeta2},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(DiscretePowerLawCcdf(c.alpha, c.xmin, c.x), c.expected, 1e-12 * c.expected)
            << c.alpha << " " << c.xmin << " " << c.x;
    }
}

TEST(FigureFormatOfPath, ByExtension) {
    struct Case {
        const char* path;
        std::optional<FigureFormat> format;
    };
    const Case cases[] = {
        {"figure.svg", FigureFormat::kSvg},
        {"figure.pdf", FigureFormat::kPdf},
        {"figure.png", FigureFormat::kPng},
        {"FIGURE.SVG", FigureFormat::kSvg},
        {"out/Figure.Png", FigureFormat::kPng},
        {"a.png.pdf", FigureFormat::kPdf},
        {"dir.svg/figure.png", FigureFormat::kPng},
        {"figure.jpg", std::nullopt},
        {"figure.svgz", std::nullopt},
        {"figure.sv", std::nullopt},
        {"figure", std::nullopt},
        {"figure.", std::nullopt},
        {"svg", std::nullopt},
        {".svg", std::nullopt},
        {"dir.svg/figure", std::nullopt},
        {"-", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(FigureFormatOfPath(c.path), c.format) << c.path;
}

}  // namespace
}  // namespace lumova
