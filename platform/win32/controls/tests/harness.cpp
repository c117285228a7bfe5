// The recording parent window shared by the control tests.
#include "platform/win32/controls/tests/harness.h"

#include <cstring>

namespace {
// Stands in for a dialog: a Harness owns one parent window, adds child controls to it and keeps
// what they send to that window. The window procedure reaches the Harness through g_current, so
// one Harness can record at a time. The constructor sets that pointer before creating the window,
// and the destructor clears it after the window is gone. Tests read the recorded vectors once
// pending messages have run.
Harness* g_current = nullptr;

LRESULT CALLBACK ParentProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (g_current) {
    // Commands from menus and accelerators carry a zero lParam, so they are left out.
    if (m == WM_COMMAND && l) {
      // The cast to short keeps negative codes negative: 0xFFFE becomes -2, not 65534.
      Notice n{LOWORD(w), static_cast<short>(HIWORD(w))};
      char cls[32] = {};
      GetClassNameA(reinterpret_cast<HWND>(l), cls, sizeof cls);
      // Asked while the control is still waiting on its notification, so this is the selection at
      // that very moment.
      if (lstrcmpiA(cls, "ListBox") == 0) n.listSel = static_cast<int>(SendMessageA(reinterpret_cast<HWND>(l), LB_GETCURSEL, 0, 0));
      g_current->notices.push_back(n);
    }
    if (m == WM_MEASUREITEM && g_current->measureHeight) {
      reinterpret_cast<MEASUREITEMSTRUCT*>(l)->itemHeight = g_current->measureHeight;
      return TRUE;
    }
    if (m == WM_DRAWITEM) {
      auto* d = reinterpret_cast<DRAWITEMSTRUCT*>(l);
      g_current->draws.push_back(DrawRecord{d->itemAction, d->itemState, d->CtlType, d->itemID, d->itemData});
      FillRect(d->hDC, &d->rcItem, GetSysColorBrush((d->itemState & ODS_SELECTED) ? COLOR_HIGHLIGHT : COLOR_BTNFACE));
      return TRUE;
    }
  }
  return DefWindowProcA(h, m, w, l);
}
}  // namespace

Harness::Harness() {
  InitStandardControls();
  static bool registered = false;
  if (!registered) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = ParentProc;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = "ControlsTestParent";
    RegisterClassA(&wc);
    registered = true;
  }
  g_current = this;
  parent_ = CreateWindowA("ControlsTestParent", "Controls", WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN, 20, 20,
                          480, 360, nullptr, nullptr, nullptr, nullptr);
  app.RunUntilIdle();
}

Harness::~Harness() {
  // g_current is still set here, so messages sent during destruction reach live vectors.
  if (IsWindow(parent_)) DestroyWindow(parent_);
  app.RunUntilIdle();
  g_current = nullptr;
}

HWND Harness::Add(const char* cls, const char* text, DWORD style, int id, int x, int y, int cx, int cy, DWORD ex) {
  HWND h = CreateWindowExA(ex, cls, text, style | WS_CHILD | WS_VISIBLE, x, y, cx, cy, parent_,
                           reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), nullptr, nullptr);
  app.RunUntilIdle();
  return h;
}

std::vector<int> Harness::Codes(int id) const {
  std::vector<int> out;
  for (const Notice& n : notices)
    if (n.id == id) out.push_back(n.code);
  return out;
}

std::string TextOf(HWND h) {
  char buf[1024] = {};
  GetWindowTextA(h, buf, sizeof buf);
  return buf;
}

void PutClipboardText(const std::string& s) {
  OpenClipboard(nullptr);
  EmptyClipboard();
  HGLOBAL g = GlobalAlloc(GMEM_MOVEABLE, s.size() + 1);
  std::memcpy(GlobalLock(g), s.c_str(), s.size() + 1);
  GlobalUnlock(g);
  // On success the clipboard owns the memory, so it is not freed here.
  SetClipboardData(CF_TEXT, g);
  CloseClipboard();
}

std::string ClipboardText() {
  std::string s;
  if (!OpenClipboard(nullptr)) return s;
  if (HANDLE g = GetClipboardData(CF_TEXT)) {
    s = static_cast<const char*>(GlobalLock(g));
    GlobalUnlock(g);
  }
  CloseClipboard();
  return s;
}
