// The text log: while it is open, every run of text drawn on a window's
// surface is noted with the ink of each of its glyphs, where the run's clip
// (the window's visible area, the DC's clip region and a clipping
// rectangle) let it show and where not. Tests measure with it whether the
// text of a screen fits its places (platform/testing/TextFit.h). Test builds
// only (KESTRANE_TEST_SEAMS): the program has no log.
#pragma once

#include <string>
#include <vector>

#include "platform/win32/gdi/gdi.h"

// One row's piece of ink: columns [left, right) of row y, in the pixels of
// the surface drawn on.
struct GdiInkSpan {
  int y, left, right;
};

struct GdiLoggedGlyph {
  unsigned char code = 0;
  int inkPixels = 0;               // all of the glyph's ink
  std::vector<GdiInkSpan> shown;   // the part of it the clip let show
  std::vector<GdiInkSpan> hidden;  // and the part it did not
};

struct GdiLoggedRun {
  const void* surface = nullptr;  // the top-level window's surface
  POINT origin{0, 0};             // the DC's origin on that surface
  std::string text;
  std::vector<GdiLoggedGlyph> glyphs;  // one per character, blanks included
};

// Opens the log (emptied); runs are noted until it is closed.
void GdiOpenTextLog();
// Closes the log and answers what it holds.
std::vector<GdiLoggedRun> GdiCloseTextLog();
