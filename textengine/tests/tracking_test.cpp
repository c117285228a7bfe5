// Mouse tracking, units and caret movement. A model-based test runs random
// sequences of typing, deleting, clicking, dragging and moving by keys
// against a plain string and checks after every step that the text equals
// the model and the selection is sound; table tests pin the unit rules and
// the remembered column; pixel tests show that the highlight drawn by
// difference during a drag ends exactly as a fresh highlight of the final
// selection.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "platform/win32/gdi/gdi.h"
#include "textengine/display.h"
#include "textengine/formats.h"
#include "textengine/port.h"
#include "textengine/selection.h"
#include "textengine/tests/FileFixture.h"
#include "textengine/tests/SurfaceFixture.h"

using namespace testfix;

namespace {

struct Sel {
  int32_t lo, hi, count;
};

class TrackingTest : public FileTest {
 protected:
  Sel Selection(MemRef d) {
    DocLock doc(d);
    int32_t a, b;
    GetSelectionRange(doc.get(), &a, &b);
    return Sel{a, b, doc->selectionCount};
  }
  void Track(MemRef d, EnginePoint p, int32_t phase, uint32_t modifiers) {
    ASSERT_EQ(RunFramed(&mg, [&] { TrackSelection(d, &p, phase, modifiers, 0, false); }), 0);
  }
  void Click(MemRef d, EnginePoint p, uint32_t modifiers = 0) {
    Track(d, p, 0, modifiers);
    Track(d, p, 2, modifiers);
  }
  int32_t HitAt(MemRef d, EnginePoint p) {
    DocLock doc(d);
    int32_t off = 0;
    RunFramed(&mg, [&] { off = OffsetAtWindowPoint(doc.get(), &p, nullptr); });
    return off;
  }
  template <typename F>
  void Framed(F f) {
    ASSERT_EQ(RunFramed(&mg, f), 0);
  }
  // Runs f on the locked document inside an error frame.
  template <typename F>
  void Locked(MemRef d, F f) {
    DocLock doc(d);
    ASSERT_EQ(RunFramed(&mg, [&] { f(doc.get()); }), 0);
  }
};

bool IsDelim(char c) { return c == ' ' || c == '\r'; }

// ---------------------------------------------------------------------------
// Model-based: random editing and selecting against a string. Seeds 1 to 8
// run by default; MODEL_SEEDS=n runs seeds 1 to n, TRACE_MODEL=1 prints
// every step.

TEST_F(TrackingTest, RandomEditingAndSelectingKeepsTextAndSelectionSound) {
  for (uint32_t seed = 1; seed <= (getenv("MODEL_SEEDS") ? static_cast<uint32_t>(atoi(getenv("MODEL_SEEDS"))) : 8u); seed++) {
    SCOPED_TRACE(seed);
    std::mt19937 rng(seed);
    MemRef d = NewDoc(120);  // 12 characters a line
    {
      // A view of six lines, so the text scrolls.
      DocLock doc(d);
      EngineRect view{0, 0, 60, 120};
      SetShapeRect(doc->visArea, &view);
    }
    {
      // A new document's insertion point has never been located; the
      // host places it before anything else happens.
      DocLock doc(d);
      SetCaretOffset(doc.get(), 0);
    }
    std::string model;
    auto rnd = [&](int n) { return static_cast<int32_t>(rng() % static_cast<uint32_t>(n)); };
    auto randomText = [&] {
      static const char kChars[] = "abcdefgh   \r";
      std::string s;
      for (int i = 0, n = 1 + rnd(9); i < n; i++) s += kChars[rnd(sizeof(kChars) - 1)];
      return s;
    };
    auto randomPoint = [&] {
      // Inside and around the text: above, below, left and right of it.
      int32_t lines = std::max<int32_t>(1, static_cast<int32_t>(LineStarts(d).size()));
      return EnginePoint{rnd(lines * 10 + 30) - 15, rnd(160) - 20};
    };
    for (int step = 0; step < 160; step++) {
      int op = rnd(10);
      std::string what;
      Sel before = Selection(d);
      uint32_t unit = 0;

      if (op <= 1) {
        std::string s = randomText();
        what = "type '" + s + "'";
        InsertText(d, reinterpret_cast<const uint8_t*>(s.data()), static_cast<int32_t>(s.size()), -1, INSERT_HOST, 0, 0);
        model.replace(static_cast<size_t>(before.lo), static_cast<size_t>(before.hi - before.lo), s);
        Sel after = Selection(d);
        ASSERT_EQ(after.lo, before.lo + static_cast<int32_t>(s.size())) << what;
        ASSERT_EQ(after.count, 0) << what;
      } else if (op == 2) {
        // The selection deleted, or backspace or delete typed.
        int kind = rnd(3);
        int32_t len = static_cast<int32_t>(model.size());
        int32_t from = before.lo, to = before.hi;
        if (kind == 0) {
          what = "delete selection";
          if (before.count == 0) continue;
          DeleteSelection(d, nullptr, 0);
        } else {
          uint8_t key = kind == 1 ? 8 : 127;
          what = kind == 1 ? "backspace" : "delete key";
          InsertText(d, &key, 1, -1, INSERT_TYPED, 0, 0);
          if (before.count == 0) {
            if (kind == 1) from = std::max(0, from - 1);
            if (kind == 2) to = std::min(len, to + 1);
          }
        }
        model.erase(static_cast<size_t>(from), static_cast<size_t>(to - from));
        ASSERT_EQ(Selection(d).lo, from) << what;
      } else if (op == 3 || op == 4) {
        static const uint32_t kUnits[] = {0, UNIT_WORD, UNIT_LINE, UNIT_PARAGRAPH};
        unit = kUnits[rnd(4)];
        EnginePoint a = randomPoint(), b = randomPoint();
        bool drag = op == 4;
        what = "track unit " + std::to_string(unit) + (drag ? " drag" : " click");
        int32_t ha = HitAt(d, a), hb = HitAt(d, b);
        Track(d, a, 0, unit);
        if (drag) Track(d, b, 1, unit);
        Track(d, drag ? b : a, 2, unit);
        Sel s = Selection(d);
        int32_t lo = std::min(ha, drag ? hb : ha), hi = std::max(ha, drag ? hb : ha);
        // The selection covers every place the mouse went.
        ASSERT_LE(s.lo, lo) << what;
        ASSERT_GE(s.hi, hi) << what;
        if (unit == 0) { ASSERT_TRUE(s.lo == lo && s.hi == hi) << what << " " << s.lo << "-" << s.hi << " want " << lo << "-" << hi; }
      } else if (op == 5) {
        EnginePoint p = randomPoint();
        what = "shift-click";
        int32_t h = HitAt(d, p);
        Click(d, p, UNIT_EXTEND);
        Sel s = Selection(d);
        // One end stays where the selection had one, the other goes to the click.
        ASSERT_TRUE(s.lo == h || s.hi == h) << what;
        ASSERT_TRUE(s.lo == before.lo || s.hi == before.hi || s.lo == before.hi || s.hi == before.lo) << what;
      } else if (op == 9) {
        // Scrolling moves the view, never the text or the selection.
        int32_t hKind = rnd(5) - 2, vKind = rnd(7) - 3;
        bool intoView = rnd(2) == 0;
        what = intoView ? "scroll to the selection" : "scroll " + std::to_string(hKind) + "," + std::to_string(vKind);
        Framed([&] {
          if (intoView)
            ScrollSelectionIntoView(d, -1, 0, 0, rnd(2) == 0, 0);
          else
            ScrollByUnits(d, hKind, vKind, 0);
        });
        DocLock doc(d);
        int32_t maxH, maxV;
        GetScrollMax(doc.get(), &maxH, &maxV);
        ASSERT_TRUE(doc->scrollPos.v >= 0 && doc->scrollPos.v <= maxV) << what << " " << doc->scrollPos.v << " of " << maxV;
        ASSERT_TRUE(doc->scrollPos.h >= 0 && doc->scrollPos.h <= maxH) << what;
        ASSERT_EQ(doc->drawOrigin.v, doc->scrollPos.v) << what;
        Sel s = Selection(d);
        ASSERT_TRUE(s.lo == before.lo && s.hi == before.hi) << what;
      } else if (op == 6) {
        int32_t dir = rnd(2) ? 1 : -1;
        bool extend = rnd(3) == 0;
        what = std::string("arrow ") + (dir > 0 ? "right" : "left") + (extend ? " extend" : "");
        Locked(d, [&](TextDocRecord* doc) { MoveCaretHorizontally(doc, dir, extend ? KEY_EXTEND : 0, 0); });
        Sel s = Selection(d);
        int32_t len = static_cast<int32_t>(model.size());
        if (!extend) {
          int32_t from = before.count ? (dir < 0 ? before.lo : before.hi) : before.lo;
          ASSERT_EQ(s.lo, std::clamp(from + dir, 0, len)) << what;
          ASSERT_EQ(s.count, 0) << what;
        } else {
          // The range changed by one character at one end (or not at all at the text's ends).
          ASSERT_LE(std::abs(s.lo - before.lo) + std::abs(s.hi - before.hi), 1) << what;
        }
      } else {
        int32_t dir = rnd(2) ? 1 : -1;
        bool extend = rnd(3) == 0;
        what = std::string("arrow ") + (dir > 0 ? "down" : "up") + (extend ? " extend" : "");
        std::vector<int32_t> starts = LineStarts(d);
        auto lineOf = [&](int32_t off) {
          int32_t k = 0;
          for (size_t i = 0; i < starts.size(); i++)
            if (starts[i] <= off) k = static_cast<int32_t>(i);
          return k;
        };
        bool caretAtLineEnd = false;
        Locked(d, [&](TextDocRecord* doc) {
          caretAtLineEnd = doc->selectionCount == 0 && (GetSelectionPoints(doc)[0].flags & POINT_LINE_END);
          MoveCaretVertically(doc, extend ? KEY_EXTEND : 0, dir, 0);
        });
        Sel s = Selection(d);
        if (!extend) {
          int32_t from = before.count ? (dir > 0 ? before.hi : before.lo) : before.lo;
          int32_t len = static_cast<int32_t>(model.size());
          // A caret at the end of a wrapped line shows on that line.
          bool shownAbove = caretAtLineEnd && from > 0 && std::count(starts.begin(), starts.end(), from);
          int32_t want = lineOf(from) - (shownAbove ? 1 : 0) + dir;
          if (want < 0)
            ASSERT_EQ(s.lo, 0) << what;
          else if (want >= static_cast<int32_t>(starts.size()))
            ASSERT_EQ(s.lo, len) << what;
          else
            ASSERT_TRUE(lineOf(s.lo) == want || (s.lo > 0 && lineOf(s.lo - 1) == want)) << what << " from " << from << " to " << s.lo;
        }
      }
      if (getenv("TRACE_MODEL")) {  // the steps of a failing seed, for a reader
        std::string shown = model;
        std::replace(shown.begin(), shown.end(), '\r', '|');
        Sel cur = Selection(d);
        printf("%s (sel %d-%d) -> [%s] sel %d-%d:", what.c_str(), before.lo, before.hi, shown.c_str(), cur.lo, cur.hi);
        for (const Line& l : Lines(d)) printf(" %d", l.start);
        printf("\n");
      }
      // After an edit the host brings the scroll position back into range.
      if (op <= 2) Framed([&] { ClampScrollPosition(d, 0); });
      // Invariants after every step.
      ASSERT_EQ(Text(d), model) << what << " at step " << step;
      Sel s = Selection(d);
      int32_t len = static_cast<int32_t>(model.size());
      ASSERT_TRUE(0 <= s.lo && s.lo <= s.hi && s.hi <= len) << what;
      ASSERT_EQ(s.count == 0, s.lo == s.hi) << what;
      if (unit == UNIT_WORD && s.count) {
        // A word starts after a delimiter; a blank or a break is a unit of its own.
        ASSERT_TRUE(s.lo == 0 || IsDelim(model[static_cast<size_t>(s.lo - 1)]) || IsDelim(model[static_cast<size_t>(s.lo)]))
            << what << " word start " << s.lo;
        ASSERT_TRUE(s.hi == len || IsDelim(model[static_cast<size_t>(s.hi - 1)]) || IsDelim(model[static_cast<size_t>(s.hi)]))
            << what << " word end " << s.hi;
      }
      if (unit == UNIT_PARAGRAPH && s.count) {
        ASSERT_TRUE(s.lo == 0 || model[static_cast<size_t>(s.lo - 1)] == '\r') << what;
        ASSERT_TRUE(s.hi == len || model[static_cast<size_t>(s.hi - 1)] == '\r') << what;
      }
      if (unit == UNIT_LINE && s.count) {
        std::vector<int32_t> starts = LineStarts(d);
        ASSERT_TRUE(std::count(starts.begin(), starts.end(), s.lo)) << what << " line start " << s.lo;
        ASSERT_TRUE(s.hi == len || std::count(starts.begin(), starts.end(), s.hi)) << what << " line end " << s.hi;
      }
      // A point that is up to date is where locating its offset puts it.
      Locked(d, [&](TextDocRecord* doc) {
        std::vector<SelectionPoint> pts = GetSelectionPoints(doc);
        for (const SelectionPoint& p : pts) {
          if (p.flags & POINT_RECOMPUTE) continue;
          SelectionPoint q = p;
          LocateSelectionPoint(doc, &q);
          ASSERT_EQ(q.pos.h, p.pos.h) << what << " offset " << p.offset;
          ASSERT_EQ(q.pos.v, p.pos.v) << what << " offset " << p.offset;
        }
      });
      if (HasFatalFailure()) return;
    }
  }
}

// ---------------------------------------------------------------------------
// Units

TEST_F(TrackingTest, WordUnitTakesTheBlankAfterUnlessTheDocumentSaysNot) {
  struct Case {
    uint32_t attributes;
    int32_t lo, hi;
  } cases[] = {{0, 0, 6}, {DOC_ATTR_WORD_NO_BLANK, 0, 5}};
  for (const Case& c : cases) {
    MemRef d = NewDoc(200, c.attributes);
    Insert(d, 0, "hello world");
    ASSERT_EQ(RunFramed(&mg, [&] { SetSelection(d, 2, 2, UNIT_WORD, 0); }), 0);
    Sel s = Selection(d);
    EXPECT_EQ(s.lo, c.lo) << c.attributes;
    EXPECT_EQ(s.hi, c.hi) << c.attributes;
    // A double click at the same place selects the same word.
    Click(d, EnginePoint{5, 25}, UNIT_WORD);
    s = Selection(d);
    EXPECT_EQ(s.lo, c.lo) << c.attributes;
    EXPECT_EQ(s.hi, c.hi) << c.attributes;
  }
}

TEST_F(TrackingTest, DraggingByWordsKeepsTheAnchorWordSelectedBothWays) {
  MemRef d = NewDoc(400);
  Insert(d, 0, "alpha beta gamma delta");  // beta is 6..10, gamma 11..16
  EnginePoint inGamma{5, 135};
  struct Case {
    int32_t h;  // where the drag goes
    int32_t lo, hi;
  } cases[] = {
      {20, 0, 17},   // back into alpha: alpha .. gamma's end (with its blank)
      {75, 6, 17},   // back into beta
      {140, 11, 17}, // inside gamma itself
      {190, 11, 22}, // forward into delta
  };
  for (const Case& c : cases) {
    Track(d, inGamma, 0, UNIT_WORD);
    Track(d, EnginePoint{5, c.h}, 1, UNIT_WORD);
    Track(d, EnginePoint{5, c.h}, 2, UNIT_WORD);
    Sel s = Selection(d);
    EXPECT_EQ(s.lo, c.lo) << c.h;
    EXPECT_EQ(s.hi, c.hi) << c.h;
  }
}

TEST_F(TrackingTest, AddedRangesMakeADiscontiguousSelection) {
  MemRef d = NewDoc(400);
  Insert(d, 0, "one two three four");
  Track(d, EnginePoint{5, 2}, 0, 0);
  Track(d, EnginePoint{5, 30}, 1, 0);
  Track(d, EnginePoint{5, 30}, 2, 0);
  Track(d, EnginePoint{5, 85}, 0, UNIT_ADD_RANGE | UNIT_WORD);
  Track(d, EnginePoint{5, 85}, 2, UNIT_ADD_RANGE | UNIT_WORD);
  DocLock doc(d);
  ASSERT_EQ(doc->selectionCount, 2);
  std::vector<SelectionPoint> p = GetSelectionPoints(doc.get());
  EXPECT_EQ(p[0].offset, 0);
  EXPECT_EQ(p[1].offset, 3);
  EXPECT_EQ(p[2].offset, 8);
  EXPECT_EQ(p[3].offset, 14);
  // Shift-click extends the last range only, to the word under the click.
  Click(d, EnginePoint{5, 165}, UNIT_EXTEND | UNIT_WORD);
  p = GetSelectionPoints(doc.get());
  ASSERT_EQ(doc->selectionCount, 2);
  EXPECT_EQ(p[1].offset, 3);
  EXPECT_EQ(p[2].offset, 8);
  EXPECT_EQ(p[3].offset, 18);
}

TEST_F(TrackingTest, DeletingADiscontiguousSelectionTakesEveryRange) {
  MemRef d = NewDoc(400);
  Insert(d, 0, "one two three four");
  ASSERT_EQ(RunFramed(&mg, [&] { SetSelectionRanges(d, {{0, 3}, {8, 14}}, 0, 0); }), 0);
  DeleteSelection(d, nullptr, 0);
  EXPECT_EQ(Text(d), " two four");
  Sel s = Selection(d);
  EXPECT_EQ(s.lo, 0);
  EXPECT_EQ(s.count, 0);
}

// The rectangles of a shape: their bounds, and whether they tile those
// bounds exactly (no gap, no overlap) — a block highlight is one rectangle.
struct ShapeCover {
  EngineRect bounds;
  bool tilesBounds;
};
ShapeCover CoverOf(EngineShape shape) {
  ShapeCover c{{0, 0, 0, 0}, false};
  GetShapeBounds(shape, &c.bounds);
  int64_t area = 0;
  for (int32_t k = 1; k <= ShapeRectCount(shape); k++) {
    EngineRect r;
    GetShapeRect(shape, k, &r);
    area += static_cast<int64_t>(r.bottom - r.top) * (r.right - r.left);
  }
  c.tilesBounds = area == static_cast<int64_t>(c.bounds.bottom - c.bounds.top) * (c.bounds.right - c.bounds.left);
  return c;
}

// Dragging by units with the unit-span modifier highlights a block: every
// row between the anchor unit and the unit dragged to, over the horizontal
// extent of both units, whichever way the drag goes.
TEST_F(TrackingTest, UnitSpanDragsHighlightTheBlockBetweenTheTwoUnits) {
  MemRef d = NewDoc(200);
  // Rows: "ab cdef" (cdef at x 30..70), "ghijk lm" (ghijk 0..60, lm 60..80), "no pq rstu".
  Insert(d, 0, "ab cdef\rghijk lm\rno pq rstu");
  const EnginePoint inCdef{5, 45}, inLm{15, 65}, inNo{25, 5}, inGhijk{15, 25};
  struct Case {
    EnginePoint from, to;
    EngineRect block;  // top, left, bottom, right
  } cases[] = {
      {inCdef, inLm, {0, 30, 20, 80}},    // forward, the second unit reaching further right
      {inLm, inCdef, {0, 30, 20, 80}},    // the same block dragged backward
      {inCdef, inNo, {0, 0, 30, 70}},     // three rows, the second unit further left
      {inLm, inGhijk, {10, 0, 20, 80}},   // within one row: both units
  };
  const uint32_t mods = UNIT_WORD | UNIT_KEEP_FLAGS;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from.v << "," << c.from.h << " -> " << c.to.v << "," << c.to.h);
    Track(d, c.from, 0, mods);
    Track(d, EnginePoint{c.to.v, c.to.h}, 1, mods);
    Track(d, c.to, 2, mods);
    DocLock doc(d);
    ASSERT_EQ(doc->selectionCount, 1);
    for (const SelectionPoint& p : GetSelectionPoints(doc.get())) EXPECT_TRUE(p.flags & POINT_UNIT_SPAN) << p.offset;
    EngineShape shape = NewShape(&mg, nullptr);
    ASSERT_EQ(RunFramed(&mg, [&] { GetSelectionShape(doc.get(), nullptr, shape); }), 0);
    ShapeCover cover = CoverOf(shape);
    DisposeShape(shape);
    EXPECT_TRUE(cover.tilesBounds);
    EXPECT_EQ(cover.bounds.top, c.block.top);
    EXPECT_EQ(cover.bounds.left, c.block.left);
    EXPECT_EQ(cover.bounds.bottom, c.block.bottom);
    EXPECT_EQ(cover.bounds.right, c.block.right);
  }
  // Without the modifier the same drag follows the text from one unit to the other.
  Track(d, inCdef, 0, UNIT_WORD);
  Track(d, inLm, 1, UNIT_WORD);
  Track(d, inLm, 2, UNIT_WORD);
  DocLock doc(d);
  EngineShape shape = NewShape(&mg, nullptr);
  ASSERT_EQ(RunFramed(&mg, [&] { GetSelectionShape(doc.get(), nullptr, shape); }), 0);
  EXPECT_FALSE(CoverOf(shape).tilesBounds);
  DisposeShape(shape);
}

// A block highlight's text ranges are the characters each row shows inside
// the block: formats change exactly those, never the text between rows.
TEST_F(TrackingTest, ABlockHighlightGivesTheCharactersOfEachRowInside) {
  MemRef d = NewDoc(200);
  Insert(d, 0, "ab cdef\rghijk lm\rno pq rstu");
  const EnginePoint inCdef{5, 45}, inNo{25, 5}, inLm{15, 65};
  const uint32_t mods = UNIT_WORD | UNIT_KEEP_FLAGS;
  struct Case {
    EnginePoint from, to;
    RangeList ranges;
  } cases[] = {
      {inCdef, inNo, {{0, 7}, {8, 15}, {17, 24}}},  // x 0..70 over three rows
      {inCdef, inLm, {{3, 7}, {11, 16}}},          // x 30..80 over two rows
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from.v << "," << c.from.h << " -> " << c.to.v << "," << c.to.h);
    Track(d, c.from, 0, mods);
    Track(d, c.to, 1, mods);
    Track(d, c.to, 2, mods);
    DocLock doc(d);
    RangeList got;
    ASSERT_EQ(RunFramed(&mg, [&] { got = GetSelectionRanges(doc.get(), nullptr, false, false); }), 0);
    EXPECT_EQ(got, c.ranges);
  }
}

// ---------------------------------------------------------------------------
// Keys

TEST_F(TrackingTest, UpAndDownKeepTheColumnAcrossShortLines) {
  MemRef d = NewDoc(400);
  Insert(d, 0, "abcdefghij\rab\r\rabcdefghij\rabcdefghij");  // lines start at 0, 11, 14, 15, 26
  struct Step {
    int32_t direction;
    int32_t offset;
  } steps[] = {{1, 13}, {1, 14}, {1, 23}, {1, 34}, {1, 36}, {-1, 23}, {-1, 14}, {-1, 13}, {-1, 8}, {-1, 0}};
  {
    DocLock doc(d);
    SetCaretOffset(doc.get(), 8);
  }
  for (const Step& s : steps) {
    Locked(d, [&](TextDocRecord* doc) { MoveCaretVertically(doc, 0, s.direction, 0); });
    Sel sel = Selection(d);
    EXPECT_EQ(sel.lo, s.offset) << "direction " << s.direction;
    EXPECT_EQ(sel.count, 0);
  }
  // Extending down from column 8 twice selects down to the same column.
  {
    DocLock doc(d);
    SetCaretOffset(doc.get(), 8);
  }
  Locked(d, [&](TextDocRecord* doc) {
    MoveCaretVertically(doc, KEY_EXTEND, 1, 0);
    MoveCaretVertically(doc, KEY_EXTEND, 1, 0);
    MoveCaretVertically(doc, KEY_EXTEND, 1, 0);
  });
  Sel sel = Selection(d);
  EXPECT_EQ(sel.lo, 8);
  EXPECT_EQ(sel.hi, 23);
  // And back up shrinks it from the same end.
  Locked(d, [&](TextDocRecord* doc) { MoveCaretVertically(doc, KEY_EXTEND, -1, 0); });
  sel = Selection(d);
  EXPECT_EQ(sel.lo, 8);
  EXPECT_EQ(sel.hi, 14);
}

TEST_F(TrackingTest, UpAndDownFollowTheTextIntoTheNextColumn) {
  // Two columns side by side, three lines each.
  EngineRect left{0, 0, 30, 100}, right{0, 110, 30, 210};
  EngineShape page = NewShape(&mg, &left);
  AddRectToShape(page, &right);
  MemRef d = CreateTextDocument(&g, PORT_SOURCE_SHARED, page, page, nullptr, 0);
  DisposeShape(page);
  ASSERT_NE(d, nullptr);
  docs.push_back(d);
  Insert(d, 0, "aaaa\rbbbb\rcccc\rdddd\reeee\rffff");
  std::vector<Line> lines = Lines(d);
  ASSERT_GE(lines.size(), 4u);
  ASSERT_EQ(lines[3].r.left, 110);  // "dddd" starts the second column
  {
    DocLock doc(d);
    SetCaretOffset(doc.get(), 12);  // "cc|cc", the last line of the first column
  }
  Locked(d, [&](TextDocRecord* doc) { MoveCaretVertically(doc, 0, 1, 0); });
  Sel s = Selection(d);
  EXPECT_GE(s.lo, 15);  // on "dddd", not back in the first column
  EXPECT_LE(s.lo, 19);
  Locked(d, [&](TextDocRecord* doc) { MoveCaretVertically(doc, 0, -1, 0); });
  s = Selection(d);
  EXPECT_GE(s.lo, 10);  // back up onto "cccc"
  EXPECT_LE(s.lo, 14);
}

TEST_F(TrackingTest, ShiftArrowsGrowAndShrinkFromTheMovingEnd) {
  MemRef d = NewDoc(400);
  Insert(d, 0, "abcdefghij");
  {
    DocLock doc(d);
    SetCaretOffset(doc.get(), 5);
  }
  struct Step {
    int32_t dir, lo, hi;
  } steps[] = {{-1, 4, 5}, {-1, 3, 5}, {1, 4, 5}, {1, 5, 5}, {1, 5, 6}, {1, 5, 7}, {-1, 5, 6}};
  for (const Step& s : steps) {
    Locked(d, [&](TextDocRecord* doc) { MoveCaretHorizontally(doc, s.dir, KEY_EXTEND, 0); });
    Sel sel = Selection(d);
    EXPECT_EQ(sel.lo, s.lo);
    EXPECT_EQ(sel.hi, s.hi);
  }
}

TEST_F(TrackingTest, ArrowsStepOverWholeCharactersOnly) {
  struct Case {
    const char* text;
    uint32_t attributes;
    int32_t twoByteFrom, twoByteTo;  // a style whose characters take two bytes
    int32_t from, step, to;
  } cases[] = {
      {"ab\r\ncd", DOC_ATTR_CRLF, 0, 0, 2, 1, 4},   // CR LF is one step
      {"ab\r\ncd", DOC_ATTR_CRLF, 0, 0, 4, -1, 2},
      {"ab\r\ncd", 0, 0, 0, 2, 1, 3},               // without CR LF documents, two
      {"ab\x1f" "cd", 0, 0, 0, 1, 1, 3},             // an optional hyphen is passed with its neighbour
      {"ab\x1f" "cd", 0, 0, 0, 3, -1, 1},
      {"abXXYYcd", 0, 2, 6, 2, 1, 4},                 // two-byte characters
      {"abXXYYcd", 0, 2, 6, 6, -1, 4},
      {"abXXYYcd", 0, 2, 6, 1, 1, 2},
  };
  for (const Case& c : cases) {
    MemRef d = NewDoc(400, c.attributes);
    Insert(d, 0, c.text);
    Locked(d, [&](TextDocRecord* doc) {
      if (c.twoByteTo > c.twoByteFrom) {
        StyleRecord st = GetStyleRecord(doc, 0);
        st.extraCharBytes = 1;
        ApplyStyleToRange(doc, c.twoByteFrom, c.twoByteTo, AddStyleRecord(doc, doc, ATTACH_FORMAT, &st));
      }
      SetCaretOffset(doc, c.from);
      EXPECT_EQ(MoveCaretHorizontally(doc, c.step, 0, 0), c.to) << c.text << " from " << c.from;
    });
  }
}

TEST_F(TrackingTest, LineStartAndEndStopBeforeTheBreak) {
  MemRef d = NewDoc(120);
  Insert(d, 0, "one two three four\rend");  // "one two " wraps; "three four\r" ends with a break
  struct Case {
    int32_t from, mode, offset;
    bool lineEnd;
    int32_t h;  // where the caret shows (-1: not checked)
  } cases[] = {{2, 3, 8, true, 80}, {10, 2, 8, false, 0}, {10, 3, 18, false, 100}, {20, 3, 22, true, 30}, {5, 0, 0, false, 0},
               {5, 1, 22, false, 30}};
  for (const Case& c : cases) {
    {
      DocLock doc(d);
      SetCaretOffset(doc.get(), c.from);
    }
    ASSERT_EQ(RunFramed(&mg, [&] { MoveCaretTo(d, c.mode, 0); }), 0);
    DocLock doc(d);
    SelectionPoint p = GetSelectionPoints(doc.get())[0];
    EXPECT_EQ(p.offset, c.offset) << c.from << " mode " << c.mode;
    EXPECT_EQ((p.flags & POINT_LINE_END) != 0, c.lineEnd) << c.from << " mode " << c.mode;
    EXPECT_EQ(p.pos.h, c.h) << c.from << " mode " << c.mode;
    // The end of a wrapped line shows on that line, not at the start of the next.
    if (c.offset == 8) { EXPECT_EQ(p.pos.v < 10, c.lineEnd); }
  }
}

// ---------------------------------------------------------------------------
// Pixels: the highlight drawn by difference.

// Surfaces in the page colour: an edit erases what the text no longer
// covers to it, while a fresh drawing in mode 3 leaves rows without text
// untouched.
class TrackingPixelTest : public testfix::SurfaceTest {
 protected:
  static constexpr int kWidth = 240, kHeight = 120;
  static inline const std::string kText =
      "The quick brown fox jumps over the lazy dog and keeps running.\rA second paragraph follows it.";

  TrackingPixelTest() : SurfaceTest(kWidth, kHeight, RGB(255, 255, 255)) {}
  MemRef NewDrawnDoc(HDC dc, const std::string& text) {
    MemRef d = NewSurfaceDoc(dc, EngineRect{0, 0, kHeight, kWidth}, EngineRect{0, 0, kHeight, kWidth});
    InsertText(d, reinterpret_cast<const uint8_t*>(text.data()), static_cast<int32_t>(text.size()), 0, INSERT_HOST, 0, 0);
    DocLock doc(d);
    SetCaretOffset(doc.get(), 0);
    EXPECT_EQ(RunFramed(&mg, [&] { DisplayDocument(doc.get(), nullptr, 0, -1, nullptr, nullptr, 3, false); }), 0);
    return d;
  }
};

TEST_F(TrackingPixelTest, HighlightByDifferenceAfterADragEqualsAFreshHighlight) {
  struct Drag {
    uint32_t modifiers;
    std::vector<EnginePoint> path;  // down, moves..., up at the last
  } drags[] = {
      {0, {{8, 60}, {8, 120}, {30, 40}, {50, 10}, {8, 20}, {30, 100}}},
      {UNIT_WORD, {{30, 100}, {8, 30}, {50, 200}, {30, 80}}},
      {UNIT_LINE, {{30, 10}, {8, 10}, {60, 10}}},
      {0, {{30, 100}, {30, 100}}},  // a click: no highlight at all
  };
  for (const Drag& drag : drags) {
    SCOPED_TRACE(drag.modifiers);
    HDC dragged = NewSurface();
    MemRef d = NewDrawnDoc(dragged, kText);
    for (size_t i = 0; i < drag.path.size(); i++) {
      int32_t phase = i == 0 ? 0 : i + 1 == drag.path.size() ? 2 : 1;
      if (phase == 2) { ASSERT_EQ(RunFramed(&mg, [&] { TrackSelection(d, &drag.path[i], 1, drag.modifiers, 0, false); }), 0); }
      ASSERT_EQ(RunFramed(&mg, [&] { TrackSelection(d, &drag.path[i], phase, drag.modifiers, 0, false); }), 0);
    }
    int32_t lo, hi;
    {
      DocLock doc(d);
      GetSelectionRange(doc.get(), &lo, &hi);
    }
    HDC fresh = NewSurface();
    MemRef e = NewDrawnDoc(fresh, kText);
    {
      DocLock doc(e);
      SetSelectionRange(doc.get(), lo, hi);
      ASSERT_EQ(RunFramed(&mg, [&] { InvertSelectionHighlight(doc.get()); }), 0);
    }
    EXPECT_EQ(Pixels(dragged), Pixels(fresh)) << lo << "-" << hi;
  }
}

// A unit-span drag that grows and then shrinks, drawn by difference at
// every step, ends as the text with exactly the final block inverted.
TEST_F(TrackingPixelTest, AUnitSpanDragEndsWithExactlyItsBlockInverted) {
  HDC dc = NewSurface();
  MemRef d = NewDrawnDoc(dc, kText);
  std::vector<COLORREF> before = Pixels(dc);
  const uint32_t mods = UNIT_WORD | UNIT_KEEP_FLAGS;
  const std::vector<EnginePoint> path = {{8, 120}, {30, 20}, {50, 200}, {30, 60}, {30, 60}};  // down, moves, up
  for (size_t i = 0; i < path.size(); i++) {
    int32_t phase = i == 0 ? 0 : i + 1 == path.size() ? 2 : 1;
    ASSERT_EQ(RunFramed(&mg, [&] { TrackSelection(d, &path[i], phase, mods, 0, false); }), 0);
  }
  // The block: the rows of the selection, over the extent of the anchor word
  // and the word under the last point.
  EngineRect block{0, 0, 0, 0};
  {
    DocLock doc(d);
    ASSERT_EQ(RunFramed(&mg, [&] {
      int32_t lo, hi;
      GetSelectionRange(doc.get(), &lo, &hi);
      std::vector<EngineRect> rows, words;
      RangeRects(doc.get(), lo, hi, &rows);
      ASSERT_GE(rows.size(), 2u);
      block = rows.front();
      for (const EngineRect& r : rows) block.top = std::min(block.top, r.top), block.bottom = std::max(block.bottom, r.bottom);
      bool first = true;
      for (int32_t at : {OffsetAtWindowPoint(doc.get(), &path.front(), nullptr), OffsetAtWindowPoint(doc.get(), &path.back(), nullptr)}) {
        int32_t s, e;
        SelectionUnitBounds(doc.get(), at, UNIT_WORD, false, &s, &e);
        RangeRects(doc.get(), s, e, &words);
        for (const EngineRect& w : words) {
          block.left = first ? w.left : std::min(block.left, w.left);
          block.right = first ? w.right : std::max(block.right, w.right);
          first = false;
        }
      }
    }), 0);
  }
  ASSERT_LT(block.left, block.right);
  std::vector<COLORREF> after = Pixels(dc);
  for (int y = 0; y < kHeight; y++)
    for (int x = 0; x < kWidth; x++) {
      bool inside = x >= block.left && x < block.right && y >= block.top && y < block.bottom;
      size_t i = static_cast<size_t>(y * kWidth + x);
      ASSERT_EQ(after[i], inside ? (~before[i] & 0xFFFFFF) : before[i]) << x << "," << y;
    }
}

TEST_F(TrackingPixelTest, OverlappingRangesInvertTheirUnionOnce) {
  HDC dc = NewSurface();
  MemRef d = NewDrawnDoc(dc, kText);
  std::vector<COLORREF> before = Pixels(dc);
  ASSERT_EQ(RunFramed(&mg, [&] { SetSelectionRanges(d, {{4, 30}, {20, 70}, {80, 85}}, 0, 3); }), 0);
  std::vector<EngineRect> rects, more;
  {
    DocLock doc(d);
    RunFramed(&mg, [&] {
      RangeRects(doc.get(), 4, 70, &rects);
      RangeRects(doc.get(), 80, 85, &more);
    });
  }
  rects.insert(rects.end(), more.begin(), more.end());
  std::vector<COLORREF> after = Pixels(dc);
  for (int y = 0; y < kHeight; y++)
    for (int x = 0; x < kWidth; x++) {
      bool inside = false;
      for (const EngineRect& r : rects) inside |= x >= r.left && x < r.right && y >= r.top && y < r.bottom;
      size_t i = static_cast<size_t>(y * kWidth + x);
      ASSERT_EQ(after[i], inside ? (~before[i] & 0xFFFFFF) : before[i]) << x << "," << y;
    }
  // Selecting a caret takes the highlight off again.
  ASSERT_EQ(RunFramed(&mg, [&] { SetSelection(d, 3, 3, 0, 3); }), 0);
  EXPECT_EQ(Pixels(dc), before);
}

}  // namespace
namespace {

TEST_F(TrackingPixelTest, DeactivatingTakesTheHighlightOffAndActivatingPutsItBack) {
  HDC dc = NewSurface();
  MemRef d = NewDrawnDoc(dc, kText);
  std::vector<COLORREF> plain = Pixels(dc);
  ASSERT_EQ(RunFramed(&mg, [&] { SetSelection(d, 10, 70, 0, 3); }), 0);
  std::vector<COLORREF> highlighted = Pixels(dc);
  ASSERT_NE(plain, highlighted);
  struct Step {
    int32_t activation, display;
    bool shown;
  } steps[] = {{2, 0, false}, {2, 0, false}, {0, 2, false}, {1, 0, false}, {0, 1, true}, {1, 1, true}};
  for (const Step& s : steps) {
    ASSERT_EQ(RunFramed(&mg, [&] { SetActivation(d, s.activation, s.display, 3); }), 0);
    EXPECT_EQ(Pixels(dc), s.shown ? highlighted : plain) << s.activation << "," << s.display;
  }
}

}  // namespace

namespace {

// Editing, dragging and moving by keys with drawing on: every few steps the
// picture equals the same text drawn afresh with the same highlight.
TEST_F(TrackingPixelTest, DrawnEditingAndSelectingMatchesAFreshDrawing) {
  for (uint32_t seed = 11; seed <= 16; seed++) {
    SCOPED_TRACE(seed);
    std::mt19937 rng(seed);
    auto rnd = [&](int n) { return static_cast<int32_t>(rng() % static_cast<uint32_t>(n)); };
    HDC dc = NewSurface();
    MemRef d = NewDrawnDoc(dc, kText);
    for (int step = 0; step < 30; step++) {
      int op = rnd(5);
      if (op == 0) {
        static const char* kWords[] = {"word ", "x", "two words ", "\r", "longer stretch of text "};
        std::string s = kWords[rnd(5)];
        InsertText(d, reinterpret_cast<const uint8_t*>(s.data()), static_cast<int32_t>(s.size()), -1, INSERT_HOST, 0, 1);
      } else if (op == 1) {
        static const uint32_t kUnits[] = {0, UNIT_WORD, UNIT_LINE};
        uint32_t unit = kUnits[rnd(3)];
        EnginePoint a{rnd(kHeight), rnd(kWidth)}, b{rnd(kHeight), rnd(kWidth)};
        ASSERT_EQ(RunFramed(&mg, [&] {
          TrackSelection(d, &a, 0, unit, 0, false);
          TrackSelection(d, &b, 1, unit, 0, false);
          TrackSelection(d, &b, 2, unit, 0, false);
        }), 0);
      } else if (op == 2) {
        int32_t dir = rnd(2) ? 1 : -1;
        int32_t keys = rnd(2) ? KEY_EXTEND : 0;
        DocLock doc(d);
        ASSERT_EQ(RunFramed(&mg, [&] {
          if (rnd(2))
            MoveCaretHorizontally(doc.get(), dir, keys, 3);
          else
            MoveCaretVertically(doc.get(), keys, dir, 3);
        }), 0);
      } else if (op == 3) {
        DeleteSelection(d, nullptr, 1);
      } else {
        int32_t a = rnd(60), b = rnd(60);
        ASSERT_EQ(RunFramed(&mg, [&] { SetSelection(d, a, b, rnd(2) ? int(UNIT_WORD) : 0, 3); }), 0);
      }
      if (step % 5 != 4) continue;
      std::string text;
      int32_t lo, hi;
      {
        DocLock doc(d);
        text.resize(static_cast<size_t>(doc->textLength));
        GetTextChars(doc.get(), 0, doc->textLength, reinterpret_cast<uint8_t*>(text.data()));
        GetSelectionRange(doc.get(), &lo, &hi);
      }
      HDC fresh = NewSurface();
      MemRef e = NewDrawnDoc(fresh, text);
      {
        DocLock doc(e);
        SetSelectionRange(doc.get(), lo, hi);
        ASSERT_EQ(RunFramed(&mg, [&] { InvertSelectionHighlight(doc.get()); }), 0);
      }
      ASSERT_EQ(Pixels(dc), Pixels(fresh)) << "step " << step << " selection " << lo << "-" << hi;
    }
  }
}

}  // namespace
