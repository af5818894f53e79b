/*
 * Turns a list of degrees into a filled TailTest and words its outcome. ComputeTailTest keeps the
 * degrees from 1 up, fits the power law, and bootstraps and compares alternatives when the tail is
 * large enough. TailVerdict then reads those results, so it has to run last. The small text
 * helpers write numbers without regard to locale and keep a rounded figure from contradicting the
 * verdict beside it.
 */
#include "tail/tail_test.hpp"

#include <charconv>
#include <cmath>

namespace lumova {
namespace {

// to_chars writes no terminating zero, so the text is cut at the end pointer it returns.
std::string Fixed(long double value, int decimals) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(value),
                                      std::chars_format::fixed, decimals);
    return std::string(buffer, result.ptr);
}

// The number a text of Fixed() reads as, whatever the locale.
double ReadBack(const std::string& text) {
    double value = 0.0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

// R with one decimal; a ratio that would read 0.0 gets three significant digits instead.
std::string RatioText(long double ratio) {
    // Without this, 0.0312 would read 0.0 and lose its sign's meaning; here it reads 0.0312. An
    // exact zero still reads 0.0.
    if (ratio != 0.0L && std::fabs(ratio) < 0.05L) {
        char buffer[64];
        const auto result =
            std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(ratio),
                          std::chars_format::general, 3);
        return std::string(buffer, result.ptr);
    }
    return Fixed(ratio, 1);
}

const char* Label(const std::string& name) {
    if (name == "log_normal") return "log-normal";
    if (name == "poisson") return "Poisson";
    if (name == "power_law_cutoff") return "power law with cut-off";
    return "exponential";
}

}  // namespace

std::string TailVerdict(const TailTest& test) {
    // This check comes first because the next one reads test.fit.
    if (!test.fit) {
        return "tail too small to judge (" + std::to_string(test.distinct_count) +
               " distinct degrees, fewer than 3)";
    }
    if (!test.bootstrap) {
        return "tail too small to judge (n_tail = " + std::to_string(test.fit->tail_count) + ")";
    }
    const long double p = test.bootstrap->p_value;
    // A p of exactly 0.1 is not ruled out.
    if (p < kRuledOutBelow) return "power law ruled out (p = " + PValueText(p) + " < 0.1)";
    std::string verdict = "power law plausible (p = " + PValueText(p) + ")";
    bool any = false;
    for (const TailAlternative& alternative : test.alternatives) {
        // A positive ratio favours the power law. With p = 0.04, a ratio of 3.2 is skipped and one
        // of -2.5 reads "fits better"; with p = 0.76 either sign reads "fits as well".
        const bool differs = alternative.p_value < kRuledOutBelow;
        // An alternative the power law beats clearly is left out of the words.
        if (differs && alternative.log_likelihood_ratio > 0.0L) continue;
        verdict += std::string("; ") + Label(alternative.name) +
                   (differs ? " fits better" : " fits as well") +
                   " (LR = " + RatioText(alternative.log_likelihood_ratio) +
                   ", p = " + PValueText(alternative.p_value) + ")";
        any = true;
    }
    // An empty list of alternatives must not be read as a win over all of them.
    if (!any && !test.alternatives.empty()) verdict += "; it fits better than every alternative";
    return verdict;
}

std::string PValueText(long double p) {
    std::string text = Fixed(p, 2);
    // A p below the bound must not read as the bound: more decimals until it does not.
    for (int decimals = 3; p < kRuledOutBelow && ReadBack(text) >= kRuledOutBelow; ++decimals) {
        text = Fixed(p, decimals);
    }
    return text;
}

TailTest ComputeTailTest(std::span<const std::int32_t> degrees, const TailTestOptions& options,
                         RunControl* control) {
    TailTest test;
    test.bootstrap_count = options.bootstrap_count;
    test.seed = options.seed;
    std::vector<double> values;
    values.reserve(degrees.size());
    for (const std::int32_t degree : degrees) {
        if (degree >= 1) values.push_back(degree);
    }
    const ValueCounts sample = CountValues(std::move(values));
    test.sample_count = sample.Total();
    test.distinct_count = static_cast<std::int64_t>(sample.values.size());
    test.fit = FitPowerLawTail(sample);
    // Both results are set here or neither is, which TailVerdict relies on when it takes a missing
    // bootstrap for a small tail.
    if (test.fit && test.fit->tail_count >= kSmallestJudgedTail) {
        TailBootstrapOptions bootstrap;
        bootstrap.replicates = options.bootstrap_count;
        bootstrap.seed = options.seed;
        bootstrap.thread_count = options.thread_count;
        test.bootstrap = BootstrapTailFit(sample, *test.fit, bootstrap, control);
        test.alternatives = CompareTailAlternatives(sample, *test.fit);
    }
    test.verdict = TailVerdict(test);
    return test;
}

}  // namespace lumova
