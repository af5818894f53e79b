// Not a Google benchmark: how many cache lines a second this machine serves from random places
// of arrays as large as a search worker's, read only and read and written back, on one thread
// and on several. The counting pass of the all-pairs search is such reads and additions; set
// beside these figures (docs/scaling.md), its own rate says whether it waits on the memory.
//   lumova-bench-random-lines [MIB [THREADS...]]   (default 28 MiB a thread; 1 and every CPU)

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "ground/huge_pages.hpp"
#include "ground/worker_threads.hpp"

namespace {

constexpr std::int64_t kTouchesAThread = 20'000'000;
constexpr std::size_t kWordsALine = 8;

// One thread's share: its own array, then kTouchesAThread lines at random places (xorshift),
// each read, or read and written back with one more. Returns the lines a second.
double TouchLines(std::size_t lines, bool write, std::uint64_t seed, std::atomic<bool>& wrong) {
    std::vector<std::uint64_t, lumova::HugePageAllocator<std::uint64_t>> words(lines * kWordsALine);
    for (std::size_t i = 0; i < words.size(); ++i) words[i] = i;
    std::uint64_t x = 0x9E3779B97F4A7C15ull ^ seed;
    std::uint64_t sum = 0;
    const auto start = std::chrono::steady_clock::now();
    for (std::int64_t i = 0; i < kTouchesAThread; ++i) {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        std::uint64_t& word = words[(x % lines) * kWordsALine];
        if (write) {
            ++word;
        } else {
            sum += word;
        }
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Every addition must have landed: the words' total grows by one for each.
    if (write) {
        std::uint64_t total = 0;
        for (const std::uint64_t w : words) total += w;
        const std::uint64_t first = words.size() * (words.size() - 1) / 2;
        if (total != first + static_cast<std::uint64_t>(kTouchesAThread)) wrong = true;
    } else if (sum == 0) {
        wrong = true;  // a read of index 0 alone, twenty million times: not random
    }
    return static_cast<double>(kTouchesAThread) / seconds;
}

}  // namespace

int main(int argc, char** argv) {
    const std::size_t mib = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 28;
    std::vector<unsigned> counts;
    for (int a = 2; a < argc; ++a) counts.push_back(static_cast<unsigned>(std::atoi(argv[a])));
    if (counts.empty()) counts = {1, lumova::DefaultThreadCount()};
    const std::size_t lines = std::max<std::size_t>(1, (mib << 20) / 64);
    std::printf("%-8s %-12s %8s %18s %10s\n", "threads", "lines", "MiB each", "M lines/s (all)",
                "GB/s");
    std::atomic<bool> wrong{false};
    for (const unsigned threads : counts) {
        for (const bool write : {false, true}) {
            std::vector<double> rates(threads, 0.0);
            lumova::RunWorkers(threads, [&](unsigned worker) {
                rates[worker] = TouchLines(lines, write, worker + 1, wrong);
            });
            double total = 0;
            for (const double r : rates) total += r;
            std::printf("%-8u %-12s %8zu %18.0f %10.1f\n", threads, write ? "read, write" : "read",
                        mib, total / 1e6, total * 64 / 1e9);
        }
    }
    if (wrong) {
        std::fprintf(stderr, "lumova-bench-random-lines: a count came out wrong\n");
        return 1;
    }
    return 0;
}
