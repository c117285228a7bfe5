// The page families: page colour, pens, columns, scale, margins, display
// attributes, breaks, page queries, palette and widows (0x3200), and the
// page and view rectangles and the exclusion rectangles text flows around
// (0x3400). Setters change the control's settings and let
// ApplyControlLayout turn them into the document's areas.
//
// Rectangle indexes outside 1 to the number of rectangles a shape holds
// (0 where the bounds may be read) change nothing and answer 0, so a
// shape's bounds element is never removed or overwritten.
#include <algorithm>
#include <cstring>

#include "textengine/control.h"
#include "textengine/document.h"
#include "textengine/editing.h"
#include "textengine/layout.h"
#include "textengine/port.h"
#include "textengine/selection.h"
#include "textengine/textstore.h"
#include "textengine/undo.h"

namespace {

// What the caller passes by pointer in lParam to set, add or replace a rectangle. The first field
// is skipped over and never read; the rectangle is in engine order (top, left, bottom, right), not
// that of a Windows RECT.
struct ShapeRectRequest {
  int32_t unused;
  EngineRect rect;
};
// Filled by Reply in the caller's memory, so the caller must supply room for the whole record.
struct ShapeRectReply {
  int32_t zero;
  EngineRect rect;
  int32_t negScrollV, negScrollH;
  int32_t zero2;
};

void Invalidate(HWND hwnd, TextControlState* st) { RefreshControl(hwnd, st, true); }

// Shared by the three pen setters. A handle in lParam is taken over by the control, which later
// deletes it; without one, a nonnegative wParam is the style of a pen made here, and a negative
// wParam leaves the control with no pen and width 0.
void SetPen(HWND hwnd, TextControlState* st, HPEN* held, int16_t* width, WPARAM wParam, LPARAM lParam, bool pageBreak) {
  HPEN pen = reinterpret_cast<HPEN>(lParam);
  int32_t w = 0;
  if (pen) {
    LOGPEN lp{};
    GetObjectA(pen, sizeof(lp), &lp);
    // A GDI pen of width 0 still draws one pixel wide, so it counts as 1. The page drawing hook
    // takes a border width of 0 to mean that no border is drawn.
    w = std::max<int32_t>(1, lp.lopnWidth.x);
  } else if (static_cast<intptr_t>(wParam) >= 0) {
    w = pageBreak ? 4 : 1;
    pen = CreatePen(static_cast<int>(wParam), w, pageBreak ? RGB(0x80, 0x80, 0x80) : RGB(0, 0, 0));
    if (pageBreak) {
      DocLock doc(st->doc);
      // The drawing hook draws the break line only when the page gap is nonzero. The gap is only
      // ever raised: 0 becomes 4, while 10 stays 10.
      doc->pageInfo.pageGapV = std::max(doc->pageInfo.pageGapV, 4);
    }
  }
  // Setting the handle already held must not delete it, since it stays in use. A null pen differs
  // from any held one, so removing a pen also frees it.
  if (*held && *held != pen) DeleteObject(*held);
  *held = pen;
  *width = static_cast<int16_t>(w);
  ApplyControlLayout(st);
  Invalidate(hwnd, st);
}

// Rectangles are numbered from 1 because element 0 of a shape holds its bounds. A shape with n
// rectangles therefore has n + 1 elements.
int32_t RectCount(EngineShape shape) { return IsShapeEmpty(shape) ? 0 : ShapeRectCount(shape); }

// The values of the exclusion rectangles, one per rectangle.
void MatchValues(TextDocRecord* d) {
  int32_t n = RectCount(d->exclusionArea);
  // The old size is read before resizing so that only the new elements are zeroed: with 2 values
  // and 4 rectangles, elements 2 and 3 become 0. Surplus values are cut off. The value of
  // rectangle i is element i - 1, as the values have no bounds element.
  int32_t had = GetMemRefSize(d->exclusionValues);
  SetMemRefSize(d->exclusionValues, n);
  for (int32_t i = had; i < n; i++) {
    int32_t zero = 0;
    SetMemRefElement(d->exclusionValues, i, &zero);
  }
}

// Finishes an edit of the exclusion area while the caller still holds the document lock. The
// bounds come first because the edits write elements directly; then the text is marked for new
// layout and the regions are updated. Repainting and notifying are left to the caller.
void AfterShapeChange(HWND hwnd, TextControlState* st, TextDocRecord* d) {
  RecomputeShapeBounds(d->exclusionArea);
  InvalidateWholeText(d);
  UpdateDocRegions(d, true, true, true, false);
  d->changeCount++;
  (void)hwnd;
  (void)st;
}

// Index 0 answers the bounds. The scroll position is given negated, so a document scrolled down by
// 120 answers -120 in negScrollV. The caller must have checked the index.
void Reply(TextDocRecord* d, EngineShape shape, int32_t index, LPARAM lParam) {
  ShapeRectReply* r = reinterpret_cast<ShapeRectReply*>(lParam);
  std::memset(r, 0, sizeof(*r));
  GetShapeRect(shape, index, &r->rect);
  r->negScrollV = -d->scrollPos.v;
  r->negScrollH = -d->scrollPos.h;
}

int32_t RectAtPoint(TextDocRecord* d, EngineShape shape, LPARAM lParam) {
  // The point is packed as in a mouse message, x in the low word and y in the high. The 16-bit
  // casts keep the sign, so 0xFFFF is -1 and not 65535, as happens left of or above the window.
  EnginePoint window{static_cast<int16_t>(HIWORD(lParam)), static_cast<int16_t>(LOWORD(lParam))};
  return ShapeRectAtPoint(d, shape, &window);
}

}  // namespace

// Takes a window point, converts it to document coordinates and answers the number of the first
// rectangle holding it, or 0. Where rectangles overlap, the lowest number wins.
int32_t ShapeRectAtPoint(TextDocRecord* d, EngineShape shape, const EnginePoint* window) {
  EnginePoint p;
  PointToDocCoords(d, window, nullptr, &p);
  int32_t n = RectCount(shape);
  for (int32_t i = 1; i <= n; i++) {
    EngineRect r;
    GetShapeRect(shape, i, &r);
    // Bottom and right edges are outside, so touching rectangles share no point: with one from 0
    // to 100 and the next from 100 to 200, v = 100 belongs to the second.
    if (p.v >= r.top && p.v < r.bottom && p.h >= r.left && p.h < r.right) return i;
  }
  return 0;
}

// Returns true once a message is dealt with here, even if its arguments were refused; the answer
// is then 0 in *result. Cases that edit a shape close the DocLock scope before they repaint or
// call NotifyChange, because the parent is called synchronously and may send messages back.
bool HandlePageMessage(HWND hwnd, TextControlState* st, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  *result = 0;
  switch (msg) {
    case RTM_SET_PAGE_COLOR: {
      COLORREF c = static_cast<COLORREF>(lParam);
      // Multiplying by 257 spreads 8 bits over the full 16-bit range: 255 gives 65535 and 128
      // gives 32896. The getter's shift by 8 brings back the exact byte.
      EngineColor color{static_cast<uint16_t>(GetRValue(c) * 257), static_cast<uint16_t>(GetGValue(c) * 257),
                        static_cast<uint16_t>(GetBValue(c) * 257), 0};
      SetPageColor(st->doc, &color);
      if (wParam) Invalidate(hwnd, st);
      NotifyChange(st);
      return true;
    }
    case RTM_GET_PAGE_COLOR: {
      EngineColor c;
      GetPageColor(st->doc, &c);
      *result = static_cast<LRESULT>(RGB(c.red >> 8, c.green >> 8, c.blue >> 8));
      return true;
    }
    case RTM_SET_FRAME_PEN: SetPen(hwnd, st, &st->framePen, &st->framePenWidth, wParam, lParam, false); return true;
    case RTM_SET_PAGE_BORDER_PEN: SetPen(hwnd, st, &st->pageBorderPen, &st->pageBorderPenWidth, wParam, lParam, false); return true;
    case RTM_SET_PAGE_BREAK_PEN: SetPen(hwnd, st, &st->pageBreakPen, &st->pageBreakPenWidth, wParam, lParam, true); return true;
    case RTM_GET_FRAME_PEN: *result = reinterpret_cast<LRESULT>(st->framePen); return true;
    case RTM_GET_PAGE_BORDER_PEN: *result = reinterpret_cast<LRESULT>(st->pageBorderPen); return true;
    case RTM_GET_PAGE_BREAK_PEN: *result = reinterpret_cast<LRESULT>(st->pageBreakPen); return true;
    case RTM_SET_COLUMNS: {
      // Columns end a custom page shape. A count or gap of 0 is raised to 1, so 0x000C0002 means 2
      // columns with a gap of 12, and lParam 0 gives one column with a gap of 1.
      st->stateFlags &= static_cast<uint8_t>(~CSTATE_CUSTOM_PAGE_SHAPE);
      st->columnCount = static_cast<int16_t>(std::max<int>(1, LOWORD(lParam)));
      st->columnGap = static_cast<int16_t>(HIWORD(lParam) ? HIWORD(lParam) : 1);
      st->pageAreaGiven = false;  // the columns replace the page area
      ApplyControlLayout(st);
      if (st->columnCount <= 1) {
        DocLock doc(st->doc);
        InvalidateWholeText(doc.get());
      }
      if (wParam) Invalidate(hwnd, st);
      return true;
    }
    case RTM_GET_COLUMNS: *result = MAKELRESULT(st->columnCount, st->columnGap); return true;
    case RTM_SET_SCALE: {
      uint32_t word = static_cast<uint32_t>(lParam);
      // A zero low word is refused, so lParam 0 does not reset the scale. Equal words do:
      // 0x00640064 is passed to the engine as 0.
      if ((word & 0xFFFF) == 0) return true;
      if ((word >> 16) == (word & 0xFFFF)) word = 0;
      EngineScale scale{0, 0, static_cast<int32_t>(word)};
      SetDisplayScale(st->doc, &scale, 0);
      if (wParam) Invalidate(hwnd, st);
      return true;
    }
    case RTM_GET_SCALE: {
      // The word passes through uint32_t so that a set top bit is not sign-extended into a 64-bit
      // result.
      EngineScale scale;
      GetDisplayScale(st->doc, &scale);
      *result = static_cast<LRESULT>(static_cast<uint32_t>(scale.scaleWord));
      return true;
    }
    case RTM_SET_MARGINS:
    case RTM_GET_MARGINS: {
      // lParam points to four 32-bit integers in the order left, top, right, bottom, for both
      // reading and setting. They are stored in 16 bits, so larger values do not fit.
      if (!lParam) return true;
      int32_t* m = reinterpret_cast<int32_t*>(lParam);
      if (msg == RTM_GET_MARGINS) {
        m[0] = st->leftMargin, m[1] = st->topMargin, m[2] = st->rightMargin, m[3] = st->bottomMargin;
        return true;
      }
      st->leftMargin = static_cast<int16_t>(m[0]);
      st->topMargin = static_cast<int16_t>(m[1]);
      st->rightMargin = static_cast<int16_t>(m[2]);
      st->bottomMargin = static_cast<int16_t>(m[3]);
      // The layout call stands first in the condition so that it runs whatever wParam is; the
      // repaint needs both a true result from it and a nonzero wParam. RTM_SET_PAGE_RECT does the
      // same.
      if (ApplyControlLayout(st) && wParam) Invalidate(hwnd, st);
      return true;
    }
    case RTM_SET_HIDE_HIDDEN:
    case RTM_SET_SHOW_INVISIBLES: {
      uint32_t bit = msg == RTM_SET_HIDE_HIDDEN ? DOC_ATTR_HIDE_HIDDEN : DOC_ATTR_SHOW_INVISIBLES;
      // The attributes are read and written back whole, so changing one bit keeps the others.
      uint32_t attributes = GetDocAttributes(st->doc);
      SetDocAttributes(st->doc, wParam ? attributes | bit : attributes & ~bit);
      {
        DocLock doc(st->doc);
        InvalidateWholeText(doc.get());
      }
      Invalidate(hwnd, st);
      return true;
    }
    case RTM_GET_HIDE_HIDDEN: *result = (GetDocAttributes(st->doc) & DOC_ATTR_HIDE_HIDDEN) ? 1 : 0; return true;
    case RTM_GET_SHOW_INVISIBLES: *result = (GetDocAttributes(st->doc) & DOC_ATTR_SHOW_INVISIBLES) ? 1 : 0; return true;
    case RTM_INSERT_BREAK: {
      if (lParam != 0 && lParam != 1) return true;
      EngineGlobals* g = ControlEngineGlobals();
      uint8_t ch = static_cast<uint8_t>(lParam == 0 ? g->pageBreakChar : g->columnBreakChar);
      // The undo record is set up for one character before the insertion, while the document is
      // still in its earlier state.
      if (!UndoRecordingOff(st)) {
        int32_t one = 1;
        ReplaceUndo(st, UNDO_INSERT, &one);
      }
      InsertText(st->doc, &ch, 1, -1, INSERT_HOST, 0, st->editDrawMode);
      UpdateScrollBars(hwnd, st, true);
      return true;
    }
    case RTM_PAGE_OF_OFFSET: {
      DocLock doc(st->doc);
      TextDocRecord* d = doc.get();
      // Without repeating pages there are no page numbers, and the answer stays 0.
      if (!(d->pageInfo.pageFlags & (PAGE_REPEAT_DOWN | PAGE_REPEAT_RIGHT))) return true;
      // The search below reads line records, so the text must be laid out as far as its end first.
      LayoutAll(d);
      int32_t at = ClampTextOffset(d, static_cast<int32_t>(lParam));
      // Containers are numbered on through the pages, one per page area rectangle. With 2 columns,
      // a line in container 5 is on page 5 / 2 + 1 = 3. The minimum of 1 prevents division by zero
      // when the page area is empty.
      int32_t perPage = std::max<int32_t>(1, RectCount(d->pageArea));
      int32_t container = 0;
      for (int32_t i = 0; i < TextBlockCount(d); i++) {
        TextBlock b = GetTextBlock(d, i);
        // Both ends count as inside, so an offset at the very end of the text still finds the last
        // block. An offset that ends one block and begins the next matches both, and the later one
        // decides.
        if (at < b.begin || at > b.end) continue;
        for (const LineRecord& l : GetBlockLines(d, i))
          if (b.begin + l.lineStart <= at) container = l.container;
      }
      *result = container / perPage + 1;
      return true;
    }
    case RTM_SET_PALETTE: SetDocPalette(st->doc, reinterpret_cast<HPALETTE>(lParam)); return true;
    case RTM_GET_PALETTE: *result = reinterpret_cast<LRESULT>(GetDocPalette(st->doc)); return true;
    case RTM_SET_WIDOW_ORPHAN: {
      PageInfoRecord info;
      // The record is read first so that the other page settings survive the write. The high word
      // is the widow count and the low word the orphan count: 0x00020003 means 2 and 3.
      GetPageInfo(st->doc, &info);
      info.widowLines = static_cast<int16_t>(HIWORD(lParam));
      info.orphanLines = static_cast<int16_t>(LOWORD(lParam));
      SetPageInfo(st->doc, &info, true, static_cast<int32_t>(wParam));
      if (wParam) NotifyPageCount(st);
      return true;
    }
    case RTM_GET_WIDOW_ORPHAN: {
      PageInfoRecord info;
      // The orphan count is masked to 16 bits, otherwise a negative one would overwrite the widow
      // half.
      GetPageInfo(st->doc, &info);
      *result = static_cast<LRESULT>((static_cast<uint32_t>(static_cast<uint16_t>(info.widowLines)) << 16) |
                                     static_cast<uint32_t>(static_cast<int32_t>(info.orphanLines) & 0xFFFF));
      return true;
    }
    // 0x3400 family
    case RTM_SET_PAGE_RECT: {
      if (!lParam) return true;
      const RECT& r = *reinterpret_cast<const RECT*>(lParam);
      // A RECT runs left, top, right, bottom, so the fields are reordered one by one and the
      // record cannot be copied as a block.
      st->pageRect = EngineRect{r.top, r.left, r.bottom, r.right};
      if (ApplyControlLayout(st) && wParam) Invalidate(hwnd, st);
      return true;
    }
    case RTM_GET_PAGE_RECT:
    case RTM_GET_VIEW_RECT: {
      if (!lParam) return true;
      EngineRect e = st->pageRect;
      if (msg == RTM_GET_VIEW_RECT) {
        DocLock doc(st->doc);
        GetShapeBounds(doc->visArea, &e);
      }
      *reinterpret_cast<RECT*>(lParam) = RECT{e.left, e.top, e.right, e.bottom};
      return true;
    }
    case RTM_SET_VIEW_RECT: {
      if (!lParam) return true;
      const RECT& r = *reinterpret_cast<const RECT*>(lParam);
      EngineRect e{r.top, r.left, r.bottom, r.right};
      // The rectangle becomes the page area too only when the page follows the view; otherwise
      // null is passed for the page area.
      SetDocAreas(st->doc, (st->controlFlags & CF_PAGE_FOLLOWS_VIEW) ? &e : nullptr, &e);
      if (wParam) Invalidate(hwnd, st);
      return true;
    }
    case RTM_GET_PAGE_RECT_COUNT: {
      // The count is 0 while the page area comes from the control's own settings, even though that
      // area holds rectangles.
      if (!(st->stateFlags & CSTATE_CUSTOM_PAGE_SHAPE)) return true;
      DocLock doc(st->doc);
      *result = RectCount(doc->pageArea);
      return true;
    }
    case RTM_GET_PAGE_SHAPE_RECT:
    case RTM_GET_EXCLUSION_RECT: {
      DocLock doc(st->doc);
      EngineShape shape = msg == RTM_GET_PAGE_SHAPE_RECT ? doc->pageArea : doc->exclusionArea;
      int32_t index = static_cast<int32_t>(wParam);
      // Index 0 is allowed here and reads the bounds. *result stays 0 on success as well; the
      // answer is in the caller's record.
      if (!lParam || index < 0 || index > RectCount(shape)) return true;
      Reply(doc.get(), shape, index, lParam);
      return true;
    }
    case RTM_SET_PAGE_SHAPE:
    case RTM_ADD_PAGE_RECT: {
      if (!lParam) return true;
      const EngineRect& r = reinterpret_cast<const ShapeRectRequest*>(lParam)->rect;
      if (r.bottom <= r.top || r.right <= r.left) return true;
      // Must be read before the flag is set below. It tells the first rectangle added to a
      // laid-out page area from later ones, which are merged or appended.
      const bool wasCustom = (st->stateFlags & CSTATE_CUSTOM_PAGE_SHAPE) != 0;
      st->stateFlags |= CSTATE_CUSTOM_PAGE_SHAPE;
      {
        DocLock doc(st->doc);
        TextDocRecord* d = doc.get();
        if (msg == RTM_SET_PAGE_SHAPE || !wasCustom) {
          if (msg == RTM_SET_PAGE_SHAPE) SetShapeRect(d->pageArea, &r);
          else AddRectToShape(d->pageArea, &r);
        } else if (wParam) {
          AddRectToShape(d->pageArea, &r);
        } else {
          // Merged into a rectangle it lies in or shares a whole edge with, else appended.
          int32_t n = RectCount(d->pageArea);
          bool merged = false;
          for (int32_t i = 1; i <= n && !merged; i++) {
            EngineRect e;
            GetShapeRect(d->pageArea, i, &e);
            bool inside = r.top >= e.top && r.left >= e.left && r.bottom <= e.bottom && r.right <= e.right;
            bool sideBySide = r.top == e.top && r.bottom == e.bottom && (r.left == e.right || r.right == e.left);
            bool stacked = r.left == e.left && r.right == e.right && (r.top == e.bottom || r.bottom == e.top);
            if (inside || sideBySide || stacked) {
              // In engine order, (0,0,100,50) and a new (0,50,100,90) share a whole edge and
              // become (0,0,100,90). A rectangle lying inside leaves the old one as it was. The
              // search stops at the first match, so a rectangle touching two others joins only the
              // lower-numbered one.
              EngineRect u{std::min(e.top, r.top), std::min(e.left, r.left), std::max(e.bottom, r.bottom), std::max(e.right, r.right)};
              SetMemRefElement(d->pageArea, i, &u);
              merged = true;
            }
          }
          if (!merged) {
            // Room for the bounds, the n old rectangles and the new one: with n = 1 the size
            // becomes 3 and the new rectangle is element 2.
            SetMemRefSize(d->pageArea, n + 2);
            SetMemRefElement(d->pageArea, n + 1, &r);
          }
          RecomputeShapeBounds(d->pageArea);
        }
        InvalidateWholeText(d);
        UpdateDocRegions(d, true, true, true, false);
      }
      ApplyControlFlags(st, st->controlFlags);
      if (wParam || msg == RTM_ADD_PAGE_RECT) Invalidate(hwnd, st);
      NotifyChange(st);
      return true;
    }
    case RTM_DELETE_PAGE_RECT:
    case RTM_REPLACE_PAGE_RECT: {
      {
        DocLock doc(st->doc);
        TextDocRecord* d = doc.get();
        int32_t index = static_cast<int32_t>(wParam), n = RectCount(d->pageArea);
        if (index < 1 || index > n) return true;
        if (msg == RTM_DELETE_PAGE_RECT) {
          // The last rectangle cannot be deleted, as the text would have no container left to flow
          // into.
          if (n <= 1) return true;
          DeleteMemRefElements(d->pageArea, index, 1);
        } else {
          if (!lParam) return true;
          const EngineRect& r = reinterpret_cast<const ShapeRectRequest*>(lParam)->rect;
          SetMemRefElement(d->pageArea, index, &r);
        }
        RecomputeShapeBounds(d->pageArea);
        InvalidateWholeText(d);
        UpdateDocRegions(d, true, true, true, false);
        d->changeCount++;
      }
      if (msg == RTM_DELETE_PAGE_RECT) Invalidate(hwnd, st);
      NotifyChange(st);
      return true;
    }
    case RTM_END_PAGE_SHAPE:
      // With the flag cleared, ApplyControlLayout works from the control's settings again and the
      // caller's rectangles are given up.
      st->stateFlags &= static_cast<uint8_t>(~CSTATE_CUSTOM_PAGE_SHAPE);
      st->pageAreaGiven = false;
      ApplyControlLayout(st);
      if (wParam) Invalidate(hwnd, st);
      NotifyChange(st);
      return true;
    case RTM_PAGE_RECT_AT_POINT: {
      DocLock doc(st->doc);
      *result = RectAtPoint(doc.get(), doc->pageArea, lParam);
      return true;
    }
    case RTM_EXCLUSION_AT_POINT: {
      DocLock doc(st->doc);
      *result = RectAtPoint(doc.get(), doc->exclusionArea, lParam);
      return true;
    }
    case RTM_ADD_EXCLUSION: {
      if (!lParam) return true;
      const EngineRect& r = reinterpret_cast<const ShapeRectRequest*>(lParam)->rect;
      if (r.bottom <= r.top || r.right <= r.left) return true;
      {
        DocLock doc(st->doc);
        TextDocRecord* d = doc.get();
        // Trims leftover values before the rectangle is added. With 2 rectangles and 3 values, the
        // new third rectangle would otherwise inherit the old third value; now the second call
        // adds a zero for it.
        MatchValues(d);
        int32_t n = RectCount(d->exclusionArea);
        if (n == 0) {
          SetShapeRect(d->exclusionArea, &r);
        } else {
          // Appended without the merging done for page rectangles, so each exclusion keeps its own
          // number and value.
          SetMemRefSize(d->exclusionArea, n + 2);
          SetMemRefElement(d->exclusionArea, n + 1, &r);
        }
        MatchValues(d);
        AfterShapeChange(hwnd, st, d);
      }
      Invalidate(hwnd, st);
      NotifyChange(st);
      return true;
    }
    case RTM_GET_EXCLUSION_COUNT: {
      DocLock doc(st->doc);
      *result = RectCount(doc->exclusionArea);
      return true;
    }
    case RTM_DELETE_EXCLUSION:
    case RTM_REPLACE_EXCLUSION:
    case RTM_SET_EXCLUSION_VALUE:
    case RTM_GET_EXCLUSION_VALUE: {
      bool changed = false;
      {
        DocLock doc(st->doc);
        TextDocRecord* d = doc.get();
        // Makes sure that element index - 1 exists for every valid index before the values are
        // read or written.
        MatchValues(d);
        int32_t index = static_cast<int32_t>(wParam), n = RectCount(d->exclusionArea);
        if (index < 1 || index > n) return true;
        if (msg == RTM_GET_EXCLUSION_VALUE) {
          int32_t v;
          GetMemRefElement(d->exclusionValues, index - 1, &v);
          *result = v;
          return true;
        }
        // A value does not affect the layout, so setting one returns without new layout, repaint
        // or change notice.
        if (msg == RTM_SET_EXCLUSION_VALUE) {
          int32_t v = static_cast<int32_t>(lParam);
          SetMemRefElement(d->exclusionValues, index - 1, &v);
          return true;
        }
        if (msg == RTM_DELETE_EXCLUSION) {
          // Removing the only rectangle empties the shape through SetShapeRect instead of leaving
          // a lone bounds element behind.
          if (n == 1) {
            SetShapeRect(d->exclusionArea, nullptr);
            SetMemRefSize(d->exclusionValues, 0);
          } else {
            DeleteMemRefElements(d->exclusionArea, index, 1);
            // The two arrays must shrink together: deleting rectangle 2 removes shape element 2
            // and value element 1, and later rectangles move down by one number.
            DeleteMemRefElements(d->exclusionValues, index - 1, 1);
          }
        } else {
          if (!lParam) return true;
          const EngineRect& r = reinterpret_cast<const ShapeRectRequest*>(lParam)->rect;
          SetMemRefElement(d->exclusionArea, index, &r);
        }
        AfterShapeChange(hwnd, st, d);
        changed = true;
      }
      if (changed) {
        Invalidate(hwnd, st);
        NotifyChange(st);
      }
      return true;
    }
    case RTM_CLEAR_EXCLUSIONS: {
      {
        DocLock doc(st->doc);
        SetShapeRect(doc->exclusionArea, nullptr);
        SetMemRefSize(doc->exclusionValues, 0);
        AfterShapeChange(hwnd, st, doc.get());
      }
      if (wParam) Invalidate(hwnd, st);
      NotifyChange(st);
      return true;
    }
    case RTM_SWAP_EXCLUSIONS: {
      {
        DocLock doc(st->doc);
        TextDocRecord* d = doc.get();
        MatchValues(d);
        int32_t a = HIWORD(lParam), b = LOWORD(lParam), n = RectCount(d->exclusionArea);
        // The two numbers come in the high and low words of lParam. Equal or out-of-range numbers
        // leave everything as it is.
        if (a < 1 || a > n || b < 1 || b > n || a == b) return true;
        EngineRect ra, rb;
        GetShapeRect(d->exclusionArea, a, &ra);
        GetShapeRect(d->exclusionArea, b, &rb);
        SetMemRefElement(d->exclusionArea, a, &rb);
        SetMemRefElement(d->exclusionArea, b, &ra);
        // Each value moves along with its rectangle, so only the numbering changes. That still
        // matters where the two overlap, since the hit test answers the lower number.
        int32_t va, vb;
        GetMemRefElement(d->exclusionValues, a - 1, &va);
        GetMemRefElement(d->exclusionValues, b - 1, &vb);
        SetMemRefElement(d->exclusionValues, a - 1, &vb);
        SetMemRefElement(d->exclusionValues, b - 1, &va);
        AfterShapeChange(hwnd, st, d);
      }
      if (wParam) Invalidate(hwnd, st);
      return true;
    }
    // Messages not listed here are offered to the print handler, whose return value tells the
    // caller whether they were handled.
    default: return HandlePrintMessage(hwnd, st, msg, wParam, lParam, result);
  }
}
