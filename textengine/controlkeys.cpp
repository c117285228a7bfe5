// Keys and typing in the "richtext" control: WM_KEYDOWN turns the movement
// and Delete keys into the engine's characters, WM_CHAR inserts a typed
// character with its undo record, text limit and case style.
#include "textengine/control.h"

#include "textengine/document.h"
#include "textengine/editing.h"
#include "textengine/undo.h"

namespace {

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

}  // namespace

void ControlKeyDown(HWND hwnd, WPARAM vk) {
  const EngineGlobals* g = ControlEngineGlobals();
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

void ControlTypedChar(HWND hwnd, TextControlState* st, WPARAM wParam) {
  const EngineGlobals* g = ControlEngineGlobals();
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
