#!/usr/bin/env python3
"""lumova-report --standard-measures against NetworkX on a table of small networks.

    compare_with_networkx.py LUMOVA_REPORT [--keep DIR]

Writes each network of the table below to a file, runs LUMOVA_REPORT FILE --standard-measures
--nodes - --json SUMMARY on one worker thread and on three, and compares the node table's
standard columns and the summary's "standard_measures" with what networkx_measures.py computes
from the same file: whole numbers exactly, reals within a relative 1e-12 (an absolute 1e-12
near 0). Both thread counts must give the same bytes. Every disagreement is listed; the exit
status is 1 when there is one, or when the program does not take --standard-measures.
--keep DIR leaves the network files and outputs in DIR.
"""

import csv
import io
import json
import math
import os
import random
import subprocess
import sys
import tempfile

try:
    import networkx  # noqa: F401
    import numpy  # noqa: F401  (NetworkX's assortativity needs it)
except ImportError as missing:
    sys.exit(f"compare_with_networkx.py: {sys.executable} has no {missing.name}; "
             "scripts/install-deps installs python3-networkx and python3-numpy")

sys.dont_write_bytecode = True  # no __pycache__ left in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import networkx_measures  # noqa: E402  (beside this script)

TOLERANCE = 1e-12

REPORT_COLUMNS = ["node", "degree", "closeness", "betweenness", "degree_rank", "closeness_rank",
                  "betweenness_rank"]
INTEGER_COLUMNS = ["component", "component_size", "eccentricity"]
REAL_COLUMNS = ["harmonic_closeness", "closeness_wf", "betweenness_all_paths",
                "betweenness_all_paths_normalized", "clustering"]
STANDARD_COLUMNS = ["component", "component_size", "eccentricity", "harmonic_closeness",
                    "closeness_wf", "betweenness_all_paths", "betweenness_all_paths_normalized",
                    "clustering"]
INTEGER_FIGURES = ["component_count", "largest_component_size", "diameter", "triangle_count",
                   "simple_link_count"]
REAL_FIGURES = ["average_shortest_path_length", "average_clustering", "transitivity",
                "degree_assortativity", "density"]
NULLABLE_FIGURES = ["average_shortest_path_length", "degree_assortativity"]
THREAD_COUNTS = [1, 3]


# The networks: each a list of (name, name) pairs in file order, written one "a,b,1" line each.

def file_bytes(pairs):
    return "".join(f"{a},{b},1\n" for a, b in pairs).encode("ascii")


def padded_file_bytes(pairs):
    """The same links with CR LF line ends, blanks and tabs around the names and a third field
    of several words; the reader trims them away."""
    return "".join(f" {a}\t, {b} ,link weight 1 \r\n" for a, b in pairs).encode("ascii")


def shuffled(pairs, seed):
    """The pairs in a seeded random order, each one way round or the other."""
    rng = random.Random(seed)
    pairs = [(a, b) if rng.random() < 0.5 else (b, a) for a, b in pairs]
    rng.shuffle(pairs)
    return pairs


def gnp(n, p, seed):
    """G(n, p); a node that draws no link is written linked to itself, a node alone."""
    rng = random.Random(seed)
    pairs = [(f"n{i}", f"n{j}") for i in range(1, n + 1) for j in range(i + 1, n + 1)
             if rng.random() < p]
    linked = {name for pair in pairs for name in pair}
    pairs += [(f"n{i}", f"n{i}") for i in range(1, n + 1) if f"n{i}" not in linked]
    return shuffled(pairs, seed)


def preferential_attachment(n, per_node, seed):
    """Each new node links to `per_node` distinct earlier nodes drawn by degree."""
    rng = random.Random(seed)
    pairs = [(f"n{i}", f"n{j}") for i in range(1, per_node + 2) for j in range(i + 1, per_node + 2)]
    ends = [name for pair in pairs for name in pair]
    for v in range(per_node + 2, n + 1):
        targets = set()
        while len(targets) < per_node:
            targets.add(rng.choice(ends))
        for t in sorted(targets):
            pairs.append((f"n{v}", t))
            ends += [f"n{v}", t]
    return pairs


def grid(rows, columns, seed):
    pairs = []
    for r in range(rows):
        for c in range(columns):
            if c + 1 < columns:
                pairs.append((f"r{r}c{c}", f"r{r}c{c + 1}"))
            if r + 1 < rows:
                pairs.append((f"r{r}c{c}", f"r{r + 1}c{c}"))
    return shuffled(pairs, seed)


def complete_bipartite(a, b):
    return [(f"a{i}", f"b{j}") for i in range(1, a + 1) for j in range(1, b + 1)]


def complete(n):
    return [(f"n{i}", f"n{j}") for i in range(1, n + 1) for j in range(i + 1, n + 1)]


def cycle(n):
    return [(f"n{i}", f"n{i % n + 1}") for i in range(1, n + 1)]


def star(leaves):
    return [("hub", f"leaf{i}") for i in range(1, leaves + 1)]


def tree(n, seed):
    rng = random.Random(seed)
    return shuffled([(f"n{v}", f"n{rng.randrange(1, v)}") for v in range(2, n + 1)], seed)


def pieces(seed):
    """A triangle, a path of four, a star, a pair and two nodes alone, their lines mixed."""
    pairs = [("t1", "t2"), ("t2", "t3"), ("t3", "t1"),
             ("p1", "p2"), ("p2", "p3"), ("p3", "p4"),
             ("s0", "s1"), ("s0", "s2"), ("s0", "s3"), ("s0", "s4"),
             ("q1", "q2"), ("i1", "i1"), ("i2", "i2")]
    return shuffled(pairs, seed)


def repeats_and_self_links(seed):
    """A random network whose links come again, either way round, and self-links on nodes
    that have other links too."""
    rng = random.Random(seed)
    pairs = gnp(14, 0.3, seed)
    extra = [pair if rng.random() < 0.5 else pair[::-1] for pair in pairs if rng.random() < 0.6]
    extra += [(a, a) for a, _ in pairs if rng.random() < 0.3]
    pairs = pairs + extra
    rng.shuffle(pairs)
    return pairs


NETWORKS = [(name, file_bytes(pairs)) for name, pairs in [
    ("gnp_40_0.08", gnp(40, 0.08, 1)),
    ("gnp_25_0.3", gnp(25, 0.3, 2)),
    ("gnp_120_0.04", gnp(120, 0.04, 3)),
    ("preferential_attachment_150_2", preferential_attachment(150, 2, 4)),
    ("preferential_attachment_60_3", preferential_attachment(60, 3, 5)),
    ("grid_6x7", grid(6, 7, 6)),
    ("grid_10x10", grid(10, 10, 7)),
    ("complete_bipartite_3_4", complete_bipartite(3, 4)),
    ("complete_bipartite_5_5", complete_bipartite(5, 5)),
    ("complete_6", complete(6)),
    ("cycle_7", cycle(7)),
    ("star_6", star(6)),
    ("tree_40", tree(40, 8)),
    ("pieces_with_nodes_alone", pieces(9)),
    ("repeats_and_self_links", repeats_and_self_links(10)),
    ("path_2_repeated_with_self_link", [("n1", "n2"), ("n2", "n1"), ("n2", "n2"), ("n1", "n2")]),
    ("path_3", [("n1", "n2"), ("n2", "n3")]),
    ("single_link", [("n1", "n2")]),
    ("node_alone", [("n1", "n1")]),
    ("empty_file", []),
]] + [
    ("gnp_30_0.15_crlf_blanks", padded_file_bytes(gnp(30, 0.15, 11))),
]


# Reading Lumova's outputs.

def significant_digits(text):
    """The digits of a decimal number without leading or trailing zeros, and the power of ten
    of its first digit: equal for two texts exactly when they spell the same digits."""
    mantissa, _, exponent = text.lower().partition("e")
    mantissa = mantissa.lstrip("-")
    whole, _, fraction = mantissa.partition(".")
    digits = (whole + fraction).lstrip("0")
    leading = len(whole + fraction) - len(digits)
    power = len(whole) - leading - 1 + (int(exponent) if exponent else 0)
    return digits.rstrip("0"), power if digits else 0


def parse_real(text):
    """The value of a real as the node table writes it, or a reason why it is not one."""
    try:
        value = float(text)
    except ValueError:
        return None, f"{text!r} is not a number"
    if not math.isfinite(value) or any(c not in "0123456789.e+-" for c in text.lower()):
        return None, f"{text!r} is not a finite decimal"
    if significant_digits(text) != significant_digits(repr(value)):
        return None, f"{text!r} is not the shortest decimal of its double ({value!r})"
    return value, None


def parse_integer(text):
    if not text.lstrip("-").isdigit():
        return None, f"{text!r} is not a whole number"
    return int(text), None


def close(lumova, peer):
    difference = abs(lumova - peer)
    return difference <= TOLERANCE or difference <= TOLERANCE * max(abs(lumova), abs(peer))


def describe(lumova, peer):
    if isinstance(lumova, float) and isinstance(peer, float):
        difference = abs(lumova - peer)
        scale = max(abs(lumova), abs(peer))
        relative = f", relative {difference / scale:.3g}" if scale > 0 else ""
        return f"lumova {lumova!r}, networkx {peer!r} (differ by {difference:.3g}{relative})"
    return f"lumova {lumova!r}, networkx {peer!r}"


class Comparison:
    def __init__(self, network):
        self.network = network
        self.lines = []

    def fail(self, where, what):
        self.lines.append(f"  {where}: {what}")

    def value(self, where, lumova, peer, integer):
        if integer:
            if lumova != peer:
                self.fail(where, describe(lumova, peer))
        elif not close(lumova, float(peer)):
            self.fail(where, describe(lumova, float(peer)))


def compare_table(comparison, table_text, peer_nodes):
    rows = list(csv.reader(io.StringIO(table_text, newline="")))
    header = REPORT_COLUMNS + STANDARD_COLUMNS
    if not rows or rows[0] != header:
        comparison.fail("node table header", f"{rows[0] if rows else None} instead of {header}")
        return
    rows = rows[1:]
    if len(rows) != len(peer_nodes):
        comparison.fail("node table", f"{len(rows)} records for {len(peer_nodes)} nodes")
        return
    for number, (row, peer) in enumerate(zip(rows, peer_nodes), start=1):
        cells = dict(zip(header, row))
        node = f"node {number} ({peer['node']})"
        if len(row) != len(header):
            comparison.fail(node, f"{len(row)} cells instead of {len(header)}")
            continue
        if cells["node"] != peer["node"]:
            comparison.fail(node, f"named {cells['node']!r} in the node table")
        for column in STANDARD_COLUMNS:
            text = cells[column]
            expected = peer[column]
            where = f"{node} {column}"
            if expected is None:
                if text != "":
                    comparison.fail(where, f"lumova {text!r}, empty expected")
                continue
            if text == "":
                comparison.fail(where, f"empty, networkx {expected!r}")
                continue
            integer = column in INTEGER_COLUMNS
            value, problem = parse_integer(text) if integer else parse_real(text)
            if problem:
                comparison.fail(where, problem)
            else:
                comparison.value(where, value, expected, integer)


def compare_summary(comparison, summary, peer_network):
    measures = summary.get("standard_measures")
    if not isinstance(measures, dict):
        comparison.fail("summary", f'"standard_measures" is {measures!r}')
        return
    for key in INTEGER_FIGURES + REAL_FIGURES:
        where = f"standard_measures.{key}"
        expected = peer_network[key]
        if key not in measures:
            comparison.fail(where, "missing")
            continue
        value = measures[key]
        reason_key = f"{key}_null_reason"
        if key in NULLABLE_FIGURES:
            reason = measures.get(reason_key)
            if value is None and not (isinstance(reason, str) and reason):
                comparison.fail(where, f"null without a {reason_key}")
            if value is not None and reason_key in measures:
                comparison.fail(where, f"{value!r} with a {reason_key} {reason!r}")
        if expected is None:
            if value is not None:
                comparison.fail(where, f"lumova {value!r}, null expected")
            continue
        integer = key in INTEGER_FIGURES
        is_number = isinstance(value, int if integer else (int, float)) and \
            not isinstance(value, bool)
        if not is_number:
            comparison.fail(where, f"lumova {value!r}, networkx {expected!r}")
            continue
        comparison.value(where, value if integer else float(value), expected, integer)


def run_lumova(program, network_file, summary_file, threads):
    completed = subprocess.run(
        [program, network_file, "--standard-measures", "--nodes", "-", "--json", summary_file,
         "--threads", str(threads)],
        stdout=subprocess.PIPE, stderr=subprocess.PIPE, check=False)
    return completed


def standard_measures_supported(program, work):
    """Whether the program takes --standard-measures: named in its --help, or at least not
    refused as wrong usage (exit status 2)."""
    helped = subprocess.run([program, "--help"], stdout=subprocess.PIPE,
                            stderr=subprocess.DEVNULL, check=False)
    if b"--standard-measures" in helped.stdout:
        return True
    probe = os.path.join(work, "probe.txt")
    with open(probe, "wb") as f:
        f.write(file_bytes([("n1", "n2"), ("n2", "n3")]))
    tried = run_lumova(program, probe, os.path.join(work, "probe.json"), 1)
    return tried.returncode != 2


def compare_network(program, work, name, network_bytes):
    comparison = Comparison(name)
    network_file = os.path.join(work, f"{name}.txt")
    with open(network_file, "wb") as f:
        f.write(network_bytes)
    peer = networkx_measures.file_measures(network_file)

    outputs = []
    for threads in THREAD_COUNTS:
        summary_file = os.path.join(work, f"{name}.threads-{threads}.json")
        completed = run_lumova(program, network_file, summary_file, threads)
        if completed.returncode != 0:
            comparison.fail(f"--threads {threads}",
                            f"exit status {completed.returncode}: "
                            f"{completed.stderr.decode(errors='replace').strip()}")
            return comparison
        table = completed.stdout.decode("latin-1")
        with open(os.path.join(work, f"{name}.threads-{threads}.csv"), "w",
                  encoding="latin-1", newline="") as f:
            f.write(table)
        with open(summary_file, "rb") as f:
            summary = json.load(f)
        outputs.append((threads, table, summary.get("standard_measures")))
        if threads == THREAD_COUNTS[0]:
            compare_table(comparison, table, peer["nodes"])
            compare_summary(comparison, summary, peer["network"])
    for threads, table, measures in outputs[1:]:
        if table != outputs[0][1]:
            comparison.fail(f"--threads {threads}",
                            f"node table differs from --threads {outputs[0][0]}")
        if measures != outputs[0][2]:
            comparison.fail(f"--threads {threads}",
                            f"standard_measures differ from --threads {outputs[0][0]}")
    return comparison


def main(argv):
    if len(argv) not in (2, 4) or (len(argv) == 4 and argv[2] != "--keep"):
        print("usage: compare_with_networkx.py LUMOVA_REPORT [--keep DIR]", file=sys.stderr)
        return 2
    program = argv[1]
    with tempfile.TemporaryDirectory() as temporary:
        work = argv[3] if len(argv) == 4 else temporary
        os.makedirs(work, exist_ok=True)
        if not standard_measures_supported(program, work):
            print(f"FAIL: {program} does not take --standard-measures (not in --help, and the "
                  "option is refused with exit status 2)")
            return 1
        failed = 0
        for name, network_bytes in NETWORKS:
            comparison = compare_network(program, work, name, network_bytes)
            if comparison.lines:
                failed += 1
                print(f"FAIL {name}: {len(comparison.lines)} disagreements with networkx "
                      f"{networkx_measures.nx.__version__}")
                for line in comparison.lines[:40]:
                    print(line)
                if len(comparison.lines) > 40:
                    print(f"  ... and {len(comparison.lines) - 40} more")
            else:
                print(f"ok   {name}")
        print(f"{len(NETWORKS) - failed} of {len(NETWORKS)} networks agree with networkx "
              f"{networkx_measures.nx.__version__}")
        return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
