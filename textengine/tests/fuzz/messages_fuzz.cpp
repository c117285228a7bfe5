// Fuzz target: arbitrary bytes given to a "richtext" control through its own
// messages, as a host would: read as a native document from memory (or, when
// the first byte is odd, the rest read as plain text from a scratch file),
// then painted, one page printed to the print recorder, edited (typing, an
// embedded object inserted and deleted, formats, undo), saved to memory and
// read back into a second control. Any crash or sanitizer report is a
// finding.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/win32/gdi/printer_recorder.h"
#include "platform/win32/windows.h"
#include "textengine/control.h"

namespace {

HWND g_parent;
HDC g_printer;
std::string g_scratch;

LRESULT CALLBACK ParentProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) { return DefWindowProcA(hwnd, msg, wParam, lParam); }

HWND NewControl(int id) {
  return CreateWindowA(TEXT_CONTROL_CLASS, "", WS_CHILD | WS_VISIBLE | 0x4 | 0x40 | WS_VSCROLL, 5, 5, 300, 200, g_parent,
                       reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr, nullptr);
}

void PrintFirstPage(HWND c) {
  if (!g_printer) return;
  DOCINFO di{sizeof(DOCINFO), "fuzz", nullptr, nullptr, 0};
  if (StartDoc(g_printer, &di) <= 0) return;
  PrintPageInfo info{};
  info.dc = g_printer;
  SendMessageA(c, RTM_INIT_PRINT_INFO, 0, reinterpret_cast<LPARAM>(&info));
  StartPage(g_printer);
  SendMessageA(c, RTM_PRINT_PAGE, 0, reinterpret_cast<LPARAM>(&info));
  EndPage(g_printer);
  // A page past the text prints nothing.
  info.nextPage = 500;
  info.lastPage = 0;
  SendMessageA(c, RTM_PRINT_PAGE, 0, reinterpret_cast<LPARAM>(&info));
  EndDoc(g_printer);
  GdiPrintRecorderClear();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  RegisterTextControlClass(nullptr, "Times New Roman", nullptr);
  WNDCLASSA wc{};
  wc.lpfnWndProc = ParentProc;
  wc.lpszClassName = "MessagesFuzzParent";
  RegisterClassA(&wc);
  g_parent = CreateWindowA("MessagesFuzzParent", "", WS_POPUP | WS_VISIBLE, 0, 0, 320, 240, nullptr, nullptr, nullptr, nullptr);
  GdiPrintRecorderEnable(true);
  g_printer = CreateDC(nullptr, kGdiPdfPrinterName, nullptr, nullptr);
  // In the folder the fuzzer runs in (each run has its own), never in the
  // machine's shared temporary folder; removed after every input.
  g_scratch = "messages_fuzz_" + std::to_string(::getpid()) + ".txt";
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1 << 14)) return 0;
  HWND c = NewControl(9);
  if (!c) return 0;
  SendMessageA(c, RTM_WATCH_DATA_KEY, 0, 0);
  if (size > 0 && (data[0] & 1)) {
    FILE* f = std::fopen(g_scratch.c_str(), "wb");
    if (f) {
      std::fwrite(data + 1, 1, size - 1, f);
      std::fclose(f);
      HFILE h = _lopen(g_scratch.c_str(), OF_READ);
      if (h != HFILE_ERROR) {
        SendMessageA(c, RTM_CHECK_DOCUMENT, static_cast<WPARAM>(h), 0);
        SendMessageA(c, RTM_READ_TEXT, static_cast<WPARAM>(h), 0);
        _lclose(h);
      }
    }
    ::unlink(g_scratch.c_str());
  } else {
    MemRef block = AllocMemRef(ControlMemoryGlobals(), 1, static_cast<int32_t>(size), 256, false);
    if (size) std::memcpy(LockMemRef(block), data, size), UnlockMemRef(block);
    SendMessageA(c, RTM_CHECK_MEMORY, 0, reinterpret_cast<LPARAM>(block));
    SendMessageA(c, RTM_READ_FROM_MEMORY, 0, reinterpret_cast<LPARAM>(block));
    DisposeMemRef(block);
  }
  UpdateWindow(c);
  // A page on the printer (a big surface, a fifth of a run's time when it
  // is printed: only for one input in sixteen, so the brief run still gets
  // through many).
  if (size % 16 == 3) PrintFirstPage(c);
  SetFocus(c);
  SendMessageA(c, RTM_SELECT_ALL, 0, 0);
  SendMessageA(c, RTM_TOGGLE_STYLES, 0, STYLE_BOLD);
  SendMessageA(c, RTM_SET_JUSTIFICATION, 0, 1);
  SelectionPair caret{1, 1};
  SendMessageA(c, RTM_SET_SELECTION, 0, reinterpret_cast<LPARAM>(&caret));
  for (char ch : std::string("x\r\x08")) SendMessageA(c, WM_CHAR, static_cast<uint8_t>(ch), 0);
  EmbedInfo info{};
  info.infoKind = EMBED_INFO_RECT;
  info.infoWidth = 12;
  info.infoHeight = 9;
  info.infoOffset = -1;
  SendMessageA(c, RTM_INSERT_EMBED, 1, reinterpret_cast<LPARAM>(&info));
  EmbedInfo got{};
  SendMessageA(c, RTM_GET_EMBED_N, 1, reinterpret_cast<LPARAM>(&got));
  SendMessageA(c, RTM_SET_EMBED_N, 1, reinterpret_cast<LPARAM>(&got));
  SendMessageA(c, RTM_DELETE_EMBED_N, 2, 0);
  SendMessageA(c, RTM_UNDO, 0, 0);
  SendMessageA(c, WM_KEYDOWN, VK_RIGHT, 0);
  SendMessageA(c, WM_KEYDOWN, VK_DELETE, 0);
  UpdateWindow(c);
  MemRef out = AllocMemRef(ControlMemoryGlobals(), 1, 0, 1024, false);
  if (SendMessageA(c, RTM_SAVE_TO_MEMORY, 0, reinterpret_cast<LPARAM>(out)) > 0) {
    HWND again = NewControl(10);
    if (again) {
      SendMessageA(again, RTM_READ_FROM_MEMORY, 0, reinterpret_cast<LPARAM>(out));
      UpdateWindow(again);
      DestroyWindow(again);
    }
  }
  DisposeMemRef(out);
  DestroyWindow(c);
  return 0;
}
