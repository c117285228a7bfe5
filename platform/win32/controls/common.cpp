// Helpers shared by the standard controls and their registration.
#include "platform/win32/controls/internal.h"

#include <vector>

namespace controls {

void NotifyParent(HWND hwnd, int code) {
  HWND parent = GetParent(hwnd);
  if (!parent) return;
  SendMessageA(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(hwnd), code), reinterpret_cast<LPARAM>(hwnd));
}

HBRUSH CtlColor(HWND hwnd, HDC dc, UINT msg) {
  HWND parent = GetParent(hwnd);
  HBRUSH b = nullptr;
  if (parent)
    b = reinterpret_cast<HBRUSH>(SendMessageA(parent, msg, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(hwnd)));
  if (!b) b = reinterpret_cast<HBRUSH>(DefWindowProcA(hwnd, msg, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(hwnd)));
  return b;
}

HFONT DefaultFont() { return static_cast<HFONT>(GetStockObject(SYSTEM_FONT)); }

void FillSys(HDC dc, const RECT& r, int color) { FillRect(dc, &r, GetSysColorBrush(color)); }

void Line(HDC dc, int x1, int y1, int x2, int y2, COLORREF c) {
  HPEN pen = CreatePen(PS_SOLID, 1, c);
  HGDIOBJ old = SelectObject(dc, pen);
  MoveToEx(dc, x1, y1, nullptr);
  LineTo(dc, x2, y2);
  SelectObject(dc, old);
  DeleteObject(pen);
}

// Outer light edge top-left, dark bottom-right; `deep` adds the inner pair
// (a push button: highlight/light outside, dark shadow/shadow inside).
void DrawRaised(HDC dc, RECT r, bool deep) {
  COLORREF hi = GetSysColor(COLOR_BTNHIGHLIGHT), sh = GetSysColor(COLOR_BTNSHADOW),
           dk = GetSysColor(COLOR_3DDKSHADOW), lt = GetSysColor(COLOR_3DLIGHT);
  int l = r.left, t = r.top, rr = r.right - 1, b = r.bottom - 1;
  if (deep) {
    Line(dc, l, b, l, t, hi);
    Line(dc, l, t, rr, t, hi);
    Line(dc, rr, t, rr, b, dk);
    Line(dc, l, b, rr + 1, b, dk);
    Line(dc, l + 1, b - 1, l + 1, t + 1, lt);
    Line(dc, l + 1, t + 1, rr - 1, t + 1, lt);
    Line(dc, rr - 1, t + 1, rr - 1, b - 1, sh);
    Line(dc, l + 1, b - 1, rr, b - 1, sh);
  } else {
    Line(dc, l, b, l, t, hi);
    Line(dc, l, t, rr, t, hi);
    Line(dc, rr, t, rr, b, sh);
    Line(dc, l, b, rr + 1, b, sh);
  }
}

void DrawSunken(HDC dc, RECT r) {
  COLORREF hi = GetSysColor(COLOR_BTNHIGHLIGHT), sh = GetSysColor(COLOR_BTNSHADOW),
           dk = GetSysColor(COLOR_3DDKSHADOW), lt = GetSysColor(COLOR_3DLIGHT);
  int l = r.left, t = r.top, rr = r.right - 1, b = r.bottom - 1;
  Line(dc, l, b, l, t, sh);
  Line(dc, l, t, rr, t, sh);
  Line(dc, rr, t, rr, b, hi);
  Line(dc, l, b, rr + 1, b, hi);
  Line(dc, l + 1, b - 1, l + 1, t + 1, dk);
  Line(dc, l + 1, t + 1, rr - 1, t + 1, dk);
  Line(dc, rr - 1, t + 1, rr - 1, b - 1, lt);
  Line(dc, l + 1, b - 1, rr, b - 1, lt);
}

SIZE FontCell(HFONT font) {
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, font ? font : DefaultFont());
  TEXTMETRICA tm{};
  GetTextMetricsA(dc, &tm);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  SIZE s{tm.tmAveCharWidth, tm.tmHeight};
  if (s.cy <= 0) s.cy = 16;
  if (s.cx <= 0) s.cx = 7;
  return s;
}

std::string WindowText(HWND hwnd) {
  int n = static_cast<int>(SendMessageA(hwnd, WM_GETTEXTLENGTH, 0, 0));
  if (n <= 0) return std::string();
  std::vector<char> buf(static_cast<size_t>(n) + 1);
  int got = static_cast<int>(SendMessageA(hwnd, WM_GETTEXT, buf.size(), reinterpret_cast<LPARAM>(buf.data())));
  return std::string(buf.data(), static_cast<size_t>(got < 0 ? 0 : got));
}

}  // namespace controls

void InitStandardControls() {
  // Registering a class that exists fails harmlessly, so this may run often;
  // the check keeps it cheap.
  WNDCLASSA probe;
  if (GetClassInfoA(nullptr, "Button", &probe) && GetClassInfoA(nullptr, TOOLTIPS_CLASSA, &probe)) return;
  controls::RegisterButton();
  controls::RegisterStatic();
  controls::RegisterEdit();
  controls::RegisterListBox();
  controls::RegisterComboBox();
  controls::RegisterScrollBar();
  controls::RegisterMdiClient();
  controls::RegisterTooltips();
}

namespace {
// The classes are there before main: dialogs made by the window layer find
// "Button", "Edit", ... by name without calling us. Registering only fills
// the window layer's tables (function-local statics), so the order of static
// construction does not matter.
struct Registrar {
  Registrar() { InitStandardControls(); }
} g_registrar;
}  // namespace
