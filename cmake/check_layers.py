#!/usr/bin/env python3
"""Checks that the project's libraries form a tree (no library links itself
back through others), that nothing below the application includes it and
that the shell's lower libraries include nothing of the modules.

    check_layers.py DOT SOURCE_DIR
        DOT: the graph CMake writes with --graphviz (only the main file is
        read); SOURCE_DIR: the repository root.
    check_layers.py --configure SOURCE_DIR SCRATCH_DIR CMAKE [cmake args...]
        Configures the project into SCRATCH_DIR with the graph switched on,
        then checks as above.

Prints each cycle and each upward include; exits 1 when there is one.
"""
import os
import re
import subprocess
import sys

NODE = re.compile(r'^\s*"(node\d+)"\s*\[\s*label\s*=\s*"([^"]+)",\s*shape\s*=\s*(\w+)')
EDGE = re.compile(r'^\s*"(node\d+)"\s*->\s*"(node\d+)"')

# The application's folder: only it, the tests, the benchmarks and the tools
# (which sit on top of everything) may include its headers.
APP_FOLDER = "shell/app/"
ON_TOP = ("shell/app/", "shell/tests/", "bench/", "tools/")
# The shell's lower libraries build on these folders only.
COMMON_FOLDER = "shell/common/"
COMMON_MAY_INCLUDE = ("platform/", "resources/", "objectstore/", "shell/common/")


def read_graph(path):
    names, edges = {}, []
    with open(path, encoding="utf-8") as f:
        for line in f:
            m = NODE.match(line)
            if m and m.group(3) == "octagon":  # static libraries
                names[m.group(1)] = m.group(2)
                continue
            m = EDGE.match(line)
            if m:
                edges.append((m.group(1), m.group(2)))
    graph = {name: set() for name in names.values()}
    for a, b in edges:
        if a in names and b in names:
            graph[names[a]].add(names[b])
    return graph


def find_cycles(graph):
    """The strongly connected parts with more than one library (Tarjan)."""
    index, low, stack, on_stack, parts = {}, {}, [], set(), []
    counter = [0]

    def visit(v):
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        on_stack.add(v)
        for w in sorted(graph[v]):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on_stack:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            part = []
            while True:
                w = stack.pop()
                on_stack.discard(w)
                part.append(w)
                if w == v:
                    break
            if len(part) > 1 or v in graph[v]:
                parts.append(sorted(part))

    sys.setrecursionlimit(10000)
    for v in sorted(graph):
        if v not in index:
            visit(v)
    return parts


def upward_includes(source_dir):
    found = []
    for root, dirs, files in os.walk(source_dir):
        dirs[:] = [d for d in dirs if not d.startswith(".") and d != "build"]
        for name in files:
            if not name.endswith((".h", ".cpp")):
                continue
            path = os.path.join(root, name)
            rel = os.path.relpath(path, source_dir).replace(os.sep, "/")
            if rel.startswith(ON_TOP) or "/tests/" in "/" + rel:
                continue
            with open(path, encoding="utf-8", errors="replace") as f:
                for number, line in enumerate(f, 1):
                    if not line.startswith('#include "'):
                        continue
                    included = line.split('"')[1]
                    if included.startswith(APP_FOLDER) or (
                            rel.startswith(COMMON_FOLDER) and not included.startswith(COMMON_MAY_INCLUDE)):
                        found.append(f"{rel}:{number}: {line.strip()}")
    return found


def main(argv):
    if len(argv) >= 4 and argv[1] == "--configure":
        source_dir, scratch, cmake = argv[2], argv[3], argv[4]
        dot = os.path.join(scratch, "graph", "kestrane.dot")
        os.makedirs(os.path.dirname(dot), exist_ok=True)
        run = subprocess.run([cmake, "-S", source_dir, "-B", scratch, f"--graphviz={dot}"] + argv[5:],
                             stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        if run.returncode != 0:
            print(run.stdout)
            print("configuring the project failed")
            return 1
    elif len(argv) == 3:
        dot, source_dir = argv[1], argv[2]
    else:
        print(__doc__)
        return 2

    graph = read_graph(dot)
    if "shell_app" not in graph or "shell" not in graph:
        print(f"{dot}: the project's libraries are missing from the graph")
        return 1
    failed = False
    for part in find_cycles(graph):
        print("these libraries link each other: " + " ".join(part))
        failed = True
    for line in upward_includes(source_dir):
        print("includes a layer above it: " + line)
        failed = True
    if not failed:
        print(f"{len(graph)} libraries, no cycle, no upward include")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
