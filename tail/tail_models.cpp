/*
 * Fits the rival laws to a tail by maximum likelihood and gives the log-probability of each
 * distinct value under each law, conditioned on x >= xmin. The exponential has a closed form; the
 * others minimise a negative log-likelihood, the log-normal by a simplex in two variables, the
 * Poisson and the cut-off law by Brent's search. Each fit takes xmin from the first value and so
 * needs a non-empty histogram in ascending order. Once the parameters are found, the pointwise
 * vector is computed from them and the reported likelihood is summed from that vector, so the two
 * agree.
 */
#include "tail/tail_models.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "tail/hurwitz_zeta.hpp"
#include "tail/power_law_cutoff_sum.hpp"

namespace lumova {
namespace {

constexpr long double kInfinity = std::numeric_limits<long double>::infinity();
constexpr long double kSqrtHalf = 0.707106781186547524400844362104849039L;
constexpr long double kLogSqrtTwoPi = 0.918938533204672741780329736405617640L;

// Brent's minimisation of f on (a, b) (golden sections and parabolic steps, "Algorithms for
// Minimization without Derivatives", 1973, ch. 5): returns the abscissa and the value.
// `absolute` is the smallest interval worth telling apart near 0.
template <typename F>
std::pair<long double, long double> BrentMinimise(F f, long double a, long double b,
                                                  long double absolute) {
    constexpr long double kGolden = 0.381966011250105151795413165634361883L;
    constexpr long double kRelative = 1e-10L;  // about sqrt of the 80-bit epsilon
    // x is the best point so far, w the second best and v an earlier w; d is the latest step and e
    // the one before it. With e at 0 the first pass takes a golden step.
    long double x = a + kGolden * (b - a);
    long double w = x;
    long double v = x;
    long double fx = f(x);
    long double fw = fx;
    long double fv = fx;
    long double d = 0.0L;
    long double e = 0.0L;
    for (int iteration = 0; iteration < 500; ++iteration) {
        const long double middle = 0.5L * (a + b);
        const long double tol1 = kRelative * std::fabs(x) + absolute;
        const long double tol2 = 2.0L * tol1;
        // Equivalent to both ends lying within tol2 of x, since the farther end is half the width
        // plus |x - middle| away.
        if (std::fabs(x - middle) <= tol2 - 0.5L * (b - a)) break;
        bool golden = true;
        if (std::fabs(e) > tol1) {
            // The parabola through x, w and v has its vertex at x + p / q. The sign is moved onto
            // p so that q is not negative and the bounds can be tested without dividing.
            long double r = (x - w) * (fx - fv);
            long double q = (x - v) * (fx - fw);
            long double p = (x - v) * q - (x - w) * r;
            q = 2.0L * (q - r);
            if (q > 0.0L) {
                p = -p;
            } else {
                q = -q;
            }
            const long double previous_e = e;
            e = d;
            // The parabolic step is taken only if it is under half the step before last and lands
            // inside (a, b). When q is 0, as with coincident points, the first test fails and a
            // golden step follows, so there is no division by zero.
            if (std::fabs(p) < std::fabs(0.5L * q * previous_e) && p > q * (a - x) &&
                p < q * (b - x)) {
                d = p / q;
                const long double u = x + d;
                // A landing too close to an end is replaced by the smallest step toward the
                // middle.
                if (u - a < tol2 || b - u < tol2) d = x < middle ? tol1 : -tol1;
                golden = false;
            }
        }
        if (golden) {
            // The step goes into the longer side: on (0, 1) with x = 0.382, e is 0.618 and the
            // next point is 0.382 + 0.236 = 0.618.
            e = x >= middle ? a - x : b - x;
            d = kGolden * e;
        }
        // f is not evaluated closer than tol1 to x, where rounding would hide the difference
        // between the two values.
        const long double u = std::fabs(d) >= tol1 ? x + d : x + (d > 0.0L ? tol1 : -tol1);
        const long double fu = f(u);
        // When u is at least as good, it becomes x and the old x becomes an end of the interval;
        // otherwise u itself becomes the end. Either way the best point stays inside.
        if (fu <= fx) {
            (u >= x ? a : b) = x;
            v = w;
            fv = fw;
            w = x;
            fw = fx;
            x = u;
            fx = fu;
        } else {
            (u < x ? a : b) = u;
            if (fu <= fw || w == x) {
                v = w;
                fv = fw;
                w = u;
                fw = fu;
            } else if (fu <= fv || v == x || v == w) {
                v = u;
                fv = fu;
            }
        }
    }
    return {x, fx};
}

// An interval around the minimum of a function that falls, then rises: steps from `start`
// downhill, doubling, until the value rises.
template <typename F>
std::pair<long double, long double> BracketMinimum(F f, long double start, long double step) {
    long double a = start;
    long double fa = f(a);
    long double b = start + step;
    long double fb = f(b);
    // The first step went uphill, so the other side is tried. If that is no lower either, the
    // start lies between two points at least as high and the bracket is done; otherwise the points
    // are swapped so that a to b runs downhill.
    if (fb > fa) {
        const long double back = start - step;
        const long double f_back = f(back);
        if (f_back >= fa) return {back, b};
        std::swap(b, a);
        std::swap(fb, fa);
        b = back;
        fb = f_back;
    }
    // Now f(b) <= f(a): go on past b.
    for (int doubling = 0; doubling < 200; ++doubling) {
        // Each stride is twice the last. For (x - 3)² from 0 with step 1, the points are 0, 1, 3
        // and 7; the value rises at 7, so the interval returned is (1, 7).
        const long double c = b + 2.0L * (b - a);
        const long double fc = f(c);
        if (fc > fb) return a < c ? std::pair{a, c} : std::pair{c, a};
        a = b;
        fa = fb;
        b = c;
        fb = fc;
    }
    return a < b ? std::pair{a, b} : std::pair{b, a};
}

// Nelder-Mead's simplex on a function of two variables (reflection 1, expansion 2,
// contraction and shrinking 1/2); returns the best vertex.
template <typename F>
std::array<long double, 2> NelderMead(F f, std::array<long double, 2> start,
                                      std::array<long double, 2> steps) {
    using Point = std::array<long double, 2>;
    // t = 0 gives `from`, 1 gives `to`, and larger values go beyond it. From the worst vertex
    // through the centre, 2 is the reflection and 3 the expansion: worst (0, 0) and centre (1, 1)
    // give (2, 2) and (3, 3).
    const auto along = [](const Point& from, const Point& to, long double t) {
        return Point{from[0] + t * (to[0] - from[0]), from[1] + t * (to[1] - from[1])};
    };
    Point best = start;
    long double best_value = f(best);
    // Restarts from the best vertex until one gains nothing: a collapsed simplex can stop
    // short of the minimum.
    for (int restart = 0; restart < 8; ++restart) {
        // Every restart opens the simplex to the full step lengths again, with the best point
        // found so far as one corner.
        std::array<Point, 3> p = {best, Point{best[0] + steps[0], best[1]},
                                  Point{best[0], best[1] + steps[1]}};
        std::array<long double, 3> fp = {best_value, f(p[1]), f(p[2])};
        for (int evaluation = 0; evaluation < 2000; ++evaluation) {
            std::array<int, 3> order = {0, 1, 2};
            // Only the indices are sorted, so each vertex stays paired with its value.
            std::sort(order.begin(), order.end(), [&](int i, int j) { return fp[i] < fp[j]; });
            const int lo = order[0];
            const int mid = order[1];
            const int hi = order[2];
            const long double spread = std::fabs(fp[hi] - fp[lo]);
            const long double size =
                std::max({std::fabs(p[hi][0] - p[lo][0]), std::fabs(p[hi][1] - p[lo][1]),
                          std::fabs(p[mid][0] - p[lo][0]), std::fabs(p[mid][1] - p[lo][1])});
            // Both tests must hold: vertices on opposite sides of the minimum can share a value
            // while they are still far apart.
            if (spread <= 1e-16L * (1.0L + std::fabs(fp[lo])) && size <= 1e-12L) break;
            const Point centre = along(p[lo], p[mid], 0.5L);
            const Point reflected = along(p[hi], centre, 2.0L);
            const long double f_reflected = f(reflected);
            if (f_reflected < fp[lo]) {
                const Point expanded = along(p[hi], centre, 3.0L);
                const long double f_expanded = f(expanded);
                if (f_expanded < f_reflected) {
                    p[hi] = expanded;
                    fp[hi] = f_expanded;
                } else {
                    p[hi] = reflected;
                    fp[hi] = f_reflected;
                }
                continue;
            }
            if (f_reflected < fp[mid]) {
                p[hi] = reflected;
                fp[hi] = f_reflected;
                continue;
            }
            // If the reflected point beats the worst vertex, the contraction lies between the
            // centre and that point, otherwise between the centre and the worst vertex. It is kept
            // only if it improves on the better of the two.
            const bool outside = f_reflected < fp[hi];
            const Point contracted = along(centre, outside ? reflected : p[hi], 0.5L);
            const long double f_contracted = f(contracted);
            if (f_contracted < std::min(fp[hi], f_reflected)) {
                p[hi] = contracted;
                fp[hi] = f_contracted;
                continue;
            }
            // No trial point helped, so the two other vertices move halfway toward the best one,
            // which keeps its place and its value.
            for (const int i : {mid, hi}) {
                p[i] = along(p[lo], p[i], 0.5L);
                fp[i] = f(p[i]);
            }
        }
        const int lowest = static_cast<int>(std::min_element(fp.begin(), fp.end()) - fp.begin());
        // The gain is measured before `best` is updated. The first round is always followed by a
        // second, even when it gained nothing.
        const bool gained = fp[lowest] < best_value - 1e-15L * (1.0L + std::fabs(best_value));
        if (fp[lowest] < best_value) {
            best = p[lowest];
            best_value = fp[lowest];
        }
        if (!gained && restart > 0) break;
    }
    return best;
}

// The tail's sufficient numbers.
struct TailTotals {
    long double count = 0.0L;
    long double log_sum = 0.0L;     // Σ ln x
    long double sum = 0.0L;         // Σ x
    long double log_sq_sum = 0.0L;  // Σ ln² x
};

// Gathered in a single pass, so that searches whose likelihood depends on these sums alone need
// not read the histogram at every trial.
TailTotals Totals(const ValueCounts& tail) {
    TailTotals totals;
    for (std::size_t i = 0; i < tail.values.size(); ++i) {
        const long double c = static_cast<long double>(tail.counts[i]);
        const long double x = tail.values[i];
        const long double log_x = std::log(x);
        totals.count += c;
        totals.log_sum += c * log_x;
        totals.sum += c * x;
        totals.log_sq_sum += c * log_x * log_x;
    }
    return totals;
}

// Entry i of `log_p` is weighted by `counts[i]`, so it must follow the order of `tail.values`.
long double LogLikelihood(const ValueCounts& tail, const std::vector<long double>& log_p) {
    long double sum = 0.0L;
    for (std::size_t i = 0; i < log_p.size(); ++i) {
        sum += static_cast<long double>(tail.counts[i]) * log_p[i];
    }
    return sum;
}

// ln(Φ̄(a) - Φ̄(b)) for a < b: the normal mass on (a, b), from whichever tail keeps it exact.
long double LogNormalMass(long double a, long double b) {
    // With A and B the logs of the two upper tails, ln(e^A - e^B) = A + ln(1 - e^(B - A)), which
    // works even where e^A itself would underflow. For a = 0 and b = 1 this is ln(0.5 - 0.1587) =
    // ln 0.3413.
    if (a >= 0.0L) {
        const long double upper_a = LogNormalUpperTail(a);
        return upper_a + std::log(-std::expm1(LogNormalUpperTail(b) - upper_a));
    }
    // The mirror case: the mass on (-2, -1) equals that on (1, 2), so the lower tails are used as
    // upper tails of the negated bounds.
    if (b <= 0.0L) {
        const long double lower_b = LogNormalUpperTail(-b);
        return lower_b + std::log(-std::expm1(LogNormalUpperTail(-a) - lower_b));
    }
    // The interval straddles 0, so both outer tails are at most 1/2 and are taken away from 1.
    return std::log1p(-(std::exp(LogNormalUpperTail(b)) + std::exp(LogNormalUpperTail(-a))));
}

}  // namespace

long double LogNormalUpperTail(long double z) {
    // Below 0 the result is near ln 1, and log1p keeps the small part: at z = -10 it is about
    // -7.6e-24, which would vanish in 1 minus the lower tail.
    if (z < 0.0L) return std::log1p(-0.5L * std::erfc(-z * kSqrtHalf));
    if (z < 140.0L) return std::log(0.5L * std::erfc(z * kSqrtHalf));
    // Past erfc's range: Φ̄(z) = φ(z)/z × (1 - 1/z² + 3/z⁴ - 15/z⁶ + ...), which at z >= 140
    // reaches the last place within eight terms.
    const long double inverse_square = 1.0L / (z * z);
    long double series = 1.0L;
    long double term = 1.0L;
    for (int k = 1; k <= 8; ++k) {
        // The factors -1, -3 and -5 over z² build the terms -1/z², 3/z⁴ and -15/z⁶ in turn.
        term *= -static_cast<long double>(2 * k - 1) * inverse_square;
        series += term;
    }
    return -0.5L * z * z - std::log(z) - kLogSqrtTwoPi + std::log(series);
}

long double LogPoissonUpperTail(long double k, long double mu) {
    // ln P(X >= k) for whole k. From k = 0 down the whole law is included, so the result is ln 1.
    // Above that, the side whose terms shrink away from k is summed.
    if (k <= 0.0L) return 0.0L;
    const long double log_mu = std::log(mu);
    if (mu < k) {
        // From x = k up: ratios μ / (x + 1) below 1, shrinking.
        const long double log_first = -mu + k * log_mu - std::lgamma(k + 1.0L);
        long double series = 1.0L;
        long double term = 1.0L;
        for (long double x = k + 1.0L;; x += 1.0L) {
            term *= mu / x;
            series += term;
            // The ratio starts below 1 and falls as x grows, so this test ends the loop.
            if (term < 1e-22L * series) break;
        }
        return log_first + std::log(series);
    }
    // P(X < k) from x = k - 1 down: ratios x / μ below 1; the rest is its complement.
    const long double log_last = -mu + (k - 1.0L) * log_mu - std::lgamma(k);
    long double series = 1.0L;
    long double term = 1.0L;
    for (long double x = k - 1.0L; x > 0.0L; x -= 1.0L) {
        // For k = 3 and μ = 4 the term at 2 is 8e^-4 and the series is 1 + 0.5 + 0.125 = 1.625.
        // Their product, 13e^-4 or about 0.238, is P(X < 3), and the result is ln 0.762.
        term *= x / mu;
        series += term;
        if (term < 1e-22L * series) break;
    }
    return std::log1p(-std::exp(log_last + std::log(series)));
}

std::vector<long double> LogNormalLogProbabilities(const std::vector<double>& values, double xmin,
                                                   long double mu, long double sigma) {
    // Each whole number x takes the continuous law's mass on [x - 1/2, x + 1/2), as poweRlaw's
    // dislnorm does, so that the likelihood ratios are the ones its users compare with.
    const auto z = [&](long double x) { return (std::log(x) - mu) / sigma; };
    // The normaliser starts at xmin - 1/2, where the first value's interval starts. The intervals
    // meet end to end, so the probabilities from xmin up sum to 1. An xmin of at least 1 keeps the
    // logarithm's argument positive, and sigma must be above 0.
    const long double log_norm = LogNormalUpperTail(z(xmin - 0.5L));
    std::vector<long double> log_p(values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        const long double x = values[i];
        log_p[i] = LogNormalMass(z(x - 0.5L), z(x + 0.5L)) - log_norm;
    }
    return log_p;
}

std::vector<long double> ExponentialLogProbabilities(const std::vector<double>& values, double xmin,
                                                     long double lambda) {
    // On whole numbers the law is geometric, (1 - e^-λ) e^(-λ(x - xmin)): λ = ln 2 gives 1/2 at
    // xmin and 1/4 at the next value. expm1 keeps the digits of the first factor when λ is small.
    const long double log_first = std::log(-std::expm1(-lambda));
    std::vector<long double> log_p(values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        log_p[i] = log_first - lambda * (static_cast<long double>(values[i]) - xmin);
    }
    return log_p;
}

std::vector<long double> PoissonLogProbabilities(const std::vector<double>& values, double xmin,
                                                 long double mu) {
    // Dividing by P(X >= xmin), here a subtraction of logs, restricts the Poisson law to the tail.
    const long double log_norm = LogPoissonUpperTail(xmin, mu);
    const long double log_mu = std::log(mu);
    std::vector<long double> log_p(values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        const long double x = values[i];
        log_p[i] = x * log_mu - mu - std::lgamma(x + 1.0L) - log_norm;
    }
    return log_p;
}

std::vector<long double> CutoffLogProbabilities(const std::vector<double>& values, double xmin,
                                                long double alpha, long double lambda) {
    const long double log_norm = LogCutoffSum(alpha, lambda, xmin);
    std::vector<long double> log_p(values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        const long double x = values[i];
        log_p[i] = -alpha * std::log(x) - lambda * x - log_norm;
    }
    return log_p;
}

// Nothing is searched here: alpha is used as given, and only the normaliser and the pointwise
// values are computed.
TailModelFit PowerLawModel(const ValueCounts& tail, long double alpha) {
    TailModelFit fit;
    fit.parameters = {{"alpha", alpha}};
    const long double log_norm = std::log(HurwitzZeta(alpha, tail.values.front()));
    fit.log_probabilities.resize(tail.values.size());
    for (std::size_t i = 0; i < tail.values.size(); ++i) {
        fit.log_probabilities[i] =
            -alpha * std::log(static_cast<long double>(tail.values[i])) - log_norm;
    }
    fit.log_likelihood = LogLikelihood(tail, fit.log_probabilities);
    return fit;
}

bool LogNormalRunsOff(const ValueCounts& tail, long double sigma) {
    const long double range = std::log(static_cast<long double>(tail.values.back()) /
                                       static_cast<long double>(tail.values.front()));
    // With a single distinct value the range is 0, so any positive sigma counts as running off.
    return sigma > kRunOffSigmaPerLogRange * range;
}

TailModelFit FitLogNormal(const ValueCounts& tail) {
    const TailTotals totals = Totals(tail);
    const double xmin = tail.values.front();
    const long double mean_log = totals.log_sum / totals.count;
    // The search starts from the mean and variance of ln x. The floor of 1e-6 keeps the logarithm
    // of the variance finite when the values are all equal or rounding leaves a difference of 0 or
    // less.
    const long double variance_log =
        std::max(totals.log_sq_sum / totals.count - mean_log * mean_log, 1e-6L);
    // Far outside these bounds the law is flat or a spike on the tail's scale: no maximum is
    // there, and the arithmetic would lose its digits.
    const auto negative_log_likelihood = [&](const std::array<long double, 2>& point) {
        long double value = kInfinity;
        if (std::fabs(point[0]) <= 1e6L && std::fabs(point[1]) <= 30.0L) {
            value = -LogLikelihood(
                tail, LogNormalLogProbabilities(tail.values, xmin, point[0], std::exp(point[1])));
        }
        // NaN compares false with everything and would upset the ordering of the vertices; +∞
        // simply makes the point the worst.
        if (std::isnan(value)) value = kInfinity;
        return value;
    };
    // The second coordinate is ln sigma, so sigma stays positive wherever the simplex goes; half
    // the log of the variance is the log of the standard deviation.
    const std::array<long double, 2> best = NelderMead(
        negative_log_likelihood, {mean_log, 0.5L * std::log(variance_log)}, {0.5L, 0.5L});
    TailModelFit fit;
    const long double sigma = std::exp(best[1]);
    fit.parameters = {{"mu", best[0]}, {"sigma", sigma}};
    fit.log_probabilities = LogNormalLogProbabilities(tail.values, xmin, best[0], sigma);
    fit.log_likelihood = LogLikelihood(tail, fit.log_probabilities);
    fit.runs_off = LogNormalRunsOff(tail, sigma);
    return fit;
}

TailModelFit FitExponential(const ValueCounts& tail) {
    const TailTotals totals = Totals(tail);
    const double xmin = tail.values.front();
    const long double mean_excess = totals.sum / totals.count - xmin;
    // The geometric law's maximum in closed form: a mean excess m over xmin gives e^-λ = m / (1 +
    // m), hence λ = ln(1 + 1/m). A mean excess of 1 gives ln 2.
    const long double lambda = std::log1p(1.0L / mean_excess);
    TailModelFit fit;
    fit.parameters = {{"lambda", lambda}};
    fit.log_probabilities = ExponentialLogProbabilities(tail.values, xmin, lambda);
    fit.log_likelihood = LogLikelihood(tail, fit.log_probabilities);
    return fit;
}

TailModelFit FitPoisson(const ValueCounts& tail) {
    const TailTotals totals = Totals(tail);
    const double xmin = tail.values.front();
    // This sum does not depend on μ, so it is computed once, before the search.
    long double log_factorials = 0.0L;
    for (std::size_t i = 0; i < tail.values.size(); ++i) {
        log_factorials += static_cast<long double>(tail.counts[i]) *
                          std::lgamma(static_cast<long double>(tail.values[i]) + 1.0L);
    }
    // Concave in θ = ln μ (an exponential family); the maximum lies below ln mean(x), where the
    // truncated mean already passes the sample's.
    const auto negative_log_likelihood = [&](long double theta) {
        const long double mu = std::exp(theta);
        return -(totals.sum * theta - totals.count * mu - log_factorials -
                 totals.count * LogPoissonUpperTail(xmin, mu));
    };
    // The upper end of the search is the log of the sample mean; the lower end lies 60 below it, a
    // factor of e^-60 in μ.
    const long double top = std::log(totals.sum / totals.count);
    const long double theta =
        BrentMinimise(negative_log_likelihood, top - 60.0L, top, 1e-14L).first;
    const long double mu = std::exp(theta);
    TailModelFit fit;
    fit.parameters = {{"mu", mu}};
    fit.log_probabilities = PoissonLogProbabilities(tail.values, xmin, mu);
    fit.log_likelihood = LogLikelihood(tail, fit.log_probabilities);
    return fit;
}

TailModelFit FitPowerLawWithCutoff(const ValueCounts& tail, long double alpha) {
    const TailTotals totals = Totals(tail);
    const double xmin = tail.values.front();
    const auto log_likelihood = [&](long double a, long double lambda) {
        const long double value = -a * totals.log_sum - lambda * totals.sum -
                                  totals.count * LogCutoffSum(a, lambda, xmin);
        // A NaN counts as the worst possible likelihood, so the searches turn away from it.
        return std::isnan(value) ? -kInfinity : value;
    };
    // Step 1: the profile over λ, each point maximised over α from the last point's α.
    long double last_alpha = alpha;
    // Calls share `last_alpha`, so each result also sets the start of the next search. Nearby λ
    // have nearby best exponents, which keeps the bracketing short.
    const auto profile = [&](long double lambda) {
        const auto negative = [&](long double a) { return -log_likelihood(a, lambda); };
        const auto [lo, hi] = BracketMinimum(negative, last_alpha, 0.25L);
        const auto [best_alpha, value] = BrentMinimise(negative, lo, hi, 1e-12L);
        last_alpha = best_alpha;
        return std::pair{best_alpha, -value};
    };
    // Step 2: λ from 0 (the power law, ℓ at its own α) up: first a point past the maximum,
    // doubling from 1 / the largest value, then Brent's search below it.
    const long double power_law = log_likelihood(alpha, 0.0L);
    // With the profile concave, its maximum lies between the points on either side of the
    // highest point met.
    long double top = 1.0L / tail.values.back();
    // `below` is the highest point met and `from` the one before it. If the largest value is 1000
    // and the profile rises at 0.001 and 0.002 but falls at 0.004, the search runs on (0.001,
    // 0.004); if it falls at once, on (0, 0.001).
    long double from = 0.0L;
    long double below = 0.0L;
    long double value_below = power_law;
    for (int doubling = 0; doubling < 200; ++doubling) {
        const long double value = profile(top).second;
        // Written as a negation so that a tie or a NaN also ends the doubling.
        if (!(value > value_below)) break;
        from = below;
        below = top;
        value_below = value;
        top *= 2.0L;
    }
    const auto [lambda, negative] =
        BrentMinimise([&](long double l) { return -profile(l).second; }, from, top, 1e-14L * top);
    long double best_lambda = lambda;
    // Brent's search returns only λ and the value, so the exponent that belongs to λ is found by
    // one more profile call.
    long double best_alpha = profile(lambda).first;
    // Brent's search evaluates points inside the interval only, so λ = 0 has to be compared
    // separately. Anything but a strict gain over the power law falls back to it.
    if (!(-negative > power_law)) {
        // The maximum is on the boundary: the power law itself.
        best_lambda = 0.0L;
        best_alpha = alpha;
    }
    TailModelFit fit;
    fit.parameters = {{"alpha", best_alpha}, {"lambda", best_lambda}};
    fit.log_probabilities = CutoffLogProbabilities(tail.values, xmin, best_alpha, best_lambda);
    fit.log_likelihood = LogLikelihood(tail, fit.log_probabilities);
    return fit;
}

}  // namespace lumova
