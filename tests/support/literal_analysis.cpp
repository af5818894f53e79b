/*
 * Computes the report lines for a network file in one pass, in report order. ReadRecords cuts the
 * bytes into fields, then Analyse numbers the nodes, fills a dense adjacency matrix, and derives
 * the degree statistics, distribution tests and three rankings. Node, record and rank arrays count
 * from 1, with entry 0 as a filler. Each line goes through Lines::Add, which checks the sticky
 * floating-point flags first; a raised flag throws Fault, and LiteralAnalysisLines catches it and
 * returns the lines gathered so far. Moving a calculation across an Add can therefore change where
 * the report stops.
 */
#include "tests/support/literal_analysis.hpp"

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <utility>

#include "ground/arithmetic_environment.hpp"
#include "ground/exact_elementary.hpp"
#include "ground/number_format.hpp"
#include "ground/real80.hpp"
#include "network/adjacency_matrix.hpp"
#include "tests/support/defined_scan.hpp"
#include "tests/support/literal_power_law_fit.hpp"
#include "tests/support/literal_selection_sort.hpp"

namespace lumova::testing {
namespace {

// An empty signal, thrown only by Lines::Add, that unwinds Analyse from whatever depth it has
// reached.
struct Fault {};

// Appends a line unless a fault flag is raised, as the run does.
struct Lines {
    std::vector<std::string> text;
    void Add(const std::string& line = {}) {
        // The flags stay raised until cleared, so a fault in any earlier calculation stops the
        // next line, even an empty one. The argument is already formatted by then, but the line is
        // dropped. Underflow and inexact results do not count.
        if (std::fetestexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW) != 0) throw Fault{};
        text.push_back(line);
    }
};

struct Record {
    std::string a, b, third;
};

// Strips bytes up to 0x20 from both ends; an all-blank field becomes empty. Without the unsigned
// cast, UTF-8 bytes from 0x80 up could be negative and be stripped as blanks.
std::string TrimmedField(const std::string& s) {
    std::size_t i = 0, j = s.size();
    while (i < j && static_cast<unsigned char>(s[i]) <= 0x20) ++i;
    while (j > i && static_cast<unsigned char>(s[j - 1]) <= 0x20) --j;
    return s.substr(i, j - i);
}

// Returns the records from index 1. An empty line still makes a record, with three empty fields,
// while a final LF adds none.
std::vector<Record> ReadRecords(const std::string& bytes) {
    std::vector<Record> records(1);
    std::size_t pos = 0;
    // Ctrl-Z ends the input only at the start of a line; further in, it is kept as text.
    while (pos < bytes.size() && bytes[pos] != '\x1A') {
        std::string text;
        while (pos < bytes.size() && bytes[pos] != '\n') {
            // Every CR is dropped, not just one before LF, so lines parted by CR alone run
            // together into one record.
            if (bytes[pos] != '\r') text += bytes[pos];
            ++pos;
        }
        if (pos < bytes.size()) ++pos;  // the LF
        // Cut at the first two commas (docs/manual.md, "The network file"), by 1-based positions.
        const std::size_t p = text.find(',') == std::string::npos ? 0 : text.find(',') + 1;
        // For `a,b,1`, p = 2 gives a = "a" and rest = "b,1", then q = 2 gives b = "b" and third =
        // "1". With one comma, as in `a,b`, q is 0: b stays empty and "b" lands in third. Commas
        // after the second stay in third.
        Record r;
        r.a = p <= 1 ? "" : text.substr(0, p - 1);
        const std::string rest = p == 0 ? text : text.substr(p);
        const std::size_t q = rest.find(',') == std::string::npos ? 0 : rest.find(',') + 1;
        r.b = q <= 1 ? "" : rest.substr(0, q - 1);
        r.third = q == 0 ? rest : rest.substr(q);
        records.push_back({TrimmedField(r.a), TrimmedField(r.b), TrimmedField(r.third)});
    }
    return records;
}

// Folds ASCII letters only: "Anna" equals "ANNA", while bytes outside a to z, UTF-8 ones included,
// must match exactly.
bool Same(const std::string& x, const std::string& y) {
    if (x.size() != y.size()) return false;
    for (std::size_t i = 0; i < x.size(); ++i) {
        char c = x[i], d = y[i];
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
        if (d >= 'a' && d <= 'z') d = static_cast<char>(d - 32);
        if (c != d) return false;
    }
    return true;
}

// Sorts `values` in place, so the caller's vector is in rank order afterwards and must be refilled
// before its next use; order[r] is the node at rank r. Needs n >= 2 for the closing sentences,
// which holds because a one-node run already stops at the connectance line.
void Block(Lines& out, const std::string& lead, std::vector<Real80>& values,
           const std::vector<std::string>& names, int n) {
    std::vector<std::int32_t> order;
    LiteralSelectionSort(values, order);
    for (int r = 1; r <= n; ++r) {
        out.Add(FormatInteger(r) + "     " + names[order[r]] + "     " + FormatReal(values[r]));
    }
    out.Add();
    out.Add(lead + names[order[1]] + " and " + names[order[2]] +
            ", etc., are the most crucial nodes in the network.");
    out.Add("And " + names[order[n]] + " and " + names[order[n - 1]] +
            ", etc., are the most trivial nodes in the network.");
    out.Add();
}

void Analyse(const std::string& bytes, Lines& out) {
    const std::vector<Record> records = ReadRecords(bytes);
    const int links = static_cast<int>(records.size()) - 1;

    // Node table by linear scan.
    std::vector<std::string> names(2);
    // Node 1 is seeded from the first record, or with an empty name if there is none, so n is at
    // least 1 and the divisions by n are defined.
    names[1] = links >= 1 ? records[1].a : "";
    int n = 1;
    // Returns 0 for an unknown name, which is free to mean that because nodes count from 1.
    auto find = [&](const std::string& name) {
        for (int i = 1; i <= n; ++i)
            if (Same(names[i], name)) return i;
        return 0;
    };
    for (int i = 1; i <= links; ++i) {
        // Numbers follow first appearance, `a` before `b`: links x,y and z,x give x = 1, y = 2, z
        // = 3. The first spelling met is the one printed.
        for (const std::string* name : {&records[i].a, &records[i].b}) {
            if (find(*name) == 0) {
                names.push_back(*name);
                ++n;
            }
        }
    }
    out.Add();
    out.Add("I. Global properties of network");
    out.Add();
    out.Add("Total number of nodes=" + FormatInteger(n));
    out.Add("Total number of links=" + FormatInteger(links));
    out.Add();

    std::vector<std::vector<int>> adjacency(n + 1, std::vector<int>(n + 1, 0));
    std::vector<std::pair<std::int32_t, std::int32_t>> pairs;
    for (int i = 1; i <= links; ++i) {
        const int a = find(records[i].a), b = find(records[i].b);
        // Repeated or reversed links set the same two cells again, so they add to `links` and
        // `pairs` but not to the degrees. A link from a node to itself adds 1 to its degree,
        // through the diagonal.
        adjacency[a][b] = adjacency[b][a] = 1;
        pairs.emplace_back(a, b);
    }

    // Section I.
    std::vector<int> degrees(n + 1, 0);
    std::vector<Real80> centrality(n + 1, 0.0L);
    Real80 degree_sum = 0.0L;
    for (int j = 1; j <= n; ++j) {
        for (int k = 1; k <= n; ++k)
            if (std::abs(adjacency[j][k]) == 1) ++degrees[j];
        degree_sum += degrees[j];
        centrality[j] = degrees[j];
    }
    out.Add("Clustering coefficient of network: " + FormatReal(degree_sum / n));
    out.Add("Mean link density of network: " + FormatReal(static_cast<Real80>(links) / n));
    const int twice_links = 2 * links;
    // With one node this is 0, and the division below raises a flag that ends the run there. The
    // product is formed in int, so it fits up to n = 46340.
    const int ordered_pairs = n * n - n;
    out.Add("Connectance of network: " +
            FormatReal(static_cast<Real80>(twice_links) / static_cast<Real80>(ordered_pairs)));
    out.Add();

    // Degree classes: bubble passes, sums, bounds.
    std::vector<int> sorted = degrees;
    // Leaves the degrees non-increasing from entry 1, on which the class bounds, sorted[1] as
    // largest and sorted[n] as smallest, and LiteralPowerLawFit all depend.
    for (int pass = 0; pass < n; ++pass)
        for (int i = 1; i <= n - 1; ++i)
            if (sorted[i + 1] > sorted[i]) std::swap(sorted[i], sorted[i + 1]);
    // sum2 is the plain sum of the degrees and pair_sum that of d(d - 1). For degrees 3, 1, 1, 1
    // both are 6, so the aggregation index below is 4 * 6 / (5 * 6) = 0.8.
    Real80 sum2 = 0.0L, pair_sum = 0.0L;
    for (int j = 1; j <= n; ++j) {
        sum2 += sorted[j];
        pair_sum += sorted[j] * (sorted[j] - 1);
    }
    const int class_count = 10;
    std::vector<int> frequencies(class_count + 1, 0);
    const int range = sorted[1] - sorted[n];
    const Real80 width = static_cast<Real80>(range) / class_count;
    const Real80 s = sorted[n];
    for (int i = 1; i <= class_count; ++i) {
        const Real80 lower_product = (i - 1) * width;
        const Real80 lower = lower_product + s;
        const Real80 upper_product = i * width;
        const Real80 upper = upper_product + s;
        for (int j = 1; j <= n; ++j)
            if (lower <= sorted[j] && sorted[j] < upper) ++frequencies[i];
    }
    int m = 0;
    // Packs the counts of the non-empty classes into entries 1 to m, closing the gaps, and rounds
    // them to float. The binomial and Poisson tests use these; the exponential test goes back to
    // `frequencies` and its class numbers.
    std::vector<float> occupied(1, 0.0F);
    for (int i = 1; i <= class_count; ++i) {
        if (frequencies[i] != 0) {
            ++m;
            occupied.push_back(static_cast<float>(frequencies[i]));
        }
    }

    // Dispersion indices.
    out.Add("II. Network properties and network type detection");
    out.Add();
    Real80 acc = 0.0L;
    for (int i = 1; i <= n; ++i) acc += sorted[i];
    const Real80 mu = acc / n;
    Real80 squares = 0.0L;
    for (int i = 1; i <= n; ++i) {
        const Real80 d = sorted[i] - mu;
        squares += d * d;
    }
    // The divisor is n - 1, so this is the sample variance; the two indices below compare it with
    // the mean, as a ratio and as a difference.
    const Real80 v = squares / (n - 1);
    const Real80 root = Sqrt(v);
    const Real80 product = root * (n - 2);
    // Equal degrees make `root` 0 and two nodes make n - 2 zero; either way the division raises a
    // flag and the report ends here. Past this line n >= 3 and the class width is positive, so
    // class 1 holds the smallest degree and m >= 1.
    out.Add("Skewness of degree distribution: " + FormatReal(n / product));
    out.Add();
    const Real80 top = n * pair_sum;
    const Real80 bottom = (sum2 - 1) * sum2;
    const Real80 aggregation = top / bottom;
    out.Add("Aggregation index of network: " + FormatReal(aggregation));
    out.Add(aggregation > 1 ? "It is likely a complex network." : "It is likely a random network.");
    out.Add();
    const Real80 h = v / mu;
    out.Add("Variation coefficient H of network: " + FormatReal(h));
    out.Add("Entropy E of network: " + FormatReal(v - mu));
    out.Add(h > 1 ? "It is likely a complex network." : "It is likely a random network.");
    out.Add();

    const Real80 critical = 20.09L;
    // Compares packed class j + 1 with n times the probability of j. The first probability comes
    // in as p0 at full precision, the rest from b as floats, and b[0] is not read.
    auto chi_square = [&](Real80 p0, const std::vector<float>& b) {
        Real80 x = 0.0L;
        for (int j = 0; j <= m - 1; ++j) {
            const Real80 p = j == 0 ? p0 : static_cast<Real80>(b[j]);
            const Real80 e = n * p;
            // A zero probability would divide by zero; dividing by the observed count instead
            // makes the term equal that count, so 4 nodes where none are expected add 4.
            const Real80 divisor = p == 0 ? static_cast<Real80>(occupied[j + 1]) : e;
            const Real80 d = e - static_cast<Real80>(occupied[j + 1]);
            x += d * d / divisor;
        }
        return x;
    };

    // Binomial.
    Real80 successes = 0.0L;
    for (int j = 1; j <= m; ++j) successes += (j - 1) * static_cast<Real80>(occupied[j]);
    const int trials_nodes = (m - 1) * n;
    // The mean packed class index over m - 1. With m = 3, counts 5, 3, 2 and n = 11 it is (3 + 4)
    // / 22. If m = 1 it is 0 / 0, and the next Add ends the run: a star with degrees 11 and eleven
    // 1s stops here.
    const Real80 p = successes / static_cast<Real80>(trials_nodes);
    const Real80 q = 1 - p;
    // Raises q to the power m - 1 by repeated squaring: for 5, p0 takes q and then q^4. Another
    // order of products could round differently in the last bits.
    Real80 p0 = 1.0L, base = q;
    for (int e = m - 1; e > 0; e >>= 1) {
        if (e & 1) p0 = p0 * base;
        base = base * base;
    }
    std::vector<float> b(m + 1, 0.0F);
    for (int j = 1; j <= m - 1; ++j) {
        const Real80 prev = j == 1 ? p0 : static_cast<Real80>(b[j - 1]);
        const Real80 num = (m - j) * p * prev;
        const Real80 den = j * q;
        // Each term follows from the one before, already rounded to float, so the rounding carries
        // forward. For m = 3 and p = 0.5: p0 = 0.25, b[1] = 0.5, b[2] = 0.25.
        b[j] = static_cast<float>(num / den);
    }
    Real80 x = chi_square(p0, b);
    out.Add("Binomial distribution Chi-square:=" + FormatReal(x));
    out.Add("Binomial p:=" + FormatReal(p));
    if (x <= critical) {
        out.Add("Node degrees are binomially distributed. ");
        out.Add("It is likely a random network. ");
    } else {
        out.Add("It is likely not a random network.");
    }
    out.Add();

    // Poisson.
    p0 = ExactExp(-mu);
    for (int j = 1; j <= m - 1; ++j) {
        const Real80 prev = j == 1 ? p0 : static_cast<Real80>(b[j - 1]);
        const Real80 rate = mu / j;
        // Overwrites the binomial terms in b, which is possible only because their chi-square has
        // already been taken.
        b[j] = static_cast<float>(rate * prev);
    }
    x = chi_square(p0, b);
    out.Add("Poisson distribution Chi-square:=" + FormatReal(x));
    out.Add("Poisson distribution \xA6\xCB:=" + FormatReal(mu));
    if (x <= critical) {
        out.Add("Node degrees are Poisson distributed. ");
        out.Add("It is likely a random network.");
    } else {
        out.Add("It is likely not a random network.");
    }
    out.Add();

    // Exponential.
    x = 0.0L;
    for (int j = 1; j <= class_count; ++j) {
        if (frequencies[j] == 0) continue;
        // The expected share runs from half a width above the class's lower bound to half a width
        // above its upper one: with s = 1 and width = 1, class 1 counts degrees in [1, 2) and is
        // set against 1.5 to 2.5.
        const Real80 half = s + width / 2;
        const Real80 aj = half + (j - 1) * width;
        const Real80 bj = half + j * width;
        const Real80 e = n * (ExactExp(-aj / mu) - ExactExp(-bj / mu));
        const Real80 d = frequencies[j] - e;
        x += d * d / e;
    }
    out.Add("Exponential distribution Chi-square:=" + FormatReal(x));
    // The literal is split before "0;" because a hex escape takes every hex digit that follows,
    // and \xDD would swallow the 0.
    out.Add(
        "Exponential distribution \xA6\xCB(Exponential distri.: F(x)=1-e^(-\xA6\xCBx), "
        "x\xA1\xDD"
        "0; x: node degree):=" +
        FormatReal(1 / mu));
    out.Add(x <= critical ? "Node degrees are exponentially distributed."
                          : "Node degrees are not exponentially distributed.");
    out.Add();

    // Power law, every entry of every candidate.
    const PowerLawFit fit = LiteralPowerLawFit(sorted);
    out.Add("Power law distribution Kolmogorov-Smirnov goodness-of-fit statistic D:=" +
            FormatReal(fit.PowerLawD));
    // The bound shrinks as the tail grows: 100 nodes in the tail give 0.163. If D is not below it
    // no line is added, so the report is one line shorter, unlike the tests above, which print a
    // sentence either way.
    if (fit.PowerLawD < 1.63L / Sqrt(static_cast<Real80>(fit.TailCount))) {
        out.Add(
            "Node degrees are power-law distributed (Power law distri.: p(x)=x^(-\xA6\xC1), "
            "x\xA1\xDDxmin; x: node degree), thus it is a scale-free complex network.");
    }
    out.Add("Power law \xA6\xC1:=" + FormatReal(fit.PowerLawAlpha));
    out.Add("Power law xmin:=" + FormatReal(fit.Xmin));
    out.Add();

    // Section III.
    out.Add("III. Node centralities");
    out.Add();
    out.Add("Degree centrality");
    out.Add();
    out.Add("Rank     Node     Degree centrality");
    Block(out, "In terms of degree centrality, ", centrality, names, n);

    out.Add("Closeness centrality");
    out.Add();
    out.Add("Rank     Node     Closeness centrality");
    // The costly scan runs once and serves both remaining rankings: its distances give closeness,
    // its path counts betweenness.
    const DefinedScanResults scan = DefinedScan(AdjacencyFromPairs(n, pairs));
    centrality = DefinedCloseness(scan);
    Block(out, "In terms of closeness centrality, ", centrality, names, n);

    out.Add("Betweenness centrality");
    out.Add();
    out.Add("Rank     Node     Betweenness centrality");
    // Refills entries 1 to n by node number, since the closeness block left `centrality` in rank
    // order.
    for (int j = 1; j <= n; ++j) centrality[j] = scan.PathCounts[j] / scan.ConnectedPairCount;
    Block(out, "In terms of betweeness centrality, ", centrality, names, n);
}

}  // namespace

// An empty file gives one unnamed node and no links, so eight lines come back, the last being the
// mean link density; 0 / 0 in the connectance stops the rest.
std::vector<std::string> LiteralAnalysisLines(const std::string& file_bytes) {
    SetUpArithmeticEnvironment();
    Lines out;
    try {
        Analyse(file_bytes, out);
    } catch (const Fault&) {
    }
    // Reached after a full run and after a Fault alike, because the catch above swallows it.
    SetUpArithmeticEnvironment();
    return out.text;
}

}  // namespace lumova::testing
