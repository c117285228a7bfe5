#!/usr/bin/env python3
"""The layer check on the tree and on planted faults.

    check_layers_test.py SOURCE_DIR SCRATCH_DIR CMAKE [cmake args...]

Configures SOURCE_DIR once into SCRATCH_DIR (link graph and compile
commands), checks the tree, which must pass, and then a scratch copy of it
with one wrong include planted at a time, which must fail and name the
planted line: an include of a module far above (from a source and from a
header, quoted and in angle brackets), and an include of test support from
a library. Last, the copy's textengine links base, which the table of
layers in docs/architecture.md does not let it, and includes it: the copy is
configured again and the check must name the link. Prints "layers hold;
every planted include caught" when all of this is so.
"""
import io
import os
import shutil
import sys
from contextlib import redirect_stdout

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_layers  # noqa: E402

# (file, include planted at its end, as written): each lies outside the
# file's library's link closure.
PLANTED = [
    ("textengine/controlpage.cpp", '"lessons/Pubbmp.h"'),
    ("textengine/records.h", '"wordprocessor/windows/TextEditView.h"'),
    ("classnet/MessageStore.cpp", '"app/tests/AppTestSupport.h"'),
    ("objectstore/DbStore.cpp", '"bibliography/records/Books.h"'),
    # a folder's library below its subfolder's
    ("base/Folders.cpp", '"base/windows/SwitchView.h"'),
    ("classnet/windows/LoginView.cpp", '"classnet/messages/MailDoc.h"'),
    # angle brackets reach the tree through its include root all the same
    ("classnet/MessageStore.cpp", "<objectstore/DbStore.h>"),
    ("textengine/records.h", "<base/windows/SwitchView.h>"),
]

# A link the table does not allow, made in the library's CMakeLists.txt
# (text replaced, its replacement), with an include that the link would
# otherwise cover: (file, include).
PLANTED_LINK = ("textengine/CMakeLists.txt", "DEPENDS platform_win32_controls",
                "DEPENDS base platform_win32_controls")
PLANTED_LINK_INCLUDE = ("textengine/controlpage.cpp", '"base/Folders.h"')
PLANTED_LINK_NAMED = "textengine links base"


def copy_sources(source_dir, copy):
    """The whole tree but its builds, the demo installation and hidden
    folders, so that the copy can be configured too."""
    def skip(folder, names):
        top = os.path.samefile(folder, source_dir)
        return [n for n in names if n.startswith(".") or (top and n in ("build", "demo"))]
    shutil.copytree(source_dir, copy, ignore=skip)


def plant(path, text):
    with open(path, "a", encoding="utf-8") as f:
        f.write(text)


def run_check(scratch, sources=None, includes=None):
    out = io.StringIO()
    with redirect_stdout(out):
        status = check_layers.check(scratch, sources, includes)
    return status, out.getvalue()


def planted_link(copy, build, cmake, args):
    """The copy configured with the planted link and include: the check must
    name the link (the include alone lies inside the new link closure)."""
    rel, before, after = PLANTED_LINK
    path = os.path.join(copy, rel)
    with open(path, encoding="utf-8") as f:
        text = f.read()
    include_rel, include = PLANTED_LINK_INCLUDE
    if before not in text or not os.path.isfile(os.path.join(copy, include[1:-1])):
        print(f"planted link out of date: {rel} no longer says {before!r} or {include} is gone")
        return False
    with open(path, "w", encoding="utf-8") as f:
        f.write(text.replace(before, after, 1))
    plant(os.path.join(copy, include_rel), f"\n#include {include}\n")
    shutil.rmtree(build, ignore_errors=True)
    with redirect_stdout(io.StringIO()) as out:
        configured = check_layers.configure(copy, build, cmake, args)
    if not configured:
        print(out.getvalue(), end="")
        return False
    status, out = run_check(build)
    caught = status == 1 and PLANTED_LINK_NAMED in out
    print(f"{'caught' if caught else 'MISSED'}: {after} in {rel}, with {include_rel} including {include}")
    if not caught:
        print(out, end="")
    return caught


def main(argv):
    if len(argv) < 4:
        print(__doc__)
        return 2
    source_dir, scratch, cmake = argv[1], argv[2], argv[3]
    if not check_layers.configure(source_dir, scratch, cmake, argv[4:]):
        return 1
    status, out = run_check(scratch)
    print(out, end="")
    if status != 0:
        return 1

    copy = os.path.join(scratch, "planted")
    shutil.rmtree(copy, ignore_errors=True)
    copy_sources(source_dir, copy)
    # The copy's includes are read once for all the planted faults; only the
    # planted file is read again.
    includes = check_layers.Includes(copy)
    missed = 0
    for rel, include in PLANTED:
        path = os.path.join(copy, rel)
        if not os.path.isfile(path) or not os.path.isfile(os.path.join(copy, include[1:-1])):
            print(f"planted fault out of date: {rel} or {include} is gone; pick another pair")
            missed += 1
            continue
        with open(path, encoding="utf-8") as f:
            original = f.read()
        plant(path, f'\n#include {include}\n')
        includes.forget(rel)
        status, out = run_check(scratch, copy, includes)
        caught = status == 1 and f'{rel}:' in out and include[1:-1] in out
        print(f"{'caught' if caught else 'MISSED'}: {rel} including {include}")
        if not caught:
            print(out, end="")
            missed += 1
        with open(path, "w", encoding="utf-8") as f:
            f.write(original)
        includes.forget(rel)
    if not planted_link(copy, os.path.join(scratch, "planted-build"), cmake, argv[4:]):
        missed += 1
    if missed:
        return 1
    print("layers hold; every planted include caught")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
