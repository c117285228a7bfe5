// The "richtext" window control: class registration, the per-window state,
// creation and destruction, the dispatch of messages to the families,
// painting, focus, keys and typing, the window scroll bars, mouse tracking
// and the layout of pages, margins and columns.
//
// Every handler runs inside an engine error frame: an engine error ends the
// message with result 0 and leaves the document as the engine left it. A
// control destroyed while one of its handlers is still running (a parent
// closing its window inside a notification) keeps its state until the
// outermost handler returns.
#include "textengine/control.h"

#include <algorithm>
#include <cstring>

#include "textengine/clipboard.h"
#include "textengine/display.h"
#include "textengine/document.h"
#include "textengine/editing.h"
#include "textengine/globals.h"
#include "textengine/port.h"
#include "textengine/selection.h"
#include "textengine/styles.h"
#include "textengine/undo.h"

namespace {

bool g_initialised = false;
MemoryGlobals g_memory;
EngineGlobals g_engine;
HCURSOR g_arrowCursor = nullptr;
HCURSOR g_ibeamCursor = nullptr;
MemRef g_clipboard = nullptr;
HINSTANCE g_classInstance = nullptr;

constexpr UINT CLASS_STYLE = 0x408B;
constexpr UINT_PTR AUTO_SCROLL_TIMER = 0x5254;
// Pace of the repeated move while a drag stands outside the view.
constexpr UINT AUTO_SCROLL_MS = 50;
// The two slack values at creation (vertical, horizontal).
constexpr int16_t SLACK_V = 16, SLACK_H = 24;

EnginePoint SplitPoint(LPARAM lParam) {
  return EnginePoint{static_cast<int16_t>(HIWORD(lParam)), static_cast<int16_t>(LOWORD(lParam))};
}

EngineRect FromRECT(const RECT& r) { return EngineRect{r.top, r.left, r.bottom, r.right}; }

bool IsArrowChar(const EngineGlobals* g, uint8_t ch) {
  return ch == g->leftArrowChar || ch == g->rightArrowChar || ch == g->upArrowChar || ch == g->downArrowChar;
}

// A typed control character the engine gives no meaning (Ctrl+A, Ctrl+E,
// Escape...) is not text: inserted, it would sit unseen in the document and
// in its file. Characters the engine acts on (breaks, tab, the editing keys)
// and every printable one pass.
bool IsTypedTextChar(const EngineGlobals* g, uint8_t ch) {
  if (ch >= 32) return true;
  const uint16_t meaningful[] = {g->paraEndChar,   g->lineBreakChar,   g->tabChar,         g->softHyphenChar,
                                 g->backspaceChar, g->pageBreakChar,   g->columnBreakChar, g->leftArrowChar,
                                 g->rightArrowChar, g->upArrowChar,    g->downArrowChar,   g->deleteChar};
  for (uint16_t c : meaningful)
    if (c == ch) return true;
  return false;
}

int32_t TypedAheadCount(MemRef docRef) {
  DocLock doc(docRef);
  return GetMemRefSize(doc->typedAheadBuffer);
}

// ---------------------------------------------------------------------------
// Creation and destruction

LRESULT OnCreate(HWND hwnd, const CREATESTRUCTA* cs) {
  MemRef ref = AllocMemRef(&g_memory, sizeof(TextControlState), 1, 0, true);
  SetWindowLongPtrA(hwnd, 0, reinterpret_cast<LONG_PTR>(ref));
  MemLock lock(ref);
  TextControlState* st = lock.as<TextControlState>();
  st->scrollSlackV = SLACK_V;
  st->scrollSlackH = SLACK_H;
  st->paintDrawMode = 9;
  st->printDrawMode = 1;
  st->scrollDrawMode = 1;
  st->editDrawMode = 1;
  st->keyInsertMode = 0;
  st->windowStyle = static_cast<uint32_t>(cs->style);
  st->controlFlags = CF_AT_CREATION;
  st->parent = cs->hwndParent;
  st->controlId = static_cast<uint16_t>(reinterpret_cast<uintptr_t>(cs->hMenu) & 0xFFFF);
  st->window = hwnd;
  st->columnCount = 1;

  RECT p{};
  if (cs->hwndParent) GetClientRect(cs->hwndParent, &p);
  RECT v = p;
  if (cs->y > p.top) v.top = cs->y;
  if (cs->x > p.left) v.left = cs->x;
  if (cs->cy) v.bottom = v.top + cs->cy;
  if (cs->cx) v.right = v.left + cs->cx;
  OffsetRect(&v, p.left - cs->x, p.top - cs->y);
  st->pageRect = FromRECT(v);
  RECT inter{};
  IntersectRect(&inter, &v, &p);
  st->viewRect = FromRECT(inter);

  uint32_t style = st->windowStyle;
  g_engine.defaultParagraph.justification = (style & ES_CENTER_STYLE) ? JUSTIFY_CENTER : (style & ES_RIGHT_STYLE) ? JUSTIFY_RIGHT : JUSTIFY_LEFT;

  uint32_t attributes = (style & ES_MULTILINE_STYLE) ? 0x822u : 0x823u;
  attributes |= DOC_ATTR_INACTIVE;
  // The document starts with the leading its control flags ask for: a read
  // puts the flags in force, and a document whose styles were made with
  // leading would otherwise come back with every line a pixel shorter.
  if (st->controlFlags & CF_NO_LEADING) attributes |= DOC_ATTR_NO_LEADING;
  if (style & ES_READONLY_STYLE) attributes |= DOC_ATTR_NO_EDIT;
  EngineShape vis = NewShape(&g_memory, &st->viewRect);
  EngineShape page = NewShape(&g_memory, &st->pageRect);
  st->doc = CreateTextDocument(&g_engine, reinterpret_cast<intptr_t>(hwnd), vis, page, nullptr, attributes);
  DisposeShape(vis);
  DisposeShape(page);
  if (!st->doc) return -1;
  DocLock doc(st->doc);
  doc->pageInfo.pageExtra = 32;
  doc->pageInfo.pageGapV = 16;
  doc->pageInfo.pageFlags |= PAGE_PAINT_VISIBLE;
  doc->scrollExtra[1] = 16;  // horizontal
  doc->scrollExtra[0] = 24;  // vertical
  doc->controlNotifyFlags = st->notifyFlags;
  doc->controlRef = ref;
  if (!(style & ES_AUTOVSCROLL_STYLE)) doc->stateFlags |= DOC_STATE_LOCK_V;
  if (!(style & ES_AUTOHSCROLL_STYLE)) doc->stateFlags |= DOC_STATE_LOCK_H;
  return 0;
}

void FreeControl(MemRef ref) {
  {
    MemLock lock(ref);
    TextControlState* st = lock.as<TextControlState>();
    for (HPEN* pen : {&st->pageBorderPen, &st->framePen, &st->pageBreakPen})
      if (*pen) DeleteObject(*pen), *pen = nullptr;
    if (st->layoutDC) DeleteDC(st->layoutDC), st->layoutDC = nullptr;
    RunFramed(&g_memory, [&] {
      DisposeUndo(st->undo);
      st->undo = nullptr;
      if (st->doc) {
        {
          DocLock doc(st->doc);
          doc->controlRef = nullptr;
          doc->controlNotifyFlags = 0;
        }
        // The user data carries the document's tag and goes with it.
        DisposeTextDocument(st->doc);
      }
      st->doc = nullptr;
      st->userData = nullptr;
    });
  }
  DisposeMemRef(ref);
}

// ---------------------------------------------------------------------------
// Painting, focus and keys

void DrawFrameRect(HDC dc, EngineRect r, const EngineScale* scale, int32_t outset, int32_t width) {
  if (scale) ScaleEngineRect(scale, nullptr, &r);
  r.top -= outset, r.left -= outset, r.bottom += outset, r.right += outset;
  r.right -= width, r.bottom -= width;
  MoveToEx(dc, r.left, r.top, nullptr);
  LineTo(dc, r.right, r.top);
  LineTo(dc, r.right, r.bottom);
  LineTo(dc, r.left, r.bottom);
  LineTo(dc, r.left, r.top);
}

void OnPaint(HWND hwnd, TextControlState* st) {
  PAINTSTRUCT ps;
  BeginPaint(hwnd, &ps);
  RunFramed(&g_memory, [&] {
    DocLock doc(st->doc);
    DrawPageDecorations(doc.get(), nullptr);
    DisplayDocument(doc.get(), nullptr, 0, -1, nullptr, nullptr, st->paintDrawMode, true);
    if (st->framePen && st->framePenWidth) {
      HGDIOBJ old = SelectObject(ps.hdc, st->framePen);
      // The frame follows the document's display scale, which the engine keeps
      // in its port once set (the paint context itself is not scaled).
      const EngineScale* scale = !ScaleWordIsIdentity(doc->port.scale.scaleWord) ? &doc->port.scale : nullptr;
      DrawFrameRect(ps.hdc, st->viewRect, scale, st->framePenWidth, st->framePenWidth);
      SelectObject(ps.hdc, old);
    }
  });
  EndPaint(hwnd, &ps);
  NotifyPageCount(st);
}

void OnKeyDown(HWND hwnd, WPARAM vk) {
  const EngineGlobals* g = &g_engine;
  switch (vk) {
    case VK_PRIOR: SendMessageA(hwnd, WM_VSCROLL, SB_PAGEUP, 0); break;
    case VK_NEXT: SendMessageA(hwnd, WM_VSCROLL, SB_PAGEDOWN, 0); break;
    case VK_END: SendMessageA(hwnd, WM_VSCROLL, SB_BOTTOM, 0); break;
    case VK_HOME: SendMessageA(hwnd, WM_VSCROLL, SB_TOP, 0); break;
    case VK_LEFT: SendMessageA(hwnd, WM_CHAR, g->leftArrowChar, 0); break;
    case VK_UP: SendMessageA(hwnd, WM_CHAR, g->upArrowChar, 0); break;
    case VK_RIGHT: SendMessageA(hwnd, WM_CHAR, g->rightArrowChar, 0); break;
    case VK_DOWN: SendMessageA(hwnd, WM_CHAR, g->downArrowChar, 0); break;
    case VK_DELETE: SendMessageA(hwnd, WM_CHAR, g->deleteChar, 0); break;
    default: break;
  }
}

void OnChar(HWND hwnd, TextControlState* st, WPARAM wParam) {
  const EngineGlobals* g = &g_engine;
  uint8_t ch = static_cast<uint8_t>(wParam & 0xFF);
  if ((st->notifyFlags & NOTIFY_KEY) && NotifyParent(st, RTM_NOTIFY_KEY, ch, nullptr)) return;
  if (st->destroyed) return;
  if (!IsTypedTextChar(g, ch)) return;
  if (st->textLimit && ch != g->backspaceChar && ch != g->deleteChar &&
      (ch >= 32 || ch == g->paraEndChar || ch == g->lineBreakChar || ch == g->tabChar) && GetTextLength(st->doc) >= st->textLimit)
    return;
  if (st->windowStyle & ES_LOWERCASE_STYLE) {
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<uint8_t>(ch - 'A' + 'a');
  } else if (st->windowStyle & ES_UPPERCASE_STYLE) {
    if (ch >= 'a' && ch <= 'z') ch = static_cast<uint8_t>(ch - 'a' + 'A');
  }
  const bool arrow = IsArrowChar(g, ch);
  const int32_t kind = ch == g->backspaceChar ? UNDO_BACKSPACE : ch == g->deleteChar ? UNDO_FORWARD_DELETE : UNDO_TYPING;
  // Keys that delete see the characters typed ahead of them first.
  if (kind != UNDO_TYPING) FlushTypedAhead(st->doc);
  const int32_t countBefore = GetDocChangeCount(st->doc);
  const int32_t lengthBefore = GetTextLength(st->doc);
  const int32_t aheadBefore = TypedAheadCount(st->doc);
  bool recording = !arrow && !UndoRecordingOff(st);
  if (recording) {
    MemRef record = PrepareUndo(st->doc, kind, st->undo);
    if (record != st->undo) DisposeUndo(st->undo);
    st->undo = record;
  }
  bool hadRange;
  {
    DocLock doc(st->doc);
    hadRange = doc->selectionCount > 0;
  }
  // Arrow characters carry the engine's extend flag while Shift is held.
  int32_t keyFlags = (arrow && GetKeyState(VK_SHIFT) < 0) ? KEY_EXTEND : 0;
  InsertText(st->doc, &ch, 1, -1, st->keyInsertMode, keyFlags, st->editDrawMode);
  const bool changed = GetDocChangeCount(st->doc) != countBefore || TypedAheadCount(st->doc) != aheadBefore;
  if (recording && st->undo) FinishTypingUndo(st->doc, st->undo, lengthBefore);
  if (!arrow && changed && UndoRecordingOff(st)) DropUndo(st);
  if (!changed) {
    if (arrow) UpdateScrollBars(hwnd, st, true);
    return;
  }
  if (hadRange) ClampAfterEdit(st);
  UpdateScrollBars(hwnd, st, true);
  NotifyChange(st);
  if (st->destroyed) return;
  NotifyPageCount(st);
}

void OnScroll(HWND hwnd, TextControlState* st, UINT msg, WPARAM wParam) {
  const bool vertical = msg == WM_VSCROLL;
  int32_t kind = 0;
  switch (LOWORD(wParam)) {
    case SB_LINEUP: kind = 1; break;
    case SB_LINEDOWN: kind = -1; break;
    case SB_PAGEUP: kind = 2; break;
    case SB_PAGEDOWN: kind = -2; break;
    // Home and End (SB_TOP, SB_BOTTOM) go to the start and the end.
    case SB_TOP: kind = 3; break;
    case SB_BOTTOM: kind = -3; break;
    case SB_THUMBPOSITION: {
      int16_t h = 0, v = 0;
      GetScrollValues(st->doc, vertical ? &h : nullptr, vertical ? nullptr : &v, nullptr, nullptr);
      int32_t pos = static_cast<int16_t>(HIWORD(wParam));
      ScrollToPosition(st->doc, vertical ? h : pos, vertical ? pos : v, false, st->scrollDrawMode);
      break;
    }
    default: break;
  }
  if (kind) ScrollByUnits(st->doc, vertical ? 0 : kind, vertical ? kind : 0, st->scrollDrawMode);
  UpdateScrollBars(hwnd, st, false);
}

// ---------------------------------------------------------------------------
// Mouse

DWORD g_lastDoubleClickTime = 0;
POINT g_lastDoubleClickPoint{};
HWND g_lastDoubleClickWindow = nullptr;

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

bool MouseMessageWaiting(HWND hwnd) {
  MSG m;
  return PeekMessageA(&m, hwnd, WM_MOUSEFIRST, WM_MOUSELAST, PM_NOREMOVE) != 0;
}

LRESULT OnButtonDown(HWND hwnd, TextControlState* st, UINT msg, WPARAM wParam, LPARAM lParam) {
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
  int16_t mode = triple ? UNIT_PARAGRAPH : n.doubleClick ? UNIT_WORD : 0;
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

void OnMouseMove(HWND hwnd, TextControlState* st, WPARAM wParam, LPARAM lParam) {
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

void OnTimer(HWND hwnd, TextControlState* st, WPARAM id) {
  if (id != AUTO_SCROLL_TIMER) return;
  KillTimer(hwnd, AUTO_SCROLL_TIMER);
  if (!st->autoScrollPending || !st->trackHit || MouseMessageWaiting(hwnd)) {
    st->autoScrollPending = false;
    return;
  }
  PostMessageA(hwnd, WM_MOUSEMOVE, st->autoScrollKeys, st->autoScrollPoint);
}

void OnSize(TextControlState* st, LPARAM lParam) {
  if (st->controlFlags & CF_IGNORE_SIZE) return;
  // A control created without a size keeps the rectangles it was created
  // with (to the parent's edges) until it is given one.
  if (LOWORD(lParam) == 0 && HIWORD(lParam) == 0) return;
  st->viewRect.right = st->viewRect.left + LOWORD(lParam);
  st->viewRect.bottom = st->viewRect.top + HIWORD(lParam);
  if (st->controlFlags & CF_PAGE_FOLLOWS_VIEW) {
    ApplyControlLayout(st);
  } else {
    EngineShape vis = NewShape(&g_memory, &st->viewRect);
    DocLock doc(st->doc);
    SetShapeRect(doc->visArea, &st->viewRect);
    DisposeShape(vis);
    UpdateDocRegions(doc.get(), true, true, true, false);
  }
}

LRESULT Dispatch(HWND hwnd, TextControlState* st, UINT msg, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  if (msg >= 0x3200) {
    if (HandlePageMessage(hwnd, st, msg, wParam, lParam, &result)) return result;
    return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
  if (msg >= 0x3000) {
    if (HandleEmbedMessage(hwnd, st, msg, wParam, lParam, &result)) return result;
    return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
  if (msg >= 0x2E00) {
    if (HandleFileMessage(hwnd, st, msg, wParam, lParam, &result)) return result;
    return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
  if (msg >= 0x2C00) {
    if (HandleTextMessage(hwnd, st, msg, wParam, lParam, &result)) return result;
    return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
  if (msg >= 0x2800) {
    if (HandleParagraphMessage(hwnd, st, msg, wParam, lParam, &result)) return result;
    return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
  if (msg >= 0x2600) {
    if (HandleFormatMessage(hwnd, st, msg, wParam, lParam, &result)) return result;
    return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
  if (msg >= 0x1400) {
    if (HandleSettingsMessage(hwnd, st, msg, wParam, lParam, &result)) return result;
    return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
  switch (msg) {
    case WM_DESTROY:
      st->destroyed = true;
      KillTimer(hwnd, AUTO_SCROLL_TIMER);
      if (GetCapture() == hwnd) ReleaseCapture();
      SetWindowLongPtrA(hwnd, 0, 0);
      return 0;
    case WM_MOVE: return 0;
    case WM_SIZE: OnSize(st, lParam); return 0;
    case WM_SETFOCUS: SetActivation(st->doc, 1, 0, 1); return 0;
    case WM_KILLFOCUS: {
      bool keep = false;
      if (st->windowStyle & ES_NOHIDESEL_STYLE) {
        DocLock doc(st->doc);
        keep = doc->selectionCount > 0;
      }
      if (!keep) SetActivation(st->doc, 2, 0, 1);
      return 0;
    }
    case WM_PAINT: OnPaint(hwnd, st); return 0;
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS | DLGC_HASSETSEL;
    case WM_KEYDOWN: OnKeyDown(hwnd, wParam); return 0;
    case WM_CHAR: OnChar(hwnd, st, wParam); return 0;
    case WM_HSCROLL:
    case WM_VSCROLL: OnScroll(hwnd, st, msg, wParam); return 0;
    case WM_MOUSEMOVE: OnMouseMove(hwnd, st, wParam, lParam); return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: return OnButtonDown(hwnd, st, msg, wParam, lParam);
    case WM_LBUTTONUP:
      if (st->trackHit) {
        if (st->notifyFlags & NOTIFY_BUTTON_UP) {
          MouseNotice n;
          FillMouseNotice(st, SplitPoint(lParam), &n);
          NotifyParent(st, RTM_NOTIFY_BUTTON_UP, 0, &n);
        }
        if (!st->destroyed) EndMouseTracking(hwnd, st, lParam);
      }
      return 0;
    case WM_CAPTURECHANGED:
      if (st->trackHit && reinterpret_cast<HWND>(lParam) != hwnd) {
        st->trackHit = 0;
        st->autoScrollPending = false;
      }
      return DefWindowProcA(hwnd, msg, wParam, lParam);
    case WM_TIMER: OnTimer(hwnd, st, wParam); return 0;
    default: break;
  }
  if (msg == WM_SETFONT && HandleFormatMessage(hwnd, st, msg, wParam, lParam, &result)) return result;
  if (msg == EM_SETTABSTOPS && HandleParagraphMessage(hwnd, st, msg, wParam, lParam, &result)) return result;
  if (HandleEditMessage(hwnd, st, msg, wParam, lParam, &result)) return result;
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

}  // namespace

// ---------------------------------------------------------------------------
// Shared state

EngineGlobals* ControlEngineGlobals() { return &g_engine; }
MemoryGlobals* ControlMemoryGlobals() { return &g_memory; }
MemRef& EngineClipboard() { return g_clipboard; }

MemRef ControlStateRef(HWND hwnd) { return reinterpret_cast<MemRef>(GetWindowLongPtrA(hwnd, 0)); }

TextControlState* GetControlState(HWND hwnd) {
  MemRef ref = ControlStateRef(hwnd);
  return ref ? static_cast<TextControlState*>(LockMemRef(ref)) : nullptr;
}

void ReleaseControlState(HWND hwnd) {
  MemRef ref = ControlStateRef(hwnd);
  if (ref) UnlockMemRef(ref);
}

bool UndoRecordingOff(const TextControlState* st) { return (st->controlFlags & CF_NO_UNDO) != 0; }

void DropUndo(TextControlState* st) {
  DisposeUndo(st->undo);
  st->undo = nullptr;
}

void ReplaceUndo(TextControlState* st, int32_t kind, const void* data) {
  if (UndoRecordingOff(st)) {
    // The stored record would no longer describe the text: it goes.
    DropUndo(st);
    return;
  }
  DropUndo(st);
  st->undo = PrepareUndo(st->doc, kind, data);
}

void PrepareFormatUndo(TextControlState* st) {
  if (!UndoRecordingOff(st)) ReplaceUndo(st, UNDO_FORMAT, nullptr);
  NotifyChange(st);
}

void ClampAfterEdit(TextControlState* st) { ClampScrollPosition(st->doc, st->editDrawMode); }

void UpdateScrollBars(HWND hwnd, TextControlState* st, bool scrollCaret) {
  if (!(st->windowStyle & (WS_HSCROLL_STYLE | WS_VSCROLL_STYLE))) return;
  bool caret = false;
  if (scrollCaret) {
    DocLock doc(st->doc);
    caret = doc->selectionCount == 0;
  }
  for (int pass = 0; pass < 2; pass++) {
    int16_t h = 0, v = 0, maxH = 0, maxV = 0;
    if (GetScrollValues(st->doc, &h, &v, &maxH, &maxV)) {
      maxH = std::max<int16_t>(maxH, 1);
      maxV = std::max<int16_t>(maxV, 1);
      if (st->windowStyle & WS_VSCROLL_STYLE) {
        SetScrollRange(hwnd, SB_VERT, 0, maxV, FALSE);
        SetScrollPos(hwnd, SB_VERT, v, TRUE);
      }
      if (st->windowStyle & WS_HSCROLL_STYLE) {
        SetScrollRange(hwnd, SB_HORZ, 0, maxH, FALSE);
        SetScrollPos(hwnd, SB_HORZ, h, TRUE);
      }
    }
    if (!caret) break;
    if (!ScrollSelectionIntoView(st->doc, -1, st->scrollSlackV, st->scrollSlackH, true, st->scrollDrawMode)) break;
    caret = false;
  }
}

void RefreshControl(HWND hwnd, TextControlState* st, bool invalidate) {
  UpdateScrollBars(hwnd, st, false);
  if (invalidate) {
    EngineRect vis;
    {
      DocLock doc(st->doc);
      GetShapeBounds(doc->visArea, &vis);
    }
    RECT r{vis.left, vis.top, vis.right, vis.bottom};
    InvalidateRect(hwnd, &r, TRUE);
    return;
  }
  DisplayDocumentDefault(st->doc, st->editDrawMode);
  NotifyPageCount(st);
}

bool ApplyControlLayout(TextControlState* st) {
  if (!st->framePen) st->framePenWidth = 0;
  if (!st->pageBorderPen) st->pageBorderPenWidth = 0;
  PageInfoRecord info;
  GetPageInfo(st->doc, &info);
  EngineRect v = st->viewRect;
  v.top += st->framePenWidth, v.left += st->framePenWidth, v.bottom -= st->framePenWidth, v.right -= st->framePenWidth;
  if (st->controlFlags & CF_PAGE_FOLLOWS_VIEW) st->pageRect = v;
  EngineRect g = st->pageRect;
  g.top += st->pageBorderPenWidth, g.left += st->pageBorderPenWidth, g.bottom -= st->pageBorderPenWidth, g.right -= st->pageBorderPenWidth;
  if (st->controlFlags & CF_NO_MARGINS) {
    info.pageGapV = 1;
  } else {
    g.top += st->topMargin, g.left += st->leftMargin, g.bottom -= st->bottomMargin, g.right -= st->rightMargin;
    DocLock doc(st->doc);
    doc->scrollExtra[1] = std::max<int16_t>(doc->scrollExtra[1], st->rightMargin);
    info.pageGapV = st->pageBreakPenWidth + st->topMargin + st->bottomMargin;
  }
  info.pageExtra = st->pageSeparation;
  EngineRect oldPage, oldVis;
  {
    DocLock doc(st->doc);
    GetShapeBounds(doc->pageArea, &oldPage);
    GetShapeBounds(doc->visArea, &oldVis);
  }
  // A page that stretches with its text has its bottom moved by the layout:
  // the page area is compared with the one last given.
  if (st->pageAreaGiven) oldPage = st->lastPageArea;
  const bool custom = (st->stateFlags & CSTATE_CUSTOM_PAGE_SHAPE) != 0;
  auto differs = [](const EngineRect& a, const EngineRect& b) {
    return a.top != b.top || a.left != b.left || a.bottom != b.bottom || a.right != b.right;
  };
  bool changed = differs(v, oldVis) || (!custom && differs(g, oldPage));
  SetPageInfo(st->doc, &info, changed, 0);
  {
    DocLock doc(st->doc);
    SetShapeRect(doc->visArea, &v);
    if (!custom && changed) SetShapeRect(doc->pageArea, &g);
    st->lastPageArea = g;
    st->pageAreaGiven = true;
    doc->visOrigin = EnginePoint{v.top, v.left};
    if (changed) InvalidateWholeText(doc.get());
    UpdateDocRegions(doc.get(), true, true, true, false);
  }
  if (st->columnCount > 1 && !custom) BuildColumns(st);
  return changed;
}

void BuildColumns(TextControlState* st) {
  DocLock doc(st->doc);
  EngineRect b;
  // The columns divide the page area the layout gave, never the columns
  // built before (whose bounds are narrower by the gap arithmetic): applying
  // the layout again gives the same columns.
  if (st->pageAreaGiven)
    b = st->lastPageArea;
  else
    GetShapeBounds(doc->pageArea, &b);
  int32_t n = std::max<int32_t>(1, st->columnCount);
  int32_t width = b.right - b.left;
  if (n >= 2) {
    doc->pageInfo.pageFlags |= PAGE_REPEAT_DOWN | PAGE_KEEP_SIZE;
    width = (b.right - n * st->columnGap - b.left) / n;
  }
  EngineRect col{b.top, b.left, b.bottom, b.left + width};
  SetShapeRect(doc->pageArea, &col);
  for (int32_t i = 1; i < n; i++) {
    col.left += width + st->columnGap;
    col.right = col.left + width;
    AddRectToShape(doc->pageArea, &col);
  }
  InvalidateWholeText(doc.get());
  UpdateDocRegions(doc.get(), true, true, true, false);
}

// ---------------------------------------------------------------------------
// Registration and the window procedure

BOOL RegisterTextControlClass(HINSTANCE hInstance, LPCSTR pszDefaultFont, HBRUSH hbrBackground) {
  if (!g_initialised) {
    InitMemoryManager(&g_memory, 0);
    if (InitTextEngine(&g_engine, &g_memory) != 0) {
      ShutdownMemoryManager(&g_memory);
      return FALSE;
    }
    g_initialised = true;
  }
  if (pszDefaultFont) {
    std::memset(g_engine.defaultFont.faceName, 0, sizeof(g_engine.defaultFont.faceName));
    char name[64] = {};
    std::strncpy(name, pszDefaultFont, 63);
    SetFontFaceName(&g_engine.defaultFont, name);
  }
  InstallControlHooks(&g_engine);
  RegisterControlSettingsHandler(&g_engine);
  WNDCLASSA existing;
  if (GetClassInfoA(hInstance, TEXT_CONTROL_CLASS, &existing)) return TRUE;
  WNDCLASSA wc{};
  wc.style = CLASS_STYLE;
  wc.lpfnWndProc = TextControlWndProc;
  // The state's MemRef is a pointer: the window keeps one at the host's width.
  wc.cbWndExtra = sizeof(LONG_PTR);
  wc.hInstance = hInstance;
  wc.hbrBackground = hbrBackground ? hbrBackground : static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  wc.lpszClassName = TEXT_CONTROL_CLASS;
  if (!RegisterClassA(&wc)) return FALSE;
  g_classInstance = hInstance;
  g_arrowCursor = LoadCursorA(nullptr, IDC_ARROW);
  g_ibeamCursor = LoadCursorA(nullptr, IDC_IBEAM);
  return TRUE;
}

void ShutdownTextControl() {
  if (!g_initialised) return;
  if (g_classInstance) UnregisterClassA(TEXT_CONTROL_CLASS, g_classInstance);
  g_classInstance = nullptr;
  g_clipboard = nullptr;  // freed with the memory manager
  ShutdownTextEngine(&g_engine);
  ShutdownMemoryManager(&g_memory);
  g_initialised = false;
}

LRESULT CALLBACK TextControlWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_CREATE) {
    LRESULT r = -1;
    RunFramed(&g_memory, [&] { r = OnCreate(hwnd, reinterpret_cast<const CREATESTRUCTA*>(lParam)); });
    return r;
  }
  MemRef ref = ControlStateRef(hwnd);
  if (!ref) {
    if (msg == RTM_CAN_PASTE) return g_clipboard ? 1 : 0;
    if (msg >= 0x1400 && msg < 0x3800) return 0;
    return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
  TextControlState* st = static_cast<TextControlState*>(LockMemRef(ref));
  st->handlerDepth++;
  LRESULT result = 0;
  // Characters typed ahead go in before anything else looks at the text.
  RunFramed(&g_memory, [&] {
    if (msg != WM_CHAR && msg != WM_KEYDOWN && !st->destroyed) FlushTypedAhead(st->doc);
    result = Dispatch(hwnd, st, msg, wParam, lParam);
  });
  st->handlerDepth--;
  const bool release = st->destroyed && st->handlerDepth == 0;
  UnlockMemRef(ref);
  if (release) FreeControl(ref);
  return result;
}
