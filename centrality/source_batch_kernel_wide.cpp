// The 256-bit kernel where there is no AVX2 build (processors other than x86): four batches of
// 64 sources in one vector of the compiler's generic vector type per node, in the baseline
// instruction set. The search does not choose it there (ProcessorRuns says no), but
// MakeWideSearch stays defined and gives the same counts.
#include <memory>

#include "centrality/batch_kernel.hpp"

namespace lumova::batch_kernel {
namespace {

class WideSearch final : public BatchSearch {
  public:
    WideSearch(const SearchGraph& graph, const RunControl* control) : kernel_(graph, control) {}
    void Run(std::int32_t first_number, std::int32_t source_count,
             std::span<std::int64_t> distance_sums, std::span<std::int64_t> reached_counts,
             std::span<std::int64_t> inner_counts) override {
        kernel_.Run(first_number, source_count, distance_sums, reached_counts, inner_counts);
    }

  private:
    Kernel<4> kernel_;
};

}  // namespace

std::unique_ptr<BatchSearch> MakeWideSearch(const SearchGraph& graph, const RunControl* control) {
    return std::make_unique<WideSearch>(graph, control);
}

}  // namespace lumova::batch_kernel
