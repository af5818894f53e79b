#include "search/source_batch_search.hpp"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>
#include <utility>

#include "search/batch_kernel.hpp"
#include "search/single_source_search.hpp"

// The popcount kernel is built for x86's POPCNT; other processors count bits in their baseline
// set, and run the plain and popcount kernels only (the wide one is AVX2's).
#if defined(__x86_64__) || defined(__i386__)
#define LUMOVA_POPCOUNT_TARGET __attribute__((target("popcnt"), flatten))
#define LUMOVA_PROCESSOR_SUPPORTS(feature) __builtin_cpu_supports(feature)
#else
#define LUMOVA_POPCOUNT_TARGET __attribute__((flatten))
#define LUMOVA_PROCESSOR_SUPPORTS(feature) (std::string_view(feature) == "popcnt")
#endif

namespace lumova {
namespace {

// The 64-bit kernels: the same code built twice, with and without the processor's population
// count (the baseline x86-64 set has none, and the library routine cost some 5-10% of the
// whole search). `flatten` compiles the whole kernel into the entry point, with its target.
class PlainSearch final : public BatchSearch {
  public:
    PlainSearch(const SearchGraph& graph, const RunControl* control) : kernel_(graph, control) {}
    __attribute__((flatten)) void Run(std::int32_t first_number, std::int32_t source_count,
                                      std::span<std::int64_t> distance_sums,
                                      std::span<std::int64_t> reached_counts,
                                      std::span<std::int64_t> inner_counts) override {
        kernel_.Run(first_number, source_count, distance_sums, reached_counts, inner_counts);
    }

  private:
    batch_kernel::Kernel<1> kernel_;
};

class PopcountSearch final : public BatchSearch {
  public:
    PopcountSearch(const SearchGraph& graph, const RunControl* control) : kernel_(graph, control) {}
    LUMOVA_POPCOUNT_TARGET void Run(std::int32_t first_number, std::int32_t source_count,
                                    std::span<std::int64_t> distance_sums,
                                    std::span<std::int64_t> reached_counts,
                                    std::span<std::int64_t> inner_counts) override {
        kernel_.Run(first_number, source_count, distance_sums, reached_counts, inner_counts);
    }

  private:
    batch_kernel::Kernel<1> kernel_;
};

SearchKernel FastestKernel() {
    if (ProcessorRuns(SearchKernel::kWide)) return SearchKernel::kWide;
    if (ProcessorRuns(SearchKernel::kPopcount)) return SearchKernel::kPopcount;
    return SearchKernel::kPlain;
}

// The kernel LUMOVA_SEARCH_KERNEL names, if the processor runs it.
std::optional<SearchKernel> AskedKernel() {
    const char* asked = std::getenv("LUMOVA_SEARCH_KERNEL");  // NOLINT(concurrency-mt-unsafe)
    if (asked == nullptr) return std::nullopt;
    for (const auto& [name, kernel] :
         {std::pair{"plain", SearchKernel::kPlain}, std::pair{"popcount", SearchKernel::kPopcount},
          std::pair{"wide", SearchKernel::kWide}}) {
        if (std::strcmp(asked, name) == 0 && ProcessorRuns(kernel)) return kernel;
    }
    return std::nullopt;
}

}  // namespace

bool ProcessorRuns(SearchKernel kernel) {
    switch (kernel) {
        case SearchKernel::kWide:
        case SearchKernel::kWider:
            return LUMOVA_PROCESSOR_SUPPORTS("avx2") && LUMOVA_PROCESSOR_SUPPORTS("popcnt");
        case SearchKernel::kPopcount:
            return LUMOVA_PROCESSOR_SUPPORTS("popcnt");
        case SearchKernel::kPlain:
        case SearchKernel::kSingle:
            break;
    }
    return true;
}

SearchKernel ProcessorKernel() {
    static const SearchKernel chosen = AskedKernel().value_or(FastestKernel());
    return chosen;
}

bool KernelAskedFor() {
    static const bool asked = AskedKernel().has_value();
    return asked;
}

std::int32_t SourcesPerBatch(SearchKernel kernel) {
    switch (kernel) {
        case SearchKernel::kWide:
            return batch_kernel::Kernel<4>::kSources;
        case SearchKernel::kWider:
            return batch_kernel::Kernel<8>::kSources;
        case SearchKernel::kPlain:
        case SearchKernel::kPopcount:
        case SearchKernel::kSingle:
            break;
    }
    return batch_kernel::Kernel<1>::kSources;
}

std::int32_t BatchCount(std::int32_t node_count, SearchKernel kernel) {
    const std::int32_t width = SourcesPerBatch(kernel);
    return (node_count + width - 1) / width;
}

std::int64_t WorkerBytes(SearchKernel kernel, std::int32_t node_count) {
    if (kernel == SearchKernel::kSingle) {
        // The distance, the received count and the queue's entry of every node.
        return (static_cast<std::int64_t>(node_count) + 1) * (4 + 8 + 4);
    }
    const std::int64_t word_bytes = SourcesPerBatch(kernel) / 8;
    const std::int64_t nodes = static_cast<std::int64_t>(node_count) + 1;
    const std::int64_t slices = std::bit_width(static_cast<std::uint32_t>(node_count)) + 1;
    const std::int64_t low = std::min<std::int64_t>(slices, batch_kernel::kLowSlices);
    // The words, the top slice in use and the number of the block of high slices.
    const std::int64_t per_node = nodes * (word_bytes * (3 + low) + 1 + 4);
    const std::int64_t high = (nodes / 2) * (slices - low) * word_bytes;
    const auto entries = static_cast<std::int64_t>(LevelEntryBudget(node_count)) + nodes;
    return per_node + high + (entries + entries / 4) * (4 + word_bytes);
}

std::unique_ptr<BatchSearch> MakeBatchSearch(const SearchGraph& graph, SearchKernel kernel,
                                             const RunControl* control) {
    switch (kernel) {
        case SearchKernel::kWide:
            return batch_kernel::MakeWideSearch(graph, control);
        case SearchKernel::kWider:
            return batch_kernel::MakeWiderSearch(graph, control);
        case SearchKernel::kPopcount:
            return std::make_unique<PopcountSearch>(graph, control);
        case SearchKernel::kSingle:
            return MakeSingleSourceSearch(graph, control);
        case SearchKernel::kPlain:
            break;
    }
    return std::make_unique<PlainSearch>(graph, control);
}

}  // namespace lumova
