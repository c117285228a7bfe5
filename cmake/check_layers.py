#!/usr/bin/env python3
"""Checks the layers of docs/architecture.md against a configured build:

  1. the project's libraries form a tree: no library links itself back
     through others (the link graph CMake draws with --graphviz);
  2. each library links only what the table of docs/architecture.md lets it
     (the libraries its row names, those their rows name in turn, and the
     platform where a row says so), and every library of the build has a
     row there;
  3. every file of a library includes only files of its own library and of
     the libraries it links, directly or through them (its link closure).
     Every include of every source and header, quoted or in angle brackets,
     is followed, through headers that belong to no library, until it
     reaches a file of some library; a file of a test, a benchmark or a tool
     is never reachable from a library (and may itself include anything).

Which library a file belongs to comes from the build: a source belongs to
the library whose compile command builds it (compile_commands.json); a
header to the library that compiles its .cpp twin, else to the one library
that compiles sources in its folder. A header in a folder of no library
(such as the platform's umbrella headers) belongs to none and is looked
through.

    check_layers.py BUILD_DIR [SOURCE_DIR]
        BUILD_DIR: a build configured with CMAKE_EXPORT_COMPILE_COMMANDS=ON
        whose graph was drawn into BUILD_DIR/graph/kestrane.dot; SOURCE_DIR:
        where to read the files (default: the build's own source folder; a
        scratch copy of it may stand in, as the check's own test does).
    check_layers.py --configure SOURCE_DIR SCRATCH_DIR CMAKE [cmake args...]
        Configures SOURCE_DIR into SCRATCH_DIR with the graph and the compile
        commands switched on, then checks as above.

Prints each cycle, each link the table does not allow and each wrong
include (with the line that starts the path to it); exits 1 when there is
one.
"""
import collections
import fnmatch
import json
import os
import re
import subprocess
import sys

NODE = re.compile(r'^\s*"(node\d+)"\s*\[\s*label\s*=\s*"([^"]+)",\s*shape\s*=\s*(\w+)')
EDGE = re.compile(r'^\s*"(node\d+)"\s*->\s*"(node\d+)"')
# Both forms: the angle brackets search only the include roots, but a
# project header reached through them is an edge like any other.
INCLUDE = re.compile(r'^\s*#\s*include\s*(?:"([^"]+)"|<([^>]+)>)')
OBJECT_DIR = re.compile(r'CMakeFiles/([^/\s]+)\.dir/')
OUTPUT_ARG = re.compile(r'\s-o\s+(\S+)')
# Folders that sit on top of every library: nothing of a library reaches them.
ON_TOP = re.compile(r'(^|/)(tests|bench|tools)(/|$)')


def read_graph(path):
    """The static libraries and, for each, the libraries it links directly."""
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


def link_closures(graph):
    closures = {}

    def closure(lib):
        if lib not in closures:
            closures[lib] = set()  # a cycle is reported on its own
            found = set()
            for dep in graph[lib]:
                found.add(dep)
                found |= closure(dep)
            closures[lib] = found
        return closures[lib]

    for lib in graph:
        closure(lib)
    return closures


TABLE_ROW = re.compile(r'^\|([^|]+)\|([^|]+)\|([^|]+)\|\s*$')
TICKED = re.compile(r'`([^`]+)`')
LIBRARY_NAME = re.compile(r'[a-z0-9_]+\*?')


def project_libraries(graph):
    """The graph's libraries that the project builds (imported ones, such
    as GTest::gtest, have a scope in their name)."""
    return sorted(lib for lib in graph if "::" not in lib)


def read_table(path):
    """The rows of the table under "The layers" heading: (line number, the
    row's library names or patterns, its "may include and link" text)."""
    rows, inside = [], False
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            if line.startswith("## "):
                inside = line.strip() == "## The layers, from the bottom"
                continue
            m = TABLE_ROW.match(line) if inside else None
            if not m or set(m.group(1).strip()) <= set("-: ") or m.group(1).strip() == "Library":
                continue
            names = [n for n in TICKED.findall(m.group(1)) if LIBRARY_NAME.fullmatch(n)]
            rows.append((number, names, m.group(3).strip()))
    return rows


def table_links(path, libraries):
    """What the table lets each library link, its links' links included,
    and the table's own faults (a library with no row, a row that names
    no library, a row the check cannot read).

    A row's text names libraries in backticks and may say, in words:
      "one another"                      the row's own libraries
      "the platform's kernel"            platform_win32_kernel
      "the platform's window libraries"  the other platform_win32_* libraries
      "the platform"                     every platform library but the test ones
      "every library above"              every row above but the test ones
      "for tests only"                   the platform and the other test libraries
      "nothing"                          no library"""
    name = os.path.relpath(path, os.path.dirname(os.path.dirname(path)))
    faults = []
    try:
        rows = read_table(path)
    except OSError as e:
        return {}, [f"{name}: cannot be read ({e.strerror})"]
    row_of, expanded = {}, []
    for number, patterns, text in rows:
        own = set()
        for pattern in patterns:
            matched = fnmatch.filter(libraries, pattern)
            if not matched:
                faults.append(f"{name}:{number}: names {pattern}, which the build does not have")
            own.update(matched)
        for lib in own:
            row_of.setdefault(lib, number)
        expanded.append((number, own, text))
    for lib in libraries:
        if lib not in row_of:
            faults.append(f"{name}: {lib} has no row in the table of layers")

    tests_only = set()
    for _, own, text in expanded:
        if "for tests only" in text:
            tests_only |= own
    platform = {lib for lib in libraries if lib.startswith("platform_")} - tests_only
    kernel = {"platform_win32_kernel"}
    windows = {lib for lib in platform if lib.startswith("platform_win32_")} - kernel

    direct, above = {}, set()
    for number, own, text in expanded:
        words = TICKED.sub("", text)
        named = set()
        for n in TICKED.findall(text):
            if LIBRARY_NAME.fullmatch(n):
                named.update(fnmatch.filter(libraries, n))
        said = named
        if "one another" in words:
            said = said | own
        if "the platform's kernel" in words:
            said = said | kernel
        if "the platform's window libraries" in words:
            said = said | windows
        if re.search(r"the platform(?!'s)", words):
            said = said | platform
        if "every library above" in words:
            said = said | (above - tests_only)
        if "for tests only" in words:
            said = said | platform | tests_only
        if not said and "nothing" not in words:
            faults.append(f"{name}:{number}: the check cannot read what this row may link: {text}")
        for lib in own:
            direct.setdefault(lib, set()).update(said - {lib})
        above |= own

    allowed = {}

    def closure(lib):
        if lib not in allowed:
            allowed[lib] = set()  # a loop in the table adds nothing more
            found = set()
            for dep in direct.get(lib, ()):
                found.add(dep)
                found |= closure(dep)
            allowed[lib] = found
        return allowed[lib]

    for lib in libraries:
        closure(lib)
    return allowed, faults


def untabled_links(graph, allowed):
    """Each link of the build that the table does not allow."""
    found = []
    for lib in project_libraries(graph):
        for dep in sorted(graph[lib]):
            if "::" not in dep and lib in allowed and dep not in allowed[lib]:
                found.append(f"{lib} links {dep}")
    return found


def source_owners(build_dir, configured_root, libraries):
    """Each library's compiled sources, as paths relative to the source root."""
    with open(os.path.join(build_dir, "compile_commands.json"), encoding="utf-8") as f:
        commands = json.load(f)
    owners = {}
    for entry in commands:
        # The object's own folder names its target (the command also names
        # the folder of a shared precompiled header's donor).
        output = entry.get("output")
        if not output:
            arg = OUTPUT_ARG.search(entry["command"])
            output = arg.group(1) if arg else ""
        m = OBJECT_DIR.search(output)
        if not m or m.group(1) not in libraries:
            continue  # a program, a test or a tool: on top of everything
        path = os.path.normpath(os.path.join(entry["directory"], entry["file"]))
        rel = os.path.relpath(path, configured_root).replace(os.sep, "/")
        if not rel.startswith("../"):
            owners[rel] = m.group(1)
    return owners


def header_owners(source_dir, owners):
    """Each header's library: its .cpp twin's, else its folder's only one."""
    by_folder = collections.defaultdict(set)
    for rel, lib in owners.items():
        by_folder[os.path.dirname(rel)].add(lib)
    headers = {}
    for rel in project_files(source_dir):
        if not rel.endswith(".h"):
            continue
        twin = rel[:-2] + ".cpp"
        if twin in owners:
            headers[rel] = owners[twin]
        elif len(by_folder.get(os.path.dirname(rel), ())) == 1:
            headers[rel] = next(iter(by_folder[os.path.dirname(rel)]))
    return headers


def project_files(source_dir):
    for root, dirs, files in os.walk(source_dir):
        dirs[:] = [d for d in dirs if not d.startswith(".") and d not in ("build", "demo")]
        for name in files:
            if name.endswith((".h", ".cpp")):
                yield os.path.relpath(os.path.join(root, name), source_dir).replace(os.sep, "/")


class Includes:
    """The includes of the tree's files, resolved as the compiler would: a
    quoted name beside the including file first, then from the repository
    root (every library's one include root); a name in angle brackets from
    the root only. System and generated headers, which the source tree does
    not hold, are left out."""

    def __init__(self, source_dir):
        self.source_dir = source_dir
        self.cache = {}

    def forget(self, rel):
        """Reads the file again at its next use (it was changed)."""
        self.cache.pop(rel, None)

    def of(self, rel):
        if rel not in self.cache:
            found = []
            try:
                with open(os.path.join(self.source_dir, rel), encoding="utf-8", errors="replace") as f:
                    for number, line in enumerate(f, 1):
                        m = INCLUDE.match(line)
                        if m:
                            target = (self.resolve(rel, m.group(1)) if m.group(1)
                                      else self.resolve(None, m.group(2)))
                            if target:
                                found.append((number, line.strip(), target))
            except OSError:
                pass
            self.cache[rel] = found
        return self.cache[rel]

    def resolve(self, rel, name):
        """rel: the including file, or None for a name in angle brackets."""
        beside = [os.path.join(os.path.dirname(rel), name)] if rel else []
        for candidate in beside + [name]:
            candidate = os.path.normpath(candidate).replace(os.sep, "/")
            if not candidate.startswith("../") and os.path.isfile(os.path.join(self.source_dir, candidate)):
                return candidate
        return None


def wrong_includes(source_dir, owners, closures, includes=None):
    includes = includes or Includes(source_dir)
    found = []
    for rel in sorted(owners):
        lib = owners[rel]
        if ON_TOP.search(rel):
            continue  # tests, benchmarks and tools may use anything
        allowed = closures.get(lib, set()) | {lib}
        for number, line, first in includes.of(rel):
            # Follow this include through headers of no library.
            seen, todo = {first}, [first]
            while todo:
                reached = todo.pop()
                owner = owners.get(reached)
                if ON_TOP.search(reached) and owner is None:
                    found.append(f"{rel}:{number}: {line}  ({lib} reaches {reached}, which no library may include)")
                elif owner is None:
                    for _, _, nxt in includes.of(reached):
                        if nxt not in seen:
                            seen.add(nxt)
                            todo.append(nxt)
                elif owner not in allowed:
                    via = "" if reached == first else f" through {first}"
                    found.append(f"{rel}:{number}: {line}  ({lib} reaches {reached} of {owner}{via}, "
                                 f"which it does not link)")
    return found


def check(build_dir, source_dir=None, includes=None):
    cache = os.path.join(build_dir, "CMakeCache.txt")
    configured_root = None
    with open(cache, encoding="utf-8") as f:
        for line in f:
            if line.startswith("CMAKE_HOME_DIRECTORY:"):
                configured_root = line.split("=", 1)[1].strip()
    source_dir = source_dir or configured_root
    graph = read_graph(os.path.join(build_dir, "graph", "kestrane.dot"))
    if not graph:
        print(f"{build_dir}: the project's libraries are missing from the graph")
        return 1
    owners = source_owners(build_dir, configured_root, set(graph))
    owners.update(header_owners(source_dir, owners))
    failed = False
    for part in find_cycles(graph):
        print("these libraries link each other: " + " ".join(part))
        failed = True
    allowed, faults = table_links(os.path.join(source_dir, "docs", "architecture.md"),
                                  project_libraries(graph))
    for line in faults:
        print("the table of layers is out of date: " + line)
        failed = True
    for line in untabled_links(graph, allowed):
        print("links what docs/architecture.md does not let it link: " + line)
        failed = True
    for line in wrong_includes(source_dir, owners, link_closures(graph), includes):
        print("includes outside its link closure: " + line)
        failed = True
    if not failed:
        print(f"{len(graph)} libraries, {len(owners)} files, no cycle, every link in the table of layers, "
              "no include outside a library's link closure")
    return 1 if failed else 0


def configure(source_dir, scratch, cmake, args):
    dot = os.path.join(scratch, "graph", "kestrane.dot")
    os.makedirs(os.path.dirname(dot), exist_ok=True)
    run = subprocess.run([cmake, "-S", source_dir, "-B", scratch, f"--graphviz={dot}",
                          "-DCMAKE_EXPORT_COMPILE_COMMANDS=ON"] + args,
                         stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    if run.returncode != 0:
        print(run.stdout)
        print("configuring the project failed")
        return False
    return True


def main(argv):
    if len(argv) >= 5 and argv[1] == "--configure":
        source_dir, scratch, cmake = argv[2], argv[3], argv[4]
        if not configure(source_dir, scratch, cmake, argv[5:]):
            return 1
        return check(scratch)
    if len(argv) in (2, 3) and not argv[1].startswith("-"):
        return check(argv[1], argv[2] if len(argv) == 3 else None)
    print(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
