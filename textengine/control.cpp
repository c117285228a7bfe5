// The "richtext" window control: class registration, the window procedure,
// creation and destruction of a control's state, and the state and undo
// record its message families share. The rest of the control lives one
// concern per file (see control.h).
//
// Every handler runs inside an engine error frame: an engine error ends the
// message with result 0 and leaves the document as the engine left it. A
// control destroyed while one of its handlers is still running (a parent
// closing its window inside a notification) keeps its state until the
// outermost handler returns.
#include "textengine/control.h"

#include <cstring>
#include <initializer_list>

#include "textengine/document.h"
#include "textengine/editing.h"
#include "textengine/globals.h"
#include "textengine/port.h"
#include "textengine/styles.h"
#include "textengine/undo.h"

namespace {

bool g_initialised = false;
MemoryGlobals g_memory;
EngineGlobals g_engine;
MemRef g_clipboard = nullptr;
HINSTANCE g_classInstance = nullptr;

constexpr UINT CLASS_STYLE = 0x408B;
// The two slack values at creation (vertical, horizontal).
constexpr int16_t SLACK_V = 16, SLACK_H = 24;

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
  LoadControlCursors();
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
    result = DispatchControlMessage(hwnd, st, msg, wParam, lParam);
  });
  st->handlerDepth--;
  const bool release = st->destroyed && st->handlerDepth == 0;
  UnlockMemRef(ref);
  if (release) FreeControl(ref);
  return result;
}
