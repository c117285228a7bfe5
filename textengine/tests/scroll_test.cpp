// Scrolling: scroll-bar units and maxima, deltas kept inside the range,
// aligned steps, line and page amounts, keeping the caret in view; and in
// pixels, a view moved on the device with only the uncovered strip drawn
// equals the view drawn afresh at that position.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "platform/win32/gdi/gdi.h"
#include "textengine/display.h"
#include "textengine/port.h"
#include "textengine/selection.h"
#include "textengine/tests/FileFixture.h"
#include "textengine/tests/SurfaceFixture.h"

using namespace testfix;

namespace {

// Fixed-width documents: every line is 10 pixels high.
class ScrollTest : public FileTest {
 protected:
  // `lines` short paragraphs in a view `visHeight` high and 100 wide.
  MemRef NewLinesDoc(int32_t lines, int32_t visHeight) {
    MemRef d = NewDoc(100);
    std::string text;
    for (int32_t i = 0; i < lines; i++) text += i + 1 < lines ? "x\r" : "x";
    Insert(d, 0, text);
    SetVisible(d, EngineRect{0, 0, visHeight, 100});
    return d;
  }
  void SetVisible(MemRef d, EngineRect r) {
    DocLock doc(d);
    SetShapeRect(doc->visArea, &r);
  }
  EnginePoint Pos(MemRef d) {
    EnginePoint p;
    GetScrollPosition(d, &p);
    return p;
  }
  template <typename F>
  void Framed(F f) {
    ASSERT_EQ(RunFramed(&mg, f), 0);
  }
};

TEST_F(ScrollTest, ScrollBarUnitsKeepTheRangeWithinSixteenBits) {
  struct Case {
    int32_t lines;
    int16_t maxV;  // (height - visible) / factor
  } cases[] = {{50, 400}, {1700, (17000 - 100) / 2}, {4000, (40000 - 100) / 4}};
  for (const Case& c : cases) {
    MemRef d = NewLinesDoc(c.lines, 100);
    int16_t h = -1, v = -1, maxH = -1, maxV = -1;
    Framed([&] { GetScrollValues(d, &h, &v, &maxH, &maxV); });
    EXPECT_EQ(maxV, c.maxV) << c.lines;
    EXPECT_EQ(maxH, 0);
    EXPECT_EQ(v, 0);
    // The maximum in units lands exactly on the maximum in pixels.
    Framed([&] { ScrollToPosition(d, 0, maxV, false, 0); });
    EXPECT_EQ(Pos(d).v, c.lines * 10 - 100) << c.lines;
    Framed([&] { GetScrollValues(d, &h, &v, &maxH, &maxV); });
    EXPECT_EQ(v, maxV);
    // One unit below it is units x factor.
    Framed([&] { ScrollToPosition(d, 0, maxV - 1, false, 0); });
    int32_t factor = c.lines == 50 ? 1 : c.lines == 1700 ? 2 : 4;
    EXPECT_EQ(Pos(d).v, (maxV - 1) * factor);
  }
}

// Progress notices of a scroll to a position (kind 0) as a host sees them.
std::vector<std::pair<int32_t, int32_t>> g_scrollNotices;
void RecordScrollNotice(TextDocRecord*, int32_t kind, int32_t a, int32_t b) {
  if (kind == 0) g_scrollNotices.emplace_back(a, b);
}

// A scroll to a position lays out the text up to the view it lands on and
// tells the host block by block, then once more with the count; blocks
// below the view are not announced, and text already laid out needs no
// notice at all.
TEST_F(ScrollTest, ScrollingToAPositionReportsTheLayoutItWaitsFor) {
  g.blockLimit = 100;  // blocks of about 50 lines, 500 pixels
  MemRef d = NewDoc(100);
  std::string text;
  for (int32_t i = 0; i < 600; i++) text += i + 1 < 600 ? "x\r" : "x";
  ASSERT_EQ(InsertText(d, reinterpret_cast<const uint8_t*>(text.data()), static_cast<int32_t>(text.size()), 0, INSERT_HOST, 0, 0), 0);
  SetVisible(d, EngineRect{0, 0, 100, 100});
  int32_t blocks = 0;
  {
    DocLock doc(d);
    blocks = TextBlockCount(doc.get());
    doc->docHooks.NoticeProc = RecordScrollNotice;
  }
  ASSERT_GE(blocks, 6);
  struct Case {
    int32_t v;          // scroll-bar units (pixels here: the text is under 16367 high)
    int32_t lastBlock;  // the last block laid out before the view is covered
  } cases[] = {{0, 0}, {1000, 2}, {5900, -1}};  // -1: the last block
  for (const Case& c : cases) {
    SCOPED_TRACE(c.v);
    {
      DocLock doc(d);
      InvalidateWholeText(doc.get());
    }
    g_scrollNotices.clear();
    Framed([&] { ScrollToPosition(d, 0, c.v, false, 0); });
    EXPECT_EQ(Pos(d).v, c.v);
    int32_t last = c.lastBlock < 0 ? blocks - 1 : c.lastBlock;
    std::vector<std::pair<int32_t, int32_t>> expected;
    for (int32_t i = 0; i <= last; i++) expected.emplace_back(i, blocks);
    expected.emplace_back(blocks, blocks);
    EXPECT_EQ(g_scrollNotices, expected);
    // Laid out now: scrolling back needs no layout and says nothing.
    g_scrollNotices.clear();
    Framed([&] { ScrollToPosition(d, 0, 0, false, 0); });
    EXPECT_TRUE(g_scrollNotices.empty());
  }
}

TEST_F(ScrollTest, DeltasStopAtTheEndsAndValuesReportAChangeOnce) {
  MemRef d = NewLinesDoc(50, 100);  // maximum 400
  struct Step {
    int32_t dv;
    int32_t pos;
  } steps[] = {{-30, 30}, {-1000, 400}, {-1, 400}, {25, 375}, {5000, 0}, {7, 0}};
  for (const Step& s : steps) {
    Framed([&] { ScrollByPixels(d, 0, s.dv, 0); });
    EXPECT_EQ(Pos(d).v, s.pos) << s.dv;
    int16_t v;
    int32_t first = 0, second = 0;
    Framed([&] { first = GetScrollValues(d, nullptr, &v, nullptr, nullptr); });
    Framed([&] { second = GetScrollValues(d, nullptr, &v, nullptr, nullptr); });
    EXPECT_EQ(v, s.pos);
    EXPECT_EQ(second, 0);
    (void)first;
  }
  // Moving reports a change; standing still does not.
  int16_t v;
  int32_t changed = 0;
  Framed([&] { ScrollByPixels(d, 0, -10, 0); });
  Framed([&] { changed = GetScrollValues(d, nullptr, &v, nullptr, nullptr); });
  EXPECT_EQ(changed, 1);
  Framed([&] { ScrollByPixels(d, 0, 0, 0); });
  Framed([&] { changed = GetScrollValues(d, nullptr, &v, nullptr, nullptr); });
  EXPECT_EQ(changed, 0);
}

TEST_F(ScrollTest, AlignedScrollingRoundsTheStepUp) {
  MemRef d = NewLinesDoc(50, 100);
  {
    DocLock doc(d);
    doc->scrollAlignMask[0] = static_cast<uint32_t>(-8);
  }
  Framed([&] { ScrollByPixels(d, 0, -5, 0); });
  EXPECT_EQ(Pos(d).v, 8);
  Framed([&] { ScrollByPixels(d, 0, -9, 0); });
  EXPECT_EQ(Pos(d).v, 24);
  Framed([&] { ScrollByPixels(d, 0, 3, 0); });
  EXPECT_EQ(Pos(d).v, 16);
}

TEST_F(ScrollTest, LineAndPageAmountsFollowTheLinesAtTheEdges) {
  struct Case {
    int32_t visHeight, start, vKind, pos;
  } cases[] = {
      {100, 0, -1, 10},   // the next line below the bottom edge
      {105, 0, -1, 5},    // the line cut at the bottom comes fully into view
      {100, 33, 1, 30},   // the line cut at the top comes fully into view
      {100, 30, 1, 20},   // none cut: one line up
      {100, 0, -2, 100},  // a page
      {103, 0, -2, 100},  // a line cut by more than half stays for the next page
      {107, 0, -2, 107},  // cut by less than half: a full page
      {100, 250, 2, 150},
  };
  for (const Case& c : cases) {
    MemRef d = NewLinesDoc(50, c.visHeight);
    Framed([&] { ScrollByPixels(d, 0, -c.start, 0); });
    ASSERT_EQ(Pos(d).v, c.start);
    Framed([&] { ScrollByUnits(d, 0, c.vKind, 0); });
    EXPECT_EQ(Pos(d).v, c.pos) << c.visHeight << " from " << c.start << " kind " << c.vKind;
  }
}

TEST_F(ScrollTest, HorizontalUnitsAreAnEighthOfTheViewOrTheDocumentsOwn) {
  MemRef d = NewDoc(400);  // 300 pixels to scroll through a view 100 wide
  Insert(d, 0, "a line of text");
  SetVisible(d, EngineRect{0, 0, 100, 100});
  struct Step {
    int16_t unit;
    int32_t hKind, pos;
  } steps[] = {{0, -1, 12}, {0, -2, 112}, {0, 1, 100}, {7, -1, 107}, {0, -2, 207}, {0, -2, 300}, {0, 3, 0}, {0, -3, 300}};
  for (const Step& st : steps) {
    {
      DocLock doc(d);
      doc->scrollUnits[1] = st.unit;
    }
    Framed([&] { ScrollByUnits(d, st.hKind, 0, 0); });
    EXPECT_EQ(Pos(d).h, st.pos) << st.hKind;
    EXPECT_EQ(Pos(d).v, 0);
  }
}

TEST_F(ScrollTest, TheCaretIsBroughtIntoViewWithTheSlackAsked) {
  MemRef d = NewLinesDoc(50, 100);
  struct Case {
    int32_t offset, vSlack, pos;
  } cases[] = {
      {2 * 20, 0, 111},   // line 20 (200..210) plus one pixel: bottom at 211
      {2 * 30, 10, 221},  // line 30 (300..310): bottom at 311 + 10
      {2 * 25, 0, 221},   // already in view: no move
      {2 * 5, 0, 49},    // line 5 (50..60) above: top at 49
      {2 * 49, 0, 400},  // the last line: stops at the maximum
  };
  for (const Case& c : cases) {
    int32_t moved = 0;
    Framed([&] { moved = ScrollSelectionIntoView(d, c.offset, 0, c.vSlack, false, 0); });
    EXPECT_EQ(Pos(d).v, c.pos) << c.offset;
    (void)moved;
  }
  // A caret taller than the view is left alone.
  SetVisible(d, EngineRect{0, 0, 5, 100});
  EnginePoint before = Pos(d);
  int32_t moved = 1;
  Framed([&] { moved = ScrollSelectionIntoView(d, 0, 0, 0, false, 0); });
  EXPECT_EQ(moved, 0);
  EXPECT_EQ(Pos(d).v, before.v);
}

// Blanks ending a wrapped line hang past the text area, where nothing is
// drawn: the caret in them stands at the area's edge, so it stays in a view
// as wide as the area and brings no sideways scroll, while the characters
// before them keep their places.
TEST_F(ScrollTest, ACaretInBlanksHungPastTheAreaStaysAtItsEdge) {
  MemRef d = NewDoc(100);
  const std::string first = "abc defg";
  Insert(d, 0, first + std::string(12, ' ') + "next line");
  SetVisible(d, EngineRect{0, 0, 100, 100});
  EngineRect word{};
  Framed([&] { DocLock doc(d); GetCaretRect(doc.get(), static_cast<int32_t>(first.size()), &word); });
  ASSERT_LT(word.left, 100);
  for (int32_t offset = static_cast<int32_t>(first.size()); offset <= static_cast<int32_t>(first.size()) + 12; offset++) {
    EngineRect r{};
    int32_t moved = 1;
    Framed([&] {
      DocLock doc(d);
      GetCaretRect(doc.get(), offset, &r);
    });
    Framed([&] { moved = ScrollSelectionIntoView(d, offset, 16, 0, false, 0); });
    if (r.top != word.top) continue;  // the blank that went down with the next line
    EXPECT_LE(r.right, 100) << offset;
    EXPECT_GE(r.left, word.left) << offset;
    EXPECT_EQ(moved, 0) << offset;
    EXPECT_EQ(Pos(d).h, 0) << offset;
  }
  // The text before the blanks is where it was.
  EngineRect c{};
  Framed([&] { DocLock doc(d); GetCaretRect(doc.get(), 4, &c); });
  EXPECT_LT(c.left, word.left);
}

// A view drawn at 9/10 shows 10/9 as much of the document as its size in
// pixels: a caret inside that part is already in view (typing at the end of
// a line near the right edge never moves the text sideways), and a caret
// past it is brought in by document units. The same view at 1:1 shows less.
TEST_F(ScrollTest, AScaledViewScrollsOnlyForACaretItDoesNotShow) {
  const std::string wide(19, 'x');  // 190 pixels in a page 200 wide
  std::string text = wide;
  for (int i = 0; i < 30; i++) text += "\rx";
  struct Case {
    int32_t scaleWord;  // numerator high, denominator low; 0 is 1:1
    int32_t offset;
    EnginePoint pos;
  } cases[] = {
      {0x9000A, 19, {0, 0}},       // end of the wide line: 191 of the 200 shown
      {0x9000A, 19 + 2 * 9, {0, 0}},  // line 9 (90..100): within the 111 shown
      {0x9000A, 19 + 2 * 14, {40, 0}},  // line 14 (140..150) plus one pixel: bottom at 111
      {0, 19, {0, 11}},            // at 1:1 only 180 show: the text moves 11 left
      {0, 19 + 2 * 9, {1, 0}},      // and 100 down: line 9's extra pixel scrolls one
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.offset);
    MemRef d = NewDoc(200, DOC_ATTR_SCALED);
    Insert(d, 0, text);
    EngineScale scale{0, 0, c.scaleWord};
    SetDisplayScale(d, &scale, 0);
    SetVisible(d, EngineRect{0, 0, 100, 180});
    Framed([&] { ScrollSelectionIntoView(d, c.offset, 0, 0, false, 0); });
    EXPECT_EQ(Pos(d).v, c.pos.v);
    EXPECT_EQ(Pos(d).h, c.pos.h);
  }
}

// Once set, a display scale lives in the port (its mapping mode draws the
// text scaled): a click and the caret go through it too, so a click lands
// on the character drawn under it, not on the one at the 1:1 place.
TEST_F(ScrollTest, ClicksAndTheCaretFollowTheScaleKeptInThePort) {
  MemRef d = NewDoc(200, DOC_ATTR_SCALED);
  Insert(d, 0, std::string(19, 'x') + "\rx\rx\rx\rx\rx\rx\rx\rx\rx\rx\rx");
  EngineScale scale{0, 0, 0x9000A};
  SetDisplayScale(d, &scale, 0);
  SetVisible(d, EngineRect{0, 0, 100, 180});
  DocLock doc(d);
  ASSERT_NE(ShownScale(doc.get()), nullptr);
  const struct {
    EnginePoint document, window;
  } cases[] = {{{0, 0}, {0, 0}}, {{100, 100}, {90, 90}}, {{50, 190}, {45, 171}}};
  for (const auto& c : cases) {
    // Scaled coordinates round: a pixel either way.
    EnginePoint w, back;
    DocToWindowCoords(doc.get(), &c.document, &w);
    EXPECT_NEAR(w.v, c.window.v, 1);
    EXPECT_NEAR(w.h, c.window.h, 1);
    PointToDocCoords(doc.get(), &c.window, nullptr, &back);
    EXPECT_NEAR(back.v, c.document.v, 1);
    EXPECT_NEAR(back.h, c.document.h, 1);
  }
  // The eleventh character of the first line is drawn from x 90.
  const EnginePoint click{5, 91};
  EXPECT_EQ(OffsetAtWindowPoint(doc.get(), &click, nullptr), 10);
}

TEST_F(ScrollTest, DefaultScrollProcScrollsByTheKindsItIsGiven) {
  MemRef d = NewLinesDoc(50, 100);
  {
    DocLock doc(d);
    EXPECT_EQ(doc->docHooks.ScrollProc, &DefaultScrollProc);
    RunFramed(&mg, [&] { doc->docHooks.ScrollProc(doc.get(), 0, 0, -1, 0); });
  }
  EXPECT_EQ(Pos(d).v, 10);
}

TEST_F(ScrollTest, ShorteningTheTextBringsThePositionBackIntoRange) {
  MemRef d = NewLinesDoc(50, 100);
  Framed([&] { ScrollByPixels(d, 0, -1000, 0); });
  ASSERT_EQ(Pos(d).v, 400);
  int32_t changed = 0;
  Framed([&] { changed = ClampScrollPosition(d, 0); });
  EXPECT_EQ(changed, 0);
  Delete(d, 0, 2 * 20);  // 30 lines left: the maximum is 200
  Framed([&] { changed = ClampScrollPosition(d, 0); });
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(Pos(d).v, 200);
  DocLock doc(d);
  EXPECT_EQ(doc->drawOrigin.v, 200);
}

int g_scrollingCalls = 0;
void CountScrolling(TextDocRecord*, int32_t, int32_t, int32_t) { g_scrollingCalls++; }

TEST_F(ScrollTest, AKeptCaretMovesToTheTextUnderItsWindowPlace) {
  MemRef d = NewLinesDoc(50, 100);
  {
    DocLock doc(d);
    doc->pageInfo.pageFlags |= PAGE_CARET_KEEPS_PLACE;
    doc->docHooks.ScrollingProc = CountScrolling;
    SetCaretOffset(doc.get(), 2 * 2);  // line 2, 20 pixels down the window
  }
  g_scrollingCalls = 0;
  Framed([&] { ScrollByPixels(d, 0, -30, 1); });
  EXPECT_EQ(g_scrollingCalls, 2);  // before and after moving the pixels
  DocLock doc(d);
  EXPECT_EQ(GetCaretOffset(doc.get()), 2 * 5);  // line 5 is now 20 pixels down
  // Bringing the selection into view never moves a kept caret by itself.
  int32_t moved = 0;
  RunFramed(&mg, [&] { moved = ScrollSelectionIntoView(d, -1, 0, 0, false, 1); });
  EXPECT_EQ(moved, 0);
  EXPECT_EQ(GetCaretOffset(doc.get()), 2 * 5);
}

TEST_F(ScrollTest, ExtremePointsAndAmountsStayInRange) {
  MemRef d = NewLinesDoc(50, 100);
  const int32_t kExtremes[] = {INT32_MIN, -1000000, -1, 0, 1, 1000000, INT32_MAX};
  for (int32_t a : kExtremes)
    for (int32_t b : kExtremes) {
      Framed([&] { ScrollByPixels(d, a, b, 0); });
      EnginePoint p = Pos(d);
      ASSERT_TRUE(p.v >= 0 && p.v <= 400 && p.h == 0) << a << "," << b;
      EnginePoint w{a, b};
      Framed([&] {
        TrackSelection(d, &w, 0, UNIT_WORD, 0, true);
        TrackSelection(d, &w, 1, UNIT_WORD, 0, true);
        TrackSelection(d, &w, 2, UNIT_WORD, 0, true);
      });
      DocLock doc(d);
      int32_t lo, hi;
      GetSelectionRange(doc.get(), &lo, &hi);
      ASSERT_TRUE(0 <= lo && lo <= hi && hi <= doc->textLength);
    }
  Framed([&] { ScrollToPosition(d, INT32_MIN, INT32_MAX, true, 0); });
  EXPECT_EQ(Pos(d).v, 400);
}

TEST_F(ScrollTest, AlignedPositionsCutNoLineAtTheTop) {
  struct Case {
    int32_t from, to, pos;
  } cases[] = {{0, 33, 40}, {100, 67, 60}, {0, 30, 30}, {0, 1000, 400}};
  for (const Case& c : cases) {
    MemRef d = NewLinesDoc(50, 100);
    Framed([&] { ScrollToPosition(d, 0, c.from, false, 0); });
    Framed([&] { ScrollToPosition(d, 0, c.to, true, 0); });
    EXPECT_EQ(Pos(d).v, c.pos) << c.from << " to " << c.to;
  }
}

TEST_F(ScrollTest, DraggingBelowTheViewScrollsAndExtends) {
  MemRef d = NewLinesDoc(50, 100);
  EnginePoint down{5, 2}, below{150, 2};
  Framed([&] { TrackSelection(d, &down, 0, 0, 0, true); });
  for (int i = 0; i < 3; i++) Framed([&] { TrackSelection(d, &below, 1, 0, 0, true); });
  Framed([&] { TrackSelection(d, &below, 2, 0, 0, true); });
  EXPECT_EQ(Pos(d).v, 30);
  DocLock doc(d);
  int32_t lo, hi;
  GetSelectionRange(doc.get(), &lo, &hi);
  EXPECT_EQ(lo, 0);
  EXPECT_EQ(hi, 2 * 18);  // the text under the mouse, 150 pixels down from line 3
  EXPECT_FALSE(doc->stateFlags & DOC_STATE_TRACKING);
}

TEST_F(ScrollTest, WithAFixedOriginTheDraggedPointMovesByTheAmountScrolled) {
  MemRef d = NewLinesDoc(50, 100);
  {
    DocLock doc(d);
    doc->attributes |= DOC_ATTR_FIXED_ORIGIN;
  }
  EnginePoint down{5, 2}, below{150, 2};
  Framed([&] { TrackSelection(d, &down, 0, 0, 0, true); });
  Framed([&] { TrackSelection(d, &below, 1, 0, 0, true); });
  Framed([&] { TrackSelection(d, &below, 2, 0, 0, true); });
  DocLock doc(d);
  EXPECT_EQ(doc->scrollPos.v, 10);
  EXPECT_EQ(doc->drawOrigin.v, 0);  // the host moves the drawing itself
  int32_t lo, hi;
  GetSelectionRange(doc.get(), &lo, &hi);
  EXPECT_EQ(hi, 2 * 16);  // 150 + 10 pixels down
}

// ---------------------------------------------------------------------------
// Pixels

// Grey surfaces: anything not drawn shows.
class ScrollPixelTest : public testfix::SurfaceTest {
 protected:
  static constexpr int kWidth = 240, kHeight = 120;

  ScrollPixelTest() : SurfaceTest(kWidth, kHeight, RGB(128, 128, 128)) {}
  // A document 400 pixels wide seen through a view of the surface's size.
  MemRef NewDoc(HDC dc, const std::string& text, EngineRect page = EngineRect{0, 0, kHeight, 400}) {
    MemRef d = NewSurfaceDoc(dc, EngineRect{0, 0, kHeight, kWidth}, page);
    InsertText(d, reinterpret_cast<const uint8_t*>(text.data()), static_cast<int32_t>(text.size()), 0, INSERT_HOST, 0, 0);
    return d;
  }
  void DrawAt(MemRef d, EnginePoint pos) {
    DocLock doc(d);
    doc->scrollPos = doc->drawOrigin = pos;
    ASSERT_EQ(RunFramed(&mg, [&] { DisplayDocument(doc.get(), nullptr, 0, -1, nullptr, nullptr, 3, false); }), 0);
  }
};

std::string ManyLines() {
  std::string s;
  for (int i = 0; i < 40; i++) s += "Line " + std::to_string(i) + " of the text that scrolls, long enough to need the width\r";
  return s;
}

TEST_F(ScrollPixelTest, AScrolledViewEqualsTheViewDrawnFreshAtThatPosition) {
  for (int32_t mode : {1, 5}) {
    HDC moving = NewSurface();
    MemRef d = NewDoc(moving, ManyLines());
    DrawAt(d, EnginePoint{0, 0});
    HDC fresh = NewSurface();
    MemRef e = NewDoc(fresh, ManyLines());
    struct Step {
      int32_t dh, dv;
    } steps[] = {{0, -7}, {0, -30}, {0, -119}, {0, -120}, {0, -250}, {0, 45}, {-50, -13}, {20, 0}, {-400, 0}, {0, 1000}, {0, -3}};
    for (const Step& s : steps) {
      SCOPED_TRACE(std::to_string(s.dh) + "," + std::to_string(s.dv) + " mode " + std::to_string(mode));
      ASSERT_EQ(RunFramed(&mg, [&] { ScrollByPixels(d, s.dh, s.dv, mode); }), 0);
      EnginePoint pos;
      GetScrollPosition(d, &pos);
      DrawAt(e, pos);
      ASSERT_EQ(Pixels(moving), Pixels(fresh)) << "at " << pos.h << "," << pos.v;
    }
  }
}

TEST_F(ScrollPixelTest, TheHighlightScrollsWithTheTextAndFillsTheUncoveredStrip) {
  HDC moving = NewSurface();
  MemRef d = NewDoc(moving, ManyLines());
  DrawAt(d, EnginePoint{0, 0});
  ASSERT_EQ(RunFramed(&mg, [&] { SetSelection(d, 20, 700, 0, 3); }), 0);
  ASSERT_EQ(RunFramed(&mg, [&] { ScrollByPixels(d, 0, -37, 1); }), 0);
  // The moved part keeps its highlight and the uncovered strip gets its
  // part, so the picture equals a fresh drawing with the highlight inverted
  // at the new place.
  HDC fresh = NewSurface();
  MemRef e = NewDoc(fresh, ManyLines());
  DrawAt(e, EnginePoint{37, 0});
  {
    DocLock doc(e);
    SetSelectionRange(doc.get(), 20, 700);
    ASSERT_EQ(RunFramed(&mg, [&] { InvertSelectionHighlight(doc.get()); }), 0);
  }
  EXPECT_EQ(Pixels(moving), Pixels(fresh));
}

TEST_F(ScrollPixelTest, RefreshRedrawsExactlyTheRunsOfChangingStyles) {
  HDC dc = NewSurface();
  MemRef d = NewDoc(dc, ManyLines());
  {
    DocLock doc(d);
    ASSERT_EQ(RunFramed(&mg, [&] {
      StyleRecord st = GetStyleRecord(doc.get(), 0);
      st.styleItems[24] = 1;
      int32_t index = AddStyleRecord(doc.get(), doc.get(), ATTACH_FORMAT, &st);
      ApplyStyleToRange(doc.get(), 30, 150, index);
    }), 0);
  }
  DrawAt(d, EnginePoint{0, 0});
  std::vector<COLORREF> drawn = Pixels(dc);
  RECT all{0, 0, kWidth, kHeight};
  HBRUSH black = CreateSolidBrush(RGB(0, 0, 0));
  FillRect(dc, &all, black);
  DeleteObject(black);
  std::vector<EngineRect> rects;
  {
    DocLock doc(d);
    ASSERT_EQ(RunFramed(&mg, [&] {
      RangeRects(doc.get(), 30, 150, &rects);
      doc->docHooks.RefreshProc(doc.get(), 1);
    }), 0);
  }
  ASSERT_FALSE(rects.empty());
  std::vector<COLORREF> after = Pixels(dc);
  for (int y = 0; y < kHeight; y++)
    for (int x = 0; x < kWidth; x++) {
      bool inside = false;
      for (const EngineRect& r : rects) inside |= x >= r.left && x < r.right && y >= r.top && y < r.bottom;
      size_t i = static_cast<size_t>(y * kWidth + x);
      ASSERT_EQ(after[i], inside ? drawn[i] : 0u) << x << "," << y;
    }
  // An inactive document is left alone unless it asks for refreshing.
  {
    DocLock doc(d);
    doc->attributes |= DOC_ATTR_INACTIVE;
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    RunFramed(&mg, [&] { doc->docHooks.RefreshProc(doc.get(), 1); });
    EXPECT_EQ(Pixels(dc), std::vector<COLORREF>(drawn.size(), 0u));
    doc->stateFlags |= DOC_STATE_REFRESH_INACTIVE;
    RunFramed(&mg, [&] { doc->docHooks.RefreshProc(doc.get(), 1); });
    EXPECT_EQ(Pixels(dc), after);
  }
}

TEST_F(ScrollPixelTest, ADragThatScrollsEndsAsAFreshDrawingWithItsHighlight) {
  HDC moving = NewSurface();
  MemRef d = NewDoc(moving, ManyLines());
  DrawAt(d, EnginePoint{0, 0});
  std::vector<EnginePoint> path{{30, 50}, {60, 120}, {130, 100}, {130, 90}, {140, 20}, {-5, 60}, {70, 10}};
  for (size_t i = 0; i < path.size(); i++)
    ASSERT_EQ(RunFramed(&mg, [&] { TrackSelection(d, &path[i], i == 0 ? 0 : 1, 0, 0, true); }), 0);
  ASSERT_EQ(RunFramed(&mg, [&] { TrackSelection(d, &path.back(), 2, 0, 0, true); }), 0);
  EnginePoint pos;
  GetScrollPosition(d, &pos);
  int32_t lo, hi;
  {
    DocLock doc(d);
    GetSelectionRange(doc.get(), &lo, &hi);
  }
  EXPECT_GT(pos.v, 0);
  EXPECT_LT(lo, hi);
  HDC fresh = NewSurface();
  MemRef e = NewDoc(fresh, ManyLines());
  DrawAt(e, pos);
  {
    DocLock doc(e);
    SetSelectionRange(doc.get(), lo, hi);
    ASSERT_EQ(RunFramed(&mg, [&] { InvertSelectionHighlight(doc.get()); }), 0);
  }
  EXPECT_EQ(Pixels(moving), Pixels(fresh)) << "scrolled to " << pos.v << ", selected " << lo << "-" << hi;
}

// In a view shown at 3/2 the highlight inverts the selected text's
// rectangles at the display scale, pixel for pixel, after a scroll too; and
// taking it off gives back the picture it was drawn on.
TEST_F(ScrollPixelTest, AScaledViewsHighlightInvertsExactlyTheScaledSelection) {
  HDC dc = NewSurface();
  MemRef d = NewDoc(dc, ManyLines());
  constexpr int32_t kScale = (3 << 16) | 2;
  {
    DocLock doc(d);
    doc->displayScale = EngineScale{0, 0, kScale};
    doc->attributes |= DOC_ATTR_SCALED;
  }
  struct Case {
    EnginePoint pos;
    int32_t lo, hi;
  } cases[] = {{{0, 0}, 10, 100}, {{23, 0}, 70, 75}, {{23, 0}, 5, 200}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.lo << "-" << c.hi << " at " << c.pos.v);
    DrawAt(d, c.pos);
    std::vector<COLORREF> before = Pixels(dc);
    ASSERT_EQ(RunFramed(&mg, [&] { SetSelection(d, c.lo, c.hi, 0, 3); }), 0);
    std::vector<EngineRect> rects;
    {
      DocLock doc(d);
      ASSERT_EQ(RunFramed(&mg, [&] { RangeRects(doc.get(), c.lo, c.hi, &rects); }), 0);
    }
    ASSERT_FALSE(rects.empty());
    // Document rectangle -> device as the text is placed: each edge scaled,
    // plus the scaled drawing offset (the scroll position taken off).
    auto dev = [&](int32_t c0, int32_t scroll) { return ScaleCoordinate(kScale, 0, c0) + ScaleCoordinate(kScale, 0, -scroll); };
    for (EngineRect& r : rects)
      r = EngineRect{dev(r.top, c.pos.v), dev(r.left, c.pos.h), dev(r.bottom, c.pos.v), dev(r.right, c.pos.h)};
    std::vector<COLORREF> after = Pixels(dc);
    int inverted = 0;
    for (int y = 0; y < kHeight; y++)
      for (int x = 0; x < kWidth; x++) {
        bool inside = false;
        for (const EngineRect& r : rects) inside |= x >= r.left && x < r.right && y >= r.top && y < r.bottom;
        size_t i = static_cast<size_t>(y * kWidth + x);
        inverted += inside;
        ASSERT_EQ(after[i], inside ? (~before[i] & 0xFFFFFF) : before[i]) << x << "," << y;
      }
    EXPECT_GT(inverted, 0);
    ASSERT_EQ(RunFramed(&mg, [&] { SetSelection(d, 0, 0, 0, 3); }), 0);
    EXPECT_EQ(Pixels(dc), before);
  }
}

// A page of its own colour, taller than its text and narrower than the
// view: scrolled by the pixel, the view is always the fresh picture of such
// a page: the page rectangle in its colour (below the text too), the text on
// it, and the window's background around it.
TEST_F(ScrollPixelTest, AColouredPageScrollsToTheFreshDrawingOfThePage) {
  const EngineRect page{0, 0, 400, 200};
  const COLORREF kPageColour = RGB(255, 240, 180);
  const std::string text = "A short text on a coloured page\rwith a second paragraph that wraps over more than one line";
  auto coloured = [&](HDC dc) {
    MemRef d = NewDoc(dc, text, page);
    EngineColor c;
    ColorRefToEngineColor(kPageColour, &c);
    SetPageColor(d, &c);
    DocLock doc(d);
    doc->pageInfo.pageFlags |= PAGE_KEEP_SIZE | PAGE_SCROLL_REPEATED;  // the page's own height scrolls
    doc->pageInfo.pageFlags &= ~static_cast<uint32_t>(PAGE_STRETCH);
    return d;
  };
  // The fresh picture: the window's background (white, what a move paints
  // an uncovered strip with before the text is drawn there), the page
  // painted in its colour, then the text and the pages drawn.
  auto drawFresh = [&](HDC dc, MemRef d, EnginePoint pos) {
    RECT all{0, 0, kWidth, kHeight};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    RECT r{page.left - pos.h, page.top - pos.v, page.right - pos.h, page.bottom - pos.v};
    HBRUSH brush = CreateSolidBrush(kPageColour);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
    DrawAt(d, pos);
    DocLock doc(d);
    ASSERT_EQ(RunFramed(&mg, [&] { DrawPages(doc.get(), nullptr, nullptr, nullptr, 3); }), 0);
  };
  HDC moving = NewSurface();
  MemRef d = coloured(moving);
  drawFresh(moving, d, EnginePoint{0, 0});
  for (int32_t dv : {-30, -45, -200, 20, 37}) {
    ASSERT_EQ(RunFramed(&mg, [&] { ScrollByPixels(d, 0, dv, 1); }), 0);
    EnginePoint pos;
    GetScrollPosition(d, &pos);
    HDC fresh = NewSurface();
    drawFresh(fresh, coloured(fresh), pos);
    std::vector<COLORREF> got = Pixels(moving), want = Pixels(fresh);
    for (size_t i = 0; i < got.size(); i++)
      ASSERT_EQ(got[i], want[i]) << "at " << pos.v << ", pixel " << i % kWidth << "," << i / kWidth;
  }
  EnginePoint pos;
  GetScrollPosition(d, &pos);
  EXPECT_GT(pos.v, 100);  // the view did go below the text
}

// The same coloured page in a view shown at 3/2: the page is painted at
// the display scale, placed as the scaled text is, so the scrolled view is
// the fresh picture of the scaled page with its text.
TEST_F(ScrollPixelTest, AScaledColouredPageScrollsToTheFreshDrawingOfThePage) {
  const EngineRect page{0, 0, 300, 120};
  const COLORREF kPageColour = RGB(180, 240, 255);
  constexpr int32_t kScale = (3 << 16) | 2;
  // Lines that end inside the page (a blank hanging past its edge is another matter).
  const std::string text = "A short text\ron a coloured page\rin a scaled view\rof four lines";
  auto coloured = [&](HDC dc) {
    MemRef d = NewDoc(dc, text, page);
    EngineColor c;
    ColorRefToEngineColor(kPageColour, &c);
    SetPageColor(d, &c);
    DocLock doc(d);
    doc->displayScale = EngineScale{0, 0, kScale};
    doc->attributes |= DOC_ATTR_SCALED;
    doc->pageInfo.pageFlags |= PAGE_KEEP_SIZE | PAGE_SCROLL_REPEATED;
    doc->pageInfo.pageFlags &= ~static_cast<uint32_t>(PAGE_STRETCH);
    return d;
  };
  // Device edge of a document coordinate: scaled, plus the scaled offset of the scroll position.
  auto dev = [&](int32_t c, int32_t scroll) { return ScaleCoordinate(kScale, 0, c) + ScaleCoordinate(kScale, 0, -scroll); };
  auto drawFresh = [&](HDC dc, MemRef d, EnginePoint pos) {
    RECT all{0, 0, kWidth, kHeight};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    RECT r{dev(page.left, pos.h), dev(page.top, pos.v), dev(page.right, pos.h), dev(page.bottom, pos.v)};
    HBRUSH brush = CreateSolidBrush(kPageColour);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
    DrawAt(d, pos);
    DocLock doc(d);
    ASSERT_EQ(RunFramed(&mg, [&] { DrawPages(doc.get(), nullptr, nullptr, nullptr, 3); }), 0);
  };
  HDC moving = NewSurface();
  MemRef d = coloured(moving);
  drawFresh(moving, d, EnginePoint{0, 0});
  for (int32_t dv : {-30, -45, -7, 20, 37}) {
    ASSERT_EQ(RunFramed(&mg, [&] { ScrollByPixels(d, 0, dv, 1); }), 0);
    EnginePoint pos;
    GetScrollPosition(d, &pos);
    HDC fresh = NewSurface();
    drawFresh(fresh, coloured(fresh), pos);
    std::vector<COLORREF> got = Pixels(moving), want = Pixels(fresh);
    for (size_t i = 0; i < got.size(); i++)
      ASSERT_EQ(got[i], want[i]) << "at " << pos.v << ", pixel " << i % kWidth << "," << i / kWidth;
  }
  EnginePoint pos;
  GetScrollPosition(d, &pos);
  // The view moved and shows page below the text's end (4 lines of 18, a
  // view 80 high in document units).
  EXPECT_GT(pos.v, 0);
}

// A scaled view is drawn again whole when it scrolls: scrolled past the end
// of its text, the rows that no line covers any more must not keep the ink
// of the lines that were there.
TEST_F(ScrollPixelTest, AScaledViewScrolledPastItsTextKeepsNoStaleInk) {
  const std::string text = "A short text in a view shown at three halves\rwith a second paragraph";
  auto scaled = [&](HDC dc) {
    RECT all{0, 0, kWidth, kHeight};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));  // the window's background
    MemRef d = NewDoc(dc, text, EngineRect{0, 0, 400, 200});
    DocLock doc(d);
    doc->displayScale = EngineScale{0, 0, (3 << 16) | 2};
    doc->attributes |= DOC_ATTR_SCALED;
    doc->pageInfo.pageFlags |= PAGE_KEEP_SIZE | PAGE_SCROLL_REPEATED;
    doc->pageInfo.pageFlags &= ~static_cast<uint32_t>(PAGE_STRETCH);
    return d;
  };
  HDC moving = NewSurface();
  MemRef d = scaled(moving);
  DrawAt(d, EnginePoint{0, 0});
  for (int32_t dv : {-20, -40, 25}) {
    ASSERT_EQ(RunFramed(&mg, [&] { ScrollByPixels(d, 0, dv, 1); }), 0);
    EnginePoint pos;
    GetScrollPosition(d, &pos);
    HDC fresh = NewSurface();
    MemRef e = scaled(fresh);
    DrawAt(e, pos);
    std::vector<COLORREF> got = Pixels(moving), want = Pixels(fresh);
    for (size_t i = 0; i < got.size(); i++)
      ASSERT_EQ(got[i], want[i]) << "at " << pos.v << ", pixel " << i % kWidth << "," << i / kWidth;
  }
}

TEST_F(ScrollPixelTest, AScaledViewScrollsToTheFreshDrawingToo) {
  auto scaled = [&](HDC dc) {
    MemRef d = NewDoc(dc, ManyLines());
    DocLock doc(d);
    doc->displayScale = EngineScale{0, 0, (3 << 16) | 2};
    doc->attributes |= DOC_ATTR_SCALED;
    return d;
  };
  HDC moving = NewSurface();
  MemRef d = scaled(moving);
  DrawAt(d, EnginePoint{0, 0});
  HDC fresh = NewSurface();
  MemRef e = scaled(fresh);
  for (int32_t dv : {-7, -30, 12}) {
    ASSERT_EQ(RunFramed(&mg, [&] { ScrollByPixels(d, 0, dv, 1); }), 0);
    EnginePoint pos;
    GetScrollPosition(d, &pos);
    DrawAt(e, pos);
    ASSERT_EQ(Pixels(moving), Pixels(fresh)) << "at " << pos.v;
  }
}

}  // namespace
