// The "MDIClient" class and the MDI default procedures: creating and
// destroying children (WM_MDICREATE, WM_MDIDESTROY), one active child at a
// time (WM_MDIACTIVATE to the child losing and the child gaining activation,
// with WM_NCACTIVATE), maximising and restoring, cascading and tiling, and
// the keyboard (Ctrl+F4 closes the active child as SC_CLOSE, Ctrl+F6 goes to
// the next). When the active child is closed, hidden or destroyed, the next
// child in z-order becomes active. Child ids run from idFirstChild without gaps.
// The window menu lists at most nine children, the active one always among
// them; with more, "More Windows..." opens the "Select Window" box listing all.
#include "platform/win32/controls/internal.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace controls {
namespace {

struct MdiClient {
  HMENU windowMenu = nullptr;
  UINT idFirst = 0;
  HWND active = nullptr;
  bool busy = false;  // inside Activate: the WM_CHILDACTIVATE our own moves cause is ours
  int listed = 0;      // child entries we put at the end of the window menu
  bool separator = false;
};

// Most children the window menu lists; with more, the entry after the ninth
// is "More Windows..." with the command id of the tenth child (a child that is
// never listed), which DefFrameProc answers with the "Select Window" box.
const int kMaxListed = 9;

StateTable<MdiClient> g_clients;

std::vector<HWND> Children(HWND client) {
  std::vector<HWND> out;
  for (HWND w = GetWindow(client, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT))
    if (GetWindowLongA(w, GWL_EXSTYLE) & WS_EX_MDICHILD) out.push_back(w);
  return out;
}

bool Activatable(HWND w) { return IsWindowVisible(w) && IsWindowEnabled(w); }

void ClearWindowMenu(MdiClient* c) {
  if (!c->windowMenu) return;
  for (int i = 0; i < c->listed; ++i) DeleteMenu(c->windowMenu, c->idFirst + static_cast<UINT>(i), MF_BYCOMMAND);
  if (c->separator) {
    int n = GetMenuItemCount(c->windowMenu);
    if (n > 0) DeleteMenu(c->windowMenu, static_cast<UINT>(n - 1), MF_BYPOSITION);
  }
  c->listed = 0;
  c->separator = false;
}

// The window menu ends with a separator and "&1 title", "&2 title", ... for
// the visible children in id order, the active one checked, then "More
// Windows..." when some visible child has no place among the nine. `gone` is
// a child being destroyed, left out. An active child beyond the ninth place
// trades ids with the ninth, so the window the student works in is always
// listed (and keeps its place while it stays active).
void RefreshWindowMenu(HWND client, MdiClient* c, HWND gone = nullptr) {
  if (!c->windowMenu) return;
  ClearWindowMenu(c);
  std::vector<HWND> kids;
  for (HWND w : Children(client))
    if (w != gone && IsWindowVisible(w)) kids.push_back(w);
  const int lastPlace = static_cast<int>(c->idFirst) + kMaxListed - 1;
  HWND active = c->active;
  if (active && active != gone && IsWindow(active) && IsWindowVisible(active) && GetDlgCtrlID(active) > lastPlace) {
    int activeId = GetDlgCtrlID(active);
    for (HWND w : Children(client))
      if (w != gone && GetDlgCtrlID(w) == lastPlace) SetWindowLongA(w, GWL_ID, activeId);
    SetWindowLongA(active, GWL_ID, lastPlace);
  }
  std::sort(kids.begin(), kids.end(), [](HWND a, HWND b) { return GetDlgCtrlID(a) < GetDlgCtrlID(b); });
  if (kids.empty()) return;
  AppendMenuA(c->windowMenu, MF_SEPARATOR, 0, nullptr);
  c->separator = true;
  bool more = false;
  for (HWND w : kids) {
    UINT id = static_cast<UINT>(GetDlgCtrlID(w));
    int n = static_cast<int>(id - c->idFirst) + 1;
    if (n > kMaxListed) more = true;
    if (n < 1 || n > kMaxListed) continue;
    std::string label = "&" + std::to_string(n) + " " + WindowText(w);
    AppendMenuA(c->windowMenu, MF_STRING | (w == c->active ? MF_CHECKED : 0), id, label.c_str());
    c->listed = std::max(c->listed, n);
  }
  if (more) {
    AppendMenuA(c->windowMenu, MF_STRING, c->idFirst + kMaxListed, "&More Windows...");
    c->listed = kMaxListed + 1;
  }
}

// Whether "More Windows..." is in the menu: a visible child beyond the ninth place.
bool HasMoreWindows(HWND client, MdiClient* c) {
  for (HWND w : Children(client))
    if (IsWindowVisible(w) && GetDlgCtrlID(w) >= static_cast<int>(c->idFirst) + kMaxListed) return true;
  return false;
}

// The "Select Window" box: every visible child's title in id order, the
// active one selected; OK or a double click activates the chosen child.
constexpr int kSelectList = 0x100;

void PutWord(std::vector<BYTE>& b, unsigned v) {
  b.push_back(static_cast<BYTE>(v & 0xFF));
  b.push_back(static_cast<BYTE>((v >> 8) & 0xFF));
}
void PutDword(std::vector<BYTE>& b, DWORD v) {
  PutWord(b, v & 0xFFFF);
  PutWord(b, v >> 16);
}
void PutText(std::vector<BYTE>& b, const char* s) {
  for (; *s; ++s) PutWord(b, static_cast<unsigned char>(*s));
  PutWord(b, 0);
}
void PutItem(std::vector<BYTE>& b, DWORD style, short x, short y, short cx, short cy, WORD id, WORD atom,
             const char* text) {
  while (b.size() % 4) b.push_back(0);
  PutDword(b, style | WS_CHILD | WS_VISIBLE);
  PutDword(b, 0);
  for (short v : {x, y, cx, cy}) PutWord(b, static_cast<WORD>(v));
  PutWord(b, id);
  PutWord(b, 0xFFFF);
  PutWord(b, atom);
  PutText(b, text);
  PutWord(b, 0);
}

std::vector<BYTE> SelectWindowTemplate() {
  std::vector<BYTE> b;
  PutDword(b, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_CENTER);
  PutDword(b, 0);
  PutWord(b, 3);
  for (short v : {0, 0, 160, 118}) PutWord(b, static_cast<WORD>(v));
  PutWord(b, 0);  // no menu
  PutWord(b, 0);  // the dialog class
  PutText(b, "Select Window");
  PutWord(b, 8);
  PutText(b, "MS Sans Serif");
  PutItem(b, LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP, 7, 7, 146, 84, kSelectList,
          0x83, "");
  PutItem(b, BS_DEFPUSHBUTTON | WS_TABSTOP, 41, 97, 50, 14, IDOK, 0x80, "OK");
  PutItem(b, BS_PUSHBUTTON | WS_TABSTOP, 103, 97, 50, 14, IDCANCEL, 0x80, "Cancel");
  return b;
}

INT_PTR CALLBACK SelectWindowProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_INITDIALOG: {
      HWND client = reinterpret_cast<HWND>(lp);
      HWND list = GetDlgItem(dlg, kSelectList);
      std::vector<HWND> kids;
      for (HWND w : Children(client))
        if (IsWindowVisible(w)) kids.push_back(w);
      std::sort(kids.begin(), kids.end(), [](HWND a, HWND b) { return GetDlgCtrlID(a) < GetDlgCtrlID(b); });
      HWND active = reinterpret_cast<HWND>(SendMessageA(client, WM_MDIGETACTIVE, 0, 0));
      for (HWND w : kids) {
        std::string title = WindowText(w);
        LRESULT i = SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(title.c_str()));
        if (i < 0) continue;
        SendMessageA(list, LB_SETITEMDATA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(w));
        if (w == active) SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(i), 0);
      }
      if (SendMessageA(list, LB_GETCURSEL, 0, 0) < 0) SendMessageA(list, LB_SETCURSEL, 0, 0);
      SetFocus(list);
      return FALSE;
    }
    case WM_COMMAND: {
      int id = LOWORD(wp);
      bool chosen = id == IDOK || (id == kSelectList && HIWORD(wp) == LBN_DBLCLK);
      if (id == IDCANCEL) {
        EndDialog(dlg, 0);
        return TRUE;
      }
      if (chosen) {
        HWND list = GetDlgItem(dlg, kSelectList);
        LRESULT sel = SendMessageA(list, LB_GETCURSEL, 0, 0);
        LRESULT w = sel < 0 ? 0 : SendMessageA(list, LB_GETITEMDATA, static_cast<WPARAM>(sel), 0);
        EndDialog(dlg, w);  // the caller checks the window is still there
        return TRUE;
      }
      return FALSE;
    }
  }
  return FALSE;
}

// Runs the box over the frame; answers the chosen child, or null.
HWND ChooseMoreWindow(HWND frame, HWND client) {
  std::vector<BYTE> t = SelectWindowTemplate();
  INT_PTR r = DialogBoxIndirectParamA(nullptr, reinterpret_cast<LPCDLGTEMPLATEA>(t.data()), frame, SelectWindowProc,
                                      reinterpret_cast<LPARAM>(client));
  HWND w = r > 0 ? reinterpret_cast<HWND>(r) : nullptr;
  return w && IsWindow(w) && GetParent(w) == client ? w : nullptr;
}

// Whether a child takes on the maximised state of the child before it: only
// one with a maximise box (a dialog-like child or a captionless panel keeps
// its own size and the maximised child stays so).
bool Maximisable(DWORD style) { return (style & WS_SYSMENU) && (style & WS_MAXIMIZEBOX); }

void Activate(HWND client, MdiClient* c, HWND child) {
  HWND old = c->active;
  if (old == child || c->busy) return;
  c->busy = true;
  if (old && !IsWindow(old)) old = nullptr;
  bool wasMax = old && IsZoomed(old);
  if (old) SendMessageA(old, WM_NCACTIVATE, FALSE, 0);
  c->active = child;
  if (child) {
    SetWindowPos(child, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // A maximised child hands the maximised state on to the one activated.
    if (wasMax && Maximisable(static_cast<DWORD>(GetWindowLongA(child, GWL_STYLE)))) {
      if (!IsZoomed(child)) ShowWindow(child, SW_SHOWMAXIMIZED);
      if (IsWindow(old) && IsZoomed(old)) ShowWindow(old, SW_SHOWNOACTIVATE);
    }
    SendMessageA(child, WM_NCACTIVATE, TRUE, 0);
  }
  c->busy = false;
  if (old && IsWindow(old))
    SendMessageA(old, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(old), reinterpret_cast<LPARAM>(child));
  RefreshWindowMenu(client, c);
  if (child) {
    SendMessageA(child, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(old), reinterpret_cast<LPARAM>(child));
    HWND root = GetAncestor(client, GA_ROOT);
    HWND focus = GetFocus();
    if (GetActiveWindow() == root && (!focus || focus == client || focus == root || IsChild(client, focus)) &&
        !(focus && IsChild(child, focus)))
      SetFocus(child);
  }
}

// The next child in z-order below `from` (wrapping) that can be activated,
// other than `skip`; null when there is none.
HWND NextChild(HWND client, HWND from, HWND skip, bool previous) {
  std::vector<HWND> kids = Children(client);
  if (kids.empty()) return nullptr;
  int n = static_cast<int>(kids.size());
  int at = 0;
  for (int i = 0; i < n; ++i)
    if (kids[static_cast<size_t>(i)] == from) at = i;
  for (int k = 1; k <= n; ++k) {
    int i = previous ? (at - k + n) % n : (at + k) % n;
    HWND w = kids[static_cast<size_t>(i)];
    if (w != skip && Activatable(w)) return w;
  }
  return nullptr;
}

// The active child is going (closed, hidden or destroyed): the next in z-order takes over.
void ChildGoing(HWND client, HWND child) {
  MdiClient* c = g_clients.Get(client);
  if (!c || c->active != child) return;
  HWND next = NextChild(client, child, child, false);
  if (next) {
    Activate(client, c, next);
  } else {
    SendMessageA(child, WM_NCACTIVATE, FALSE, 0);
    c->active = nullptr;
    SendMessageA(child, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(child), 0);
  }
}

// Keeps the ids idFirst .. idFirst+n-1: the last child takes a freed id.
void Renumber(HWND client, MdiClient* c, HWND gone) {
  int goneId = GetDlgCtrlID(gone);
  std::vector<HWND> kids = Children(client);
  HWND last = nullptr;
  int lastId = -1;
  for (HWND w : kids)
    if (w != gone && GetDlgCtrlID(w) > lastId) {
      lastId = GetDlgCtrlID(w);
      last = w;
    }
  if (last && lastId > goneId && goneId >= static_cast<int>(c->idFirst)) SetWindowLongA(last, GWL_ID, goneId);
}

HWND Create(HWND client, MdiClient* c, const MDICREATESTRUCTA* mcs) {
  if (!mcs) return nullptr;
  DWORD style = mcs->style | WS_CHILD | WS_CLIPSIBLINGS;
  if (!(GetWindowLongA(client, GWL_STYLE) & MDIS_ALLCHILDSTYLES))
    style |= WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
  bool maximise = (style & WS_MAXIMIZE) || (c->active && IsZoomed(c->active) && Maximisable(style));
  style &= ~static_cast<DWORD>(WS_VISIBLE | WS_MAXIMIZE | WS_MINIMIZE);
  int x = mcs->x, y = mcs->y, cx = mcs->cx, cy = mcs->cy;
  RECT rc;
  GetClientRect(client, &rc);
  int step = GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYFRAME);
  int n = static_cast<int>(Children(client).size());
  if (x == CW_USEDEFAULT) {
    int slots = std::max(1, (rc.bottom - rc.top) * 1 / 4 / std::max(1, step));
    x = y = (n % slots) * step;
  }
  if (cx == CW_USEDEFAULT) {
    cx = (rc.right - rc.left) * 3 / 4;
    cy = (rc.bottom - rc.top) * 3 / 4;
  }
  UINT id = c->idFirst + static_cast<UINT>(n);
  HWND child = CreateWindowExA(WS_EX_MDICHILD, mcs->szClass, mcs->szTitle, style, x, y, cx, cy, client,
                               reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)),
                               static_cast<HINSTANCE>(mcs->hOwner), const_cast<MDICREATESTRUCTA*>(mcs));
  if (!child) return nullptr;
  ShowWindow(child, maximise ? SW_SHOWMAXIMIZED : SW_SHOW);
  if (IsWindow(child)) Activate(client, c, child);
  return IsWindow(child) ? child : nullptr;
}

// The client's visible, not minimised children, top of the z-order first.
std::vector<HWND> ArrangeableChildren(HWND client, UINT how) {
  std::vector<HWND> out;
  for (HWND w : Children(client))
    if (IsWindowVisible(w) && !IsIconic(w) && !((how & MDITILE_SKIPDISABLED) && !IsWindowEnabled(w))) out.push_back(w);
  return out;
}

RECT AreaOf(HWND parent, const RECT* area) {
  RECT rc{};
  if (area) rc = *area;
  else GetClientRect(parent, &rc);
  return rc;
}

// Cascades `kids` (top of the z-order first) in `area`: the bottom one at
// the area's corner, each next one a caption lower and further right, all
// three quarters of the area's size; a window that would leave the area
// starts a new cascade at its corner. The topmost stays on top.
int CascadeIn(const RECT& area, const std::vector<HWND>& kids) {
  const int step = GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYFRAME);
  const int width = area.right - area.left, height = area.bottom - area.top;
  const int cx = std::max(1, width * 3 / 4), cy = std::max(1, height * 3 / 4);
  const int fits = std::max(1, std::min((width - cx) / std::max(1, step), (height - cy) / std::max(1, step)) + 1);
  int i = 0;
  for (auto it = kids.rbegin(); it != kids.rend(); ++it, ++i) {
    HWND w = *it;
    if (IsZoomed(w)) ShowWindow(w, SW_RESTORE);
    const int k = i % fits;
    SetWindowPos(w, HWND_TOP, area.left + k * step, area.top + k * step, cx, cy, SWP_NOACTIVATE);
  }
  return i;
}

// Tiles `kids` in `area`: as many columns as the square root of their number
// (rows for MDITILE_HORIZONTAL), the cells sharing the area.
int TileIn(const RECT& area, UINT how, const std::vector<HWND>& kids) {
  const int n = static_cast<int>(kids.size());
  if (n == 0) return 0;
  int cols = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n))));
  int rows = (n + cols - 1) / cols;
  if (how & MDITILE_HORIZONTAL) std::swap(cols, rows);
  const int w = (area.right - area.left) / std::max(1, cols), hgt = (area.bottom - area.top) / std::max(1, rows);
  for (int i = 0; i < n; ++i) {
    const int col = (how & MDITILE_HORIZONTAL) ? i / rows : i % cols;
    const int row = (how & MDITILE_HORIZONTAL) ? i % rows : i / cols;
    HWND k = kids[static_cast<size_t>(i)];
    if (IsZoomed(k)) ShowWindow(k, SW_RESTORE);
    SetWindowPos(k, nullptr, area.left + col * w, area.top + row * hgt, w, hgt, SWP_NOZORDER | SWP_NOACTIVATE);
  }
  return n;
}

// After an arrangement every part of the client is drawn anew: what the
// windows covered before must not stay on the screen.
void RepaintArrangement(HWND client) {
  RedrawWindow(client, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
}

int Cascade(HWND client) {
  const int n = CascadeIn(AreaOf(client, nullptr), ArrangeableChildren(client, 0));
  RepaintArrangement(client);
  return n;
}

int Tile(HWND client, UINT how) {
  const int n = TileIn(AreaOf(client, nullptr), how, ArrangeableChildren(client, how));
  RepaintArrangement(client);
  return n;
}

LRESULT CALLBACK ClientProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  MdiClient* c = g_clients.Get(h);
  if (!c) {
    if (msg != WM_NCCREATE) return DefWindowProcA(h, msg, wp, lp);
    c = g_clients.Make(h);
    auto* cs = reinterpret_cast<CREATESTRUCTA*>(lp);
    if (auto* ccs = static_cast<CLIENTCREATESTRUCT*>(cs->lpCreateParams)) {
      c->windowMenu = static_cast<HMENU>(ccs->hWindowMenu);
      c->idFirst = ccs->idFirstChild;
    }
  }
  switch (msg) {
    case WM_NCDESTROY: {
      LRESULT r = DefWindowProcA(h, msg, wp, lp);
      g_clients.Drop(h);
      return r;
    }
    case WM_MDICREATE: return reinterpret_cast<LRESULT>(Create(h, c, reinterpret_cast<MDICREATESTRUCTA*>(lp)));
    case WM_MDIDESTROY: {
      HWND child = reinterpret_cast<HWND>(wp);
      if (!IsWindow(child) || GetParent(child) != h) return 0;
      ChildGoing(h, child);
      DestroyWindow(child);
      return 0;
    }
    case WM_MDIACTIVATE: {
      HWND child = reinterpret_cast<HWND>(wp);
      if (child && (!IsWindow(child) || GetParent(child) != h)) return 0;
      Activate(h, c, child);
      return 0;
    }
    case WM_MDIGETACTIVE:
      if (c->active && !IsWindow(c->active)) c->active = nullptr;
      if (lp) *reinterpret_cast<BOOL*>(lp) = c->active && IsZoomed(c->active);
      return reinterpret_cast<LRESULT>(c->active);
    case WM_MDINEXT: {
      HWND from = wp ? reinterpret_cast<HWND>(wp) : c->active;
      if (!from) return 0;
      HWND next = NextChild(h, from, from, lp != 0);
      if (!next) return 0;
      Activate(h, c, next);
      // Going forward sends the one left to the back, so Ctrl+F6 visits every child.
      if (!lp) SetWindowPos(from, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
      return 0;
    }
    case WM_MDIMAXIMIZE: {
      HWND child = reinterpret_cast<HWND>(wp);
      if (IsWindow(child)) ShowWindow(child, SW_SHOWMAXIMIZED);
      return 0;
    }
    case WM_MDIRESTORE: {
      HWND child = reinterpret_cast<HWND>(wp);
      if (IsWindow(child)) ShowWindow(child, SW_RESTORE);
      return 0;
    }
    case WM_MDICASCADE: return Cascade(h);
    case WM_MDITILE: return Tile(h, static_cast<UINT>(wp));
    case WM_MDIICONARRANGE: return ArrangeIconicWindows(h);
    case WM_MDISETMENU: {
      // The frame gets the new menu bar (the caller redraws it with
      // DrawMenuBar); the children's list moves to the new window menu.
      HWND frame = GetParent(h);
      HMENU old = frame ? GetMenu(frame) : nullptr;
      if (lp) {
        ClearWindowMenu(c);
        c->windowMenu = reinterpret_cast<HMENU>(lp);
      }
      if (wp && frame) SetMenu(frame, reinterpret_cast<HMENU>(wp));
      RefreshWindowMenu(h, c);
      return reinterpret_cast<LRESULT>(old);
    }
    case WM_MDIREFRESHMENU: {
      RefreshWindowMenu(h, c);
      HWND frame = GetParent(h);
      return reinterpret_cast<LRESULT>(frame ? GetMenu(frame) : nullptr);
    }
    case WM_SETFOCUS:
      if (c->active && IsWindow(c->active)) SetFocus(c->active);
      return 0;
    case WM_SIZE:
      for (HWND w : Children(h))
        if (IsZoomed(w)) ShowWindow(w, SW_SHOWMAXIMIZED);
      return DefWindowProcA(h, msg, wp, lp);
  }
  return DefWindowProcA(h, msg, wp, lp);
}

}  // namespace

void RegisterMdiClient() {
  WNDCLASSA wc{};
  wc.style = CS_GLOBALCLASS;
  wc.lpfnWndProc = ClientProc;
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_APPWORKSPACE + 1);
  wc.lpszClassName = "MDIClient";
  RegisterClassA(&wc);
}

}  // namespace controls

using controls::g_clients;

LRESULT DefFrameProcA(HWND hwnd, HWND client, UINT msg, WPARAM wp, LPARAM lp) {
  InitStandardControls();  // links the registrar in with the MDI procedures
  if (client && IsWindow(client)) {
    switch (msg) {
      case WM_COMMAND: {
        controls::MdiClient* c = g_clients.Get(client);
        UINT id = LOWORD(wp);
        if (c && lp == 0 && id == c->idFirst + controls::kMaxListed && controls::HasMoreWindows(client, c)) {
          if (HWND w = controls::ChooseMoreWindow(hwnd, client)) {
            SendMessageA(client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(w), 0);
            if (IsIconic(w)) ShowWindow(w, SW_RESTORE);
          }
          return 0;
        }
        if (c && lp == 0 && id >= c->idFirst) {
          // A child chosen from the window menu.
          for (HWND w : controls::Children(client))
            if (static_cast<UINT>(GetDlgCtrlID(w)) == id) {
              SendMessageA(client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(w), 0);
              if (IsIconic(w)) ShowWindow(w, SW_RESTORE);
              return 0;
            }
        }
        break;
      }
      case WM_SIZE: {
        RECT rc;
        GetClientRect(hwnd, &rc);
        MoveWindow(client, 0, 0, rc.right, rc.bottom, TRUE);
        return 0;
      }
      case WM_SETFOCUS: SetFocus(client); return 0;
      case WM_NCACTIVATE: {
        HWND active = reinterpret_cast<HWND>(SendMessageA(client, WM_MDIGETACTIVE, 0, 0));
        if (active) SendMessageA(active, WM_NCACTIVATE, wp, lp);
        break;
      }
    }
  }
  return DefWindowProcA(hwnd, msg, wp, lp);
}

LRESULT DefMDIChildProcA(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  HWND client = GetParent(hwnd);
  switch (msg) {
    case WM_CHILDACTIVATE:
      if (client) SendMessageA(client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(hwnd), 0);
      return 0;
    case WM_MOUSEACTIVATE:
    case WM_SETFOCUS:
      if (client && reinterpret_cast<HWND>(SendMessageA(client, WM_MDIGETACTIVE, 0, 0)) != hwnd)
        SendMessageA(client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(hwnd), 0);
      break;
    case WM_CLOSE:
      if (client) SendMessageA(client, WM_MDIDESTROY, reinterpret_cast<WPARAM>(hwnd), 0);
      return 0;
    case WM_SIZE:
      // A maximised child puts its icon and buttons into the frame's menu
      // bar; restored or minimised, it takes them back.
      if (HWND frame = client ? GetParent(client) : nullptr) DrawMenuBar(frame);
      break;
    case WM_SHOWWINDOW:
      if (!wp && client) controls::ChildGoing(client, hwnd);
      if (HWND frame = client ? GetParent(client) : nullptr) DrawMenuBar(frame);
      break;
    case WM_DESTROY:
      if (client) {
        controls::ChildGoing(client, hwnd);
        if (controls::MdiClient* c = g_clients.Get(client)) {
          controls::Renumber(client, c, hwnd);
          controls::RefreshWindowMenu(client, c, hwnd);
        }
        if (HWND frame = GetParent(client)) DrawMenuBar(frame);  // a maximised child's buttons go with it
      }
      break;
    case WM_SETTEXT: {
      LRESULT r = DefWindowProcA(hwnd, msg, wp, lp);
      if (controls::MdiClient* c = client ? g_clients.Get(client) : nullptr) controls::RefreshWindowMenu(client, c);
      return r;
    }
    case WM_SYSCOMMAND:
      switch (wp & 0xFFF0) {
        case SC_NEXTWINDOW: SendMessageA(client, WM_MDINEXT, reinterpret_cast<WPARAM>(hwnd), 0); return 0;
        case SC_PREVWINDOW: SendMessageA(client, WM_MDINEXT, reinterpret_cast<WPARAM>(hwnd), 1); return 0;
        case SC_MAXIMIZE: SendMessageA(client, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(hwnd), 0); return 0;
        case SC_CLOSE: SendMessageA(hwnd, WM_CLOSE, 0, 0); return 0;
      }
      break;
  }
  return DefWindowProcA(hwnd, msg, wp, lp);
}

BOOL TranslateMDISysAccel(HWND client, LPMSG m) {
  if (!client || !m || (m->message != WM_KEYDOWN && m->message != WM_SYSKEYDOWN)) return FALSE;
  if (GetKeyState(VK_CONTROL) >= 0 || GetKeyState(VK_MENU) < 0) return FALSE;
  UINT cmd = 0;
  if (m->wParam == VK_F4) cmd = SC_CLOSE;
  else if (m->wParam == VK_F6 || m->wParam == VK_TAB) cmd = GetKeyState(VK_SHIFT) < 0 ? SC_PREVWINDOW : SC_NEXTWINDOW;
  if (!cmd) return FALSE;
  HWND active = reinterpret_cast<HWND>(SendMessageA(client, WM_MDIGETACTIVE, 0, 0));
  if (!active || !IsWindowEnabled(active)) return FALSE;
  SendMessageA(active, WM_SYSCOMMAND, cmd, MAKELPARAM(m->wParam, 0));
  return TRUE;
}

UINT ArrangeIconicWindows(HWND hwnd) {
  RECT rc;
  GetClientRect(hwnd, &rc);
  int w = GetSystemMetrics(SM_CXMINIMIZED) > 0 ? GetSystemMetrics(SM_CXMINIMIZED) : 160;
  int hgt = GetSystemMetrics(SM_CYMINIMIZED) > 0 ? GetSystemMetrics(SM_CYMINIMIZED) : 24;
  UINT n = 0;
  int x = 0, y = rc.bottom - hgt;
  for (HWND c = GetWindow(hwnd, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    if (!IsIconic(c)) continue;
    SetWindowPos(c, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    x += w;
    if (x + w > rc.right) {
      x = 0;
      y -= hgt;
    }
    ++n;
  }
  return n;
}

namespace {

// The windows an arrangement moves: those given (shown and not minimised),
// else the parent's arrangeable children.
std::vector<HWND> WindowsToArrange(HWND hwndParent, UINT wHow, UINT cKids, const HWND* lpKids) {
  if (!lpKids || cKids == 0) return controls::ArrangeableChildren(hwndParent, wHow);
  std::vector<HWND> kids;
  for (UINT i = 0; i < cKids; ++i)
    if (IsWindow(lpKids[i]) && IsWindowVisible(lpKids[i]) && !IsIconic(lpKids[i])) kids.push_back(lpKids[i]);
  return kids;
}

}  // namespace

WORD CascadeWindows(HWND hwndParent, UINT wHow, const RECT* lpRect, UINT cKids, const HWND* lpKids) {
  if (!hwndParent || !IsWindow(hwndParent)) return 0;
  const std::vector<HWND> kids = WindowsToArrange(hwndParent, wHow, cKids, lpKids);
  const int n = controls::CascadeIn(controls::AreaOf(hwndParent, lpRect), kids);
  controls::RepaintArrangement(hwndParent);
  return static_cast<WORD>(n);
}

WORD TileWindows(HWND hwndParent, UINT wHow, const RECT* lpRect, UINT cKids, const HWND* lpKids) {
  if (!hwndParent || !IsWindow(hwndParent)) return 0;
  const std::vector<HWND> kids = WindowsToArrange(hwndParent, wHow, cKids, lpKids);
  const int n = controls::TileIn(controls::AreaOf(hwndParent, lpRect), wHow, kids);
  controls::RepaintArrangement(hwndParent);
  return static_cast<WORD>(n);
}
