// The 256-bit and 512-bit kernels where there is no AVX2 build (processors other than x86):
// four or eight batches of 64 sources in the compiler's generic vector type per node, in the
// baseline instruction set. The search does not choose them there (ProcessorRuns says no), but
// MakeWideSearch and MakeWiderSearch stay defined and give the same counts.
#include <memory>

#include "search/batch_kernel.hpp"

namespace lumova::batch_kernel {
namespace {

template <int K>
class GenericWideSearch final : public BatchSearch {
  public:
    GenericWideSearch(const SearchGraph& graph, const RunControl* control)
        : kernel_(graph, control) {}
    void Run(std::int32_t first_number, std::int32_t source_count,
             std::span<std::int64_t> distance_sums, std::span<std::int64_t> reached_counts,
             std::span<std::int64_t> inner_counts) override {
        kernel_.Run(first_number, source_count, distance_sums, reached_counts, inner_counts);
    }

  private:
    Kernel<K> kernel_;
};

}  // namespace

std::unique_ptr<BatchSearch> MakeWideSearch(const SearchGraph& graph, const RunControl* control) {
    return std::make_unique<GenericWideSearch<4>>(graph, control);
}

std::unique_ptr<BatchSearch> MakeWiderSearch(const SearchGraph& graph, const RunControl* control) {
    return std::make_unique<GenericWideSearch<8>>(graph, control);
}

}  // namespace lumova::batch_kernel
