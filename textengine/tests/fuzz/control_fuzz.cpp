// Fuzz target: arbitrary bytes read as a document into a "richtext" control
// whose settings and state record procedures are registered, then the
// control is laid out with what was read, painted, typed into, edited with
// the clipboard and undo, and destroyed. Any crash or sanitizer report is a
// finding.
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/win32/windows.h"
#include "textengine/control.h"
#include "textengine/fileformat.h"

namespace {

HWND g_parent;

LRESULT CALLBACK ParentProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) { return DefWindowProcA(hwnd, msg, wParam, lParam); }

// What the read message does after a document is read: the settings read
// with it are put to work.
void ApplyReadSettings(HWND c) {
  MemRef ref = ControlStateRef(c);
  if (!ref) return;
  TextControlState* st = static_cast<TextControlState*>(LockMemRef(ref));
  RunFramed(ControlMemoryGlobals(), [&] {
    ApplyControlFlags(st, st->controlFlags);
    ApplyControlLayout(st);
  });
  UnlockMemRef(ref);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  RegisterTextControlClass(nullptr, "Times New Roman", nullptr);
  RegisterControlStateHandler(ControlEngineGlobals());
  WNDCLASSA wc{};
  wc.lpfnWndProc = ParentProc;
  wc.lpszClassName = "ControlFuzzParent";
  RegisterClassA(&wc);
  g_parent = CreateWindowA("ControlFuzzParent", "", WS_POPUP | WS_VISIBLE, 0, 0, 320, 240, nullptr, nullptr, nullptr, nullptr);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1 << 18)) return 0;
  HWND c = CreateWindowA(TEXT_CONTROL_CLASS, "", WS_CHILD | WS_VISIBLE | 0x4 | 0x40 | WS_VSCROLL, 5, 5, 300, 200, g_parent,
                         reinterpret_cast<HMENU>(9), nullptr, nullptr);
  if (!c) return 0;
  MemRef doc = reinterpret_cast<MemRef>(SendMessageA(c, RTM_GET_DOCUMENT, 0, 0));
  MemRef file = AllocMemRef(ControlMemoryGlobals(), 1, static_cast<int32_t>(size), 256, false);
  if (size) std::memcpy(LockMemRef(file), data, size), UnlockMemRef(file);
  int32_t pos = 0;
  ReadDocumentFile(doc, &pos, nullptr, 0, MemoryFileRead, file);
  DisposeMemRef(file);
  ApplyReadSettings(c);
  UpdateWindow(c);
  SetFocus(c);
  SendMessageA(c, RTM_SELECT_ALL, 1, 0);
  SendMessageA(c, WM_COPY, 0, 0);
  for (char ch : std::string("ab\r\x08")) SendMessageA(c, WM_CHAR, static_cast<uint8_t>(ch), 0);
  SendMessageA(c, WM_KEYDOWN, VK_LEFT, 0);
  SendMessageA(c, WM_KEYDOWN, VK_DELETE, 0);
  SendMessageA(c, WM_KEYDOWN, VK_NEXT, 0);
  SendMessageA(c, WM_PASTE, 0, 0);
  SendMessageA(c, RTM_UNDO, 0, 0);
  SendMessageA(c, RTM_UNDO, 0, 0);
  UpdateWindow(c);
  DestroyWindow(c);
  return 0;
}
