/*
 * Draws synthetic samples from the fitted tail and the observed body, refits each one and reports
 * the share whose distance reaches the observed distance. The body values and the sampler are
 * built once and only read by the workers. Each worker keeps its own counter and value buffer,
 * takes replicate numbers from a shared atomic, and stores the distance in the slot of that
 * number. The tally is taken from the slots after RunWorkers has returned.
 */
#include "tail/tail_bootstrap.hpp"

#include <algorithm>
#include <atomic>

#include "ground/worker_threads.hpp"

namespace lumova {
namespace {

// The observed values below xmin, one entry per value, for the uniform choice among them.
std::vector<double> BodyValues(const ValueCounts& sample, const PowerLawTailFit& fit) {
    std::vector<double> body;
    // Repeating each value by its count gives n - n_tail entries, so a uniform index into the body
    // respects the observed frequencies. DrawSample relies on this size for its split.
    body.reserve(static_cast<std::size_t>(fit.sample_count - fit.tail_count));
    for (std::size_t i = 0; i < fit.xmin_index; ++i) {
        body.insert(body.end(), static_cast<std::size_t>(sample.counts[i]), sample.values[i]);
    }
    return body;
}

void DrawSample(const std::vector<double>& body, std::int64_t n,
                const DiscretePowerLawSampler& sampler, RandomStream& random,
                std::vector<double>& out) {
    out.clear();
    for (std::int64_t i = 0; i < n; ++i) {
        // One draw decides both: below the body's size it picks that observed value, at or
        // above it (probability n_tail / n) the power law draws.
        const std::uint64_t pick = UniformBelow(random, static_cast<std::uint64_t>(n));
        // With n = 10 and 4 body values, picks 0 to 3 return those values and picks 4 to 9 go to
        // the power law, a chance of 0.6.
        out.push_back(pick < body.size() ? body[pick] : sampler.Draw(random));
    }
}

// The histogram of a synthetic sample: values below `dense_end` counted in place, the rest
// (the far tail's few) sorted.
class SampleCounter {
  public:
    explicit SampleCounter(double dense_end) : dense_(static_cast<std::size_t>(dense_end), 0) {}

    // The result refers to a member that the next call overwrites, so a caller must be done with
    // it before counting again. Values must be whole and not negative, since each one is used as
    // its own index.
    const ValueCounts& Count(const std::vector<double>& values) {
        std::fill(dense_.begin(), dense_.end(), 0);
        far_.clear();
        const double dense_end = static_cast<double>(dense_.size());
        for (const double value : values) {
            if (value < dense_end) {
                ++dense_[static_cast<std::size_t>(value)];
            } else {
                far_.push_back(value);
            }
        }
        histogram_.values.clear();
        histogram_.counts.clear();
        for (std::size_t value = 0; value < dense_.size(); ++value) {
            if (dense_[value] == 0) continue;
            histogram_.values.push_back(static_cast<double>(value));
            histogram_.counts.push_back(dense_[value]);
        }
        std::sort(far_.begin(), far_.end());
        // These values all lie at or above the dense range, so appending them sorted keeps the
        // histogram ascending: 9000, 9000, 9500 become the values 9000 and 9500 with counts 2 and
        // 1.
        for (const double value : far_) {
            if (!histogram_.values.empty() && histogram_.values.back() == value) {
                ++histogram_.counts.back();
            } else {
                histogram_.values.push_back(value);
                histogram_.counts.push_back(1);
            }
        }
        return histogram_;
    }

  private:
    std::vector<std::int64_t> dense_;
    std::vector<double> far_;
    ValueCounts histogram_;
};

}  // namespace

std::vector<double> SyntheticSample(const ValueCounts& sample, const PowerLawTailFit& fit,
                                    const DiscretePowerLawSampler& sampler, std::uint64_t seed,
                                    std::uint64_t replicate) {
    // The same stream and the same order of draws as in BootstrapTailFit, so that with an equal
    // sampler this yields the sample that replicate was fitted on.
    RandomStream random = ReplicateStream(seed, replicate);
    std::vector<double> out;
    out.reserve(static_cast<std::size_t>(fit.sample_count));
    DrawSample(BodyValues(sample, fit), fit.sample_count, sampler, random, out);
    return out;
}

TailBootstrap BootstrapTailFit(const ValueCounts& sample, const PowerLawTailFit& fit,
                               const TailBootstrapOptions& options, RunControl* control) {
    const std::int64_t replicates = options.replicates;
    const std::uint64_t seed = options.seed;
    const DiscretePowerLawSampler sampler(fit.alpha, fit.xmin);
    const std::vector<double> body = BodyValues(sample, fit);
    // A replicate without a fit leaves its slot at 0. No two workers write the same slot, so the
    // vector needs no lock.
    std::vector<long double> distances(static_cast<std::size_t>(replicates), 0.0L);
    std::atomic<std::int64_t> next{0};
    StartCount(control, "replicates", replicates);
    RunWorkers(options.thread_count, [&](unsigned /*worker*/) {
        SampleCounter counter(sampler.TableEnd());
        std::vector<double> values;
        values.reserve(static_cast<std::size_t>(fit.sample_count));
        for (std::int64_t r = next++; r < replicates; r = next++) {
            ThrowIfStopped(control);
            RandomStream random = ReplicateStream(seed, static_cast<std::uint64_t>(r));
            DrawSample(body, fit.sample_count, sampler, random, values);
            const std::optional<PowerLawTailFit> synthetic = FitPowerLawTail(counter.Count(values));
            if (synthetic) distances[static_cast<std::size_t>(r)] = synthetic->distance;
            Advance(control, 1);
        }
    });
    TailBootstrap result;
    result.replicates = replicates;
    result.seed = seed;
    for (const long double distance : distances) {
        // Ties count as at least as far: 25 such replicates out of 1000 give p = 0.025.
        if (distance >= fit.distance) ++result.at_least_as_far;
    }
    result.p_value =
        static_cast<long double>(result.at_least_as_far) / static_cast<long double>(replicates);
    return result;
}

}  // namespace lumova
