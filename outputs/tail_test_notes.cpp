/*
 * Puts a tail test into lines of text for a reader: the fit, the bootstrap, one line for each
 * alternative, then the verdict. The lines of a missing fit or bootstrap are left out without a
 * reason, but the verdict line is always last.
 */
#include "outputs/tail_test_notes.hpp"

#include <charconv>
#include <cmath>

namespace lumova {
namespace {

// Rounds to five significant digits with a point as decimal sign in any locale: 2.34567 gives
// 2.3457, and 123456 gives 1.2346e+05. At this precision the text is far shorter than the buffer,
// so the error code needs no test.
std::string Number(long double value) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(value),
                                      std::chars_format::general, 5);
    return std::string(buffer, result.ptr);
}

// A name without a label of its own is shown as it is, so a new alternative still gets a line.
std::string Label(const std::string& name) {
    if (name == "log_normal") return "log-normal";
    if (name == "poisson") return "Poisson";
    if (name == "power_law_cutoff") return "power law with cut-off";
    return name;
}

}  // namespace

std::vector<std::string> TailTestNotes(const TailTest& test) {
    std::vector<std::string> lines;
    if (const auto& fit = test.fit) {
        lines.push_back("xmin = " + Number(fit->xmin) + ", alpha = " + Number(fit->alpha) +
                        " (standard error " + Number(fit->alpha_standard_error) +
                        "), n_tail = " + std::to_string(fit->tail_count) + " of " +
                        std::to_string(test.sample_count) + ", D = " + Number(fit->distance));
    }
    if (const auto& bootstrap = test.bootstrap) {
        lines.push_back("p = " + Number(bootstrap->p_value) + " (" +
                        std::to_string(bootstrap->at_least_as_far) + " of " +
                        std::to_string(bootstrap->replicates) +
                        " bootstrap replicates as far or farther, seed " +
                        std::to_string(bootstrap->seed) + ")");
    }
    for (const TailAlternative& alternative : test.alternatives) {
        std::string line =
            Label(alternative.name) + ": R = " + Number(alternative.log_likelihood_ratio);
        if (alternative.normalised_ratio) {
            line += ", normalised " + Number(*alternative.normalised_ratio);
        } else if (alternative.nested) {
            // The ratio is the power law's log-likelihood minus the alternative's, so the factor
            // -2 turns it into the statistic named here: R = -3.2 gives 6.4. An alternative that
            // is neither normalised nor nested goes straight from R to p.
            line += ", 2(l_cutoff - l_pl) = " + Number(-2.0L * alternative.log_likelihood_ratio);
        }
        line += ", p = " + Number(alternative.p_value) + " (";
        // Either branch fills the bracket opened above, and the push_back below closes it.
        if (alternative.runs_off) {
            line += kRunsOffWords;
        } else {
            for (std::size_t i = 0; i < alternative.parameters.size(); ++i) {
                if (i > 0) line += ", ";
                line += alternative.parameters[i].first + " = " +
                        Number(alternative.parameters[i].second);
            }
        }
        lines.push_back(line + ")");
    }
    lines.push_back("verdict: " + test.verdict);
    return lines;
}

}  // namespace lumova
