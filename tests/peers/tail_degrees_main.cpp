// lumova-tail-degrees: the tail test on a degree sequence rather than a network, for the
// comparison with poweRlaw on synthetic sequences no network file gives exactly.
//
//     lumova-tail-degrees DEGREES BOOTSTRAP SEED
//
// DEGREES holds whole numbers separated by white space. Prints one line:
// "xmin alpha n_tail d p_value log_normal_r log_normal_p runs_off", the reals with 17
// significant digits: R and Vuong's p of the log-normal alternative, runs_off 1 when its fit ran
// off toward its power-law limit, else 0 (the last four NA when the tail is too small to judge,
// and the line "no fit" when there is no tail to fit).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <vector>

#include "tail/tail_test.hpp"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: lumova-tail-degrees DEGREES BOOTSTRAP SEED\n";
        return 2;
    }
    std::ifstream in(argv[1]);
    std::vector<std::int32_t> degrees;
    for (std::int64_t degree = 0; in >> degree;)
        degrees.push_back(static_cast<std::int32_t>(degree));
    if (!in.eof()) {
        std::cerr << "lumova-tail-degrees: " << argv[1] << " is not a list of whole numbers\n";
        return 2;
    }
    lumova::TailTestOptions options;
    options.bootstrap_count = std::strtoll(argv[2], nullptr, 10);
    options.seed = std::strtoull(argv[3], nullptr, 10);
    const lumova::TailTest test = lumova::ComputeTailTest(degrees, options);
    if (!test.fit) {
        std::printf("no fit\n");
        return 0;
    }
    std::printf("%.0f %.17g %lld %.17g ", test.fit->xmin, static_cast<double>(test.fit->alpha),
                static_cast<long long>(test.fit->tail_count),
                static_cast<double>(test.fit->distance));
    if (test.bootstrap) {
        const lumova::TailAlternative& log_normal = test.alternatives.front();
        std::printf("%.17g %.17g %.17g %d\n", static_cast<double>(test.bootstrap->p_value),
                    static_cast<double>(log_normal.log_likelihood_ratio),
                    static_cast<double>(log_normal.p_value), log_normal.runs_off ? 1 : 0);
    } else {
        std::printf("NA NA NA NA\n");
    }
    return 0;
}
