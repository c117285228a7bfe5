#!/usr/bin/env python3
"""Checks the pictures of the lesson movies that content/lessons/movie_frames.py
draws: every sentence of every movie's narration fits its caption box,
each caption comes in exactly at the frame where its sentence is spoken,
the drawing moves, and the same text always makes the same pictures.

    movie_frames_test.py MOVIE_FRAMES_PY MOVIES_DIR
"""
import glob
import importlib.util
import os
import sys
import tempfile

from PIL import Image, ImageDraw

failures = []


def check(ok, what):
    if not ok:
        failures.append(what)


def load(path):
    spec = importlib.util.spec_from_file_location("movie_frames", path)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


def frames(mf, text, kind, folder, lead, total, durations):
    with tempfile.TemporaryDirectory() as tmp:
        src = os.path.join(tmp, "text.txt")
        out = os.path.join(tmp, "frames.rgb")
        with open(src, "w", encoding="utf-8") as f:
            f.write(text)
        argv = ["movie_frames.py", "frames", src, kind, folder, str(lead), str(total), out]
        argv += [str(d) for d in durations]
        check(mf.main(argv) == 0, "drawing %r failed" % text)
        with open(out, "rb") as f:
            data = f.read()
    size = mf.W * mf.H * 3
    check(len(data) == total * size, "%d frames asked, %d bytes written" % (total, len(data)))
    return [data[i * size:(i + 1) * size] for i in range(len(data) // size)]


def caption_pixels(mf, frame):
    """The caption box of one frame, without the banner and the drawing."""
    img = Image.frombytes("RGB", (mf.W, mf.H), frame)
    return img.crop((0, 30, mf.W, 116)).tobytes()


def main(argv):
    mf = load(argv[1])
    texts = sorted(glob.glob(os.path.join(argv[2], "*", "*.txt")))
    check(len(texts) >= 28, "only %d movie texts found" % len(texts))

    # Sentence splitting: abbreviations and numbers inside a sentence stay.
    for text, expected in [
        ("Hello. In this assignment you will write.", ["Hello.", "In this assignment you will write."]),
        ("Is it?  Yes!\nIt is.", ["Is it?", "Yes!", "It is."]),
        ("A crack 10.5 centimetres long. Then rain.", ["A crack 10.5 centimetres long.", "Then rain."]),
        ("One line without a stop", ["One line without a stop"]),
    ]:
        check(mf.sentences(text) == expected, "sentences(%r) = %r" % (text, mf.sentences(text)))

    # Every sentence of every movie fits the caption box, at a readable size.
    img = Image.new("RGB", (mf.W, mf.H))
    d = ImageDraw.Draw(img)
    for path in texts:
        with open(path, encoding="utf-8") as f:
            for sentence in mf.sentences(f.read()):
                fnt, lines, step = mf.fit_caption(d, sentence, mf.W - 16, 80)
                fits = len(lines) * step - 3 <= 80 and all(d.textlength(l, font=fnt) <= mf.W - 16 for l in lines)
                check(fits and fnt.size >= 11, "%s: %r does not fit at 11 points or more" % (path, sentence))
                check(" ".join(lines) == sentence, "%s: words lost wrapping %r" % (path, sentence))

    # Timing: title card for the lead, then each caption from the frame its
    # sentence starts (lead 1.0 s, sentences of 1.24 s and 2.0 s: frames 10
    # and 22), the last staying to the end; the drawing moves meanwhile.
    text = "Hello there. This is the second sentence."
    movie = frames(mf, text, "HG", "FIRSTBIO", 1.0, 45, [1.24, 2.0])
    if len(movie) == 45:
        captions = [caption_pixels(mf, f) for f in movie]
        check(movie[0] != movie[9], "the title card is still")
        # Captions fade in over their first frames, then hold.
        check(captions[12] == captions[21], "the first caption changes while it is spoken")
        check(captions[21] != captions[22], "the second caption does not start at frame 22")
        check(captions[24] == captions[44], "the last caption does not stay to the end")
        check(captions[9] != captions[10], "the caption does not follow the title card at frame 10")
        check(movie[30] != movie[40], "the drawing does not move")
    for kind in ("HK", "RG", "TO"):
        movie = frames(mf, text, kind, "STORY", 0.5, 40, [1.0, 1.0])
        check(len(set(movie[5:])) > 3, "the %s drawing does not move" % kind)

    # The same text makes the same pictures.
    check(frames(mf, text, "RG", "REPORT", 1.0, 30, [1.0, 1.0]) == frames(mf, text, "RG", "REPORT", 1.0, 30, [1.0, 1.0]),
          "two drawings of the same movie differ")
    # A wrong number of durations is refused, not drawn out of step.
    with tempfile.TemporaryDirectory() as tmp:
        src = os.path.join(tmp, "t.txt")
        with open(src, "w", encoding="utf-8") as f:
            f.write(text)
        check(mf.main(["m", "frames", src, "HG", "STORY", "1", "20", os.path.join(tmp, "o.rgb"), "1.0"]) != 0,
              "one duration for two sentences was accepted")

    for f in failures:
        print("FAIL:", f)
    if not failures:
        print("movie pictures: all checks hold")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
