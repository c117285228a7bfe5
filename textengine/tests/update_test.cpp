// Display and update through the platform: an edit drawn in any draw mode
// leaves the same pixels as the same edit followed by a full redraw, while
// it redraws only the lines it changed; what each draw mode erases; the
// caret and the highlight around drawing and editing; the page pass; and the
// blank symbol of invisibles.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/win32/gdi/gdi.h"
#include "textengine/defaults.h"
#include "textengine/display.h"
#include "textengine/document.h"
#include "textengine/tests/draw_support.h"
#include "textengine/editing.h"
#include "textengine/globals.h"
#include "textengine/layout.h"
#include "textengine/measure.h"
#include "textengine/port.h"
#include "textengine/selection.h"
#include "textengine/styles.h"
#include "textengine/tests/SurfaceFixture.h"
#include "textengine/textstore.h"

namespace {

constexpr COLORREF kGrey = RGB(128, 128, 128);

// Surfaces filled with grey, so that whatever drawing does not erase shows.
class UpdateTest : public testfix::SurfaceTest {
 protected:
  static constexpr int kWidth = 200, kHeight = 120;
  // Three paragraphs over five lines of a 200-pixel view; the first is short.
  static inline const std::string kText = "Short line\rThe quick brown fox jumps over the lazy dog and runs on.\rThe end of it.";

  UpdateTest() : SurfaceTest(kWidth, kHeight, kGrey) {}

 public:
  MemRef NewDoc(HDC dc, const std::string& text) {
    MemRef d = NewSurfaceDoc(dc, EngineRect{0, 0, kHeight, kWidth}, EngineRect{0, 0, kHeight, kWidth});
    Host(d, text, 0, 0);
    return d;
  }
  void Host(MemRef d, const std::string& s, int32_t at, int32_t mode) {
    InsertText(d, reinterpret_cast<const uint8_t*>(s.data()), static_cast<int32_t>(s.size()), at, INSERT_HOST, 0, mode);
  }
  void Type(MemRef d, const std::string& s, int32_t mode) {
    InsertText(d, reinterpret_cast<const uint8_t*>(s.data()), static_cast<int32_t>(s.size()), -1, INSERT_TYPED, 0, mode);
  }
  void Select(MemRef d, int32_t a, int32_t b) {
    DocLock doc(d);
    SetSelectionRange(doc.get(), a, b);
  }
  void Draw(MemRef d, int32_t mode, int32_t from = 0, int32_t to = -1) {
    DocLock doc(d);
    ASSERT_EQ(RunFramed(&mg, [&] { DisplayDocument(doc.get(), nullptr, from, to, nullptr, nullptr, mode, true); }), 0);
  }
  static size_t Count(const std::vector<COLORREF>& p, COLORREF c, int fromRow = 0, int toRow = kHeight) {
    size_t n = 0;
    for (int y = fromRow; y < toRow; y++)
      for (int x = 0; x < kWidth; x++) n += p[static_cast<size_t>(y * kWidth + x)] == c;
    return n;
  }
  static size_t Ink(const std::vector<COLORREF>& p, int fromRow = 0, int toRow = kHeight) {
    return static_cast<size_t>((toRow - fromRow) * kWidth) - Count(p, RGB(255, 255, 255), fromRow, toRow) - Count(p, kGrey, fromRow, toRow);
  }
  int32_t TextBottom(MemRef d) {
    DocLock doc(d);
    LayoutAll(doc.get());
    TextBlock b = GetTextBlock(doc.get(), TextBlockCount(doc.get()) - 1);
    return b.lastLine.lineBounds.bottom;
  }
};

struct Edit {
  const char* name;
  std::function<void(UpdateTest*, MemRef, int32_t)> run;
  bool drawsInModeFive;  // the engine draws this edit in mode 5 whatever mode it is given
};

// Each edit is made once with its drawing and once without, followed by a
// full redraw in the same mode; both documents were drawn in that mode
// before, so even the modes that erase nothing must agree.
TEST_F(UpdateTest, AnEditDrawnInAnyModeEqualsTheEditFollowedByAFullRedraw) {
  const Edit edits[] = {
      {"type mid-line", [](UpdateTest* t, MemRef d, int32_t m) { t->Select(d, 15, 15), t->Type(d, "xyz", m); }},
      {"type at a line end", [](UpdateTest* t, MemRef d, int32_t m) { t->Select(d, 10, 10), t->Type(d, "er", m); }},
      {"type a paragraph end", [](UpdateTest* t, MemRef d, int32_t m) { t->Select(d, 20, 20), t->Type(d, "\r", m); }},
      {"backspace joins paragraphs", [](UpdateTest* t, MemRef d, int32_t m) { t->Select(d, 11, 11), t->Type(d, "\x08", m); }, true},
      // A range is selected in the edit's draw mode, so its highlight is on
      // the screen exactly when the edit itself draws (and must take it off).
      {"delete across lines", [](UpdateTest*, MemRef d, int32_t m) { SetSelection(d, 3, 40, 0, m), DeleteSelection(d, nullptr, m); }},
      {"delete to end mid-area",
       [](UpdateTest*, MemRef d, int32_t m) {
         SetSelection(d, 14, static_cast<int32_t>(kText.size()), 0, m), DeleteSelection(d, nullptr, m);
       }},
      {"type over a range", [](UpdateTest* t, MemRef d, int32_t m) { SetSelection(d, 14, 70, 0, m), t->Type(d, "xy", m); }},
      {"host insert mid-text", [](UpdateTest* t, MemRef d, int32_t m) { t->Host(d, " and more words here", 30, m); }},
      {"host insert at a line end", [](UpdateTest* t, MemRef d, int32_t m) { t->Host(d, "!!", 10, m); }},
  };
  // With the usual block size the text is one block; with small blocks each
  // paragraph is one, so changes that move the text below cross blocks.
  const int32_t defaultLimit = g.blockLimit;
  for (int32_t blockLimit : {defaultLimit, 24})
  for (const Edit& e : edits) {
    for (int32_t mode = 1; mode <= 10; mode++) {
      // Small blocks with one mode of each kind: straight, no erasing, offscreen, through DrawCharsProc.
      if (blockLimit != defaultLimit && mode != 1 && mode != 3 && mode != 6 && mode != 9) continue;
      SCOPED_TRACE(std::string(e.name) + ", mode " + std::to_string(mode) + ", block limit " + std::to_string(blockLimit));
      g.blockLimit = blockLimit;
      HDC a = NewSurface(), b = NewSurface();
      MemRef da = NewDoc(a, kText), db = NewDoc(b, kText);
      if (blockLimit != defaultLimit) {
        DocLock doc(da);
        ASSERT_GT(TextBlockCount(doc.get()), 2);
      }
      Draw(da, mode);
      Draw(db, mode);
      std::vector<COLORREF> before = Pixels(a);
      ASSERT_EQ(before, Pixels(b));
      e.run(this, da, mode);
      e.run(this, db, 0);
      Draw(db, e.drawsInModeFive ? 5 : mode);
      std::vector<COLORREF> edited = Pixels(a);
      ASSERT_EQ(edited, Pixels(b));
      EXPECT_NE(edited, before);
      DisposeDocs();  // now, so the next case starts with a clean engine
    }
  }
}

TEST_F(UpdateTest, AnEditRedrawsOnlyTheLinesItChanged) {
  HDC dc = NewSurface();
  MemRef d = NewDoc(dc, kText);
  Draw(d, 1);
  // A mark at the right end of the first line's row: only redrawing that
  // line removes it.
  SetPixel(dc, kWidth - 3, 3, RGB(255, 0, 0));
  int32_t end = static_cast<int32_t>(kText.size());
  struct Step {
    const char* name;
    std::function<void()> run;
    bool keepsMark;
  } steps[] = {
      {"typing at the text end (only the new characters)", [&] { Select(d, end, end), Type(d, "s", 1); }, true},
      {"typing mid-line in the last paragraph", [&] { Select(d, end - 4, end - 4), Type(d, "x", 1); }, true},
      {"backspace in the last paragraph", [&] { Type(d, "\x08", 1); }, true},
      {"typing in the second paragraph (it rewraps)", [&] { Select(d, 12, 12), Type(d, "wide ", 1); }, true},
      {"typing in the first line", [&] { Select(d, 2, 2), Type(d, "o", 1); }, false},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    s.run();
    EXPECT_EQ(GetPixel(dc, kWidth - 3, 3) & 0xFFFFFF, s.keepsMark ? RGB(255, 0, 0) : RGB(255, 255, 255));
  }
}

TEST_F(UpdateTest, WhatEachModeErasesWhenTheTextBecomesEmpty) {
  enum Expect { ERASES_PAGE, ERASES_WHAT_TEXT_LEFT, ERASES_NOTHING };
  struct Case {
    int32_t mode;
    bool printing;
    Expect expect;
  } cases[] = {
      {5, false, ERASES_PAGE},           {8, false, ERASES_PAGE},           {9, false, ERASES_PAGE},
      {10, false, ERASES_PAGE},          {1, false, ERASES_WHAT_TEXT_LEFT}, {2, false, ERASES_WHAT_TEXT_LEFT},
      {3, false, ERASES_NOTHING},        {4, false, ERASES_NOTHING},        {6, false, ERASES_NOTHING},
      {7, false, ERASES_NOTHING},        {2, true, ERASES_NOTHING},         {5, true, ERASES_NOTHING},
      {9, true, ERASES_NOTHING},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("mode " + std::to_string(c.mode) + (c.printing ? " printing" : ""));
    HDC dc = NewSurface();
    MemRef d = NewDoc(dc, kText);
    Draw(d, 2);
    int32_t oldBottom = TextBottom(d);
    ASSERT_LT(oldBottom, kHeight - 10);
    std::vector<COLORREF> before = Pixels(dc);
    ASSERT_GT(Ink(before), 100u);
    Select(d, 0, static_cast<int32_t>(kText.size()));
    DeleteSelection(d, nullptr, 0);
    if (c.printing) {
      DocLock doc(d);
      doc->attributes |= DOC_ATTR_PRINTING;
    }
    Draw(d, c.mode);
    std::vector<COLORREF> after = Pixels(dc);
    switch (c.expect) {
      case ERASES_PAGE:
        EXPECT_EQ(Count(after, RGB(255, 255, 255)), after.size());
        break;
      case ERASES_WHAT_TEXT_LEFT:
        EXPECT_EQ(Ink(after), 0u);
        EXPECT_EQ(Count(after, RGB(255, 255, 255), 0, oldBottom), static_cast<size_t>(oldBottom * kWidth));
        EXPECT_EQ(Count(after, kGrey, oldBottom, kHeight), static_cast<size_t>((kHeight - oldBottom) * kWidth));
        break;
      case ERASES_NOTHING:
        EXPECT_EQ(after, before);
        break;
    }
  }
}

TEST_F(UpdateTest, ATextEndingMidAreaAfterADeletionLeavesNoLinesBelowIt) {
  for (int32_t mode : {1, 2, 5}) {
    SCOPED_TRACE(mode);
    HDC dc = NewSurface();
    MemRef d = NewDoc(dc, kText);
    Draw(d, mode);
    int32_t oldBottom = TextBottom(d);
    Select(d, 25, static_cast<int32_t>(kText.size()));
    DeleteSelection(d, nullptr, mode);
    int32_t newBottom = TextBottom(d);
    ASSERT_LT(newBottom, oldBottom);
    std::vector<COLORREF> p = Pixels(dc);
    EXPECT_GT(Ink(p, 0, newBottom), 50u);
    EXPECT_EQ(Ink(p, newBottom, kHeight), 0u);
    EXPECT_EQ(Count(p, RGB(255, 255, 255), newBottom, oldBottom), static_cast<size_t>((oldBottom - newBottom) * kWidth));
  }
}

std::vector<int32_t> g_caretVerbs;
void RecordCaret(TextDocRecord*, SelectionPoint*, int32_t verb) { g_caretVerbs.push_back(verb); }

TEST_F(UpdateTest, TheCaretIsHiddenWhileItsModeDrawsAndShownAfter) {
  struct Case {
    int32_t mode;
    bool range, printing;
    std::vector<int32_t> verbs;
  } cases[] = {
      {1, false, false, {4, 8}}, {2, false, false, {4, 8}}, {5, false, false, {4, 8}}, {8, false, false, {4, 8}},
      {3, false, false, {8}},    {9, false, false, {8}},    {1, true, false, {}},      {1, false, true, {}},
  };
  HDC dc = NewSurface();
  MemRef d = NewDoc(dc, kText);
  for (const Case& c : cases) {
    SCOPED_TRACE("mode " + std::to_string(c.mode));
    Select(d, 4, c.range ? 9 : 4);
    {
      DocLock doc(d);
      doc->docHooks.CaretProc = RecordCaret;
      doc->attributes |= DOC_ATTR_CARET_SHOWN;
      doc->attributes &= ~static_cast<uint32_t>(DOC_ATTR_PRINTING);
      if (c.printing) doc->attributes |= DOC_ATTR_PRINTING;
    }
    g_caretVerbs.clear();
    Draw(d, c.mode);
    EXPECT_EQ(g_caretVerbs, c.verbs);
  }
}

struct PageCall {
  int32_t page, count, last;
  EngineRect first;
};
std::vector<PageCall> g_pages;
void RecordPage(TextDocRecord*, int32_t page, const EngineRect* r, const EnginePoint*, int32_t, int32_t count, int32_t last) {
  g_pages.push_back(PageCall{page, count, last, r[0]});
}

TEST_F(UpdateTest, PagesStartAtThePageUnderTheVisibleArea) {
  HDC dc = NewSurface();
  MemRef d = NewDoc(dc, kText);
  struct Case {
    int32_t originV;
    std::vector<int32_t> pages;
  } cases[] = {
      {0, {0, 1}},        // the first page, then the second lies beyond the visible area
      {120, {1, 2}},      // the second page only, then the third beyond it
      {250, {2, 3, 4}},   // the foot of the third page and the top of the fourth
  };
  DocLock doc(d);
  EngineRect page{0, 0, 100, kWidth};
  SetShapeRect(doc->pageArea, &page);
  doc->pageInfo.pageFlags = PAGE_REPEAT_DOWN;
  doc->pageInfo.pageGapV = 20;
  doc->docHooks.DrawPageProc = RecordPage;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.originV);
    doc->drawOrigin = EnginePoint{c.originV, 0};
    g_pages.clear();
    ASSERT_EQ(RunFramed(&mg, [&] { DrawPages(doc.get(), nullptr, nullptr, nullptr, 2); }), 0);
    std::vector<int32_t> pages;
    for (const PageCall& p : g_pages) pages.push_back(p.page);
    ASSERT_EQ(pages, c.pages);
    EXPECT_EQ(g_pages.front().first.top, 120 * c.pages.front());
    EXPECT_EQ(g_pages.front().count, 1);
    EXPECT_EQ(g_pages.front().last, 0);
    EXPECT_EQ(g_pages.back().last, -1);
    EXPECT_EQ(doc->drawOrigin.v, c.originV);  // put back after the pass
  }
  // Mode 0 does nothing; the erase pass paints containers instead of calling the hook.
  g_pages.clear();
  ASSERT_EQ(RunFramed(&mg, [&] {
    DrawPages(doc.get(), nullptr, nullptr, nullptr, 0);
    DrawPageDecorations(doc.get(), nullptr);
  }), 0);
  EXPECT_TRUE(g_pages.empty());
}

// Pages are drawn only as far as the visible area reaches: a damaged
// document whose pages do not advance (a page as high as its gap is
// negative, or nothing high and no gap) draws its one page once, and a
// page of a pixel draws no more pages than the view can hold.
TEST_F(UpdateTest, PagesThatDoNotAdvanceAreDrawnOnce) {
  HDC dc = NewSurface();
  MemRef d = NewDoc(dc, kText);
  struct Case {
    EngineRect page;
    int16_t gap;
    size_t most;
  } cases[] = {
      {{128, 0, 58, kWidth}, 70, 1},  // bottom above top by the gap: a step of 0
      {{10, 0, 10, kWidth}, 0, 1},    // nothing high, no gap
      {{10, 0, 0, kWidth}, 2, 1},     // a negative step
      {{0, 0, 1, kWidth}, 0, 400},    // one pixel a page: the pages the view holds
  };
  DocLock doc(d);
  EngineRect vis;
  GetShapeBounds(doc->visArea, &vis);
  ASSERT_LT(vis.bottom - vis.top, 390);
  doc->pageInfo.pageFlags = PAGE_REPEAT_DOWN;
  doc->docHooks.DrawPageProc = RecordPage;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page.top);
    SetShapeRect(doc->pageArea, &c.page);
    doc->pageInfo.pageGapV = c.gap;
    g_pages.clear();
    ASSERT_EQ(RunFramed(&mg, [&] { DrawPages(doc.get(), nullptr, nullptr, nullptr, 2); }), 0);
    EXPECT_GE(g_pages.size(), 1u);
    EXPECT_LE(g_pages.size(), c.most);
  }
}

TEST_F(UpdateTest, TheBlankSymbolIsDrawnOnBlanksUnlessItsEntryIsEmpty) {
  struct Case {
    bool symbol;
    bool blankInked;
  } cases[] = {{true, true}, {false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.symbol);
    HDC dc = NewSurface();
    MemRef d = NewDoc(dc, "ab  cd");
    EngineRect blank{};
    {
      DocLock doc(d);
      doc->attributes |= DOC_ATTR_SHOW_INVISIBLES;
      g.specialChars[SPECIAL_BLANK - 1].length = c.symbol ? 1 : 0;
      g.specialChars[SPECIAL_PARA_END - 1].length = 0;
      g.specialChars[SPECIAL_TEXT_END - 1].length = 0;
      LayoutAll(doc.get());
      TextBlock b = GetTextBlock(doc.get(), 0);
      MemRef pos;
      int32_t* p = GetBlockPositions(doc.get(), &b, &pos, nullptr);
      LineRecord line = GetBlockLines(doc.get(), 0)[0];
      blank = EngineRect{line.lineBounds.top, line.lineBounds.left + p[2], line.lineBounds.bottom, line.lineBounds.left + p[4]};
      UnlockMemRef(pos);
    }
    Draw(d, 5);
    size_t ink = 0;
    for (int y = blank.top; y < blank.bottom; y++)
      for (int x = blank.left; x < blank.right; x++) ink += (GetPixel(dc, x, y) & 0xFFFFFF) != RGB(255, 255, 255);
    EXPECT_EQ(ink > 0, c.blankInked);
  }
}

}  // namespace

namespace {

std::vector<int32_t> g_offscreenLines;
void RecordOffscreen(TextDocRecord* doc, EnginePort* port, const EngineRect* area, const EnginePoint*, int32_t verb, int32_t) {
  if (verb == 0 && port == &doc->globals->defaultPort) g_offscreenLines.push_back(area->top);
}

TEST_F(UpdateTest, ModeTwoDrawsFromAStyleMarkOnThroughOffscreenBands) {
  // Lines are drawn straight onto the device until the first line holding a
  // segment whose style carries the mark; from there on each line goes
  // through an offscreen band (unless printing).
  struct Case {
    bool mark, printing;
    bool offscreen;
  } cases[] = {{false, false, false}, {true, false, true}, {true, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.mark) + std::to_string(c.printing));
    HDC dc = NewSurface();
    MemRef d = NewDoc(dc, kText);
    int32_t markTop = 0;
    {
      DocLock doc(d);
      if (c.mark) {
        RunFramed(&mg, [&] {
          StyleRecord s = GetStyleRecord(doc.get(), 0);
          s.useCount = 0;
          s.classFlags |= 0x20;
          ApplyStyleToRange(doc.get(), 30, 35, AddStyleRecord(doc.get(), doc.get(), ATTACH_FORMAT, &s));
        });
      }
      if (c.printing) doc->attributes |= DOC_ATTR_PRINTING;
      doc->docHooks.DrawCharsProc = RecordOffscreen;
      LayoutAll(doc.get());
      for (const LineRecord& l : GetBlockLines(doc.get(), 0))
        if (l.lineFlags & LINE_STYLE_MARK) markTop = markTop ? markTop : l.lineBounds.top;
    }
    g_offscreenLines.clear();
    Draw(d, 2);
    if (!c.offscreen) {
      EXPECT_TRUE(g_offscreenLines.empty());
    } else {
      ASSERT_FALSE(g_offscreenLines.empty());
      EXPECT_EQ(g_offscreenLines.front(), markTop);  // the lines above the mark were drawn straight
      EXPECT_GE(g_offscreenLines.size(), 2u);         // and every line after it through a band
    }
  }
}

TEST_F(UpdateTest, DrawingIntoAnotherPortEqualsDrawingOnItsOwnAndPutsThePortBack) {
  HDC own = NewSurface(), other = NewSurface(), fresh = NewSurface();
  MemRef d = NewDoc(own, kText), e = NewDoc(fresh, kText);
  std::vector<COLORREF> ownBefore = Pixels(own);
  DocLock doc(d);
  EnginePort port;
  InitPort(&g, nullptr, other, &port);
  ASSERT_EQ(RunFramed(&mg, [&] { DrawDocumentInto(doc.get(), &port, nullptr, nullptr, nullptr, 5); }), 0);
  EXPECT_EQ(doc->port.dc, own);
  EXPECT_EQ(Pixels(own), ownBefore);
  Draw(e, 5);
  EXPECT_EQ(Pixels(other), Pixels(fresh));
  EXPECT_GT(Ink(Pixels(other)), 100u);
  ReleasePort(&g, &port);
}

}  // namespace

namespace {

TEST_F(UpdateTest, ARedrawWithARangeSelectedInvertsItsHighlightOnceOverTheRedrawnLines) {
  HDC dc = NewSurface(), ref = NewSurface();
  MemRef d = NewDoc(dc, kText), e = NewDoc(ref, kText);
  Select(d, 5, 60);
  Draw(d, 5);  // whole text with the highlight drawn again after it
  Draw(e, 5);
  {
    DocLock doc(e);
    SetSelectionRange(doc.get(), 5, 60);
    ASSERT_EQ(RunFramed(&mg, [&] { InvertSelectionHighlight(doc.get()); }), 0);
  }
  std::vector<COLORREF> expected = Pixels(ref);
  EXPECT_EQ(Pixels(dc), expected);
  // Redrawing one line in the middle of the range leaves the picture as it was.
  for (int32_t mode : {1, 5}) {
    Draw(d, mode, 20, 30);
    EXPECT_EQ(Pixels(dc), expected) << mode;
  }
}

}  // namespace

namespace {

int g_keysWaiting = 0;
int32_t KeysWaiting(TextDocRecord*, int32_t, int32_t) { return g_keysWaiting > 0 ? (g_keysWaiting--, 1) : 0; }
std::vector<std::string> g_drawnRuns;
void RecordDrawText(TextDocRecord* doc, StyleWalker* w, const uint8_t* text, int32_t start, int32_t count, const LineRecord* item,
                    int32_t extra, int32_t mode) {
  g_drawnRuns.emplace_back(reinterpret_cast<const char*>(text + start), static_cast<size_t>(count));
  DefaultDrawTextProc(doc, w, text, start, count, item, extra, mode);
}

TEST_F(UpdateTest, TypedAheadCharactersAtALineEndAreDrawnOnceTogether) {
  HDC dc = NewSurface();
  MemRef d = NewDoc(dc, kText);
  Draw(d, 1);
  int32_t end = static_cast<int32_t>(kText.size());
  Select(d, end, end);
  {
    DocLock doc(d);
    doc->docHooks.TypeAheadProc = KeysWaiting;
    MemRefAt<StyleRecord>(doc->styles, 0)->styleHooks.DrawTextProc = RecordDrawText;
    UnlockMemRef(doc->styles);
  }
  g_keysWaiting = 2;  // asked once per keystroke: the third keystroke finds none waiting
  g_drawnRuns.clear();
  Type(d, "x", 1);
  Type(d, "y", 1);
  EXPECT_EQ(GetTextLength(d), end);
  EXPECT_TRUE(g_drawnRuns.empty());
  Type(d, "z", 1);
  EXPECT_EQ(GetTextLength(d), end + 3);
  EXPECT_EQ(g_drawnRuns, std::vector<std::string>{"xyz"});
}

}  // namespace

namespace {

TEST_F(UpdateTest, EveryModeDrawsTheTextWhereThePlainAreaPaintingDoes) {
  // The plain painting of draw.cpp lays each item down by its own code path;
  // on a surface erased to the page colour, every mode must give its pixels.
  HDC plain = NewSurface();
  RECT all{0, 0, kWidth, kHeight};
  HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
  FillRect(plain, &all, white);
  MemRef p = NewDoc(plain, kText);
  {
    DocLock doc(p);
    EngineRect area{0, 0, kHeight, kWidth};
    ASSERT_EQ(RunFramed(&mg, [&] { DrawDocumentArea(doc.get(), &area, false); }), 0);
  }
  std::vector<COLORREF> expected = Pixels(plain);
  ASSERT_GT(Ink(expected), 200u);
  for (int32_t mode = 1; mode <= 10; mode++) {
    SCOPED_TRACE(mode);
    HDC dc = NewSurface();
    FillRect(dc, &all, white);
    MemRef d = NewDoc(dc, kText);
    Draw(d, mode);
    EXPECT_EQ(Pixels(dc), expected);
  }
  DeleteObject(white);
}

}  // namespace

namespace {

int g_raiseAfter = 0;
void RaisingAfter(TextDocRecord* doc, StyleWalker* w, const uint8_t* text, int32_t start, int32_t count, const LineRecord* item,
                  int32_t extra, int32_t mode) {
  if (g_raiseAfter-- == 0) RaiseError(doc->globals->memory, ERR_NO_MEMORY, nullptr);
  DefaultDrawTextProc(doc, w, text, start, count, item, extra, mode);
}

TEST_F(UpdateTest, AnErrorInTheMiddleOfABandLeavesDrawingWorking) {
  HDC dc = NewSurface(), ref = NewSurface();
  MemRef d = NewDoc(dc, kText), e = NewDoc(ref, kText);
  const int32_t uses = g.defaultPort.useCount;
  {
    DocLock doc(d);
    int32_t states = GetMemRefSize(doc->port.savedStates);
    MemRefAt<StyleRecord>(doc->styles, 0)->styleHooks.DrawTextProc = RaisingAfter;
    UnlockMemRef(doc->styles);
    g_raiseAfter = 2;  // the third line, inside its offscreen band
    EXPECT_EQ(RunFramed(&mg, [&] { DisplayDocument(doc.get(), nullptr, 0, -1, nullptr, nullptr, 5, true); }), ERR_NO_MEMORY);
    EXPECT_EQ(g.offscreenState, 0);
    EXPECT_EQ(g.defaultPort.useCount, uses);
    EXPECT_EQ(g.offscreenBitmap, nullptr);
    EXPECT_EQ(GetMemRefSize(doc->port.savedStates), states);  // the drawing pass was closed
    g_raiseAfter = -1000000;
  }
  Draw(d, 5);
  Draw(e, 5);
  EXPECT_EQ(Pixels(dc), Pixels(ref));
}

}  // namespace

namespace {

// On a surface erased to the page colour, an edit drawn in mode 1 or 2 after
// a drawing leaves the picture of the resulting text drawn afresh: lines the
// edit removed are erased, lines it added are drawn whole. (On a surface of
// another colour the two differ by design: the edit erases what the text no
// longer covers to the page colour, a fresh drawing in mode 3 erases nothing
// outside the rows of its lines.)
TEST_F(UpdateTest, AnEditLeavesThePictureOfItsTextDrawnAfresh) {
  const std::string text = "The quick brown fox jumps over the lazy dog and keeps running.\rA second paragraph follows it.";
  const int32_t n = static_cast<int32_t>(text.size());
  struct Case {
    const char* name;
    std::string start;
    int32_t firstDraw;
    std::function<void(UpdateTest*, MemRef)> run;
    bool changesPicture = true;  // an empty line added at the end shows nothing
  } cases[] = {
      {"delete lines, mode 1", text + " longer stretch of text ", 3,
       [](UpdateTest* t, MemRef d) { t->Select(d, 4, 45), DeleteSelection(d, nullptr, 1); }},
      {"delete lines, mode 2", text + " longer stretch of text ", 3,
       [](UpdateTest* t, MemRef d) { t->Select(d, 4, 45), DeleteSelection(d, nullptr, 2); }},
      {"delete lines after mode 1", text + " longer stretch of text ", 1,
       [](UpdateTest* t, MemRef d) { t->Select(d, 4, 45), DeleteSelection(d, nullptr, 1); }},
      {"host text over a longer selection", text, 3,
       [](UpdateTest* t, MemRef d) { t->Select(d, 20, 88), t->Host(d, "word ", -1, 1); }},
      {"typed text over a longer selection", text, 3, [](UpdateTest* t, MemRef d) { t->Select(d, 20, 88), t->Type(d, "word ", 1); }},
      {"paragraph end at the text end", "longer stretch of text \r" + text, 3,
       [n](UpdateTest* t, MemRef d) { t->Select(d, n + 24, n + 24), t->Host(d, "\r", -1, 1); }, false},
      {"paragraph end typed at the text end", "longer stretch of text \r" + text, 3,
       [n](UpdateTest* t, MemRef d) { t->Select(d, n + 24, n + 24), t->Type(d, "\r", 1); }, false},
  };
  RECT all{0, 0, kWidth, kHeight};
  HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HDC dc = NewSurface();
    FillRect(dc, &all, white);
    MemRef d = NewDoc(dc, c.start);
    Draw(d, c.firstDraw);
    std::vector<COLORREF> before = Pixels(dc);
    c.run(this, d);
    std::string now(static_cast<size_t>(GetTextLength(d)), '\0');
    {
      DocLock doc(d);
      GetTextChars(doc.get(), 0, doc->textLength, reinterpret_cast<uint8_t*>(now.data()));
      ASSERT_EQ(doc->selectionCount, 0);
    }
    HDC ref = NewSurface();
    FillRect(ref, &all, white);
    MemRef e = NewDoc(ref, now);
    Draw(e, 3);
    std::vector<COLORREF> got = Pixels(dc), want = Pixels(ref);
    if (c.changesPicture) { EXPECT_NE(got, before); }
    for (int y = 0; y < kHeight; y++) {
      bool same = std::equal(got.begin() + y * kWidth, got.begin() + (y + 1) * kWidth, want.begin() + y * kWidth);
      EXPECT_TRUE(same) << "row " << y;
      if (!same) break;
    }
  }
  DeleteObject(white);
}

}  // namespace

namespace {

// An edit that replaces or removes a highlighted range takes the highlight
// off first: in the modes that leave rows without characters alone, the
// rows the text no longer covers show the old lines plainly, as the same
// edit made without a highlight and drawn in the same mode does.
TEST_F(UpdateTest, AnEditOfAHighlightedRangeTakesTheHighlightOffFirst) {
  struct Edit {
    const char* name;
    std::function<void(UpdateTest*, MemRef, int32_t)> run;
  } edits[] = {
      {"delete", [](UpdateTest*, MemRef d, int32_t m) { DeleteSelection(d, nullptr, m); }},
      {"backspace", [](UpdateTest* t, MemRef d, int32_t m) { t->Type(d, "\x08", m); }},
      {"typed over", [](UpdateTest* t, MemRef d, int32_t m) { t->Type(d, "ok", m); }},
      {"host text over", [](UpdateTest* t, MemRef d, int32_t m) { t->Host(d, "ok", -1, m); }},
  };
  for (const Edit& e : edits) {
    for (int32_t mode : {3, 4, 6, 7}) {
      SCOPED_TRACE(std::string(e.name) + ", mode " + std::to_string(mode));
      HDC a = NewSurface(), b = NewSurface();
      MemRef da = NewDoc(a, kText), db = NewDoc(b, kText);
      Draw(da, 3);
      Draw(db, 3);
      std::vector<COLORREF> plain = Pixels(a);
      // To the text end, so the highlight covers rows the text leaves.
      const int32_t end = static_cast<int32_t>(kText.size());
      ASSERT_EQ(RunFramed(&mg, [&] { SetSelection(da, 14, end, 0, 3); }), 0);
      ASSERT_NE(Pixels(a), plain);  // the highlight is on the screen
      Select(db, 14, end);
      e.run(this, da, mode);
      e.run(this, db, 0);
      Draw(db, mode);
      EXPECT_EQ(Pixels(a), Pixels(b));
      EXPECT_LT(TextBottom(da), 60);  // lines went: their old rows are left as they were
      DisposeDocs();
    }
  }
}

}  // namespace

namespace {

// Edits that change a block's height mark the blocks after it for moving;
// when a later edit puts the height back, those blocks stand where they
// belong, and the next layout pass clears their mark instead of leaving it
// for every caller after it to find.
TEST_F(UpdateTest, ALayoutPassClearsTheMoveMarkOfBlocksAlreadyInPlace) {
  g.blockLimit = 24;
  HDC dc = NewSurface();
  MemRef d = NewDoc(dc, kText);
  DocLock doc(d);
  ASSERT_GT(TextBlockCount(doc.get()), 2);
  LayoutAll(doc.get());
  std::vector<EngineRect> placed;
  for (int32_t i = 0; i < TextBlockCount(doc.get()); i++) placed.push_back(GetTextBlock(doc.get(), i).bounds);
  auto marked = [&] {
    int32_t n = 0;
    for (int32_t i = 0; i < TextBlockCount(doc.get()); i++) n += (GetTextBlock(doc.get(), i).blockFlags & BLOCK_REPOSITION) != 0;
    return n;
  };
  ASSERT_EQ(RunFramed(&mg, [&] {
    ChangedRange range;
    const uint8_t br = '\r';
    StoreTextAt(doc.get(), &br, 1, 2, &range, INSERT_HOST);  // the first block grows a line
    int32_t to = 3;
    DeleteTextRange(doc.get(), 2, &to, &range);  // and loses it again
  }), 0);
  ASSERT_GT(marked(), 0);
  LayoutAll(doc.get());
  EXPECT_EQ(marked(), 0);
  for (int32_t i = 0; i < TextBlockCount(doc.get()); i++)
  {
    EngineRect now = GetTextBlock(doc.get(), i).bounds;
    EXPECT_TRUE(EqualWords(&placed[static_cast<size_t>(i)], &now, sizeof(EngineRect))) << i;
  }
}

}  // namespace

namespace {

// Host text inserted elsewhere than the selection leaves the range selected
// over the same characters (text put in inside it or at its end joins it):
// its highlight
// stays on the screen where nothing was redrawn and is put back over the
// lines that were.
TEST_F(UpdateTest, HostTextBesideAHighlightedRangeLeavesItsHighlightWhole) {
  struct Case {
    const char* name;
    int32_t at;
  } cases[] = {{"in a later line", 40}, {"inside the range", 8},       {"at the range start", 6},
               {"at the range end", 10}, {"before it on its line", 0}, {"at the text end", static_cast<int32_t>(kText.size())}};
  const int32_t lo = 6, hi = 10;  // "line"
  RECT all{0, 0, kWidth, kHeight};
  HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
  for (const Case& c : cases) {
    for (int32_t mode : {1, 2, 5}) {
      SCOPED_TRACE(std::string(c.name) + ", mode " + std::to_string(mode));
      HDC dc = NewSurface(), ref = NewSurface();
      FillRect(dc, &all, white);
      FillRect(ref, &all, white);
      MemRef d = NewDoc(dc, kText);
      Draw(d, 3);
      ASSERT_EQ(RunFramed(&mg, [&] { SetSelection(d, lo, hi, 0, 3); }), 0);
      Host(d, "!! ", c.at, mode);
      std::string now = kText;
      now.insert(static_cast<size_t>(c.at), "!! ");
      const int32_t wantLo = lo + (c.at <= lo ? 3 : 0), wantHi = hi + (c.at <= hi ? 3 : 0);
      MemRef e = NewDoc(ref, now);
      Draw(e, 3);
      {
        DocLock doc(e);
        SetSelectionRange(doc.get(), wantLo, wantHi);
        ASSERT_EQ(RunFramed(&mg, [&] { InvertSelectionHighlight(doc.get()); }), 0);
      }
      int32_t gotLo, gotHi;
      {
        DocLock doc(d);
        GetSelectionRange(doc.get(), &gotLo, &gotHi);
      }
      EXPECT_EQ(gotLo, wantLo);
      EXPECT_EQ(gotHi, wantHi);
      EXPECT_EQ(Pixels(dc), Pixels(ref));
    }
  }
  DeleteObject(white);
}

}  // namespace

namespace {

// A caret procedure that keeps the shown state as the default one does.
bool g_caretOn = false;
void TrackCaret(TextDocRecord* doc, SelectionPoint*, int32_t verb) {
  if (verb == 4 || verb == 5) {
    g_caretOn = false;
    doc->attributes &= ~static_cast<uint32_t>(DOC_ATTR_CARET_SHOWN);
  } else if (verb == 3 || verb == 6 || verb == 8) {
    g_caretOn = true;
    doc->attributes |= DOC_ATTR_CARET_SHOWN;
  }
}

// Whatever an edit hides while it draws, a caret that was on before it is
// on after it.
TEST_F(UpdateTest, TheCaretIsShownAgainAfterAnyDrawnEdit) {
  struct Edit {
    const char* name;
    std::function<void(UpdateTest*, MemRef, int32_t)> run;
  } edits[] = {
      {"typing at the text end", [](UpdateTest* t, MemRef d, int32_t m) { t->Type(d, "s", m); }},
      {"typing that rewraps", [](UpdateTest* t, MemRef d, int32_t m) { t->Select(d, 12, 12), t->Type(d, "wide wide ", m); }},
      {"backspace", [](UpdateTest* t, MemRef d, int32_t m) { t->Type(d, "\x08", m); }},
      {"host text at the caret", [](UpdateTest* t, MemRef d, int32_t m) { t->Host(d, "more words here", -1, m); }},
      {"host text elsewhere", [](UpdateTest* t, MemRef d, int32_t m) { t->Host(d, "more words here", 3, m); }},
      {"deleting a range", [](UpdateTest*, MemRef d, int32_t m) { SetSelection(d, 3, 40, 0, m), DeleteSelection(d, nullptr, m); }},
      {"typing over a range", [](UpdateTest* t, MemRef d, int32_t m) { SetSelection(d, 3, 40, 0, m), t->Type(d, "ok", m); }},
  };
  for (const Edit& e : edits) {
    for (int32_t mode : {1, 2, 3, 5}) {
      SCOPED_TRACE(std::string(e.name) + ", mode " + std::to_string(mode));
      HDC dc = NewSurface();
      MemRef d = NewDoc(dc, kText);
      int32_t end = static_cast<int32_t>(kText.size());
      Select(d, end, end);
      {
        DocLock doc(d);
        doc->docHooks.CaretProc = TrackCaret;
      }
      Draw(d, 1);
      {
        DocLock doc(d);
        doc->docHooks.CaretProc(doc.get(), nullptr, 8);
      }
      ASSERT_TRUE(g_caretOn);
      e.run(this, d, mode);
      EXPECT_TRUE(g_caretOn);
    }
  }
}

}  // namespace
