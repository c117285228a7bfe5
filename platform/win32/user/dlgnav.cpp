// Keyboard navigation in dialogs: IsDialogMessage (Tab and Shift+Tab through
// WS_TABSTOP controls, arrows within WS_GROUP groups, Enter for the default
// button or IDOK, Esc for IDCANCEL, mnemonics with and without Alt) and the
// tab and group walks it uses.
#include <cctype>
#include <vector>

#include "platform/win32/user/dlgint.h"

#ifndef BM_CLICK
#define BM_CLICK 0x00F5
#endif
#ifndef BN_CLICKED
#define BN_CLICKED 0
#endif

namespace user {
namespace {

// The dialog's controls in tab order (z-order), descending into children
// that have WS_EX_CONTROLPARENT.
void Collect(HWND parent, std::vector<HWND>* out) {
  for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    if (GetWindowLongA(c, GWL_EXSTYLE) & WS_EX_CONTROLPARENT) {
      if ((GetWindowLongA(c, GWL_STYLE) & (WS_VISIBLE | WS_DISABLED)) == WS_VISIBLE) Collect(c, out);
    } else {
      out->push_back(c);
    }
  }
}

DWORD StyleOf(HWND c) { return static_cast<DWORD>(GetWindowLongA(c, GWL_STYLE)); }
// The control's own bits: a dialog walks its controls before it is shown.
bool Usable(HWND c) { return (StyleOf(c) & (WS_VISIBLE | WS_DISABLED)) == WS_VISIBLE; }

int IndexOf(const std::vector<HWND>& all, HWND c) {
  for (size_t i = 0; i < all.size(); ++i)
    if (all[i] == c) return static_cast<int>(i);
  return -1;
}

HWND ControlOf(HWND dlg, HWND hwnd) {
  // The focus may sit in a child of a control (a combo box's edit).
  while (hwnd && GetParent(hwnd) && GetParent(hwnd) != dlg &&
         !(GetWindowLongA(GetParent(hwnd), GWL_EXSTYLE) & WS_EX_CONTROLPARENT))
    hwnd = GetParent(hwnd);
  return hwnd;
}

char MnemonicOf(const std::string& s) {
  for (size_t i = 0; i + 1 < s.size(); ++i) {
    if (s[i] != '&') continue;
    if (s[i + 1] == '&') {
      ++i;
      continue;
    }
    return static_cast<char>(std::tolower(static_cast<unsigned char>(s[i + 1])));
  }
  return 0;
}

std::string TextOf(HWND c) {
  char buf[256];
  int n = GetWindowTextA(c, buf, sizeof buf);
  return std::string(buf, static_cast<size_t>(n > 0 ? n : 0));
}

void PressButton(HWND dlg, HWND ctl, LRESULT code) {
  if (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) {
    SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(ctl), BN_CLICKED), reinterpret_cast<LPARAM>(ctl));
  } else {
    SetDialogFocus(dlg, ctl);
    SendMessageA(ctl, BM_CLICK, 0, 0);
  }
}

// Finds the control whose text carries mnemonic `ch` and acts on it: a
// button is pressed, a label moves the focus to the next control after it.
bool DoMnemonic(HWND dlg, char ch) {
  char c = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  if (!c) return false;
  std::vector<HWND> all;
  Collect(dlg, &all);
  for (size_t i = 0; i < all.size(); ++i) {
    HWND ctl = all[i];
    if (!(StyleOf(ctl) & WS_VISIBLE)) continue;
    LRESULT code = SendMessageA(ctl, WM_GETDLGCODE, 0, 0);
    if (!(code & (DLGC_BUTTON | DLGC_STATIC))) continue;
    if (MnemonicOf(TextOf(ctl)) != c) continue;
    if (code & DLGC_STATIC) {
      for (size_t k = i + 1; k < all.size(); ++k) {
        LRESULT kc = SendMessageA(all[k], WM_GETDLGCODE, 0, 0);
        if (!(kc & DLGC_STATIC) && Usable(all[k])) {
          SetDialogFocus(dlg, all[k]);
          return true;
        }
      }
      return true;
    }
    if (!IsWindowEnabled(ctl)) continue;
    PressButton(dlg, ctl, code);
    return true;
  }
  return false;
}

void DefaultCommand(HWND dlg, HWND focus) {
  int id = IDOK;
  HWND ctl = nullptr;
  LRESULT code = focus ? SendMessageA(focus, WM_GETDLGCODE, 0, 0) : 0;
  if (focus && (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON))) {
    ctl = focus;
    id = GetDlgCtrlID(focus);
  } else {
    LRESULT def = SendMessageA(dlg, DM_GETDEFID, 0, 0);
    if (HIWORD(def) == DC_HASDEFID) id = LOWORD(def);
    ctl = GetDlgItem(dlg, id);
  }
  if (ctl && !IsWindowEnabled(ctl)) {
    MessageBeep(0);
    return;
  }
  SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(ctl));
}

}  // namespace

bool IsDialogChild(HWND dlg, HWND hwnd) { return hwnd == dlg || IsChild(dlg, hwnd); }

}  // namespace user

using namespace user;

HWND GetNextDlgTabItem(HWND dlg, HWND ctl, BOOL previous) {
  if (!IsWindow(dlg)) return nullptr;
  std::vector<HWND> all;
  Collect(dlg, &all);
  if (all.empty()) return nullptr;
  int n = static_cast<int>(all.size());
  int start = ctl ? IndexOf(all, ControlOf(dlg, ctl)) : -1;
  if (start < 0) start = previous ? 0 : n - 1;
  int step = previous ? -1 : 1;
  for (int k = 1; k <= n; ++k) {
    HWND c = all[static_cast<size_t>(((start + step * k) % n + n) % n)];
    if ((StyleOf(c) & WS_TABSTOP) && Usable(c)) return c;
  }
  return ctl;
}

HWND GetNextDlgGroupItem(HWND dlg, HWND ctl, BOOL previous) {
  if (!IsWindow(dlg)) return nullptr;
  std::vector<HWND> all;
  Collect(dlg, &all);
  if (all.empty()) return nullptr;
  int n = static_cast<int>(all.size());
  int at = ctl ? IndexOf(all, ControlOf(dlg, ctl)) : 0;
  if (at < 0) at = 0;
  // The group: from the control with WS_GROUP at or before `at` up to the
  // next WS_GROUP control.
  int first = at;
  while (first > 0 && !(StyleOf(all[static_cast<size_t>(first)]) & WS_GROUP)) --first;
  int last = at;
  while (last + 1 < n && !(StyleOf(all[static_cast<size_t>(last + 1)]) & WS_GROUP)) ++last;
  int size = last - first + 1;
  int step = previous ? -1 : 1;
  for (int k = 1; k <= size; ++k) {
    int i = first + (((at - first) + step * k) % size + size) % size;
    HWND c = all[static_cast<size_t>(i)];
    if (Usable(c)) return c;
  }
  return ctl;
}

BOOL IsDialogMessageA(HWND dlg, LPMSG m) {
  if (!m || !IsWindow(dlg) || !m->hwnd || !IsDialogChild(dlg, m->hwnd)) return FALSE;
  HWND focus = GetFocus();
  switch (m->message) {
    case WM_KEYDOWN: {
      LRESULT code = SendMessageA(m->hwnd, WM_GETDLGCODE, m->wParam, reinterpret_cast<LPARAM>(m));
      if (code & DLGC_WANTALLKEYS) break;
      switch (m->wParam) {
        case VK_TAB: {
          if (code & DLGC_WANTTAB) break;
          bool back = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
          HWND next = GetNextDlgTabItem(dlg, focus, back);
          if (next) SetDialogFocus(dlg, next);
          return TRUE;
        }
        case VK_LEFT:
        case VK_UP:
        case VK_RIGHT:
        case VK_DOWN: {
          if (code & DLGC_WANTARROWS) break;
          bool back = m->wParam == VK_LEFT || m->wParam == VK_UP;
          HWND next = GetNextDlgGroupItem(dlg, focus, back);
          if (next && next != focus) {
            SetDialogFocus(dlg, next);
            // Moving onto an automatic radio button checks it.
            if (SendMessageA(next, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON) SendMessageA(next, BM_CLICK, 0, 0);
          }
          return TRUE;
        }
        case VK_RETURN:
          DefaultCommand(dlg, focus);
          return TRUE;
        case VK_ESCAPE:
          SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                       reinterpret_cast<LPARAM>(GetDlgItem(dlg, IDCANCEL)));
          return TRUE;
      }
      break;
    }
    case WM_CHAR: {
      LRESULT code = SendMessageA(m->hwnd, WM_GETDLGCODE, m->wParam, reinterpret_cast<LPARAM>(m));
      if (code & (DLGC_WANTCHARS | DLGC_WANTALLKEYS)) break;
      if (m->wParam == '\t' || m->wParam == '\r' || m->wParam == 27) return TRUE;  // used as keys
      if (DoMnemonic(dlg, static_cast<char>(m->wParam))) return TRUE;
      break;
    }
    case WM_SYSCHAR:
      if (DoMnemonic(dlg, static_cast<char>(m->wParam))) return TRUE;
      break;
  }
  TranslateMessage(m);
  DispatchMessageA(m);
  return TRUE;
}
