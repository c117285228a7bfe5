// Hit-testing and the highlight: every offset's point hits that offset
// again over wrapped, multi-paragraph text; points beside and between lines
// go to the nearest place; and inverting the highlight changes exactly the
// selected rectangles and nothing else, twice restoring every pixel.
#include <iterator>

#include "platform/win32/gdi/gdi.h"
#include "platform/win32/windows.h"
#include "textengine/port.h"
#include "textengine/selection.h"
#include "textengine/tests/FileFixture.h"

using namespace testfix;

namespace {

class SelectionTest : public FileTest {};

TEST_F(SelectionTest, EveryOffsetsPointHitsItAgain) {
  MemRef d = NewDoc(120);  // 12 characters a line
  Insert(d, 0, "one two three four five six\rseven\r\reight nine ten");
  DocLock doc(d);
  ASSERT_EQ(RunFramed(&mg, [&] {
    for (int32_t off = 0; off <= doc->textLength; off++) {
      EnginePoint p;
      int32_t h;
      PointAtOffset(doc.get(), off, &p, &h);
      ASSERT_GT(h, 0) << off;
      EnginePoint inside{p.v + h / 2, p.h + 1};
      int32_t hit = OffsetAtPoint(doc.get(), &inside);
      // A blank that wrapped a line ends it: its boundary belongs to the next line.
      EXPECT_TRUE(hit == off || (hit == off - 1)) << "offset " << off << " hit " << hit;
    }
    // Far right of the first line: its end; far below: the last line.
    EnginePoint right{1, 10000}, below{100000, 2};
    EXPECT_LE(OffsetAtPoint(doc.get(), &right), 12);
    EXPECT_EQ(OffsetAtPoint(doc.get(), &below), doc->textLength - 3);  // the start of the last line, "ten"
  }), 0);
}

TEST_F(SelectionTest, RangeRectsCoverEachLinePieceOnce) {
  MemRef d = NewDoc(120);
  Insert(d, 0, "abcdefghij klmnopqrst uvw");
  DocLock doc(d);
  std::vector<EngineRect> rects;
  ASSERT_EQ(RunFramed(&mg, [&] { RangeRects(doc.get(), 3, 14, &rects); }), 0);
  ASSERT_EQ(rects.size(), 2u);
  EXPECT_EQ(rects[0].left, 30);
  EXPECT_EQ(rects[0].right, 110);  // "defghij " up to the line's end
  EXPECT_EQ(rects[1].left, 0);
  EXPECT_EQ(rects[1].right, 30);   // "klm"
  EXPECT_EQ(rects[1].top, rects[0].bottom);
}

// Clicks as a user makes them, in a fixed-width text: each case is a point
// and the offset (and line-end side) the hit test must answer.
TEST_F(SelectionTest, ClicksLandOnTheNearestBoundaryAndNeverOnALineBreak) {
  struct Case {
    const char* text;
    uint32_t attributes;
    EnginePoint point;
    int32_t offset;
    bool lineEnd;
  } cases[] = {
      {"abcdef\rghi", 0, {-50, 35}, 0, false},           // above the first line: its start
      {"abcdef\rghi", 0, {500, 5}, 10, true},            // below the last line: its end
      {"abcdef\rghi", 0, {5, 36}, 4, false},             // right half of 'd': after it
      {"abcdef\rghi", 0, {5, 34}, 3, false},             // left half: before it
      {"abcdef\rghi", 0, {5, 35}, 4, false},             // exactly between: the later boundary
      {"abcdef\rghi", 0, {5, 190}, 6, false},            // right of a line ending in a paragraph end: before it
      {"abcdef\r\nghi", DOC_ATTR_CRLF, {5, 190}, 6, false},  // CR LF: before both
      {"abcdef ghijkl mn", 0, {5, 190}, 7, true},       // right of a wrapped line: its end, shown on it
      {"abcdef ghijkl mn", 0, {15, 2}, 7, false},       // the next line's start
  };
  for (const Case& c : cases) {
    MemRef d = NewDoc(100, c.attributes);  // 10 characters a line
    Insert(d, 0, c.text);
    DocLock doc(d);
    SelectionPoint p{};
    ASSERT_EQ(RunFramed(&mg, [&] { doc->docHooks.HitTestProc(doc.get(), &c.point, &p, 0); }), 0);
    EXPECT_EQ(p.offset, c.offset) << c.text << " at " << c.point.v << "," << c.point.h;
    EXPECT_EQ((p.flags & POINT_LINE_END) != 0, c.lineEnd) << c.text << " at " << c.point.v << "," << c.point.h;
    // Locating the point from its offset puts it where the click put it.
    SelectionPoint q = p;
    RunFramed(&mg, [&] { LocateSelectionPoint(doc.get(), &q); });
    EXPECT_EQ(q.pos.h, p.pos.h) << c.text;
    EXPECT_EQ(q.pos.v, p.pos.v) << c.text;
  }
}

TEST_F(SelectionTest, TextInAnUnselectableStyleIsLeftOutOfTheHighlight) {
  MemRef d = NewDoc(400);
  Insert(d, 0, "abcdefghij");
  DocLock doc(d);
  ASSERT_EQ(RunFramed(&mg, [&] {
    StyleRecord st = GetStyleRecord(doc.get(), 0);
    st.classFlags |= 0x1;
    int32_t index = AddStyleRecord(doc.get(), doc.get(), ATTACH_FORMAT, &st);
    ApplyStyleToRange(doc.get(), 3, 6, index);
    SetSelectionLocked(doc.get(), 1, 9, 0, 0);
    EngineShape shape = NewShape(&mg, nullptr);
    GetSelectionShape(doc.get(), nullptr, shape);
    std::vector<std::pair<int32_t, int32_t>> spans;
    for (int32_t k = 1; k <= ShapeRectCount(shape); k++) {
      EngineRect r;
      GetShapeRect(shape, k, &r);
      spans.emplace_back(r.left, r.right);
    }
    std::sort(spans.begin(), spans.end());
    EXPECT_EQ(spans, (std::vector<std::pair<int32_t, int32_t>>{{10, 30}, {60, 90}}));
    DisposeShape(shape);
  }), 0);
}

// Whatever the paragraph's alignment and indents, clicking where an
// offset's caret shows hits that offset again. (Right-to-left paragraphs
// are left out: there one place can show two offsets, the end of one run
// and the start of the next.)
TEST_F(SelectionTest, EveryCaretPlaceHitsItsOffsetInEveryParagraphLayout) {
  struct Case {
    const char* name;
    int16_t justification;
    int32_t leftIndent, firstLineIndent;
  } cases[] = {{"left", JUSTIFY_LEFT, 0, 0}, {"center", JUSTIFY_CENTER, 0, 0}, {"right", JUSTIFY_RIGHT, 0, 0},
               {"indented", JUSTIFY_LEFT, 20, 15}};
  for (const Case& c : cases) {
    MemRef d = NewDoc(150);
    Insert(d, 0, "one two three four five six seven\reight nine\r\rten");
    ParagraphRecord par = DefaultPar();
    par.justification = c.justification;
    par.leftIndent = c.leftIndent;
    par.firstLineIndent = c.firstLineIndent;
    SetParagraph(d, par);
    DocLock doc(d);
    ASSERT_EQ(RunFramed(&mg, [&] {
      for (int32_t off = 0; off <= doc->textLength; off++) {
        SelectionPoint p{};
        p.offset = off;
        LocateSelectionPoint(doc.get(), &p);
        EngineRect caret;
        GetCaretRect(doc.get(), off, &caret);
        EnginePoint click{(caret.top + caret.bottom) / 2, p.pos.h};
        SelectionPoint hit{};
        doc->docHooks.HitTestProc(doc.get(), &click, &hit, 0);
        EXPECT_EQ(hit.offset, off) << c.name << " at " << click.v << "," << click.h;
        EXPECT_EQ(hit.pos.h, p.pos.h) << c.name << " offset " << off;
      }
    }), 0);
  }
}

TEST_F(SelectionTest, AScaledViewIsHitTestedThroughItsScale) {
  MemRef d = NewDoc(400);
  Insert(d, 0, "abcdefghij\rklmnopqrst");
  DocLock doc(d);
  doc->displayScale = EngineScale{0, 0, (2 << 16) | 1};  // shown twice as large
  struct Case {
    uint32_t attributes;
    EnginePoint window;
    int32_t offset;
  } cases[] = {{DOC_ATTR_SCALED, {30, 62}, 14}, {DOC_ATTR_SCALED, {5, 41}, 2}, {0, {5, 41}, 4}, {0, {15, 62}, 17}};
  for (const Case& c : cases) {
    doc->attributes = (doc->attributes & ~static_cast<uint32_t>(DOC_ATTR_SCALED)) | c.attributes;
    int32_t offset = -1;
    ASSERT_EQ(RunFramed(&mg, [&] { offset = OffsetAtWindowPoint(doc.get(), &c.window, nullptr); }), 0);
    EXPECT_EQ(offset, c.offset) << c.attributes << " at " << c.window.v << "," << c.window.h;
    // And back: the caret of that offset shows where the scale puts it.
    SelectionPoint p{};
    p.offset = offset;
    RunFramed(&mg, [&] { LocateSelectionPoint(doc.get(), &p); });
    EnginePoint shown;
    DocToWindowCoords(doc.get(), &p.pos, &shown);
    EXPECT_EQ(shown.h, (c.attributes ? 2 : 1) * p.pos.h);
  }
}

// The scales and view positions of the scaled-view cases below: drawing
// origins (the scroll position) and port origins that make the scaled
// drawing offset odd and negative, where rounding differs most.
constexpr int32_t kViewScales[] = {(3 << 16) | 2, (2 << 16) | 3, (5 << 16) | 4};
struct ViewPlace {
  EnginePoint drawOrigin, portOrigin;
};
constexpr ViewPlace kViewPlaces[] = {{{0, 0}, {0, 0}}, {{7, 13}, {5, 3}}, {{1, 3}, {0, 0}}, {{0, 0}, {3, 7}}, {{11, 5}, {2, 1}}};

// Where the drawing puts a document coordinate on the device: the
// coordinate scaled, plus the scaled drawing offset (port origin minus
// drawing origin), as the text and the highlight are placed.
int32_t DrawnAt(int32_t scale, int32_t c, int32_t portOrigin, int32_t drawOrigin) {
  return ScaleCoordinate(scale, 0, c) + ScaleCoordinate(scale, 0, portOrigin - drawOrigin);
}

// In a scaled view the window point of every offset lies on the left edge
// of that character as drawn, and a click there hits the offset again.
TEST_F(SelectionTest, AScaledViewsWindowPointsMeetTheDrawnTextBothWays) {
  MemRef d = NewDoc(400);
  Insert(d, 0, "abcdefghij klmnop\rqrstuv wxyz\r\rlast line");
  DocLock doc(d);
  doc->attributes |= DOC_ATTR_SCALED;
  for (int32_t scale : kViewScales)
    for (const ViewPlace& place : kViewPlaces) {
      SCOPED_TRACE(testing::Message() << "scale " << (scale >> 16) << "/" << (scale & 0xFFFF) << ", drawing origin "
                                      << place.drawOrigin.h << "," << place.drawOrigin.v << ", port origin " << place.portOrigin.h
                                      << "," << place.portOrigin.v);
      doc->displayScale = EngineScale{0, 0, scale};
      doc->drawOrigin = place.drawOrigin;
      doc->port.portOrigin = place.portOrigin;
      for (int32_t off = 0; off <= doc->textLength; off++) {
        SelectionPoint p{};
        p.offset = off;
        ASSERT_EQ(RunFramed(&mg, [&] { LocateSelectionPoint(doc.get(), &p); }), 0);
        EnginePoint shown;
        DocToWindowCoords(doc.get(), &p.pos, &shown);
        ASSERT_EQ(shown.h, DrawnAt(scale, p.pos.h, place.portOrigin.h, place.drawOrigin.h)) << "offset " << off;
        ASSERT_EQ(shown.v, DrawnAt(scale, p.pos.v, place.portOrigin.v, place.drawOrigin.v)) << "offset " << off;
        // A click on that edge, a little above the baseline, inside the line.
        EnginePoint click{shown.v - 2, shown.h};
        int32_t hit = -1;
        ASSERT_EQ(RunFramed(&mg, [&] { hit = OffsetAtWindowPoint(doc.get(), &click, nullptr); }), 0);
        EXPECT_EQ(hit, off) << "clicked at " << click.h << "," << click.v;
        // And every window point maps to the document point whose drawing it is.
        EnginePoint back;
        PointToDocCoords(doc.get(), &shown, nullptr, &back);
        EXPECT_EQ(DrawnAt(scale, back.h, place.portOrigin.h, place.drawOrigin.h), shown.h) << "offset " << off;
        EXPECT_EQ(DrawnAt(scale, back.v, place.portOrigin.v, place.drawOrigin.v), shown.v) << "offset " << off;
      }
    }
}

LRESULT CALLBACK CaretOwnerProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) { return DefWindowProcA(hwnd, msg, wp, lp); }

// The pixels of a band of columns of a window (reading pixels one by one is
// slow, so only the columns where the caret is expected are read).
std::vector<COLORREF> Band(HWND hwnd, int x0, int x1, int height) {
  std::vector<COLORREF> out;
  HDC dc = GetDC(hwnd);
  for (int y = 0; y < height; y++)
    for (int x = x0; x < x1; x++) out.push_back(GetPixel(dc, x, y) & 0xFFFFFF);
  ReleaseDC(hwnd, dc);
  return out;
}

// The left column and the rows a shown caret inverted in the band.
struct CaretBox {
  int left = -1, top = -1, bottom = -1;
};
CaretBox ChangedBox(const std::vector<COLORREF>& before, const std::vector<COLORREF>& after, int x0, int x1, int height) {
  CaretBox box;
  const int w = x1 - x0;
  for (int y = 0; y < height; y++)
    for (int x = 0; x < w; x++)
      if (after[static_cast<size_t>(y * w + x)] != before[static_cast<size_t>(y * w + x)]) {
        if (box.left < 0 || x0 + x < box.left) box.left = x0 + x;
        if (box.top < 0) box.top = y;
        box.bottom = y + 1;
      }
  return box;
}

// The default caret of a scaled view stands where the scaled text puts the
// insertion point, as tall as the scaled line; unscaled it stays as it was.
TEST_F(SelectionTest, TheCaretOfAScaledViewSitsAtTheScaledInsertionPoint) {
  constexpr int kWidth = 300, kHeight = 80;
  WNDCLASSA wc{};
  wc.lpfnWndProc = CaretOwnerProc;
  wc.lpszClassName = "ScaledCaretOwner";
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  RegisterClassA(&wc);
  HWND hwnd = CreateWindowA("ScaledCaretOwner", "", WS_POPUP | WS_VISIBLE, 0, 0, kWidth, kHeight, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(hwnd, nullptr);
  UpdateWindow(hwnd);
  MemRef d = NewDoc(400);
  Insert(d, 0, "abcdefghij\rklmnopqrst");
  DocLock doc(d);
  doc->port.window = hwnd;
  std::vector<int32_t> scales(std::begin(kViewScales), std::end(kViewScales));
  scales.push_back(0);  // unscaled
  for (int32_t scale : scales)
    for (const ViewPlace& place : kViewPlaces)
      for (int32_t off : {0, 3, 10, 14, 21}) {
        SCOPED_TRACE(testing::Message() << "scale " << (scale >> 16) << "/" << (scale & 0xFFFF) << ", offset " << off << ", origins "
                                        << place.drawOrigin.h << "," << place.drawOrigin.v << " / " << place.portOrigin.h << ","
                                        << place.portOrigin.v);
        doc->attributes = scale ? doc->attributes | DOC_ATTR_SCALED : doc->attributes & ~static_cast<uint32_t>(DOC_ATTR_SCALED);
        doc->displayScale = EngineScale{0, 0, scale};
        doc->drawOrigin = place.drawOrigin;
        doc->port.portOrigin = place.portOrigin;
        SelectionPoint p{};
        p.offset = off;
        ASSERT_EQ(RunFramed(&mg, [&] { LocateSelectionPoint(doc.get(), &p); }), 0);
        StyleRecord s = GetStyleRecord(doc.get(), RunIndexAt(doc->styleRuns, off > 0 ? off - 1 : 0));
        const int32_t top = p.pos.v - s.ascent, bottom = p.pos.v + s.descent;
        auto place1 = [&](int32_t c, int32_t port, int32_t origin) {
          return scale ? DrawnAt(scale, c, port, origin) : c + port - origin;
        };
        const int x0 = std::clamp(place1(p.pos.h, place.portOrigin.h, place.drawOrigin.h) - 2, 0, kWidth);
        const int x1 = std::clamp(x0 + 5, 0, kWidth);
        std::vector<COLORREF> before = Band(hwnd, x0, x1, kHeight);
        ASSERT_EQ(RunFramed(&mg, [&] { doc->docHooks.CaretProc(doc.get(), &p, 3); }), 0);
        CaretBox box = ChangedBox(before, Band(hwnd, x0, x1, kHeight), x0, x1, kHeight);
        POINT at{};
        GetCaretPos(&at);
        ASSERT_EQ(RunFramed(&mg, [&] { doc->docHooks.CaretProc(doc.get(), &p, 4); }), 0);
        // Only carets wholly inside the visible area (which starts at the port origin) are shown.
        if (place1(p.pos.h, place.portOrigin.h, place.drawOrigin.h) < place.portOrigin.h ||
            place1(top, place.portOrigin.v, place.drawOrigin.v) < place.portOrigin.v)
          continue;
        EXPECT_EQ(at.x, place1(p.pos.h, place.portOrigin.h, place.drawOrigin.h));
        EXPECT_EQ(at.y, place1(top, place.portOrigin.v, place.drawOrigin.v));
        EXPECT_EQ(box.left, at.x);
        EXPECT_EQ(box.top, at.y);
        EXPECT_EQ(box.bottom, place1(bottom, place.portOrigin.v, place.drawOrigin.v));
      }
  DestroyWindow(hwnd);
}

TEST_F(SelectionTest, RepeatedPagesAreCountedFromThePagePlusItsGap) {
  MemRef d = NewDoc(200);
  DocLock doc(d);
  EngineRect page{0, 0, 100, 200};
  SetShapeRect(doc->pageArea, &page);
  doc->pageInfo.pageFlags |= PAGE_REPEAT_DOWN;
  doc->pageInfo.pageGapV = 10;
  doc->docBounds = EngineRect{0, 0, 1000, 200};
  struct Case {
    int32_t v, index, originV;
  } cases[] = {{0, 0, 0}, {109, 0, 0}, {110, 1, 110}, {250, 2, 220}, {5000, 9, 990}};
  for (const Case& c : cases) {
    EnginePoint p{c.v, 5}, origin{};
    int32_t count = 0, gap = 0, last = 0;
    EXPECT_EQ(PageIndexAtPoint(doc.get(), &p, &origin, &count, &gap, &last), c.index) << c.v;
    EXPECT_EQ(origin.v, c.originV) << c.v;
    EXPECT_EQ(gap, 10);
    EXPECT_EQ(last, 1009);  // the document's bottom plus the gap, less one
  }
}

// Blanks at the end of a wrapped line hang into the margin and their
// boundaries stop at the text area's edge; text that does not wrap has no
// edge there: each blank keeps its own boundary, so the caret after blanks
// typed past the area's width moves on with them (and the view can follow).
TEST_F(SelectionTest, HangingBlanksStopAtTheEdgeOnlyWhereTextWraps) {
  const struct {
    const char* mode;
    uint32_t attributes;
    int32_t left[4];  // the caret's left edge at offsets 10, 12, 15 and 18
  } cases[] = {
      {"wrapped", 0, {99, 99, 99, 99}},
      {"not wrapped", DOC_ATTR_WRAP_NONE, {100, 120, 150, 180}},
  };
  const int32_t offsets[] = {10, 12, 15, 18};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    MemRef d = NewDoc(100, c.attributes);
    Insert(d, 0, "abc" + std::string(15, ' '));
    DocLock doc(d);
    ASSERT_EQ(RunFramed(&mg, [&] {
      for (size_t i = 0; i < std::size(offsets); i++) {
        EnginePoint p;
        int32_t h = 0;
        PointAtOffset(doc.get(), offsets[i], &p, &h);
        EXPECT_EQ(p.h, c.left[i]) << "offset " << offsets[i];
        EXPECT_EQ(p.v, 0) << "offset " << offsets[i];
      }
    }), 0);
  }
}

}  // namespace
