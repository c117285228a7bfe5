// Notifications from a "richtext" control to its parent: the change notice,
// the page-count notice, and the engine hooks the control installs so that
// drawing, scrolling and page margins reach the parent. A hook finds its
// control through the document's controlRef and tests the document's copy
// of the notify flags; a document no control owns never notifies.
#include <algorithm>
#include <cstring>

#include "textengine/control.h"
#include "textengine/defaults.h"
#include "textengine/document.h"
#include "textengine/port.h"
#include "textengine/selection.h"

namespace {

// The owning control of a document with the notify bit set, locked; null otherwise.
class OwningControl {
 public:
  OwningControl(TextDocRecord* doc, uint32_t bit) {
    if (!doc->controlRef || !(doc->controlNotifyFlags & bit)) return;
    m_ref = doc->controlRef;
    m_state = static_cast<TextControlState*>(LockMemRef(m_ref));
  }
  ~OwningControl() {
    if (m_ref) UnlockMemRef(m_ref);
  }
  OwningControl(const OwningControl&) = delete;
  OwningControl& operator=(const OwningControl&) = delete;
  TextControlState* get() const { return m_state; }
  explicit operator bool() const { return m_state != nullptr; }

 private:
  MemRef m_ref = nullptr;
  TextControlState* m_state = nullptr;
};

void ControlDrawPageProc(TextDocRecord* doc, int32_t page, const EngineRect* rects, const EnginePoint* offset, int32_t drawMode,
                         int32_t count, int32_t last) {
  (void)drawMode;
  (void)last;
  if (!doc->controlRef) return;
  TextControlState* st = static_cast<TextControlState*>(LockMemRef(doc->controlRef));
  struct Unlock {
    MemRef r;
    ~Unlock() { UnlockMemRef(r); }
  } unlock{doc->controlRef};
  const EnginePoint off = offset ? *offset : EnginePoint{0, 0};
  HDC dc = doc->port.dc;
  if (dc) {
    HGDIOBJ old = nullptr;
    if (!(doc->attributes & DOC_ATTR_PRINTING) && st->pageBorderPen && st->pageBorderPenWidth && !(st->controlFlags & CF_NO_MARGINS) &&
        (doc->pageInfo.pageFlags & (PAGE_REPEAT_DOWN | PAGE_KEEP_SIZE))) {
      old = SelectObject(dc, st->pageBorderPen);
      // The outset follows the display scale (at least one pixel).
      const int32_t w = std::max(1, ScaleCoordinate(doc->displayScale.scaleWord, 0, st->pageBorderPenWidth));
      for (int32_t i = 0; i < count; i++) {
        EngineRect r = rects[i];
        r.top += off.v - w, r.bottom += off.v + w - w, r.left += off.h - w, r.right += off.h + w - w;
        MoveToEx(dc, r.left, r.top, nullptr);
        LineTo(dc, r.right, r.top);
        LineTo(dc, r.right, r.bottom);
        LineTo(dc, r.left, r.bottom);
        LineTo(dc, r.left, r.top);
      }
    }
    if (st->pageBreakPen && doc->pageInfo.pageGapV && count > 0) {
      HGDIOBJ prev = SelectObject(dc, st->pageBreakPen);
      if (!old) old = prev;
      EngineRect vis;
      GetShapeBounds(doc->visArea, &vis);
      int32_t y = rects[0].bottom + st->bottomMargin + off.v;
      MoveToEx(dc, vis.left, y, nullptr);
      LineTo(dc, std::max(vis.right, rects[0].right + off.h), y);
    }
    if (old) SelectObject(dc, old);
  }
  if ((doc->controlNotifyFlags & NOTIFY_DRAW_PAGE) && count > 0) {
    DrawPageNotice n{};
    n.value = page + 1;
    n.top = rects[0].top + off.v, n.left = rects[0].left + off.h;
    n.bottom = rects[0].bottom + off.v, n.right = rects[0].right + off.h;
    n.offsetV = off.v, n.offsetH = off.h;
    n.dc = dc;
    NotifyParent(st, RTM_NOTIFY_DRAW_PAGE, 0, &n);
  }
  // Drawing with flag 0x8000: each exclusion rectangle that shows, at the
  // display scale, goes to the parent with its value.
  if ((drawMode & 0x8000) && (doc->controlNotifyFlags & NOTIFY_DRAW_EXCLUSION) && doc->exclusionArea) {
    const int32_t n = IsShapeEmpty(doc->exclusionArea) ? 0 : ShapeRectCount(doc->exclusionArea);
    const int32_t values = doc->exclusionValues && *doc->exclusionValues ? GetMemRefSize(doc->exclusionValues) : 0;
    EngineRect vis;
    GetShapeBounds(doc->visArea, &vis);
    for (int32_t i = 1; i <= n; i++) {
      EngineRect r, shown, meet;
      GetShapeRect(doc->exclusionArea, i, &r);
      CopyScaledRect(&doc->displayScale, &r, &shown, nullptr);
      if (!SectEngineRect(&shown, &vis, &meet)) continue;
      DrawPageNotice e{};
      if (i - 1 < values) GetMemRefElement(doc->exclusionValues, i - 1, &e.value);
      e.top = shown.top, e.left = shown.left, e.bottom = shown.bottom, e.right = shown.right;
      e.dc = dc;
      NotifyParent(st, RTM_NOTIFY_DRAW_EXCLUSION, 0, &e);
    }
  }
}

void ControlPageMarginsProc(TextDocRecord* doc, int32_t page, int32_t insets[4]) {
  OwningControl c(doc, NOTIFY_PAGE_MARGINS);
  if (!c) return;
  // insets: top, left, bottom, right.
  LRESULT h = NotifyParent(c.get(), RTM_NOTIFY_PAGE_MARGINS, page, nullptr);
  if (h) insets[3] += LOWORD(h), insets[1] += HIWORD(h);
  LRESULT v = NotifyParent(c.get(), RTM_NOTIFY_PAGE_MARGINS_V, page, nullptr);
  if (v) insets[2] += LOWORD(v), insets[0] += HIWORD(v);
}

void ControlDrawCharsProc(TextDocRecord* doc, EnginePort* port, const EngineRect* area, const EnginePoint* offset, int32_t verb,
                          int32_t value) {
  (void)value;
  if (verb != 0) return;
  OwningControl c(doc, NOTIFY_DRAW_CHARS);
  if (!c) return;
  DrawCharsNotice n{};
  // The block is the area the hook was given (visible bounds or offscreen band).
  static_assert(sizeof(n.block) == sizeof(EngineRect), "the drawing area fills the block");
  if (area) std::memcpy(n.block, area, sizeof(n.block));
  if (offset) n.v = offset->v - doc->scrollPos.v, n.h = offset->h - doc->scrollPos.h;
  n.dc = port ? port->dc : nullptr;
  NotifyParent(c.get(), RTM_NOTIFY_DRAW_CHARS, 0, &n);
}

void ControlNoticeProc(TextDocRecord* doc, int32_t kind, int32_t, int32_t) {
  OwningControl c(doc, NOTIFY_HOOK_VALUE);
  if (!c) return;
  HookValueNotice n{c.get()->window, static_cast<int16_t>(kind)};
  NotifyParent(c.get(), RTM_NOTIFY_HOOK_VALUE, 0, &n);
}

// The union of the run's line records (segments) in the container the record
// at `at` lies in, as a client rectangle moved by the drawing offset.
RECT RunRowRect(const LineRecord* items, int32_t count, int32_t at, int32_t h, int32_t v) {
  EngineRect u = items[at].lineBounds;
  for (int32_t i = 0; i < count; i++) {
    if (items[i].container != items[at].container) continue;
    const EngineRect& r = items[i].lineBounds;
    u.top = std::min(u.top, r.top), u.left = std::min(u.left, r.left);
    u.bottom = std::max(u.bottom, r.bottom), u.right = std::max(u.right, r.right);
  }
  return RECT{u.left + h, u.top + v, u.right + h, u.bottom + v};
}

// Called after each drawn line with its first segment record, the run's text
// offset and length, the drawing offset and two values (the number of segment
// records, the draw mode), and once more at the end of drawing with an empty
// record. The segments of one line may lie in two containers (a line split by
// a column or page-area edge): the first rectangle unites the segments in the
// start's container, the second those in the end's container when it differs.
void ControlTextRunDrawnProc(TextDocRecord* doc, const StyleRecord*, const ParagraphRecord*, const LineRecord* item, const uint8_t*,
                             int32_t start, int32_t count, int32_t h, int32_t v, int32_t a, int32_t b, int32_t last) {
  if (last == 1) return;
  OwningControl c(doc, NOTIFY_DRAW_TEXT);
  if (!c) return;
  DrawTextNotice n{};
  n.dc = doc->port.dc;
  n.hookValues[0] = a;
  n.hookValues[1] = b;
  n.start = start;
  n.end = start + count;
  uint16_t flags = 0;
  bool second = false;
  if (item) {
    const int32_t segments = std::max<int32_t>(a, 1);
    const LineRecord& head = item[0];
    const LineRecord& tail = item[segments - 1];
    n.first = RunRowRect(item, segments, 0, h, v);
    if (tail.container != head.container) {
      n.second = RunRowRect(item, segments, segments - 1, h, v);
      second = true;
    }
    flags = static_cast<uint16_t>((head.lineFlags & LINE_PARA_START) | (tail.lineFlags & (LINE_ENDS_PARA | LINE_AFTER_GAP | LINE_ENDS_PAGE)));
  }
  if (!second) flags |= 0x1000;
  if (n.end >= doc->textLength) flags |= 0x2000;
  n.runFlags = flags;
  NotifyParent(c.get(), RTM_NOTIFY_DRAW_TEXT, 0, &n);
}

void ControlPrepareDrawingProc(TextDocRecord* doc, int32_t verb, EnginePort* port, const EngineColor* color) {
  OwningControl c(doc, NOTIFY_DC_READY);
  if (!c) {
    DefaultPrepareDrawingProc(doc, verb, port, color);
    return;
  }
  if (verb == 0) {
    DefaultPrepareDrawingProc(doc, verb, port, color);
    NotifyParent(c.get(), RTM_NOTIFY_DC_READY, 0, &port->dc);
  } else {
    NotifyParent(c.get(), RTM_NOTIFY_DC_RELEASE, 0, &port->dc);
    DefaultPrepareDrawingProc(doc, verb, port, color);
  }
}

int32_t ControlScrollProc(TextDocRecord* doc, int32_t verb, int32_t h, int32_t v, int32_t mode) {
  OwningControl c(doc, NOTIFY_SCROLL);
  if (!c) return DefaultScrollProc(doc, verb, h, v, mode);
  ScrollNotice n{};
  n.dc = doc->port.dc;
  n.amountV = doc->scrollPos.v - doc->prevScrollPos.v;
  n.amountH = doc->scrollPos.h - doc->prevScrollPos.h;
  n.hookValues[0] = static_cast<int16_t>(h);
  n.hookValues[1] = static_cast<int16_t>(verb);
  NotifyParent(c.get(), RTM_NOTIFY_SCROLL, 0, &n);
  // The parent did the scrolling; the amounts it leaves are the engine's.
  doc->prevScrollPos.v = doc->scrollPos.v - n.amountV;
  doc->prevScrollPos.h = doc->scrollPos.h - n.amountH;
  return 0;
}

}  // namespace

LRESULT NotifyParent(TextControlState* st, UINT msg, LPARAM value, const void* record) {
  if (!st->parent || !IsWindow(st->parent)) return 0;
  return SendMessageA(st->parent, msg, st->controlId, record ? reinterpret_cast<LPARAM>(record) : value);
}

void NotifyChange(TextControlState* st) {
  if (st->notifyFlags & NOTIFY_CHANGE) {
    NotifyParent(st, RTM_NOTIFY_CHANGE, 0, nullptr);
    return;
  }
  if (!st->parent || !IsWindow(st->parent)) return;
  SendMessageA(st->parent, WM_COMMAND, MAKEWPARAM(st->controlId, EN_CHANGE), reinterpret_cast<LPARAM>(st->window));
}

void NotifyPageCount(TextControlState* st) {
  if (!(st->notifyFlags & NOTIFY_PAGES) || st->destroyed || !st->doc) return;
  int32_t overflow;
  {
    DocLock doc(st->doc);
    overflow = doc->overflowChars;
    if (!overflow) return;
    doc->overflowChars = 0;
  }
  NotifyParent(st, RTM_NOTIFY_PAGES, overflow, nullptr);
}

void InstallControlHooks(EngineGlobals* g) {
  g->docHookDefaults.DrawPageProc = ControlDrawPageProc;
  g->docHookDefaults.NoticeProc = ControlNoticeProc;
  g->docHookDefaults.DrawCharsProc = ControlDrawCharsProc;
  g->docHookDefaults.PrepareDrawingProc = ControlPrepareDrawingProc;
  g->docHookDefaults.ScrollProc = ControlScrollProc;
  g->docHookDefaults.PageMarginsProc = ControlPageMarginsProc;
  g->defaultParagraph.paragraphHooks.TextRunDrawnProc = ControlTextRunDrawnProc;
}
