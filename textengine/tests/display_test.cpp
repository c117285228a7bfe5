// Display after edits: drawing after an edit in each draw mode gives the
// same pixels as a full redraw of the same text; an error raised while
// drawing leaves the document's port and the engine's current port as they
// were.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/win32/gdi/gdi.h"
#include "textengine/display.h"
#include "textengine/document.h"
#include "textengine/editing.h"
#include "textengine/globals.h"
#include "textengine/port.h"
#include "textengine/selection.h"
#include "textengine/styles.h"
#include "textengine/tests/SurfaceFixture.h"
#include "textengine/textstore.h"

namespace {

// Grey surfaces: anything not erased shows.
class DisplayTest : public testfix::SurfaceTest {
 protected:
  static constexpr int kWidth = 240, kHeight = 120;
  static inline const std::string kText = "The quick brown fox jumps over the lazy dog and keeps running.\rA second paragraph.";

  DisplayTest() : SurfaceTest(kWidth, kHeight, RGB(128, 128, 128)) {}
  // EngineRect lists top, left, bottom, right, so the height comes before the width here. Both
  // rectangles cover the whole surface, which lets the tests compare every pixel of it.
  MemRef NewDoc(HDC dc) { return NewSurfaceDoc(dc, EngineRect{0, 0, kHeight, kWidth}, EngineRect{0, 0, kHeight, kWidth}); }
};

TEST_F(DisplayTest, DrawingAfterAnEditEqualsAFullRedrawInEveryMode) {
  // Each pass builds both documents on new surfaces, so nothing drawn in one mode can hide a fault
  // in the next.
  for (int32_t mode : {1, 2, 3, 5, 6, 8, 9, 10}) {
    SCOPED_TRACE(mode);
    HDC edited = NewSurface();
    MemRef d = NewDoc(edited);
    InsertText(d, reinterpret_cast<const uint8_t*>(kText.data()), static_cast<int32_t>(kText.size()), 0, INSERT_HOST, 0, mode);
    {
      DocLock doc(d);
      // Characters 4 to 9 are "quick". The insertions below pass -1 as their position and so act
      // on the selection: "slow" replaces the word.
      SetSelectionRange(doc.get(), 4, 9);
    }
    InsertText(d, reinterpret_cast<const uint8_t*>("slow"), 4, -1, INSERT_TYPED, 0, mode);
    // A typed byte 8 acts as Backspace and takes the "w" away again, which is why the expected
    // text reads "slo".
    InsertText(d, reinterpret_cast<const uint8_t*>("\x08"), 1, -1, INSERT_TYPED, 0, mode);

    HDC fresh = NewSurface();
    MemRef e = NewDoc(fresh);
    std::string after = "The slo brown fox jumps over the lazy dog and keeps running.\rA second paragraph.";
    // Mode 0 is used for the reference because its pixels are to come from the one full
    // DisplayDocument call below, not from drawing during the insertion.
    InsertText(e, reinterpret_cast<const uint8_t*>(after.data()), static_cast<int32_t>(after.size()), 0, INSERT_HOST, 0, 0);
    {
      DocLock doc(e);
      DisplayDocument(doc.get(), nullptr, 0, -1, nullptr, nullptr, 5, false);
    }
    std::vector<COLORREF> a = Pixels(edited), b = Pixels(fresh);
    ASSERT_EQ(a, b);
    // Two surfaces without any text would also compare equal, so black pixels must exist.
    EXPECT_NE(std::count(a.begin(), a.end(), 0u), 0);  // some text was drawn
  }
}

// Stands in for a style's DrawTextProc. The raised error leaves the drawing code midway, and the
// enclosing RunFramed returns its code.
void RaisingDrawText(TextDocRecord* doc, StyleWalker*, const uint8_t*, int32_t, int32_t, const LineRecord*, int32_t, int32_t) {
  RaiseError(doc->globals->memory, ERR_NO_MEMORY, nullptr);
}

TEST_F(DisplayTest, AnErrorWhileDrawingPutsThePortsBack) {
  HDC dc = NewSurface();
  HDC other = NewSurface();
  MemRef d = NewDoc(dc);
  InsertText(d, reinterpret_cast<const uint8_t*>("text"), 4, 0, INSERT_HOST, 0, 0);
  DocLock doc(d);
  MemRefAt<StyleRecord>(doc->styles, 0)->styleHooks.DrawTextProc = RaisingDrawText;
  UnlockMemRef(doc->styles);
  // The copy starts from the document's own port and is then set up for the second surface, so a
  // port that was not put back shows as the wrong dc.
  EnginePort temporary = doc->port;
  InitPort(&g, nullptr, other, &temporary);
  // Taken after InitPort, so the comparison covers only what the failed drawing does to the
  // current port.
  EnginePort* current = g.currentPort;
  for (int32_t mode : {2, 5}) {
    EXPECT_EQ(RunFramed(&mg, [&] { DisplayDocument(doc.get(), &temporary, 0, -1, nullptr, nullptr, mode, false); }), ERR_NO_MEMORY);
    EXPECT_EQ(doc->port.dc, dc);
    EXPECT_EQ(g.currentPort, current);
    EXPECT_FALSE(doc->attributes & DOC_ATTR_FULL_REDRAW);
  }
  ReleasePort(&g, &temporary);
}

}  // namespace

namespace {

TEST_F(DisplayTest, HighlightInvertsExactlyTheSelectedArea) {
  HDC dc = NewSurface();
  MemRef d = NewDoc(dc);
  InsertText(d, reinterpret_cast<const uint8_t*>(kText.data()), static_cast<int32_t>(kText.size()), 0, INSERT_HOST, 0, 5);
  std::vector<COLORREF> before = Pixels(dc);
  DocLock doc(d);
  // The first paragraph's end mark is character 62, so 10 to 70 runs into the second paragraph and
  // must give at least two rectangles.
  SetSelectionRange(doc.get(), 10, 70);
  std::vector<EngineRect> rects;
  ASSERT_EQ(RunFramed(&mg, [&] {
    RangeRects(doc.get(), 10, 70, &rects);
    InvertSelectionHighlight(doc.get());
  }), 0);
  ASSERT_GE(rects.size(), 2u);
  std::vector<COLORREF> after = Pixels(dc);
  for (int y = 0; y < kHeight; y++)
    for (int x = 0; x < kWidth; x++) {
      bool inside = false;
      // Rectangles are half-open: the right column and bottom row lie outside. An inclusive test
      // would expect one row and column too many.
      for (const EngineRect& r : rects) inside |= x >= r.left && x < r.right && y >= r.top && y < r.bottom;
      size_t i = static_cast<size_t>(y * kWidth + x);
      // The mask keeps the unused top byte of a COLORREF zero after the complement: grey 0x808080
      // becomes 0x7F7F7F, not 0xFF7F7F7F.
      ASSERT_EQ(after[i], inside ? (~before[i] & 0xFFFFFF) : before[i]) << x << "," << y;
    }
  // Inverting is its own undo, so a second call with the same selection must restore every pixel.
  RunFramed(&mg, [&] { InvertSelectionHighlight(doc.get()); });
  EXPECT_EQ(Pixels(dc), before);
}

}  // namespace

namespace {

TEST_F(DisplayTest, AScrolledViewEqualsTheViewDrawnAtThatPosition) {
  std::string lines;
  for (int i = 0; i < 20; i++) lines += "Line number " + std::to_string(i) + " of the scrolled text\r";
  HDC dc = NewSurface();
  MemRef d = NewDoc(dc);
  InsertText(d, reinterpret_cast<const uint8_t*>(lines.data()), static_cast<int32_t>(lines.size()), 0, INSERT_HOST, 0, 2);
  std::vector<COLORREF> top = Pixels(dc);
  // The horizontal distance comes before the vertical one, and the result is the distance really
  // moved.
  EnginePoint moved = ScrollDocument(d, 0, 30, 2);
  EXPECT_EQ(moved.v, 30);
  std::vector<COLORREF> scrolled = Pixels(dc);
  // The rows that stay in view moved up by 30.
  for (int y = 0; y + 30 < kHeight; y++)
    for (int x = 0; x < kWidth; x++)
      ASSERT_EQ(scrolled[static_cast<size_t>(y * kWidth + x)], top[static_cast<size_t>((y + 30) * kWidth + x)]) << x << "," << y;
  HDC other = NewSurface();
  MemRef e = NewDoc(other);
  InsertText(e, reinterpret_cast<const uint8_t*>(lines.data()), static_cast<int32_t>(lines.size()), 0, INSERT_HOST, 0, 0);
  {
    DocLock doc(e);
    // EnginePoint holds v first, so this is 30 down and 0 across. The full comparison below also
    // covers the bottom 30 rows uncovered by the scroll, which the loop above leaves out.
    doc->drawOrigin = EnginePoint{30, 0};
    DisplayDocument(doc.get(), nullptr, 0, -1, nullptr, nullptr, 2, false);
  }
  EXPECT_EQ(Pixels(other), scrolled);
  // Scrolling far past the end stops at the last line; back past the top stops at 0.
  EnginePoint back = ScrollDocument(d, 0, -1000, 0);
  // The view stood at 30, so only 30 of the 1000 asked for can be moved back.
  EXPECT_EQ(back.v, -30);
}

}  // namespace
