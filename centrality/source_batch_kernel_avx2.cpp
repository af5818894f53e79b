// The 256-bit kernel, four batches of 64 sources in one AVX2 word per node. Only its entry
// point is built for AVX2 (`target`, with `flatten` compiling the whole kernel into it); every
// other function of this file, and every library function it emits, is built for the baseline
// set, so that no AVX2 instruction can reach a processor without it.
#include <immintrin.h>

#include <memory>

#include "centrality/batch_kernel.hpp"

namespace lumova::batch_kernel {
namespace {

// One instruction (vptest) where the generic code gathers the four lanes.
struct Avx2Ops {
    __attribute__((target("avx2"))) static bool Any(const Bits<4>& a) {
        const auto x = reinterpret_cast<__m256i>(a.v);
        return _mm256_testz_si256(x, x) == 0;
    }
};

class WideSearch final : public BatchSearch {
  public:
    WideSearch(const SearchGraph& graph, const RunControl* control) : kernel_(graph, control) {}
    __attribute__((target("avx2,popcnt"), flatten)) void Run(
        std::int32_t first_number, std::int32_t source_count, std::span<std::int64_t> distance_sums,
        std::span<std::int64_t> reached_counts, std::span<std::int64_t> inner_counts) override {
        kernel_.Run(first_number, source_count, distance_sums, reached_counts, inner_counts);
    }

  private:
    Kernel<4, Avx2Ops> kernel_;
};

}  // namespace

std::unique_ptr<BatchSearch> MakeWideSearch(const SearchGraph& graph, const RunControl* control) {
    return std::make_unique<WideSearch>(graph, control);
}

}  // namespace lumova::batch_kernel
