// The 256-bit and 512-bit kernels, four or eight batches of 64 sources in one or two AVX2 words
// per node. Only their entry points are built for AVX2 (`target`, with `flatten` compiling the
// whole kernel into each); every other function of this file, and every library function it
// emits, is built for the baseline set, so that no AVX2 instruction can reach a processor
// without it.
#include <immintrin.h>

#include <memory>

#include "search/batch_kernel.hpp"

namespace lumova::batch_kernel {
namespace {

// One instruction (vptest) where the generic code gathers the lanes.
struct Avx2Ops {
    __attribute__((target("avx2"))) static bool Any(const Bits<4>& a) {
        const auto x = reinterpret_cast<__m256i>(a.v);
        return _mm256_testz_si256(x, x) == 0;
    }
    __attribute__((target("avx2"))) static bool Any(const Bits<8>& a) {
        const auto x = reinterpret_cast<__m256i>(a.v.low | a.v.high);
        return _mm256_testz_si256(x, x) == 0;
    }
};

template <int K>
class Avx2Search final : public BatchSearch {
  public:
    Avx2Search(const SearchGraph& graph, const RunControl* control) : kernel_(graph, control) {}
    __attribute__((target("avx2,popcnt"), flatten)) void Run(
        std::int32_t first_number, std::int32_t source_count, std::span<std::int64_t> distance_sums,
        std::span<std::int64_t> reached_counts, std::span<std::int64_t> inner_counts) override {
        kernel_.Run(first_number, source_count, distance_sums, reached_counts, inner_counts);
    }

  private:
    Kernel<K, Avx2Ops> kernel_;
};

}  // namespace

std::unique_ptr<BatchSearch> MakeWideSearch(const SearchGraph& graph, const RunControl* control) {
    return std::make_unique<Avx2Search<4>>(graph, control);
}

std::unique_ptr<BatchSearch> MakeWiderSearch(const SearchGraph& graph, const RunControl* control) {
    return std::make_unique<Avx2Search<8>>(graph, control);
}

}  // namespace lumova::batch_kernel
