#!/usr/bin/env python3
"""Splits a file of marked-up pages ("=== PATH" starts each; "#" lines
before the first are comments) and turns each into a .PGF document with
tools/pgftext:

    make_pages.py PGFTEXT PAGES.txt RESOURCEDIR
"""
import os
import subprocess
import sys
import tempfile


def main():
    pgftext, source, out = sys.argv[1:4]
    pages, name, lines = [], None, []
    with open(source, encoding="cp1252") as f:
        for line in f:
            line = line.rstrip("\r\n")
            if line.startswith("=== "):
                if name:
                    pages.append((name, lines))
                name, lines = line[4:].strip(), []
            elif name:
                lines.append(line)
    if name:
        pages.append((name, lines))
    # Every page in one run of pgftext (a run's start costs more than a page).
    with tempfile.TemporaryDirectory() as tmp:
        pairs = []
        for number, (name, lines) in enumerate(pages):
            target = os.path.join(out, name + ".PGF")
            os.makedirs(os.path.dirname(target), exist_ok=True)
            text = os.path.join(tmp, "page%d.txt" % number)
            with open(text, "w", encoding="cp1252", newline="\r\n") as f:
                f.write("\n".join(lines).rstrip("\n") + "\n")
            pairs += [text, target]
        if pairs:
            subprocess.run([pgftext, "to-pgf"] + pairs, check=True)


if __name__ == "__main__":
    main()
