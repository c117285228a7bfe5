#!/usr/bin/env python3
"""Checks the organiser pictures content/lessons/make_organiser_picture.py
draws: every label's tab is drawn under its label, and no tab runs on into
the last columns the organiser's form shows beside its scroll bar, where it
would pass under the pane's edge.

    organiser_pictures_test.py MAKE_ORGANISER_PICTURE_PY
"""
import importlib.util
import sys

# Columns of the picture the organiser's form shows: its frame is 463 pixels
# wide; its borders and the scroll bar take the rest.
SHOWN_COLUMNS = 437
# The columns next to the scroll bar that only the page may fill.
CLEAR_COLUMNS = 6

failures = []


def check(ok, what):
    if not ok:
        failures.append(what)


def main(argv):
    spec = importlib.util.spec_from_file_location("make_organiser_picture", argv[1])
    mop = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(mop)
    for assignment in range(1, 9):
        width, height, _, pixels = mop.picture(assignment)
        check(width >= SHOWN_COLUMNS, "assignment %d: the picture is narrower than the form" % assignment)
        for index, (l, t, r, b) in enumerate(mop.LABELS[assignment]):
            if r <= l:
                continue
            where = "assignment %d label %d" % (assignment, index)
            check(pixels[(t + b) // 2][l] == mop.TAB, where + ": no tab under the label")
            for y in range(max(t - 4, 0), min(b + 4, height)):
                under_edge = [x for x in range(SHOWN_COLUMNS - CLEAR_COLUMNS, SHOWN_COLUMNS)
                              if pixels[y][x] in (mop.TAB, mop.TAB_EDGE)]
                if under_edge:
                    check(False, where + ": its tab runs under the pane's edge (row %d, column %d)"
                          % (y, under_edge[0]))
                    break
    for f in failures:
        print("FAIL:", f)
    if not failures:
        print("organiser pictures: all checks hold")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
