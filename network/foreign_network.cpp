/*
 * Collects nodes and edges under the file's own ids and turns them into numbered links with notes
 * at the end. An id gets a dense index at its first mention, in a declaration or in an edge, so
 * edges may come before the nodes they name. While the file is being handed in, direction, weights
 * and attributes leave just flags and names behind. Finish, which needs the whole file, checks the
 * edges, numbers the linked nodes in declaration order, maps the edges to those numbers and words
 * the notes.
 */
#include "network/foreign_network.hpp"

#include <charconv>
#include <utility>

#include "ground/run_failure.hpp"

namespace lumova {
namespace {

// How often the reading looks at its control: a few milliseconds of work.
constexpr std::uint32_t kItemsBetweenChecks = 1 << 16;

// The ignored attributes a note names before it only counts the rest.
constexpr std::size_t kAttributesNamed = 8;

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

}  // namespace

ForeignNetworkBuilder::ForeignNetworkBuilder(std::string file_name, RunControl* control)
    : file_name_(std::move(file_name)), control_(control) {}

void ForeignNetworkBuilder::CountOne() {
    // The count restarts at the 65,536th item, so a stop is noticed within that many nodes and
    // edges, and it leaves the reading as an exception.
    if (++since_check_ < kItemsBetweenChecks) return;
    since_check_ = 0;
    ThrowIfStopped(control_);
}

void ForeignNetworkBuilder::Fail(std::int64_t line, const std::string& what) const {
    throw FileReadFailure(file_name_ + ": line " + std::to_string(line) + ": " + what);
}

// ids_ and nodes_ grow together, so the index stored for an id addresses both: the third distinct
// id gets index 2. A repeated id returns its stored index and adds nothing.
std::int32_t ForeignNetworkBuilder::Intern(std::string_view id) {
    const auto [place, added] =
        index_of_id_.try_emplace(std::string(id), static_cast<std::int32_t>(ids_.size()));
    if (added) {
        ids_.emplace_back(id);
        nodes_.emplace_back();
    }
    return place->second;
}

void ForeignNetworkBuilder::DeclareNode(std::string_view id, std::string_view name,
                                        std::int64_t line) {
    CountOne();
    const std::int32_t index = Intern(id);
    // The reference is taken after Intern, which may grow nodes_ and move its elements.
    Node& node = nodes_[index];
    if (node.line != 0) {
        Fail(line, "node " + Quoted(id) + " is declared again (first at line " +
                       std::to_string(node.line) + ")");
    }
    node.name = std::string(name);
    node.line = line;
    declaration_order_.push_back(index);
}

void ForeignNetworkBuilder::AddEdge(std::string_view source, std::string_view target,
                                    std::int64_t line) {
    CountOne();
    const std::int32_t a = Intern(source);
    const std::int32_t b = Intern(target);
    // An edge from a node to itself marks it as linked too, which keeps it in the network.
    nodes_[a].linked = true;
    nodes_[b].linked = true;
    edges_.push_back({a, b, line});
}

void ForeignNetworkBuilder::NoteWeight(std::string_view weight) {
    // std::from_chars accepts neither leading blanks nor a plus sign, so both are cut off first: "
    // +1.0 " is read as 1 and sets no flag.
    while (!weight.empty() && (weight.front() == ' ' || weight.front() == '+'))
        weight.remove_prefix(1);
    while (!weight.empty() && weight.back() == ' ') weight.remove_suffix(1);
    double value = 0;
    const auto parsed = std::from_chars(weight.data(), weight.data() + weight.size(), value);
    // Text that is not a number from end to end, such as "1kg" or an empty string, counts as a
    // weight, just as 2 does.
    if (parsed.ec != std::errc() || parsed.ptr != weight.data() + weight.size() || value != 1.0) {
        weighted_ = true;
    }
}

void ForeignNetworkBuilder::NoteAttribute(std::string_view name) {
    // The look-up goes by string_view, so a name met before costs no new string.
    if (ignored_attribute_set_.find(name) != ignored_attribute_set_.end()) return;
    ignored_attribute_set_.emplace(name);
    ignored_attributes_.emplace_back(name);
}

ForeignNetwork ForeignNetworkBuilder::Finish() {
    // This comes before the numbering because an undeclared end would keep the number 0 in
    // number_of and slip into a pair.
    for (const Edge& edge : edges_) {
        for (const std::int32_t end : {edge.a, edge.b}) {
            if (nodes_[end].line == 0) {
                Fail(edge.line, "the edge names the node " + Quoted(ids_[end]) +
                                    ", which the file does not declare");
            }
        }
    }
    ForeignNetwork network;
    NodeTable& table = network.links.nodes;
    // The node number of each interned index; the run numbers the linked nodes in declaration
    // order, as a link file's would be numbered had its lines come in that order.
    std::vector<std::int32_t> number_of(nodes_.size(), 0);
    // Slot 0 is filled up front because node numbers start at 1; the vector's size is then the
    // number that the next new name must get.
    std::vector<std::int32_t> index_of_number(1, 0);
    std::int64_t isolated = undeclared_isolated_;
    for (const std::int32_t index : declaration_order_) {
        const Node& node = nodes_[index];
        if (!node.linked) {
            ++isolated;
            continue;
        }
        const std::int32_t number = table.FindOrAdd(node.name);
        // With linked nodes "Ann", "Bob" and "ann", the first two get 1 and 2 and the size is 3;
        // "ann" gets 1 back, which is not 3, and the failure names "Ann" as the first.
        if (static_cast<std::size_t>(number) != index_of_number.size()) {
            const Node& first = nodes_[index_of_number[number]];
            Fail(node.line, "the node named " + Quoted(node.name) + " and the one named " +
                                Quoted(first.name) + " at line " + std::to_string(first.line) +
                                " are one node to the report, whose names differ only in the "
                                "case of a..z");
        }
        number_of[index] = number;
        index_of_number.push_back(index);
    }
    for (const Edge& edge : edges_)
        network.links.pairs.Append(number_of[edge.a], number_of[edge.b]);
    // Without edges no node is linked and the table has gained no name, so the empty name is
    // entered, as the delimited reader does when it finds no links.
    if (edges_.empty()) table.FindOrAdd(std::string_view());
    network.links.pairs.ShrinkToFit();

    if (directed_) {
        network.notes.push_back(file_name_ +
                                " holds a directed network: its links are read as undirected");
    }
    if (weighted_) network.notes.push_back(file_name_ + ": the links' weights are ignored");
    if (!ignored_attributes_.empty()) {
        std::string note = file_name_ + ": ignored the attribute";
        if (ignored_attributes_.size() > 1) note += 's';
        for (std::size_t i = 0; i < ignored_attributes_.size() && i < kAttributesNamed; ++i) {
            note += i == 0 ? " " : ", ";
            note += Quoted(ignored_attributes_[i]);
        }
        // Ten ignored attributes give eight names and then " and 2 more".
        if (ignored_attributes_.size() > kAttributesNamed) {
            note +=
                " and " + std::to_string(ignored_attributes_.size() - kAttributesNamed) + " more";
        }
        network.notes.push_back(std::move(note));
    }
    if (isolated > 0) {
        network.notes.push_back(file_name_ + ": " + std::to_string(isolated) + " isolated node" +
                                (isolated == 1 ? " is" : "s are") +
                                " left out of the network (a node without a link has no place "
                                "in the report's network)");
    }
    return network;
}

}  // namespace lumova
