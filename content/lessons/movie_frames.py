#!/usr/bin/env python3
"""Draws the pictures of a lesson movie of the demo course, 200 x 150 at
10 frames a second: a title card (the assignment and the stage in navy,
cream and gold, a kestrel gliding over it), then each sentence of the
narration as a large caption for as long as it is spoken, over a small
moving drawing chosen by the kind of movie:

  HK  (Introduction: Hello)        a kestrel gliding across the bottom
  HG  (Introduction: Guide)        a pencil writing a line
  RG  (Revising: Guide)            a notebook whose page turns
  TO  (Introduction: Try It Out)   a pencil writing a line

    movie_frames.py sentences TEXTFILE
        prints the narration's sentences, one a line
    movie_frames.py frames TEXTFILE KIND FOLDER LEAD FRAMES OUT.RGB D1 D2 ...
        writes FRAMES pictures as raw 8-bit RGB to OUT.RGB: LEAD seconds of
        title card, then sentence i for Di seconds (the last one stays to
        the end)

The fonts are the Liberation fonts of Debian's fonts-liberation, so the
same text always makes the same pictures. Needs Pillow (python3-pil).
"""
import math
import re
import sys

from PIL import Image, ImageDraw, ImageFont

W, H = 200, 150
FPS = 10
FONTS = "/usr/share/fonts/truetype/liberation/"

NAVY = (24, 40, 86)
NAVY_LIGHT = (52, 74, 130)
CREAM = (251, 246, 230)
CREAM_DARK = (238, 228, 200)
GOLD = (214, 168, 58)
GOLD_LIGHT = (240, 208, 120)
RULE = (200, 214, 236)

ASSIGNMENTS = {
    "FIRSTBIO": "Firsthand Biography",
    "OBSERV": "Observation",
    "AUTOBIO": "Autobiographical Incident",
    "STORY": "Story",
    "CAUSE": "Cause and Effect",
    "REPORT": "Report",
    "EVALUAT": "Evaluation",
    "PROBLEM": "Problem and Solution",
}
STAGES = {
    "HK": "Introduction: Hello",
    "HG": "Introduction: Guide",
    "RG": "Revising: Guide",
    "TO": "Introduction: Try It Out",
}

_fonts = {}


def font(size, bold=True):
    key = (size, bold)
    if key not in _fonts:
        name = "LiberationSans-Bold.ttf" if bold else "LiberationSans-Regular.ttf"
        _fonts[key] = ImageFont.truetype(FONTS + name, size)
    return _fonts[key]


def mix(a, b, t):
    t = max(0.0, min(1.0, t))
    return tuple(int(round(x + (y - x) * t)) for x, y in zip(a, b))


def sentences(text):
    text = " ".join(text.split())
    parts = re.split(r"(?<=[.!?])\s+(?=[A-Z0-9\"'])", text)
    return [p for p in parts if p.strip()]


def wrap(draw, text, fnt, width):
    lines, line = [], ""
    for word in text.split():
        trial = word if not line else line + " " + word
        if draw.textlength(trial, font=fnt) <= width or not line:
            line = trial
        else:
            lines.append(line)
            line = word
    if line:
        lines.append(line)
    return lines


def fit_caption(draw, text, width, height):
    """The largest font (18 down to 10 points) whose wrapped lines fit."""
    for size in range(18, 9, -1):
        fnt = font(size)
        lines = wrap(draw, text, fnt, width)
        step = size + 3
        if len(lines) * step - 3 <= height and all(draw.textlength(l, font=fnt) <= width for l in lines):
            return fnt, lines, step
    fnt = font(10)
    return fnt, wrap(draw, text, fnt, width), 13


def centred(draw, y, text, fnt, fill):
    w = draw.textlength(text, font=fnt)
    draw.text(((W - w) / 2, y), text, font=fnt, fill=fill)


def kestrel(draw, x, y, phase, scale=1.0, body=NAVY, wing=NAVY_LIGHT):
    """A small falcon seen from the side, gliding to the right at (x, y);
    its wings rise and fall gently with phase."""
    s = scale
    flap = math.sin(phase)
    # The far wing, a little behind the near one.
    draw.polygon([(x - 2 * s, y - 1 * s), (x - 9 * s, y - (9 + 4 * flap) * s), (x - 15 * s, y - (11 + 5 * flap) * s),
                  (x - 8 * s, y - 1 * s)], fill=wing)
    # Tail and body.
    draw.polygon([(x - 8 * s, y - 1.5 * s), (x - 17 * s, y - 0.5 * s), (x - 17 * s, y + 2.5 * s),
                  (x - 8 * s, y + 1.5 * s)], fill=body)
    draw.ellipse([x - 11 * s, y - 3 * s, x + 3 * s, y + 3 * s], fill=body)
    draw.ellipse([x + 0 * s, y - 4.5 * s, x + 6 * s, y + 1.5 * s], fill=body)
    draw.polygon([(x + 5.5 * s, y - 2.5 * s), (x + 8.5 * s, y - 1 * s), (x + 5.5 * s, y + 0.5 * s)], fill=GOLD)
    # The near wing, long and pointed, swept back.
    draw.polygon([(x + 1 * s, y - 1 * s), (x - 6 * s, y - (10 + 6 * flap) * s), (x - 16 * s, y - (13 + 7 * flap) * s),
                  (x - 8 * s, y + 0.5 * s)], fill=body)


def pencil(draw, tip_x, tip_y):
    """A yellow pencil leaning right, its point at (tip_x, tip_y)."""
    dx, dy = 22, -14  # along the pencil, from the point to the end
    nx, ny = 2.4, 3.8  # half its thickness, across
    def at(t, side):
        return (tip_x + dx * t + nx * side, tip_y + dy * t + ny * side)
    draw.polygon([(tip_x, tip_y), at(0.18, -1), at(0.18, 1)], fill=(236, 214, 170))
    draw.polygon([(tip_x, tip_y), at(0.07, -0.4), at(0.07, 0.4)], fill=(60, 60, 60))
    draw.polygon([at(0.18, -1), at(0.85, -1), at(0.85, 1), at(0.18, 1)], fill=GOLD_LIGHT)
    draw.line([at(0.18, 0), at(0.85, 0)], fill=GOLD, width=1)
    draw.polygon([at(0.85, -1), at(0.92, -1), at(0.92, 1), at(0.85, 1)], fill=(170, 170, 180))
    draw.polygon([at(0.92, -1), at(1.0, -1), at(1.0, 1), at(0.92, 1)], fill=(226, 130, 140))


def writing_line(draw, x0, x1, y, progress):
    """Handwriting drawn up to progress (0..1) of the way from x0 to x1;
    returns where the pencil is."""
    end = x0 + (x1 - x0) * progress
    points = []
    x = x0
    while x <= end:
        points.append((x, y + math.sin((x - x0) * 0.55) * 2.5 + math.sin((x - x0) * 0.13) * 1.2))
        x += 1
    if len(points) > 1:
        draw.line(points, fill=NAVY, width=1)
    px, py = points[-1] if points else (x0, y)
    return px, py


def notebook(draw, cx, cy, turn):
    """An open notebook; turn (0..1) is how far its right page has turned."""
    pw, ph = 26, 20
    draw.rectangle([cx - pw - 2, cy - ph / 2 - 1, cx + pw + 2, cy + ph / 2 + 2], fill=NAVY)
    for side in (-1, 1):
        x0, x1 = (cx - pw, cx) if side < 0 else (cx, cx + pw)
        draw.rectangle([x0, cy - ph / 2, x1, cy + ph / 2], fill=(255, 255, 255), outline=NAVY_LIGHT)
        for i in range(1, 5):
            ly = cy - ph / 2 + i * 4
            draw.line([(x0 + 3, ly), (x1 - 3, ly)], fill=RULE)
    if 0 < turn < 1:
        # The turning page, seen edge-on as it swings over the spine.
        a = math.pi * turn
        tip = cx + math.cos(a) * pw
        lift = math.sin(a) * 7
        draw.polygon([(cx, cy - ph / 2), (tip, cy - ph / 2 - lift), (tip, cy + ph / 2 - lift), (cx, cy + ph / 2)],
                     fill=mix((255, 255, 255), CREAM_DARK, 0.5 + 0.5 * math.sin(a)), outline=NAVY_LIGHT)
    draw.line([(cx, cy - ph / 2), (cx, cy + ph / 2)], fill=NAVY, width=1)


def title_card(frame, lead_frames, assignment, stage):
    img = Image.new("RGB", (W, H), NAVY)
    d = ImageDraw.Draw(img)
    # Soft gold sky band and rules.
    for y in range(96, H):
        d.line([(0, y), (W, y)], fill=mix(NAVY, NAVY_LIGHT, (y - 96) / (H - 96)))
    appear = min(1.0, (frame + 1) / 4.0)
    f = font(18)
    lines = wrap(d, assignment, f, W - 20)
    if len(lines) > 1:
        f = font(15)
        lines = wrap(d, assignment, f, W - 20)
    y = 34 - (len(lines) - 1) * 9
    for line in lines:
        centred(d, y, line, f, mix(NAVY, CREAM, appear))
        y += f.size + 4
    d.line([(50, y + 4), (150, y + 4)], fill=mix(NAVY, GOLD, appear), width=2)
    centred(d, y + 12, stage, font(12), mix(NAVY, GOLD_LIGHT, appear))
    t = frame / max(1, lead_frames - 1)
    kestrel(d, -20 + t * 240, 122 - math.sin(t * math.pi) * 6, frame * 0.5, scale=1.1, body=CREAM_DARK,
            wing=GOLD_LIGHT)
    return img


def caption_frame(kind, assignment, stage, text, frame_in_sentence, sentence_frames, frame, total_frames, index):
    img = Image.new("RGB", (W, H), CREAM)
    d = ImageDraw.Draw(img)
    # The banner: the assignment and the stage.
    d.rectangle([0, 0, W, 27], fill=NAVY)
    d.line([(0, 28), (W, 28)], fill=GOLD, width=2)
    d.text((7, 2), assignment, font=font(12), fill=CREAM)
    d.text((7, 15), stage, font=font(9, bold=False), fill=GOLD_LIGHT)
    # The caption, fading in over its first frames.
    top, bottom = 34, 114
    fnt, lines, step = fit_caption(d, text, W - 16, bottom - top)
    ink = mix(CREAM, NAVY, (frame_in_sentence + 1) / 3.0)
    y = top + (bottom - top - (len(lines) * step - 3)) / 2
    for line in lines:
        centred(d, y, line, fnt, ink)
        y += step
    # The strip with the drawing.
    d.rectangle([0, 118, W, H], fill=CREAM_DARK)
    d.line([(0, 118), (W, 118)], fill=GOLD, width=1)
    progress = min(1.0, (frame_in_sentence + 1) / max(1, sentence_frames))
    if kind == "HK":
        t = frame / max(1, total_frames - 1)
        kestrel(d, 10 + t * 180, 141 + math.sin(frame * 0.25) * 2, frame * 0.45)
    elif kind == "RG":
        # A page turns at each new sentence and every three seconds.
        since = frame_in_sentence % 30
        notebook(d, W / 2, 134, since / 8.0 if since < 8 else 0)
    else:
        x, y = writing_line(d, 24, 176, 140, progress)
        pencil(d, x, y)
    return img


def main(argv):
    if len(argv) >= 3 and argv[1] == "sentences":
        with open(argv[2], encoding="utf-8") as f:
            for s in sentences(f.read()):
                print(s)
        return 0
    if len(argv) < 8 or argv[1] != "frames":
        sys.stderr.write(__doc__)
        return 2
    textfile, kind, folder = argv[2], argv[3], argv[4]
    lead, total, out = float(argv[5]), int(argv[6]), argv[7]
    durations = [float(x) for x in argv[8:]]
    with open(textfile, encoding="utf-8") as f:
        texts = sentences(f.read())
    if len(durations) != len(texts):
        sys.stderr.write("movie_frames.py: %d sentences but %d durations\n" % (len(texts), len(durations)))
        return 2
    assignment = ASSIGNMENTS.get(folder, folder.title())
    stage = STAGES.get(kind, "Introduction")
    lead_frames = int(round(lead * FPS))
    # Where each sentence starts, in frames, rounded from the running sum of
    # the spoken lengths so that no error builds up.
    starts, at = [], lead
    for dur in durations:
        starts.append(int(round(at * FPS)))
        at += dur
    with open(out, "wb") as f:
        for frame in range(total):
            if frame < lead_frames or not texts:
                img = title_card(frame, lead_frames, assignment, stage)
            else:
                index = max(i for i, s in enumerate(starts) if s <= frame) if frame >= starts[0] else 0
                begin = starts[index]
                end = starts[index + 1] if index + 1 < len(starts) else total
                img = caption_frame(kind, assignment, stage, texts[index], frame - begin, end - begin, frame,
                                    total, index)
            f.write(img.tobytes())
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
