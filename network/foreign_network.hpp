#pragma once
// A network read from a file that another tool saved (GraphML, GEXF, GML, Pajek), as the run's
// NumberedLinks, and what the reader has to tell the user about it. Each format's reader finds
// nodes and edges in file order and hands them to a ForeignNetworkBuilder, which makes the
// network the way every such reader must: nodes numbered in the order the file declares them,
// edges kept in file order as undirected links, nodes without a link left out (a link file
// cannot hold one), and one note for each thing of the file the report does not show (a
// direction, weights, other attributes). A file that cannot be read as a network throws
// FileReadFailure, its message naming the file and the line.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "ground/run_control.hpp"
#include "network/network_file_reader.hpp"

namespace lumova {

struct ForeignNetwork {
    NumberedLinks links;
    std::vector<std::string> notes;  // for standard error, without the program's name
};

class ForeignNetworkBuilder {
  public:
    // `file_name` names the file in messages and notes. `control`, when given, is asked every
    // 65,536 nodes and edges whether to stop (RunStopped), as the link-file reader is.
    explicit ForeignNetworkBuilder(std::string file_name, RunControl* control = nullptr);

    // A node declared at `line` under the file's `id`, named `name` (its label or name in the
    // file, or the id when it has none). A second declaration of an id is a failure.
    void DeclareNode(std::string_view id, std::string_view name, std::int64_t line);

    // An edge between the nodes of ids `source` and `target`, at `line`. The nodes may be
    // declared after it; one that is never declared is a failure at Finish.
    void AddEdge(std::string_view source, std::string_view target, std::int64_t line);

    // Nodes the file holds without declaring each (a Pajek file's vertices without a link):
    // isolated, they are only counted.
    void AddIsolated(std::int64_t count) { undeclared_isolated_ += count; }

    // What the file holds that the report does not show: each is said once.
    void NoteDirected() { directed_ = true; }
    // A link's weight, as the file writes it: one other than 1 is noted as ignored.
    void NoteWeight(std::string_view weight);
    void NoteAttribute(std::string_view name);

    // The network, and the notes. Fails when an edge names a node never declared, and when two
    // nodes' names are one name under the report's rule (names differing only in the case of
    // a..z name one node), which would join two nodes of the file into one.
    ForeignNetwork Finish();

    // A failure at `line` of the file: "FILE: line N: what".
    [[noreturn]] void Fail(std::int64_t line, const std::string& what) const;

  private:
    struct Node {
        std::string name;
        std::int64_t line = 0;  // 0: named by an edge only, not declared (yet)
        bool linked = false;
    };
    struct Edge {
        std::int32_t a;
        std::int32_t b;
        std::int64_t line;
    };

    std::int32_t Intern(std::string_view id);
    void CountOne();

    std::string file_name_;
    RunControl* control_;
    std::uint32_t since_check_ = 0;
    std::unordered_map<std::string, std::int32_t> index_of_id_;
    std::vector<std::string> ids_;
    std::vector<Node> nodes_;  // by interned index
    std::vector<std::int32_t> declaration_order_;
    std::vector<Edge> edges_;
    std::int64_t undeclared_isolated_ = 0;
    bool directed_ = false;
    bool weighted_ = false;
    // The ignored attributes in the order first met, and the same names for the look-up: a
    // file may hold hundreds of thousands of distinct keys.
    std::vector<std::string> ignored_attributes_;
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view name) const {
            return std::hash<std::string_view>()(name);
        }
    };
    std::unordered_set<std::string, NameHash, std::equal_to<>> ignored_attribute_set_;
};

}  // namespace lumova
