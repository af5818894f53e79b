// The product's report against the literal transcription of every step, on many seeded small
// networks: odd names and line ends, repeats, self-links, disconnected pieces, and shapes full
// of ties. Runs that end early must end at the same line.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "tests/support/literal_analysis.hpp"
#include "tests/support/test_support.hpp"

namespace lumova {
namespace {

using Pairs = std::vector<std::pair<int, int>>;

// Names chosen to collide under the a..z folding and to need exact byte handling.
std::string NameOf(int node, std::mt19937& random) {
    static const char* const kSpellings[][2] = {{"a", "A"},
                                                {"Bob", "bOB"},
                                                {"\xB0"
                                                 "a",
                                                 "\xB0"
                                                 "A"},
                                                {"x y", "X Y"},
                                                {"7", "7"},
                                                {"\xA6\xC1", "\xA6\xC1"},
                                                {"n", "N"},
                                                {"-", "-"},
                                                {"zz", "ZZ"},
                                                {"", ""}};
    constexpr int kSpecial = sizeof(kSpellings) / sizeof(kSpellings[0]);
    if (node < kSpecial) return kSpellings[node][random() % 2];
    std::string name = "v" + std::to_string(node);
    if (random() % 3 == 0) name[0] = 'V';
    return name;
}

std::string FileOf(const Pairs& pairs, std::mt19937& random, bool noisy) {
    std::string bytes;
    for (const auto& [a, b] : pairs) {
        std::string line =
            NameOf(a, random) + "," + NameOf(b, random) + "," + std::to_string(random() % 5);
        if (noisy && random() % 5 == 0) line.insert(0, " ").append("\t");
        if (noisy && random() % 4 == 0) line += ",extra";
        bytes += line;
        bytes += noisy && random() % 2 ? "\r\n" : "\n";
        if (noisy && random() % 15 == 0) bytes += "\n";                      // an empty line
        if (noisy && random() % 20 == 0) bytes += NameOf(a, random) + "\n";  // no comma
    }
    return bytes;
}

Pairs RandomPairs(int n, int links, bool self_links, std::mt19937& random) {
    Pairs pairs;
    for (int i = 0; i < links; ++i) {
        int a = static_cast<int>(random() % n), b = static_cast<int>(random() % n);
        if (a == b && !self_links) b = (a + 1) % n;
        pairs.emplace_back(a, b);
    }
    return pairs;
}

Pairs Shape(int kind, int size, std::mt19937& random) {
    Pairs pairs;
    switch (kind) {
        case 0:  // ring with a pendant
            for (int i = 0; i < size; ++i) pairs.emplace_back(i, (i + 1) % size);
            pairs.emplace_back(0, size);
            break;
        case 1:  // grid
            for (int r = 0; r < size; ++r)
                for (int c = 0; c < size; ++c) {
                    if (c + 1 < size) pairs.emplace_back(r * size + c, r * size + c + 1);
                    if (r + 1 < size) pairs.emplace_back(r * size + c, (r + 1) * size + c);
                }
            break;
        case 2:  // complete bipartite 2 x size, plus a separate path
            for (int i = 0; i < 2; ++i)
                for (int j = 2; j < size + 2; ++j) pairs.emplace_back(i, j);
            for (int k = size + 2; k < 2 * size + 2; ++k) pairs.emplace_back(k, k + 1);
            break;
        default:  // star with a tail
            for (int i = 1; i <= size; ++i) pairs.emplace_back(0, i);
            pairs.emplace_back(size, size + 1);
            break;
    }
    std::shuffle(pairs.begin(), pairs.end(), random);
    for (auto& pair : pairs) {
        if (random() % 2) std::swap(pair.first, pair.second);
    }
    return pairs;
}

// Returns whether the run was complete (ended with the betweenness block).
bool ExpectSameReport(const std::string& bytes, const std::string& label) {
    const std::vector<std::string> literal = testing::LiteralAnalysisLines(bytes);
    const std::vector<std::string> product = testing::AnalysisLines(bytes, {.thread_count = 3});
    EXPECT_EQ(product.size(), literal.size()) << label << "\n" << bytes;
    for (std::size_t i = 0; i < std::min(literal.size(), product.size()); ++i) {
        if (product[i] != literal[i]) {
            ADD_FAILURE() << label << ", line " << i << ": " << product[i] << " != " << literal[i]
                          << "\n"
                          << bytes;
            break;
        }
    }
    const std::size_t blocks =
        std::count(literal.begin(), literal.end(), "Rank     Node     Betweenness centrality");
    return blocks == 1 && literal.back().empty() &&
           literal[literal.size() - 2].find("most trivial nodes") != std::string::npos;
}

TEST(WholeReport, RandomNetworksMatchTheLiteralSteps) {
    std::mt19937 random(2026);
    int complete = 0;
    for (int round = 0; round < 1000; ++round) {
        const int n = 3 + static_cast<int>(random() % 38);
        const int links = 2 + static_cast<int>(random() % static_cast<unsigned>(2 * n));
        const Pairs pairs = RandomPairs(n, links, round % 3 == 0, random);
        complete += ExpectSameReport(FileOf(pairs, random, round % 2 == 0),
                                     "round " + std::to_string(round));
    }
    // Most runs must get through section III, or the comparison says little about it.
    EXPECT_GT(complete, 500);
}

TEST(WholeReport, ShapesFullOfTiesMatchTheLiteralSteps) {
    std::mt19937 random(12);
    for (int kind = 0; kind < 4; ++kind) {
        for (int size = 2; size <= 7; ++size) {
            ExpectSameReport(FileOf(Shape(kind, size, random), random, false),
                             "shape " + std::to_string(kind) + " size " + std::to_string(size));
        }
    }
}

TEST(WholeReport, RandomBytesMatchTheLiteralSteps) {
    // Files drawn from the bytes that matter to the reader: separators, both line ends, Ctrl-Z,
    // blanks and control bytes, letters in both cases, a lead byte of a two-byte character.
    const char alphabet[] = {'a',  'A',    'b', 'B',  'c',  ',',    ',',    ',',    '\n', '\n',
                             '\r', '\x1A', ' ', '\t', '\0', '\xB0', '\x7F', '\xFF', 'z',  'Z'};
    std::mt19937 random(99);
    for (int round = 0; round < 300; ++round) {
        std::string bytes;
        const int size = static_cast<int>(random() % 120);
        for (int i = 0; i < size; ++i) bytes += alphabet[random() % sizeof(alphabet)];
        ExpectSameReport(bytes, "random bytes " + std::to_string(round));
    }
}

TEST(WholeReport, MalformedFilesMatchTheLiteralSteps) {
    const std::string cases[] = {
        "",
        "\x1A",
        "a,b\n",
        "a,b,x\rb,c,y\rc,a,z\r",
        "\n\n\n",
        ("a,b,x\nb,c,x\nc,d,x\nc,e,x\n\x1A"
         "e,f,x\n"),
        "a,a,x\nb,c,x\nc,d,x\nd,b,x\nd,e,x\n",
        ("\xEF\xBB\xBF"
         "a,b,x\nb,c,x\nc,a,x\nc,d,x\n"),
        std::string("a\0,b,x\nb,c\0d,x\nc\0d,a,x\na,e,x\n", 29),
        "Alpha,beta,1\nALPHA,gamma,2\nbeta,GAMMA,3\ndelta,alpha,4\n",
        "a,b,x\nb,c,x\nc,a,x\nd,e,x\n",  // a triangle and a separate link
        "1,2\n2,3\n3,1\n",
    };
    for (const std::string& bytes : cases) ExpectSameReport(bytes, "malformed");
}

}  // namespace
}  // namespace lumova
