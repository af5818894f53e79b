#!/usr/bin/env python3
"""The standard measures of a network file as NetworkX computes them, for comparison with
lumova-report --standard-measures.

    networkx_measures.py FILE    prints one JSON object: "nodes", a list with one object a node
                                 in Lumova's node order, and "network", the network-wide figures

The file is read by Lumova's rules: bytes split at LF, CR dropped wherever it stands, a Ctrl-Z
as the first byte of a line ends the links, any bytes after the last LF are one more line; each
line is cut at its first two commas and each field trimmed of bytes <= 0x20. Nodes are numbered
in order of first appearance (the first field before the second), names comparing equal once
a..z are folded to A..Z; a file without lines holds one node, the empty name. The measures are
taken on the simple graph: a repeated link counts once and a self-link is left out, so a node
linked only to itself is a node alone. Names are written as their bytes read as Latin-1.

The keys are the node table's column names and the summary's "standard_measures" keys. A value
with no meaning here is null: the normalised betweenness when the network has at most two
nodes, the average shortest path length without a connected pair of distinct nodes, and the
degree assortativity when NetworkX gives NaN (every link joins nodes of one degree) or when
there is no link at all.
"""

import json
import math
import sys
import warnings

import networkx as nx


def split_link_line(line):
    """The two node names of one line (without its line end), as Lumova's reader cuts them."""
    node_a = b""
    remainder = line
    first = line.find(b",")
    if first >= 0:
        node_a = line[:first]
        remainder = line[first + 1:]
    node_b = b""
    second = remainder.find(b",")
    if second >= 0:
        node_b = remainder[:second]
    trim = bytes(range(0x21))
    return node_a.strip(trim), node_b.strip(trim)


def read_link_file(data):
    """The node names in node order and the links as pairs of node indices (0-based)."""
    pieces = data.split(b"\n")
    if pieces[-1] == b"":
        pieces.pop()  # nothing after the last LF: no further line
    lines = []
    for piece in pieces:
        if piece.startswith(b"\x1a"):
            break
        lines.append(piece.replace(b"\r", b""))

    names = []
    index_of = {}

    def node(name):
        key = name.upper()  # bytes.upper() folds a..z only
        if key not in index_of:
            index_of[key] = len(names)
            names.append(name)
        return index_of[key]

    links = []
    if not lines:
        node(b"")
    for line in lines:
        a, b = split_link_line(line)
        links.append((node(a), node(b)))
    return names, links


def simple_graph(node_count, links):
    graph = nx.Graph()
    graph.add_nodes_from(range(node_count))
    graph.add_edges_from((a, b) for a, b in links if a != b)
    return graph


def measures(graph, names):
    n = graph.number_of_nodes()
    order = list(range(n))

    # Components numbered by their first node in node order.
    component_of = {}
    components = []
    for v in order:
        if v in component_of:
            continue
        members = nx.node_connected_component(graph, v)
        components.append(members)
        for u in members:
            component_of[u] = len(components)

    eccentricity = {}
    for members in components:
        eccentricity.update(nx.eccentricity(graph.subgraph(members)))

    harmonic = nx.harmonic_centrality(graph)
    closeness_wf = nx.closeness_centrality(graph, wf_improved=True)
    betweenness = nx.betweenness_centrality(graph, normalized=False)
    betweenness_normalized = nx.betweenness_centrality(graph, normalized=True)
    clustering = nx.clustering(graph)
    triangles = nx.triangles(graph)

    nodes = []
    for v in order:
        nodes.append({
            "node": names[v].decode("latin-1"),
            "component": component_of[v],
            "component_size": len(components[component_of[v] - 1]),
            "eccentricity": eccentricity[v],
            "harmonic_closeness": float(harmonic[v]),
            "closeness_wf": float(closeness_wf[v]),
            "betweenness_all_paths": float(betweenness[v]),
            "betweenness_all_paths_normalized":
                float(betweenness_normalized[v]) if n > 2 else None,
            "clustering": float(clustering[v]),
        })

    # Over the connected ordered pairs of distinct nodes; NetworkX's own
    # average_shortest_path_length refuses a disconnected graph.
    length_sum = 0
    pair_count = 0
    for _, lengths in nx.all_pairs_shortest_path_length(graph):
        for length in lengths.values():
            if length > 0:
                length_sum += length
                pair_count += 1
    average_length = length_sum / pair_count if pair_count else None

    assortativity = None
    if graph.number_of_edges() > 0:
        with warnings.catch_warnings():
            warnings.simplefilter("ignore", RuntimeWarning)  # 0/0 on one degree: NaN
            r = float(nx.degree_assortativity_coefficient(graph))
        if not math.isnan(r):
            assortativity = r

    network = {
        "component_count": nx.number_connected_components(graph),
        "largest_component_size": max(len(c) for c in components),
        "diameter": max(eccentricity.values()),
        "average_shortest_path_length": average_length,
        "average_clustering": float(nx.average_clustering(graph)),
        "transitivity": float(nx.transitivity(graph)),
        "degree_assortativity": assortativity,
        "density": float(nx.density(graph)),
        "triangle_count": sum(triangles.values()) // 3,
        "simple_link_count": graph.number_of_edges(),
    }
    return {"nodes": nodes, "network": network}


def file_measures(path):
    with open(path, "rb") as f:
        names, links = read_link_file(f.read())
    return measures(simple_graph(len(names), links), names)


def main(argv):
    if len(argv) != 2:
        print("usage: networkx_measures.py FILE", file=sys.stderr)
        return 2
    json.dump(file_measures(argv[1]), sys.stdout, indent=1)
    sys.stdout.write("\n")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
