#!/usr/bin/env python3
"""The layer check on the tree and on planted faults.

    check_layers_test.py SOURCE_DIR SCRATCH_DIR CMAKE [cmake args...]

Configures SOURCE_DIR once into SCRATCH_DIR (link graph and compile
commands), checks the tree, which must pass, and then a scratch copy of its
sources with one wrong include planted at a time, which must fail and name
the planted line: an include of a module far above (from a source and from
a header), and an include of test support from a library. Prints
"layers hold; every planted include caught" when all of this is so.
"""
import io
import os
import shutil
import sys
from contextlib import redirect_stdout

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_layers  # noqa: E402

# (file, include planted at its end): each lies outside the file's library's
# link closure.
PLANTED = [
    ("textengine/controlpage.cpp", "lessons/Pubbmp.h"),
    ("textengine/records.h", "wordprocessor/windows/TextEditView.h"),
    ("classnet/MessageStore.cpp", "app/tests/AppTestSupport.h"),
    ("objectstore/DbStore.cpp", "bibliography/records/Books.h"),
    # a folder's library below its subfolder's
    ("base/Folders.cpp", "base/windows/SwitchView.h"),
    ("classnet/windows/LoginView.cpp", "classnet/messages/MailDoc.h"),
]


def copy_sources(source_dir, copy):
    for rel in check_layers.project_files(source_dir):
        target = os.path.join(copy, rel)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        shutil.copyfile(os.path.join(source_dir, rel), target)


def run_check(scratch, sources=None, includes=None):
    out = io.StringIO()
    with redirect_stdout(out):
        status = check_layers.check(scratch, sources, includes)
    return status, out.getvalue()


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
        if not os.path.isfile(path) or not os.path.isfile(os.path.join(copy, include)):
            print(f"planted fault out of date: {rel} or {include} is gone; pick another pair")
            missed += 1
            continue
        with open(path, encoding="utf-8") as f:
            original = f.read()
        with open(path, "a", encoding="utf-8") as f:
            f.write(f'\n#include "{include}"\n')
        includes.forget(rel)
        status, out = run_check(scratch, copy, includes)
        caught = status == 1 and f'{rel}:' in out and include in out
        print(f"{'caught' if caught else 'MISSED'}: {rel} including {include}")
        if not caught:
            print(out, end="")
            missed += 1
        with open(path, "w", encoding="utf-8") as f:
            f.write(original)
        includes.forget(rel)
    if missed:
        return 1
    print("layers hold; every planted include caught")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
