#!/usr/bin/python3
"""lumova-report's GraphML and GEXF files, and its --format readers, against the tools they are
for, NetworkX and igraph (Debian's python3-networkx and python3-igraph, from
scripts/install-deps).

1. The files written for networks of the corpus, read back by NetworkX (read_graphml,
   read_gexf) and igraph (Read_GraphML), hold the node table's nodes in its order, their names,
   every column's values bit for bit (empty cells absent), one edge a line of the link file in
   file order with its third field as label, and the JSON summary's figures as graph data.
2. Networks NetworkX writes (write_graphml, write_gexf, write_gml, write_pajek) from those link
   files give, read with --format, the link file's report byte for byte; a directed, weighted
   one with an isolated node gives it too, with one note for each.
3. Names holding XML's special characters, control bytes and bytes that are not UTF-8 survive
   the writing and the reading: the report of the written file is the link file's.
4. Malformed files end with a message naming the line, exit status 1 and no output file.

Usage: interchange_with_peers.py LUMOVA_REPORT SOURCE_DIR, for a build with libxml2: a
lumova-report without GraphML and GEXF fails.
"""

import csv
import io
import json
import os
import struct
import subprocess
import sys
import tempfile

import igraph
import networkx as nx

PROGRAM = sys.argv[1]
SOURCE = sys.argv[2]
CORPUS = [
    os.path.join(SOURCE, "examples", "karate.txt"),
    os.path.join(SOURCE, "tests", "data", "euroroad.txt"),
    os.path.join(SOURCE, "tests", "data", "red_chamber_characters.txt"),
    os.path.join(SOURCE, "tests", "data", "yeast_protein.txt"),
]

# Names the XML files must carry or restore: XML's special characters, a tab inside a name,
# control bytes, bytes that are not UTF-8 (the last a code-page-936 name), repeated links and a
# self-link, and an empty third field.
HOSTILE_LINKS = (
    b'a&b,<x>,1\n'
    b'<x>,"q",2\n'
    b"\"q\",it's,\n"
    b'it\'s,tab\tin,3\n'
    b'tab\tin,ctl\x01x,4\n'
    b'ctl\x01x,del\x7fx,5\n'
    b'del\x7fx,\xff\xfe,\x02label\n'
    b'\xff\xfe,\xc3,6\n'
    b'\xc3,\xc3\xa9t\xc3\xa9,7\n'
    b'\xc3\xa9t\xc3\xa9,\xd6\xd0,8\n'
    b'\xd6\xd0,a&b,9\n'
    b'a&b,<x>,again\n'
    b'"q","q",loop\n'
)

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
    return condition


def run(*args):
    return subprocess.run([PROGRAM, *args], capture_output=True)


def bits(value):
    return struct.pack("<d", float(value))


def is_utf8(data):
    try:
        data.decode("utf-8")
        return True
    except UnicodeDecodeError:
        return False


def xml_text(name_bytes):
    """The name as the files must write it, for names that are UTF-8: XML 1.0's characters,
    U+FFFD for the others."""
    text = name_bytes.decode("utf-8")
    return "".join(
        "\ufffd" if (ord(c) < 0x20 and c not in "\t\n\r") or c in "\ufffe\uffff" else c
        for c in text)


def link_lines(data):
    """The link file's lines as the reader takes them: LF ends a line, CR is dropped, the
    fields are cut at the first two commas and trimmed of bytes <= 0x20."""
    lines = data.replace(b"\r", b"").split(b"\n")
    if lines and lines[-1] == b"":
        lines.pop()
    trim = bytes(range(0x21))
    links = []
    for line in lines:
        a, _, rest = line.partition(b",")
        b, _, third = rest.partition(b",")
        if b"," not in line:
            a, b, third = b"", b"", line
        elif b"," not in rest:
            b, third = b"", rest
        links.append((a.strip(trim), b.strip(trim), third.strip(trim)))
    return links


def node_table(path):
    with open(path, "rb") as table:
        text = io.TextIOWrapper(table, encoding="utf-8", errors="surrogateescape", newline="")
        rows = list(csv.reader(text))
    header = rows[0]
    return header, [[cell.encode("utf-8", "surrogateescape") for cell in row] for row in rows[1:]]


INTEGER_COLUMNS = {"degree", "degree_rank", "closeness_rank", "betweenness_rank", "component",
                   "component_size", "eccentricity"}


def same_value(column, cell, value):
    if column in INTEGER_COLUMNS:
        return float(value) == int(cell)
    return bits(value) == bits(float(cell.decode()))


def flat_figures(summary, prefix=""):
    figures = {}
    for key, value in summary.items():
        if isinstance(value, dict):
            figures.update(flat_figures(value, prefix + key + "."))
        elif value is not None and not isinstance(value, list):
            figures[prefix + key] = value
    return figures


def check_written_files(label, link_file, folder):
    graphml = os.path.join(folder, "net.graphml")
    gexf = os.path.join(folder, "net.gexf")
    nodes = os.path.join(folder, "nodes.csv")
    summary_path = os.path.join(folder, "summary.json")
    result = run(link_file, "-o", os.path.join(folder, "report.txt"), "--standard-measures",
                 "--nodes", nodes, "--json", summary_path, "--graphml", graphml, "--gexf", gexf,
                 "--quiet")
    if not check(result.returncode == 0, f"{label}: lumova-report failed: {result.stderr}"):
        return
    header, rows = node_table(nodes)
    with open(link_file, "rb") as f:
        links = link_lines(f.read())
    with open(summary_path, encoding="utf-8") as f:
        figures = flat_figures(json.load(f))

    # NetworkX, GraphML and GEXF.
    for kind, graph in (("GraphML", nx.read_graphml(graphml)), ("GEXF", nx.read_gexf(gexf))):
        where = f"{label}, NetworkX {kind}"
        ids = list(graph.nodes)
        check(ids == [f"n{i}" for i in range(1, len(rows) + 1)], f"{where}: nodes not n1..n{len(rows)}")
        for node_id, row in zip(ids, rows):
            data = graph.nodes[node_id]
            name = row[0]
            if "name_bytes" in data:
                check(bytes.fromhex(data["name_bytes"]) == name, f"{where}: {node_id} name_bytes")
            else:
                check(is_utf8(name) and data.get("name") == name.decode("utf-8"),
                      f"{where}: {node_id} name {data.get('name')!r} for {name!r}")
            if is_utf8(name):
                check(data.get("name") == xml_text(name), f"{where}: {node_id} name text")
            for column, cell in zip(header[1:], row[1:]):
                if cell == b"":
                    check(column not in data, f"{where}: {node_id} {column} should be absent")
                else:
                    check(column in data and same_value(column, cell, data[column]),
                          f"{where}: {node_id} {column} {data.get(column)!r} != {cell!r}")
        edges = sorted(graph.edges(keys=True, data=True) if graph.is_multigraph()
                       else ((a, b, d["id"], d) for a, b, d in graph.edges(data=True)),
                       key=lambda e: int(str(e[2]).lstrip("e")))
        check(len(edges) == len(links), f"{where}: {len(edges)} edges for {len(links)} lines")
        # Names differing only in the case of a..z name one node, spelled as it first came.
        number = {row[0].upper(): f"n{i}" for i, row in enumerate(rows, 1)}
        for index, ((a, b, key, data), (name_a, name_b, third)) in enumerate(zip(edges, links), 1):
            check(str(key) == f"e{index}", f"{where}: edge {index} id {key}")
            check({a, b} == {number.get(name_a.upper()), number.get(name_b.upper())},
                  f"{where}: edge {index} joins {a} and {b}")
            if is_utf8(third):
                check(data.get("label", "") == xml_text(third), f"{where}: edge {index} label")
        if kind == "GraphML":
            for key, value in figures.items():
                got = graph.graph.get(key)
                if isinstance(value, bool) or isinstance(value, str):
                    check(got == value, f"{where}: graph {key} {got!r} != {value!r}")
                else:
                    check(got is not None and bits(got) == bits(value),
                          f"{where}: graph {key} {got!r} != {value!r}")

    # igraph, GraphML: the vertices and edges in file order.
    graph = igraph.Graph.Read_GraphML(graphml)
    where = f"{label}, igraph GraphML"
    check(graph.vcount() == len(rows) and graph.ecount() == len(links), f"{where}: counts")
    check(graph.vs["id"] == [f"n{i}" for i in range(1, len(rows) + 1)], f"{where}: vertex order")
    check(graph.es["id"] == [f"e{i}" for i in range(1, len(links) + 1)], f"{where}: edge order")
    for column_index, column in enumerate(header[1:], 1):
        values = graph.vs[column] if column in graph.vs.attributes() else [None] * len(rows)
        for vertex, (row, value) in enumerate(zip(rows, values), 1):
            cell = row[column_index]
            if cell == b"":
                check(value is None or value != value, f"{where}: n{vertex} {column} absent")
            else:
                check(value is not None and same_value(column, cell, value),
                      f"{where}: n{vertex} {column} {value!r} != {cell!r}")
    for key in ("global_properties.node_count", "global_properties.mean_degree",
                "network_type.entropy_e", "standard_measures.transitivity"):
        if key in figures:
            check(bits(graph[key]) == bits(figures[key]), f"{where}: graph {key}")


def report_of(*args):
    result = run(*args)
    return result.returncode, result.stdout, result.stderr.decode("utf-8", "replace")


def check_read_formats(link_file, folder):
    label = os.path.basename(link_file)
    with open(link_file, "rb") as f:
        links = link_lines(f.read())
    graph = nx.Graph()
    for a, b, _ in links:
        graph.add_edge(a.decode("utf-8"), b.decode("utf-8"))
    # A simple network whose names are distinct also to the report's case-blind rule, as the
    # comparison needs.
    if not check(graph.number_of_edges() == len(links) and nx.number_of_selfloops(graph) == 0
                 and len({n.upper() for n in graph}) == graph.number_of_nodes(),
                 f"{label}: not a simple network; choose another for this test"):
        return
    status, expected, _ = report_of(link_file, "--quiet")
    check(status == 0, f"{label}: link file run failed")
    writers = {"graphml": (nx.write_graphml, ".graphml"), "gexf": (nx.write_gexf, ".gexf"),
               "gml": (nx.write_gml, ".gml"), "pajek": (nx.write_pajek, ".net")}
    for format_name, (write, extension) in writers.items():
        path = os.path.join(folder, "nx" + extension)
        write(graph, path)
        status, report, errors = report_of("--format", format_name, path)
        check(status == 0 and report == expected,
              f"{label}: NetworkX {format_name} gives another report ({status}, {errors})")

    # Directed, weighted, with an isolated node: the same report, and one note for each.
    directed = nx.DiGraph()
    for a, b, _ in links:
        directed.add_edge(a.decode("utf-8"), b.decode("utf-8"), weight=2.5)
    directed.add_node("alone and isolated")
    for format_name, (write, extension) in writers.items():
        path = os.path.join(folder, "nx-directed" + extension)
        write(directed, path)
        status, report, errors = report_of("--format", format_name, path)
        where = f"{label}: NetworkX directed {format_name}"
        check(status == 0 and report == expected, f"{where} gives another report ({errors})")
        check(errors.count("directed network") == 1, f"{where}: no note of the direction: {errors}")
        check(errors.count("weights are ignored") == 1, f"{where}: no note of the weights: {errors}")
        check(errors.count("1 isolated node is left out") == 1,
              f"{where}: no note of the isolated node: {errors}")
        status, _, errors = report_of("--format", format_name, path, "--quiet")
        check(errors == "", f"{where}: --quiet still notes: {errors}")


def check_hostile_names(folder):
    link_file = os.path.join(folder, "hostile.txt")
    with open(link_file, "wb") as f:
        f.write(HOSTILE_LINKS)
    check_written_files("hostile names", link_file, folder)
    status, expected, _ = report_of(link_file, "--quiet")
    for format_name in ("graphml", "gexf"):
        path = os.path.join(folder, "hostile." + format_name)
        status, _, errors = report_of(link_file, "--" + format_name, path, "-o", os.devnull)
        if not check(status == 0, f"hostile names: --{format_name} failed: {errors}"):
            continue
        status, report, errors = report_of("--format", format_name, path, "--quiet")
        check(status == 0 and report == expected,
              f"hostile names: read back from {format_name}, another report ({errors})")


MALFORMED = [
    # (format, file's text, the line the message names, words of the message)
    ("graphml", '<?xml version="1.0"?>\n<graphml>\n<graph>\n<node id="a">\n</graph>\n</graphml>\n',
     5, "not well-formed XML"),
    ("graphml", '<graphml>\n<graph>\n<node id="a"/>\n<node id="b"/>\n<edge source="a" target="c"/>\n'
     '</graph>\n</graphml>\n', 5, 'the node "c", which the file does not declare'),
    ("graphml", '<graphml>\n<graph>\n<node id="a"/>\n<node id="b"/>\n<edge source="a" targ', 5,
     "not well-formed XML"),
    ("graphml", "a,b,1\nb,c,2\n", 1, "not well-formed XML"),
    ("gexf", '<gexf version="1.2">\n<graph>\n<nodes>\n<node id="a"/>\n</graph>\n</gexf>\n', 5,
     "not well-formed XML"),
    ("gexf", '<gexf version="1.2">\n<graph>\n<nodes><node id="a"/><node id="b"/></nodes>\n<edges>\n'
     '<edge id="0" source="x" target="b"/>\n</edges>\n</graph>\n</gexf>\n', 5,
     'the node "x", which the file does not declare'),
    ("gexf", '<gexf version="1.2">\n<graph>\n<nodes>\n<node id="a" label="x', 4, "not well-formed XML"),
    ("gml", 'graph [\n  node [ id 1 label "a" ]\n  node [ id 2 label "b" ]\n  edge [ source 1 target 2 ]\n',
     5, "the file ends inside the list opened at line 1"),
    ("gml", 'graph [\n  node [ id 1 ]\n  edge [ source 1 target 3 ]\n]\n', 3,
     'the node "3", which the file does not declare'),
    ("gml", 'graph [\n  node [ id 1 label "a\n  ]\n]\n', 2, "the string opened here is not closed"),
    ("gml", 'graph [\n  node [ id 1 ]\n]\n]\n', 4, "a ']' closes no list"),
    ("pajek", "*Vertices 2\n1 \"a\"\n2 \"b\"\n*Edges\n1 3\n", 5, "not a vertex number from 1 to 2"),
    ("pajek", "*Vertices 2\n1 \"a\n2 \"b\"\n", 2, "the quote is not closed"),
    ("pajek", "*Edges\n1 2\n", 1, "links come before the *Vertices line"),
    ("pajek", "*Vertices 2\n*Edges\n1\n", 3, "the link needs the numbers of its two vertices"),
]


def check_malformed(folder):
    for index, (format_name, text, line, words) in enumerate(MALFORMED):
        path = os.path.join(folder, f"malformed-{index}.{format_name}")
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
        report = os.path.join(folder, f"malformed-{index}.report")
        graphml = os.path.join(folder, f"malformed-{index}.out.graphml")
        status, _, errors = report_of("--format", format_name, path, "-o", report,
                                      "--graphml", graphml)
        where = f"malformed {format_name} case {index}"
        check(status == 1, f"{where}: exit status {status}")
        check(f"{path}: line {line}: " in errors and words in errors,
              f"{where}: message {errors!r} lacks line {line} and {words!r}")
        check(not os.path.exists(report) and not os.path.exists(graphml),
              f"{where}: an output file was written")


def main():
    if "--graphml" not in run("--help").stdout.decode():
        print("FAIL: this lumova-report has no --graphml, though its build has libxml2")
        return 1
    with tempfile.TemporaryDirectory() as folder:
        for link_file in CORPUS:
            check_written_files(os.path.basename(link_file), link_file, folder)
            check_read_formats(link_file, folder)
        check_hostile_names(folder)
        check_malformed(folder)
    for failure in failures:
        print("FAIL:", failure)
    print(f"interchange with NetworkX and igraph: {len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
