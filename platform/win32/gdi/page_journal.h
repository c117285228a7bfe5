// The drawing of a printed page kept as a list of what was painted, in
// device pixels of the printable area, so a PDF page can carry it as vector
// drawing and real text rather than as a picture.
//
// A page into a PDF file keeps this list. The drawing calls whose every
// pixel is one of the kinds below (solid fills with a plain copy, thin solid
// or styled lines, text, pictures copied on) add to it; the page's pixels
// are then only made when something needs them (the print recorder, a read
// of the page, a call the list cannot hold), by playing the list onto a
// fresh page. Any call the list cannot hold (raster operations that read the
// page, pattern brushes, inverting, single pixels) ends the list for that
// page, and the page goes out as its picture, as a desktop printer gets it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/win32/gdi/internal.h"

namespace gdi {

struct RealFont;
struct Target;

struct JournalItem {
  enum Kind { Fill, Glyphs, Image } kind = Fill;
  uint32_t color = 0;       // 0xffRRGGBB: the fill or the ink
  std::vector<RECT> rects;  // Fill: the pixels painted (already clipped)
  Rgn clip;                 // Glyphs and Image: the clip they were drawn through
  // Glyphs: the characters (Windows-1252 codes), each one's pen position.
  std::shared_ptr<RealFont> font;
  std::string codes;
  std::vector<int> x;
  int baseline = 0;
  // Image: the pixels of `place` (0xffRRGGBB; a zero top byte leaves the
  // page as it is), row by row.
  RECT place{0, 0, 0, 0};
  std::vector<uint32_t> pixels;
};

struct PageJournal {
  int width = 0, height = 0;  // the printable area
  bool usable = true;         // false once a call the list cannot hold drew on the page
  std::vector<JournalItem> items;
};

// Drawing on a DC for the calls that add to a page's list: like beginDraw,
// but on a printed page whose list is kept `t.journal` is set, and `t.bits`
// is null while the page's pixels are not made yet (the primitives then only
// add to the list).
bool beginDrawVector(Dc& dc, Target& t);
// For a primitive that cannot add to the list: ends the page's list, makes
// the page's pixels and points `t` at them. False when there are none.
bool journalGiveUp(Target& t);

// The glyph masks of a run drawn in `ink` through `clip`, each character at
// its pen position on the baseline (text.cpp).
void paintGlyphs(Target& t, RealFont& rf, const Rgn& clip, int baseline, const std::string& codes,
                 const std::vector<int>& x, uint32_t ink);
// Plays a page's list onto a target (printer.cpp uses it to make the pixels).
void paintJournal(Target& t, const PageJournal& journal);

// Printer DCs (printer.cpp): the page's list when one is kept, and making
// the page's pixels (replaying the list); `endList` also ends the list.
PageJournal* printerJournal(Dc& dc);
bool printerMakePixels(Dc& dc, bool endList);

}  // namespace gdi
