// lumova-make-network: writes a seeded synthetic network file for timing whole runs.
//   lumova-make-network er NODES LINKS [SEED]   Erdos-Renyi: LINKS distinct random pairs
//   lumova-make-network ba NODES LINKS [SEED]   Barabasi-Albert: LINKS / NODES links a node
//   lumova-make-network caterpillar NODES        a path of NODES / 2 nodes, each with a leaf (a
//                                                plain path's report ends before the search)
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "bench/bench_networks.hpp"

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "caterpillar") {
        const std::int32_t spine = std::atoi(argv[2]) / 2;
        lumova::bench::LinkPairs pairs;
        for (std::int32_t k = 1; k <= spine; ++k) {
            if (k < spine) pairs.emplace_back(k, k + 1);
            pairs.emplace_back(k, spine + k);
        }
        const std::string bytes = lumova::bench::NetworkFileBytes(pairs);
        return std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size() ? 0 : 1;
    }
    if (argc < 4 || argc > 5 || (std::string(argv[1]) != "er" && std::string(argv[1]) != "ba")) {
        std::cerr << "usage: lumova-make-network er|ba NODES LINKS [SEED] | caterpillar NODES\n";
        return 2;
    }
    const std::int32_t nodes = std::atoi(argv[2]);
    const std::int64_t links = std::atoll(argv[3]);
    const std::uint64_t seed = argc == 5 ? std::strtoull(argv[4], nullptr, 10) : 1;
    if (nodes < 2 || links < 1) {
        std::cerr << "lumova-make-network: NODES must be at least 2 and LINKS at least 1\n";
        return 2;
    }
    const lumova::bench::LinkPairs pairs =
        std::string(argv[1]) == "er" ? lumova::bench::RandomLinks(nodes, links, seed)
                                     : lumova::bench::PreferentialAttachmentLinks(
                                           nodes, static_cast<std::int32_t>(links / nodes), seed);
    const std::string bytes = lumova::bench::NetworkFileBytes(pairs);
    return std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size() ? 0 : 1;
}
