// The mouse in the "richtext" control: presses, double and triple clicks,
// drag selection with automatic scrolling while the mouse stands outside the
// view, the release, the cursor over text and objects, and the notices the
// parent gets for each.
#include "textengine/control.h"

#include <cstdlib>

#include "textengine/document.h"
#include "textengine/editing.h"
#include "textengine/selection.h"

namespace {

HCURSOR g_arrowCursor = nullptr;
HCURSOR g_ibeamCursor = nullptr;

// Pace of the repeated move while a drag stands outside the view.
constexpr UINT AUTO_SCROLL_MS = 50;

DWORD g_lastDoubleClickTime = 0;
POINT g_lastDoubleClickPoint{};
HWND g_lastDoubleClickWindow = nullptr;

EnginePoint SplitPoint(LPARAM lParam) {
  return EnginePoint{static_cast<int16_t>(HIWORD(lParam)), static_cast<int16_t>(LOWORD(lParam))};
}

bool MouseMessageWaiting(HWND hwnd) {
  MSG m;
  return PeekMessageA(&m, hwnd, WM_MOUSEFIRST, WM_MOUSELAST, PM_NOREMOVE) != 0;
}

void FillMouseNotice(TextControlState* st, const EnginePoint& p, MouseNotice* n) {
  *n = MouseNotice{};
  n->pointV = p.v;
  n->pointH = p.h;
  n->keyFlags = static_cast<uint16_t>(st->trackKeys);
  n->hitFlags = static_cast<uint16_t>(st->trackHit);
  n->doubleClick = (st->stateFlags & CSTATE_DOUBLE_CLICK) ? 1 : 0;
  n->tripleClick = (st->trackMode & 0x4) ? 1 : 0;
  DocLock doc(st->doc);
  GetSelectionRange(doc.get(), &n->selStart, &n->selEnd);
}

void EndMouseTracking(HWND hwnd, TextControlState* st, LPARAM lParam) {
  if (!st->trackHit) return;
  EnginePoint p = SplitPoint(lParam);
  TrackSelection(st->doc, &p, 2, static_cast<uint32_t>(st->trackMode), 0, false);
  st->trackHit = 0;
  st->hoverEmbed = nullptr;
  st->autoScrollPending = false;
  KillTimer(hwnd, AUTO_SCROLL_TIMER);
  if (GetCapture() == hwnd) ReleaseCapture();
}

}  // namespace

void LoadControlCursors() {
  g_arrowCursor = LoadCursorA(nullptr, IDC_ARROW);
  g_ibeamCursor = LoadCursorA(nullptr, IDC_IBEAM);
}

LRESULT ControlButtonDown(HWND hwnd, TextControlState* st, UINT msg, WPARAM wParam, LPARAM lParam) {
  EnginePoint p = SplitPoint(lParam);
  int32_t hit;
  {
    DocLock doc(st->doc);
    hit = PointLocation(doc.get(), &p, nullptr);
  }
  st->trackHit = static_cast<int16_t>(hit);
  if (!hit) {
    st->stateFlags &= static_cast<uint8_t>(~CSTATE_DOUBLE_CLICK);
    return 1;
  }
  if (!(hit & LOCATION_VISIBLE)) {
    st->trackHit = 0;
    return 1;
  }
  if ((GetDocAttributes(st->doc) & (DOC_ATTR_INACTIVE | DOC_ATTR_HIDE_SELECTION)) == DOC_ATTR_INACTIVE) {
    // The first click on a control without the focus only focuses it.
    SetFocus(hwnd);
    st->trackHit = 0;
    return 1;
  }
  MouseNotice n{};
  n.pointV = p.v;
  n.pointH = p.h;
  n.keyFlags = static_cast<uint16_t>(wParam);
  st->trackKeys = static_cast<int16_t>(wParam);
  // The press after a double click, close in time and place, is the third
  // click of a triple click (the window layer reports it as a plain press).
  const DWORD now = static_cast<DWORD>(GetMessageTime());
  const POINT pt{p.h, p.v};
  bool tripleByTime = msg == WM_LBUTTONDOWN && (st->stateFlags & CSTATE_DOUBLE_CLICK) && g_lastDoubleClickWindow == hwnd &&
                      now - g_lastDoubleClickTime <= GetDoubleClickTime() &&
                      std::abs(static_cast<int>(pt.x - g_lastDoubleClickPoint.x)) <= GetSystemMetrics(SM_CXDOUBLECLK) / 2 &&
                      std::abs(static_cast<int>(pt.y - g_lastDoubleClickPoint.y)) <= GetSystemMetrics(SM_CYDOUBLECLK) / 2;
  bool triple = false;
  if (msg == WM_LBUTTONDBLCLK || tripleByTime) {
    n.doubleClick = 1;
    if (st->stateFlags & CSTATE_DOUBLE_CLICK) n.tripleClick = 1, triple = true;
    st->stateFlags |= CSTATE_DOUBLE_CLICK;
    g_lastDoubleClickTime = now;
    g_lastDoubleClickPoint = pt;
    g_lastDoubleClickWindow = hwnd;
  } else {
    st->stateFlags &= static_cast<uint8_t>(~CSTATE_DOUBLE_CLICK);
  }
  if (tripleByTime) st->stateFlags &= static_cast<uint8_t>(~CSTATE_DOUBLE_CLICK);
  if ((hit & LOCATION_PAGE) && (st->notifyFlags & NOTIFY_PAGE_CLICK)) {
    {
      DocLock doc(st->doc);
      n.hitFlags = static_cast<uint16_t>(ShapeRectAtPoint(doc.get(), doc->pageArea, &p));
    }
    if (NotifyParent(st, RTM_NOTIFY_PAGE_CLICK, 0, &n)) {
      st->trackHit = 0;
      return 1;
    }
  }
  if ((hit & LOCATION_EXCLUSION) && (st->notifyFlags & NOTIFY_EXCLUSION_CLICK)) {
    {
      DocLock doc(st->doc);
      n.hitFlags = static_cast<uint16_t>(ShapeRectAtPoint(doc.get(), doc->exclusionArea, &p));
    }
    if (NotifyParent(st, RTM_NOTIFY_EXCLUSION_CLICK, 0, &n)) {
      st->trackHit = 0;
      return 1;
    }
  }
  if (st->destroyed) return 1;
  int16_t mode = triple ? int16_t(UNIT_PARAGRAPH) : n.doubleClick ? int16_t(UNIT_WORD) : int16_t(0);
  if (wParam & MK_SHIFT) mode |= UNIT_EXTEND;
  if (wParam & MK_CONTROL) mode |= UNIT_ADD_RANGE;
  st->trackMode = mode;
  SetCapture(hwnd);
  // A plain or double press on an object goes to the object's owner; when it
  // takes the press, the moves and the release that follow go to it too.
  if (TrackSelection(st->doc, &p, 0, static_cast<uint32_t>(mode), 0, true)) {
    InvalidateRect(hwnd, nullptr, TRUE);
    return 1;
  }
  n.hitFlags = static_cast<uint16_t>(hit);
  {
    DocLock doc(st->doc);
    GetSelectionRange(doc.get(), &n.selStart, &n.selEnd);
  }
  UINT notice = 0;
  if (!n.doubleClick && (st->notifyFlags & NOTIFY_CLICK)) notice = RTM_NOTIFY_CLICK;
  if (n.doubleClick && (st->notifyFlags & NOTIFY_DBLCLICK)) notice = RTM_NOTIFY_DBLCLICK;
  if (notice && NotifyParent(st, notice, 0, &n) && !st->destroyed) EndMouseTracking(hwnd, st, lParam);
  return 1;
}

void ControlButtonUp(HWND hwnd, TextControlState* st, LPARAM lParam) {
  if (st->trackHit) {
    if (st->notifyFlags & NOTIFY_BUTTON_UP) {
      MouseNotice n;
      FillMouseNotice(st, SplitPoint(lParam), &n);
      NotifyParent(st, RTM_NOTIFY_BUTTON_UP, 0, &n);
    }
    if (!st->destroyed) EndMouseTracking(hwnd, st, lParam);
  }
}

void ControlMouseMove(HWND hwnd, TextControlState* st, WPARAM wParam, LPARAM lParam) {
  EnginePoint p = SplitPoint(lParam);
  if (st->trackHit) {
    const bool autoScroll = (st->windowStyle & (ES_AUTOVSCROLL_STYLE | ES_AUTOHSCROLL_STYLE)) != 0;
    TrackSelection(st->doc, &p, 1, static_cast<uint32_t>(st->trackMode), 0, autoScroll);
    UpdateScrollBars(hwnd, st, false);
    if (autoScroll) {
      EngineRect vis;
      {
        DocLock doc(st->doc);
        GetShapeBounds(doc->visArea, &vis);
      }
      bool outside = p.v < vis.top || p.v >= vis.bottom || p.h < vis.left || p.h >= vis.right;
      // The same move comes again while the mouse stands outside, paced by
      // the clock, until another mouse message is waiting.
      if (outside && !MouseMessageWaiting(hwnd)) {
        st->autoScrollPending = true;
        st->autoScrollKeys = wParam;
        st->autoScrollPoint = lParam;
        SetTimer(hwnd, AUTO_SCROLL_TIMER, AUTO_SCROLL_MS, nullptr);
      } else {
        st->autoScrollPending = false;
        KillTimer(hwnd, AUTO_SCROLL_TIMER);
      }
    }
    if (st->notifyFlags & NOTIFY_DRAG) {
      MouseNotice n;
      FillMouseNotice(st, p, &n);
      NotifyParent(st, RTM_NOTIFY_DRAG, 0, &n);
    }
    return;
  }
  int32_t hit;
  {
    DocLock doc(st->doc);
    hit = PointLocation(doc.get(), &p, nullptr);
  }
  // An object under the mouse: bit 0x200, and the arrow rather than the I-beam.
  hit |= EmbedHitBits(st, p);
  st->hoverEmbed = (hit & 0x200) ? st : nullptr;
  if (st->notifyFlags & NOTIFY_MOUSE_MOVE) {
    MouseNotice n{};
    n.pointV = p.v;
    n.pointH = p.h;
    n.keyFlags = static_cast<uint16_t>(wParam);
    n.hitFlags = static_cast<uint16_t>(hit);
    if (NotifyParent(st, RTM_NOTIFY_MOUSE_MOVE, 0, &n)) return;
  }
  SetCursor((hit & 0x209) == 0x9 ? g_ibeamCursor : g_arrowCursor);
}

void ControlTimer(HWND hwnd, TextControlState* st, WPARAM id) {
  if (id != AUTO_SCROLL_TIMER) return;
  KillTimer(hwnd, AUTO_SCROLL_TIMER);
  if (!st->autoScrollPending || !st->trackHit || MouseMessageWaiting(hwnd)) {
    st->autoScrollPending = false;
    return;
  }
  PostMessageA(hwnd, WM_MOUSEMOVE, st->autoScrollKeys, st->autoScrollPoint);
}
