#!/usr/bin/env python3
"""The door check (scripts/check-test-doors) on planted doors.

    check_test_doors_test.py SOURCE_DIR SCRATCH_DIR CXX

Builds small programs with CXX in SCRATCH_DIR, each from one source holding
doors marked as platform/test_doors.h says, and runs the check on each: a
door of each kind (a free function, a member function, a function in a
namespace, a variable) in a program built with the seams must be named; the
same source built without them must pass; a marked door outside its guard,
a door named "...ForTests" without the mark and a stripped program with a
door must fail. Then the --seams form on a scratch compile_commands.json: a
definition of each kind under the guard without the mark must be named, the
marked ones and a file's own unmarked helper must pass. Prints "every
planted door caught" when all of this is so.
"""
import json
import os
import shutil
import subprocess
import sys

HEAD = '#include "platform/test_doors.h"\n'
MAIN = "int main() { return 0; }\n"

# One door of each kind, as a test-seams file defines it. The member's class
# is declared unguarded (a header would declare it) and defined under the
# guard; so are the others.
FREE = "KESTRANE_TEST_DOOR int PlantedFreeDoor(int n) { return n + 1; }\n"
MEMBER = ("struct PlantedWindow { int OpenForTest(); };\n"
          "KESTRANE_TEST_DOOR int PlantedWindow::OpenForTest() { return 7; }\n")
NAMESPACED = ("namespace planted {\nKESTRANE_TEST_DOOR void ResetEverything() {}\n}  // namespace planted\n")
DATA = "KESTRANE_TEST_DOOR_DATA int g_plantedHookCount = 3;\n"
KINDS = [
    ("free function", FREE, "PlantedFreeDoor(int)"),
    ("member function", MEMBER, "PlantedWindow::OpenForTest()"),
    ("function in a namespace", NAMESPACED, "planted::ResetEverything()"),
    ("variable", DATA, "g_plantedHookCount"),
]


def guarded(body):
    return "#ifdef KESTRANE_TEST_SEAMS\n" + body + "#endif\n"


def unmarked(body):
    return body.replace("KESTRANE_TEST_DOOR_DATA ", "").replace("KESTRANE_TEST_DOOR ", "")


# Programs: (what, source of doors, built with the seams, stripped, exit
# the check must give, names its output must hold).
PROGRAMS = [(f"a {what} built with the seams", HEAD + guarded(body), True, False, 1, [name])
            for what, body, name in KINDS]
PROGRAMS += [
    ("every kind built without the seams", HEAD + guarded("".join(b for _, b, _ in KINDS)), False, False, 0,
     ["no test door"]),
    ("a marked door outside its guard", HEAD + FREE + guarded(DATA), False, False, 1, ["PlantedFreeDoor(int)"]),
    ("an unmarked door named for the tests", "int PlantedCountForTests() { return 0; }\n", False, False, 1,
     ["PlantedCountForTests()"]),
    ("a stripped program built with the seams", HEAD + guarded(NAMESPACED), True, True, 1,
     ["section .kestrane_test_doors"]),
    ("a stripped program without doors", "int PlantedProduct() { return 0; }\n", False, True, 2, ["stripped"]),
]

# Sources for --seams: (what, source, exit, names its output must hold).
SEAM_SOURCES = [(f"an unmarked {what} under the guard", HEAD + "#include <string>\n" + guarded(unmarked(body)), 1,
                 [f"unmarked door: {{file}}: {name}"])
                for what, body, name in KINDS]
SEAM_SOURCES += [
    ("every kind marked under the guard", HEAD + guarded("".join(b for _, b, _ in KINDS)), 0,
     ["4 definitions the seams add, 0 without the door mark"]),
    # A file's own state and helpers: reached only through marked doors.
    ("a file's own helper and state unmarked", HEAD + guarded(
        "namespace { int g_calls; }\nstatic int Count() { return ++g_calls; }\n"
        "KESTRANE_TEST_DOOR int PlantedCalls() { return Count(); }\n"), 0, ["0 without the door mark"]),
]


def run(argv, cwd=None):
    done = subprocess.run(argv, cwd=cwd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    return done.returncode, done.stdout


def build(cxx, source_dir, folder, source, seams, stripped):
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "doors.cpp"), "w", encoding="utf-8") as f:
        f.write(source)
    with open(os.path.join(folder, "main.cpp"), "w", encoding="utf-8") as f:
        f.write(MAIN)
    program = os.path.join(folder, "program")
    argv = [cxx, "-std=c++20", "-O1", "-I", source_dir, "doors.cpp", "main.cpp", "-o", program]
    if seams:
        argv.insert(1, "-DKESTRANE_TEST_SEAMS")
    if stripped:
        argv.insert(1, "-s")
    code, out = run(argv, cwd=folder)
    if code != 0:
        raise RuntimeError(f"could not build {folder}:\n{out}")
    return program


def seams_build(cxx, source_dir, folder, source):
    """A build folder whose compile_commands.json names one source compiled
    with the seams, as the project's build writes it."""
    os.makedirs(folder, exist_ok=True)
    path = os.path.join(folder, "doors.cpp")
    with open(path, "w", encoding="utf-8") as f:
        f.write(source)
    command = (f"{cxx} -DKESTRANE_TEST_SEAMS -I{source_dir} -O1 -g -fPIC -Wall -Werror -std=c++20 "
               f"-o doors.o -c {path}")
    with open(os.path.join(folder, "compile_commands.json"), "w", encoding="utf-8") as f:
        json.dump([{"directory": folder, "command": command, "file": path}], f)
    return path


def main(argv):
    if len(argv) != 4:
        print(__doc__)
        return 2
    source_dir, scratch, cxx = os.path.abspath(argv[1]), os.path.abspath(argv[2]), argv[3]
    check = os.path.join(source_dir, "scripts", "check-test-doors")
    shutil.rmtree(scratch, ignore_errors=True)
    failures = 0

    def verdict(what, code, out, want_code, wants):
        nonlocal failures
        good = code == want_code and all(w in out for w in wants)
        print(f"{'as expected' if good else 'WRONG'}: {what} (exit {code}, expected {want_code})")
        if not good:
            failures += 1
            print(out, end="")

    for index, (what, source, seams, stripped, want_code, wants) in enumerate(PROGRAMS):
        program = build(cxx, source_dir, os.path.join(scratch, f"program{index}"), source, seams, stripped)
        code, out = run([sys.executable, check, program])
        verdict(what, code, out, want_code, wants)
    for index, (what, source, want_code, wants) in enumerate(SEAM_SOURCES):
        folder = os.path.join(scratch, f"seams{index}")
        path = seams_build(cxx, source_dir, folder, source)
        code, out = run([sys.executable, check, "--seams", folder], cwd=folder)
        verdict(what, code, out, want_code, [w.format(file=os.path.relpath(path, folder)) for w in wants])
    if failures:
        print(f"{failures} planted case(s) not as expected")
        return 1
    print("every planted door caught")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
