#!/usr/bin/env python3
"""Checks the titles the media center's pictures and interview movies show:
every caption tools/mediaart/make_media.py draws is found in the program's
string table (most of whose entries are written by name, not by number), and
each built interview movie shows its title as the course lists it, not its
file name. A frame of every interview is saved as
content-pictures/interview-<name>.png for people to look at.

    media_captions_test.py MAKE_MEDIA_PY STRINGS_RC MEDIA_DIR
"""
import importlib.util
import os
import subprocess
import sys
import tempfile

from PIL import Image, ImageChops, ImageStat

failures = []

# The interviews as the course lists them (the media center's interview
# table with its caption strings).
INTERVIEW_TITLES = {
    "1FB-LIB": "Learn by Example",
    "1OB-LIB": "Focus on Objects",
    "1AI-LIB": "Using Your Life",
    "1ST-LIB": "Tell and Describe",
    "1ST-LIB2": "Writing Freely",
    "1CE-LIB": "Writing and Play",
    "1RI-LIB": "Idea Beginnings",
    "1EV-LIB": "Why Write?",
    "1PS-LIB": "Endless Pictures",
}


def check(ok, what):
    if not ok:
        failures.append(what)


def load(path):
    spec = importlib.util.spec_from_file_location("make_media", path)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


def first_frame(movie, out_png):
    """The movie's first picture, decoded as the movie device would."""
    result = subprocess.run(
        ["gst-launch-1.0", "-q", "filesrc", "location=" + movie, "!", "qtdemux", "!", "jpegdec", "!",
         "videoconvert", "!", "pngenc", "snapshot=true", "!", "filesink", "location=" + out_png],
        stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    return result.returncode == 0 and os.path.exists(out_png)


def band_difference(a, b, rows):
    """Mean difference of the bottom rows of two pictures of one size."""
    w, h = a.size
    box = (0, h - rows, w, h)
    diff = ImageChops.difference(a.crop(box).convert("L"), b.crop(box).convert("L"))
    return ImageStat.Stat(diff).mean[0]


def main(argv):
    mm = load(argv[1])
    strings = mm.read_strings(argv[2])
    video = os.path.join(argv[3], "VIDEO")

    # Every caption id the drawing uses is in the table: a missing one would
    # be drawn as the file name.
    for name, caption_id in mm.INTERVIEWS:
        check(strings.get(caption_id) == INTERVIEW_TITLES.get(name),
              "interview %s: caption %d is %r, the course lists %r"
              % (name, caption_id, strings.get(caption_id), INTERVIEW_TITLES.get(name)))
    check(sorted(n for n, _ in mm.INTERVIEWS) == sorted(INTERVIEW_TITLES), "the interviews drawn are not the course's")
    for _, _, first, stems in mm.SECTIONS:
        for i, stem in enumerate(stems):
            check(bool(strings.get(first + i)), "picture %s: no caption %d in the string table" % (stem, first + i))

    # Each built movie shows its title: its caption band is the title's, not
    # the file name's (the frames are JPEG, so the nearer of the two wins).
    os.makedirs("content-pictures", exist_ok=True)
    rows = 14 + 8  # the movie picture's caption band: 14-point text and its margin
    with tempfile.TemporaryDirectory() as tmp:
        for name, title in sorted(INTERVIEW_TITLES.items()):
            png = os.path.join(tmp, name + ".png")
            if not first_frame(os.path.join(video, name + ".MOV"), png):
                check(False, "interview %s: no frame could be read from %s.MOV" % (name, name))
                continue
            frame = Image.open(png).convert("RGB")
            frame.save(os.path.join("content-pictures", "interview-%s.png" % name))
            with_title = mm.speaker(frame.size[0], frame.size[1], name, title)
            with_name = mm.speaker(frame.size[0], frame.size[1], name, name)
            to_title = band_difference(frame, with_title, rows)
            to_name = band_difference(frame, with_name, rows)
            check(to_title < to_name and to_title < 8,
                  "interview %s: its picture does not show %r (difference %.1f; to its file name %.1f)"
                  % (name, title, to_title, to_name))

    for f in failures:
        print("FAIL:", f)
    if not failures:
        print("media captions: all checks hold")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
