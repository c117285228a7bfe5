// The menu bar drawn in a frame, popup menu windows, and menu tracking: one
// modal loop for the bar (entered by SC_KEYMENU or SC_MOUSEMENU) and for
// TrackPopupMenu. The loop reads mouse and key messages itself (they never
// reach the windows under them) and dispatches the rest, so timers and
// painting go on. The chosen command is posted once the loop has ended, as
// the original platform does.
#include <algorithm>
#include <cctype>
#include <strings.h>

#include "platform/win32/kernel/kernel.h"
#include "platform/win32/user/menuint.h"
#include "platform/win32/user/scripting.h"
#include "platform/test_doors.h"

namespace user {
namespace {

constexpr int kBarPad = 6;       // each side of a bar item's text
constexpr int kItemHeight = 18;  // a popup's text item
constexpr int kSeparatorHeight = 8;
// Left column of a popup item, kept free for the tick; PaintPopup starts the item's text right
// after it, ticked or not, so the labels line up.
constexpr int kCheckColumn = 18;
// Right column kept free for the submenu arrow; DrawItemText ends the shortcut text this far from
// the right edge so that the two cannot overlap.
constexpr int kArrowColumn = 16;
constexpr char kPopupClass[] = "#32768";

// Created on first use and then shared by measuring and drawing. TextSize and the painting code
// must use the same font, or the laid-out widths would not fit the drawn text.
HFONT MenuFont() {
  static HFONT font = CreateFontA(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "MS Sans Serif");
  return font;
}

// Measures the text as it will appear: a single '&' only marks the underlined letter and takes no
// room, while "&&" shows one '&'. "&File" is measured as "File"; an '&' that ends the string is
// kept.
SIZE TextSize(const std::string& s) {
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, MenuFont());
  std::string shown;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '&' && i + 1 < s.size()) ++i;
    shown.push_back(s[i]);
  }
  SIZE sz{0, 0};
  GetTextExtentPoint32A(dc, shown.c_str(), static_cast<int>(shown.size()), &sz);
  SelectObject(dc, old);
  DeleteDC(dc);
  return sz;
}

// Returns the letter after the first single '&', in lower case because OnChar folds the typed
// character the same way, or 0 if there is none. "&&" is a literal ampersand and is stepped over,
// so "Save && E&xit" gives 'x'.
char Mnemonic(const std::string& s) {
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

// Grayed and disabled items count as selectable: the highlight may rest on them, and Choose is
// what refuses them.
bool Selectable(const MenuItem& it) { return !(it.flags & MF_SEPARATOR); }
bool Enabled(const MenuItem& it) { return !(it.flags & (MF_GRAYED | MF_DISABLED)); }

// One open popup. sel is -1 while nothing is highlighted, and rects runs parallel to the menu's
// items as they stood when OpenPopup laid them out.
struct Level {
  HMENU menu = nullptr;
  HWND wnd = nullptr;
  int sel = -1;
  std::vector<RECT> rects;  // items, client coordinates of wnd
};

// State of one menu session. It lives on the stack of TrackBar or TrackPopupMenuEx and is reached
// through g_track meanwhile. levels[0] is the outermost popup and levels.back() the deepest, which
// is the one the keyboard works on.
struct Tracker {
  Wnd* owner = nullptr;
  HWND ownerH = nullptr;
  HMENU bar = nullptr;  // null for TrackPopupMenu
  // Measured once when tracking starts and indexed like the bar's items.
  std::vector<RECT> barRects;  // screen
  int barSel = -1;
  std::vector<Level> levels;
  bool done = false;
  // 0 means that nothing was chosen; it is read after the loop has ended.
  UINT chosen = 0;
  // Decides whether TrackBar posts WM_SYSCOMMAND or WM_COMMAND.
  bool chosenSystem = false;
  // False with TPM_NONOTIFY. It silences WM_INITMENU, WM_INITMENUPOPUP and WM_MENUSELECT, while
  // the enter and exit loop messages are still sent.
  bool notify = true;
  // Set by a press of Alt or F10 seen inside the loop. Without it, releasing the Alt key that
  // opened the menu would close it at once.
  bool altDown = false;
};
// Non-null while a menu is being tracked. It blocks a second session and lets painting, EndMenu
// and GetMenuItemRect find the running one.
Tracker* g_track = nullptr;

// A maximised MDI child lends the frame's menu bar its system-menu icon (at
// the left) and its minimise, restore and close buttons (at the right), as
// on the original platform.
struct MdiDecor {
  Wnd* child = nullptr;
  // min stays empty when the child has no minimise box, so drawing and hit testing check it with
  // IsRectEmpty first.
  RECT icon{}, min{}, restore{}, close{};  // window coordinates of the frame
};

constexpr int kBarButtonW = 16, kBarButtonH = 14;

// Searches the frame's visible MDIClient windows for a child that is both visible and maximised,
// has a system menu and is not being torn down. Both style bits must be set, hence the comparison
// with the full mask. Null means that the bar carries no icon or buttons.
Wnd* MaximizedMdiChild(Wnd* frame) {
  for (Wnd* c : frame->children) {
    if (!c->cls || strcasecmp(c->cls->name.c_str(), "MDIClient") != 0 || !(c->style & WS_VISIBLE)) continue;
    for (Wnd* k : c->children)
      if ((k->style & (WS_VISIBLE | WS_MAXIMIZE)) == (WS_VISIBLE | WS_MAXIMIZE) && (k->style & WS_SYSMENU) &&
          !k->dead && !k->destroying)
        return k;
  }
  return nullptr;
}

MdiDecor DecorOf(Wnd* frame, const RECT& band) {
  MdiDecor d;
  d.child = MaximizedMdiChild(frame);
  if (!d.child) return d;
  d.icon = RECT{band.left + 1, band.top + 1, band.left + 17, band.top + 17};
  int top = band.top + (kMenuBar - kBarButtonH) / 2;
  // The buttons are placed from the right edge inwards. With band.right at 400, close spans 382 to
  // 398, restore 364 to 380 and minimise 348 to 364: a gap of two pixels before close and none
  // between the other two.
  int right = band.right - 2;
  d.close = RECT{right - kBarButtonW, top, right, top + kBarButtonH};
  right -= kBarButtonW + 2;
  d.restore = RECT{right - kBarButtonW, top, right, top + kBarButtonH};
  if (d.child->style & WS_MINIMIZEBOX) d.min = RECT{right - 2 * kBarButtonW, top, right - kBarButtonW, top + kBarButtonH};
  return d;
}

// Bar items in window coordinates, laid left to right over the band.
std::vector<RECT> BarLayout(Menu* m, const RECT& band, int inset = 0) {
  std::vector<RECT> out;
  int x = band.left + inset;
  // Separators get a rectangle too, so that an index into the result is also an index into
  // m->items. A text 25 pixels wide makes an item of 25 + 2 * 6 = 37.
  for (const MenuItem& it : m->items) {
    int w = (it.flags & MF_SEPARATOR) ? 8 : TextSize(it.text).cx + 2 * kBarPad;
    out.push_back(RECT{x, band.top + 1, x + w, band.bottom - 1});
    x += w;
  }
  return out;
}

RECT BandOf(Wnd* w) {
  // The band lies right above the client area (and its edge).
  RECT wr = WindowRectScreen(w);
  RECT cr = ClientRectScreen(w);
  // Width of the sunken edge, which lies between the menu band and the client area and so has to
  // be taken out of both differences below.
  int edge = ((w->exStyle & WS_EX_CLIENTEDGE) ? 2 : 0) + ((w->exStyle & WS_EX_STATICEDGE) ? 1 : 0);
  // The left border, assumed equally wide on the right. With the window at x 100, the client area
  // at 106 and a client edge of 2, frame is 4 and the band ends 4 pixels before the window's right
  // side.
  int frame = cr.left - wr.left - edge;
  int bottom = cr.top - wr.top - edge;
  return RECT{frame, bottom - kMenuBar, wr.right - wr.left - frame, bottom};
}

// Room the bar items leave at the left for the child's icon: the icon ends 17 pixels into the
// band, plus a gap of 2, so 19; 0 without a maximised child. Drawing and hit testing both take
// their inset from here and must keep doing so.
int DecorInset(Wnd* frame, const RECT& band) {
  MdiDecor d = DecorOf(frame, band);
  return d.child ? d.icon.right - band.left + 2 : 0;
}

// Uses the same band, layout and inset as DrawMenuBarIn, then shifts the result to screen
// coordinates, so that clicks land on what is drawn. Empty if the window has no valid menu.
std::vector<RECT> BarRectsScreen(Wnd* w) {
  Menu* m = MenuFromHandle(w->menu);
  if (!m) return {};
  RECT band = BandOf(w);
  auto rects = BarLayout(m, band, DecorInset(w, band));
  RECT wr = WindowRectScreen(w);
  for (RECT& r : rects) OffsetRect(&r, wr.left, wr.top);
  return rects;
}

void DrawItemText(HDC dc, const std::string& text, RECT r, bool grayed, COLORREF color, bool popup) {
  std::string label = text, accel;
  // A tab parts the label from its shortcut text: "Open\tCtrl+O" draws "Open" at the left of a
  // popup item and "Ctrl+O" at the right.
  size_t tab = text.find('\t');
  if (tab != std::string::npos) {
    label = text.substr(0, tab);
    accel = text.substr(tab + 1);
  }
  SetBkMode(dc, TRANSPARENT);
  auto draw = [&](int dx, int dy, COLORREF c) {
    SetTextColor(dc, c);
    RECT t = r;
    OffsetRect(&t, dx, dy);
    DrawTextA(dc, label.c_str(), -1, &t, DT_SINGLELINE | DT_VCENTER | (popup ? DT_LEFT : DT_CENTER));
    if (!accel.empty()) {
      t.right -= kArrowColumn;
      // DT_NOPREFIX because an '&' in the shortcut text is meant literally, whereas in the label
      // it underlines the mnemonic.
      DrawTextA(dc, accel.c_str(), -1, &t, DT_SINGLELINE | DT_VCENTER | DT_RIGHT | DT_NOPREFIX);
    }
  };
  // The engraved look: a light copy one pixel down and right, then the gray text over it. In the
  // reverse order the light copy would cover the gray one.
  if (grayed) {
    draw(1, 1, GetSysColor(COLOR_3DHILIGHT));
    draw(0, 0, GetSysColor(COLOR_GRAYTEXT));
  } else {
    draw(0, 0, color);
  }
}

void PaintPopup(HWND hwnd) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  RECT all;
  GetClientRect(hwnd, &all);
  FillRect(dc, &all, GetSysColorBrush(COLOR_MENU));
  // A raised frame, drawn inside the window (popups have no layer frame).
  RECT f = all;
  HBRUSH light = GetSysColorBrush(COLOR_3DHILIGHT), dark = GetSysColorBrush(COLOR_3DSHADOW);
  HBRUSH darkest = GetSysColorBrush(COLOR_3DDKSHADOW);
  RECT t{f.left, f.top, f.right, f.top + 1}, l{f.left, f.top, f.left + 1, f.bottom};
  RECT b{f.left, f.bottom - 1, f.right, f.bottom}, rr{f.right - 1, f.top, f.right, f.bottom};
  FillRect(dc, &t, light);
  FillRect(dc, &l, light);
  FillRect(dc, &b, darkest);
  FillRect(dc, &rr, darkest);
  RECT b2{f.left + 1, f.bottom - 2, f.right - 1, f.bottom - 1}, r2{f.right - 2, f.top + 1, f.right - 1, f.bottom - 1};
  FillRect(dc, &b2, dark);
  FillRect(dc, &r2, dark);
  // The window itself stores nothing about its menu; its Level is found by window handle. If no
  // level matches, just the background and frame are painted.
  if (g_track) {
    for (Level& lv : g_track->levels) {
      if (lv.wnd != hwnd) continue;
      Menu* m = MenuFromHandle(lv.menu);
      if (!m) break;
      HGDIOBJ old = SelectObject(dc, MenuFont());
      // Both bounds are needed: the rectangles were fixed when the popup opened, but the menu may
      // have gained or lost items since.
      for (size_t i = 0; i < m->items.size() && i < lv.rects.size(); ++i) {
        const MenuItem& it = m->items[i];
        RECT r = lv.rects[i];
        if (it.flags & MF_SEPARATOR) {
          // Two one-pixel lines in the middle of the item, dark above light, make a groove. For an
          // item from y 3 to 11 they lie at 6 and 7.
          int y = (r.top + r.bottom) / 2 - 1;
          RECT s1{r.left + 1, y, r.right - 1, y + 1}, s2{r.left + 1, y + 1, r.right - 1, y + 2};
          FillRect(dc, &s1, dark);
          FillRect(dc, &s2, light);
          continue;
        }
        bool sel = static_cast<int>(i) == lv.sel;
        if (sel) FillRect(dc, &r, GetSysColorBrush(COLOR_HIGHLIGHT));
        COLORREF ink = GetSysColor(sel ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT);
        HBRUSH inkBrush = CreateSolidBrush(Enabled(it) ? ink : GetSysColor(COLOR_GRAYTEXT));
        if (it.flags & MF_CHECKED) {  // a tick in the check column
          int cx = r.left + 6, cy = (r.top + r.bottom) / 2;
          // The tick is built from columns three pixels high: three going down to the right, then
          // five going up. It is 8 pixels wide and starts 6 in, so it stays inside the check
          // column.
          for (int k = 0; k < 3; ++k) {
            RECT p{cx + k, cy + k - 1, cx + k + 1, cy + k + 2};
            FillRect(dc, &p, inkBrush);
          }
          for (int k = 0; k < 5; ++k) {
            RECT p{cx + 3 + k, cy + 1 - k, cx + 4 + k, cy + 4 - k};
            FillRect(dc, &p, inkBrush);
          }
        }
        if (it.flags & MF_POPUP) {  // the arrow of a cascading popup
          int ax = r.right - 10, ay = (r.top + r.bottom) / 2;
          // Four columns of 7, 5, 3 and 1 pixels form a triangle pointing right.
          for (int k = 0; k < 4; ++k) {
            RECT p{ax + k, ay - 3 + k, ax + k + 1, ay + 4 - k};
            FillRect(dc, &p, inkBrush);
          }
        }
        DeleteObject(inkBrush);
        RECT text{r.left + kCheckColumn, r.top, r.right - 4, r.bottom};
        DrawItemText(dc, it.text, text, !Enabled(it) && !sel, ink, true);
        // A disabled item under the highlight is drawn flat: this second pass in gray covers the
        // highlight colour of the first, without the light copy used on the normal background.
        if (!Enabled(it) && sel) DrawItemText(dc, it.text, text, false, GetSysColor(COLOR_GRAYTEXT), true);
      }
      SelectObject(dc, old);
      break;
    }
  }
  EndPaint(hwnd, &ps);
}

LRESULT CALLBACK PopupProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    // A click on the popup must not activate it; the owner stays the active window while its menu
    // is open.
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
    case WM_PAINT: PaintPopup(hwnd); return 0;
    // PaintPopup fills the whole client area itself, so a separate erase would just add flicker.
    case WM_ERASEBKGND: return 1;
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

void RegisterPopupClass() {
  // The class needs registering once per process; later popups reuse it.
  static bool done = false;
  if (done) return;
  WNDCLASSA wc{};
  wc.style = CS_SAVEBITS;
  wc.lpfnWndProc = PopupProc;
  wc.lpszClassName = kPopupClass;
  // A class background given as a system colour is the colour index plus one, by the platform's
  // convention.
  wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<intptr_t>(COLOR_MENU + 1));
  RegisterClassA(&wc);
  done = true;
}

// Tells the owner what is highlighted. The message is sent, not posted, so the owner's handler
// runs before this returns. Bad indexes and dead menus are ignored.
void SendSelect(Tracker& t, HMENU menu, int index) {
  if (!t.notify || !IsWindow(t.ownerH)) return;
  Menu* m = MenuFromHandle(menu);
  if (!m || index < 0 || static_cast<size_t>(index) >= m->items.size()) return;
  const MenuItem& it = m->items[static_cast<size_t>(index)];
  UINT flags = (it.flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_POPUP | MF_SEPARATOR)) | MF_HILITE |
               (m->system ? MF_SYSMENU : 0);
  // An item that opens a popup is reported by position, a command by its id: the third entry of
  // the bar, if it is a popup, sends 2.
  UINT item = (it.flags & MF_POPUP) ? static_cast<UINT>(index) : it.id;
  SendMessageA(t.ownerH, WM_MENUSELECT, MAKEWPARAM(item, flags), reinterpret_cast<LPARAM>(menu));
}

void RedrawBar(Tracker& t) {
  if (t.bar && IsWindow(t.ownerH)) DrawMenuBar(t.ownerH);
}

// Closes popups from the deepest up until `from` remain; 0 closes them all. The entry leaves the
// list before its window is destroyed, so code run by DestroyWindow does not find a level for a
// dying window.
void CloseLevelsFrom(Tracker& t, size_t from) {
  while (t.levels.size() > from) {
    HWND wnd = t.levels.back().wnd;
    t.levels.pop_back();
    if (IsWindow(wnd)) DestroyWindow(wnd);
  }
}

// Opens `menu` as a popup whose top-left corner is at `at` (screen).
void OpenPopup(Tracker& t, HMENU menu, POINT at, int indexInParent, bool rightAlign) {
  Menu* m = MenuFromHandle(menu);
  if (!m) return;
  // The owner may fill in, enable or tick items now, so this has to come before the items are
  // measured.
  if (t.notify && IsWindow(t.ownerH))
    SendMessageA(t.ownerH, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu),
                 MAKELPARAM(indexInParent, m->system ? 1 : 0));
  m = MenuFromHandle(menu);  // the handler may have changed it
  if (!m) return;
  Level lv;
  lv.menu = menu;
  // 60 is the least width. The items start 3 pixels down, clear of the frame that PaintPopup draws
  // inside the window.
  int width = 60, y = 3;
  for (const MenuItem& it : m->items) {
    int h = (it.flags & MF_SEPARATOR) ? kSeparatorHeight : kItemHeight;
    if (!(it.flags & MF_SEPARATOR)) {
      std::string label = it.text, accel;
      size_t tab = it.text.find('\t');
      if (tab != std::string::npos) {
        label = it.text.substr(0, tab);
        accel = it.text.substr(tab + 1);
      }
      // Check column, label, a gap of 24 before any shortcut, arrow column and margin. A label of
      // 40 with a shortcut of 30 needs 18 + 40 + 54 + 16 + 6 = 134.
      int need = kCheckColumn + TextSize(label).cx + (accel.empty() ? 0 : 24 + TextSize(accel).cx) + kArrowColumn + 6;
      width = std::max(width, need);
    }
    lv.rects.push_back(RECT{3, y, 0, y + h});
    y += h;
  }
  // The right edges can be set only now, once the widest item is known.
  for (RECT& r : lv.rects) r.right = width - 3;
  int height = y + 3;
  SIZE screen = ScreenSize();
  // Alignment comes first, then the popup is pushed back onto the screen. On a screen 800 wide, a
  // popup of width 134 asked for at x 750 opens at 666; one larger than the screen starts at 0.
  if (rightAlign) at.x -= width;
  if (at.x + width > screen.cx) at.x = std::max(0, static_cast<int>(screen.cx - width));
  if (at.y + height > screen.cy) at.y = std::max(0, static_cast<int>(screen.cy - height));
  RegisterPopupClass();
  lv.wnd = CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, kPopupClass, "", WS_POPUP | WS_CLIPSIBLINGS, at.x, at.y,
                           width, height, t.ownerH, nullptr, nullptr, nullptr);
  // On failure no level is added; callers notice by looking at t.levels afterwards.
  if (!lv.wnd) return;
  // The level must be in the list before the window is shown and painted, because PaintPopup looks
  // it up there.
  t.levels.push_back(lv);
  // Shown without activation, so the owner keeps the activation and the keyboard focus.
  SetWindowPos(lv.wnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW | SWP_NOACTIVATE);
  UpdateWindow(lv.wnd);
}

void SelectInLevel(Tracker& t, size_t li, int sel) {
  Level& lv = t.levels[li];
  // Mouse moves inside the same item end here, which also keeps its submenu open.
  if (lv.sel == sel) return;
  // Deeper popups belong to the item that is losing the highlight.
  CloseLevelsFrom(t, li + 1);
  Level& cur = t.levels[li];
  cur.sel = sel;
  InvalidateRect(cur.wnd, nullptr, TRUE);
  if (sel >= 0) SendSelect(t, cur.menu, sel);
}

// Moves the bar's highlight and closes open popups, but opens none; callers that want the new
// item's popup call OpenBarPopup next. -1 clears the highlight.
void SelectBar(Tracker& t, int sel) {
  CloseLevelsFrom(t, 0);
  t.barSel = sel;
  RedrawBar(t);
  if (sel >= 0) SendSelect(t, t.bar, sel);
}

void OpenBarPopup(Tracker& t, bool selectFirst);

void OpenSubmenuOfSelection(Tracker& t, size_t li, bool selectFirst) {
  Level& lv = t.levels[li];
  Menu* m = MenuFromHandle(lv.menu);
  if (!m || lv.sel < 0 || static_cast<size_t>(lv.sel) >= m->items.size()) return;
  const MenuItem& it = m->items[static_cast<size_t>(lv.sel)];
  // The last test means that a submenu is already open below this level. OnMouse calls here on
  // each move over a popup item, and without the test it would stack up copies.
  if (!(it.flags & MF_POPUP) || !Enabled(it) || t.levels.size() > li + 1) return;
  RECT r = lv.rects[static_cast<size_t>(lv.sel)];
  // Three pixels up, matching the top margin of a popup, so that the submenu's first item lines up
  // with its parent item.
  POINT at{r.right, r.top - 3};
  ClientToScreen(lv.wnd, &at);
  // OpenPopup appends to t.levels, which may move the elements, so lv must not be used after this
  // call.
  OpenPopup(t, it.sub, at, lv.sel, false);
  // The size check tells whether the popup really opened. Keyboard use wants its first
  // non-separator item highlighted; the mouse passes false and leaves it bare.
  if (selectFirst && t.levels.size() > li + 1) {
    Menu* sm = MenuFromHandle(t.levels.back().menu);
    for (size_t i = 0; sm && i < sm->items.size(); ++i)
      if (Selectable(sm->items[i])) {
        SelectInLevel(t, t.levels.size() - 1, static_cast<int>(i));
        break;
      }
  }
}

void OpenBarPopup(Tracker& t, bool selectFirst) {
  Menu* bar = MenuFromHandle(t.bar);
  if (!bar || t.barSel < 0 || static_cast<size_t>(t.barSel) >= bar->items.size()) return;
  const MenuItem& it = bar->items[static_cast<size_t>(t.barSel)];
  if (!(it.flags & MF_POPUP)) return;
  if (!Enabled(it)) return;
  // The popup hangs from the lower left corner of the bar item and becomes levels[0], which is why
  // the selection below goes to level 0.
  RECT r = t.barRects[static_cast<size_t>(t.barSel)];
  OpenPopup(t, it.sub, POINT{r.left, r.bottom}, t.barSel, false);
  if (selectFirst && !t.levels.empty()) {
    Menu* sm = MenuFromHandle(t.levels.back().menu);
    for (size_t i = 0; sm && i < sm->items.size(); ++i)
      if (Selectable(sm->items[i])) {
        SelectInLevel(t, 0, static_cast<int>(i));
        break;
      }
  }
}

// Records the choice and ends the loop; the callers of RunTracking deliver the command after the
// popups are gone. A disabled item leaves the menu open.
void Choose(Tracker& t, HMENU menu, const MenuItem& it) {
  if (!Enabled(it)) return;  // a disabled or grayed item does nothing
  Menu* m = MenuFromHandle(menu);
  t.chosen = it.id;
  t.chosenSystem = m && m->system;
  t.done = true;
}

// Bar-level activation of item `i` (keyboard Enter/Down, mnemonic, click).
void ActivateBarItem(Tracker& t, int i) {
  Menu* bar = MenuFromHandle(t.bar);
  if (!bar || i < 0 || static_cast<size_t>(i) >= bar->items.size()) return;
  // Selecting also closes popups and notifies the owner, so it is skipped when the item is already
  // the current one.
  if (t.barSel != i) SelectBar(t, i);
  const MenuItem& it = bar->items[static_cast<size_t>(i)];
  if (it.flags & MF_POPUP)
    OpenBarPopup(t, true);
  else if (!(it.flags & MF_SEPARATOR))
    Choose(t, t.bar, it);
}

// Finds the next non-separator item in direction dir, wrapping round the ends; -1 if there is
// none. With 3 items, from -1 going forward gives (-1 + 1 + 3) % 3 = 0, the first, and from 3
// going back gives (3 - 1 + 3) % 3 = 2, the last. It may come back to `from` itself.
int Step(Menu* m, int from, int dir) {
  int n = static_cast<int>(m->items.size());
  if (n == 0) return -1;
  int i = from;
  for (int k = 0; k < n; ++k) {
    i = (i + dir + n) % n;
    if (i < 0) i = 0;
    if (Selectable(m->items[static_cast<size_t>(i)])) return i;
  }
  return -1;
}

void OnKey(Tracker& t, const MSG& m) {
  int vk = static_cast<int>(m.wParam);
  bool up = m.message == WM_KEYUP || m.message == WM_SYSKEYUP;
  if (vk == VK_MENU || vk == VK_F10) {
    if (!up) {
      t.altDown = true;
    } else if (t.altDown) {
      t.done = true;
    }
    return;
  }
  if (up) return;
  Menu* bar = MenuFromHandle(t.bar);
  switch (vk) {
    case VK_ESCAPE:
      // Escape goes back one step at a time: it closes the deepest popup, and on a bar with no
      // popup left open a further Escape ends tracking. Without a bar, closing the last popup ends
      // it.
      if (!t.levels.empty()) {
        CloseLevelsFrom(t, t.levels.size() - 1);
        if (t.levels.empty() && !bar) t.done = true;
        if (t.levels.empty() && bar) SendSelect(t, t.bar, t.barSel);
      } else {
        t.done = true;
      }
      break;
    case VK_LEFT:
    case VK_RIGHT: {
      int dir = vk == VK_LEFT ? -1 : 1;
      // Right opens the submenu of the highlighted item if it has one; otherwise it goes on to the
      // next bar item below.
      if (dir > 0 && !t.levels.empty()) {
        size_t li = t.levels.size() - 1;
        Menu* cur = MenuFromHandle(t.levels[li].menu);
        int sel = t.levels[li].sel;
        if (cur && sel >= 0 && (cur->items[static_cast<size_t>(sel)].flags & MF_POPUP)) {
          OpenSubmenuOfSelection(t, li, true);
          break;
        }
      }
      // Left in a nested popup returns to its parent; in the outermost one it falls through to the
      // previous bar item.
      if (dir < 0 && t.levels.size() > 1) {
        CloseLevelsFrom(t, t.levels.size() - 1);
        break;
      }
      if (!bar) break;
      // Read before SelectBar, which closes the popups. If one was open, the neighbouring item's
      // popup opens in its place.
      bool wasOpen = !t.levels.empty();
      SelectBar(t, Step(bar, t.barSel, dir));
      if (wasOpen) OpenBarPopup(t, true);
      break;
    }
    case VK_UP:
    case VK_DOWN: {
      if (t.levels.empty()) {
        if (bar && t.barSel >= 0) OpenBarPopup(t, true);
        break;
      }
      size_t li = t.levels.size() - 1;
      Menu* cur = MenuFromHandle(t.levels[li].menu);
      if (!cur) break;
      int from = t.levels[li].sel;
      // With nothing highlighted, these starting points just outside the list make Down land on
      // the first item and Up on the last.
      if (from < 0) from = vk == VK_DOWN ? -1 : static_cast<int>(cur->items.size());
      int next = Step(cur, from, vk == VK_DOWN ? 1 : -1);
      if (next >= 0) SelectInLevel(t, li, next);
      break;
    }
    case VK_RETURN: {
      if (t.levels.empty()) {
        if (bar) ActivateBarItem(t, t.barSel);
        break;
      }
      size_t li = t.levels.size() - 1;
      Menu* cur = MenuFromHandle(t.levels[li].menu);
      int sel = t.levels[li].sel;
      if (!cur || sel < 0) break;
      const MenuItem& it = cur->items[static_cast<size_t>(sel)];
      if (it.flags & MF_POPUP)
        OpenSubmenuOfSelection(t, li, true);
      else
        Choose(t, t.levels[li].menu, it);
      break;
    }
  }
}

void OnChar(Tracker& t, char ch) {
  char c = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  // Characters other than letters and digits are ignored without a beep.
  if (!std::isalnum(static_cast<unsigned char>(c))) return;
  if (t.levels.empty()) {
    Menu* bar = MenuFromHandle(t.bar);
    for (size_t i = 0; bar && i < bar->items.size(); ++i)
      if (Mnemonic(bar->items[i].text) == c) {
        ActivateBarItem(t, static_cast<int>(i));
        return;
      }
    MessageBeep(0);
    return;
  }
  // With popups open, only the deepest one is searched, and the first item with a matching
  // mnemonic wins. A command is chosen at once, a popup is opened.
  size_t li = t.levels.size() - 1;
  Menu* cur = MenuFromHandle(t.levels[li].menu);
  for (size_t i = 0; cur && i < cur->items.size(); ++i) {
    const MenuItem& it = cur->items[i];
    if (!Selectable(it) || Mnemonic(it.text) != c) continue;
    SelectInLevel(t, li, static_cast<int>(i));
    if (it.flags & MF_POPUP)
      OpenSubmenuOfSelection(t, li, true);
    else
      Choose(t, t.levels[li].menu, cur->items[i]);
    return;
  }
  MessageBeep(0);
}

// Item under a screen point, or -1 on the popup's border, which no item rectangle covers.
int HitLevelItem(const Level& lv, POINT screen) {
  POINT p = screen;
  ScreenToClient(lv.wnd, &p);
  for (size_t i = 0; i < lv.rects.size(); ++i)
    if (PtInRect(&lv.rects[i], p)) return static_cast<int>(i);
  return -1;
}

void OnMouse(Tracker& t, const MSG& m) {
  POINT pt{GET_X_LPARAM(m.lParam), GET_Y_LPARAM(m.lParam)};
  bool nc = m.message >= WM_NCMOUSEMOVE && m.message <= WM_NCMBUTTONDBLCLK;
  // Non-client messages already carry screen coordinates; client ones are relative to the window
  // that received them.
  if (!nc) ClientToScreen(m.hwnd, &pt);
  // The second press of a quick pair arrives as a double-click message, so those count as presses
  // too.
  bool down = m.message == WM_LBUTTONDOWN || m.message == WM_RBUTTONDOWN || m.message == WM_NCLBUTTONDOWN ||
              m.message == WM_NCRBUTTONDOWN || m.message == WM_LBUTTONDBLCLK || m.message == WM_NCLBUTTONDBLCLK;
  bool up = m.message == WM_LBUTTONUP || m.message == WM_RBUTTONUP || m.message == WM_NCLBUTTONUP ||
            m.message == WM_NCRBUTTONUP;
  // Deepest popup first.
  for (size_t k = t.levels.size(); k-- > 0;) {
    Level& lv = t.levels[k];
    RECT wr;
    GetWindowRect(lv.wnd, &wr);
    if (!PtInRect(&wr, pt)) continue;
    int i = HitLevelItem(lv, pt);
    Menu* menu = MenuFromHandle(lv.menu);
    // On the border, a separator or a vanished menu the event is swallowed: the menu stays open
    // and the highlight stays where it was.
    if (i < 0 || !menu || !Selectable(menu->items[static_cast<size_t>(i)])) return;
    SelectInLevel(t, k, i);
    const MenuItem& it = menu->items[static_cast<size_t>(i)];
    // Hovering is enough to open a submenu, while a command waits for the button's release. That
    // allows both click-click and press-drag-release.
    if (it.flags & MF_POPUP)
      OpenSubmenuOfSelection(t, k, false);
    else if (up)
      Choose(t, lv.menu, it);
    return;
  }
  if (t.bar) {
    for (size_t i = 0; i < t.barRects.size(); ++i) {
      if (!PtInRect(&t.barRects[i], pt)) continue;
      int idx = static_cast<int>(i);
      if (down && idx == t.barSel && !t.levels.empty()) {
        t.done = true;  // a second click on the open item closes the menu
        return;
      }
      // A press opens the item's popup. Once one is open, merely moving to another bar item
      // switches to that one.
      if (down || (idx != t.barSel && !t.levels.empty())) {
        SelectBar(t, idx);
        OpenBarPopup(t, false);
      } else if (up && idx == t.barSel && t.levels.empty()) {
        ActivateBarItem(t, idx);
      }
      return;
    }
  }
  // A release elsewhere is ignored, since it may just belong to the click that opened the menu.
  if (down) t.done = true;  // a click elsewhere ends the menu
}

bool IsMouseMsg(UINT msg) {
  return (msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST) || (msg >= WM_NCMOUSEMOVE && msg <= WM_NCMBUTTONDBLCLK);
}

// The keys OnKey handles; they never type a character while a menu is open.
bool MenuOwnsKey(int vk) {
  switch (vk) {
    case VK_MENU:
    case VK_F10:
    case VK_ESCAPE:
    case VK_RETURN:
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
      return true;
    default:
      return false;
  }
}

// Runs the loop; answers the chosen command (0 none).
UINT RunTracking(Tracker& t, UINT tpmFlags) {
  MSG m;
  while (!t.done) {
    // Handlers run from inside the loop may destroy the owner, so this is checked before each
    // wait.
    if (!IsWindow(t.ownerH)) break;
    if (!GetMessageA(&m, nullptr, 0, 0)) {
      // WM_QUIT was meant for the program's main loop. It is posted again with its exit code so
      // that loop sees it too.
      PostQuitMessage(static_cast<int>(m.wParam));
      break;
    }
    // The wheel is left out and dispatched like other messages.
    if (IsMouseMsg(m.message) && m.message != WM_MOUSEWHEEL) {
      OnMouse(t, m);
    } else if (m.message == WM_KEYDOWN || m.message == WM_SYSKEYDOWN || m.message == WM_KEYUP ||
               m.message == WM_SYSKEYUP) {
      // Only keys that may type a mnemonic become characters. The keys the
      // menu acts on itself do not: the character of the Escape or Return
      // that ends the menu would otherwise reach the window with the
      // keyboard after the menu has gone (an Escape typed into a document).
      if (!MenuOwnsKey(static_cast<int>(m.wParam))) TranslateMessage(&m);
      OnKey(t, m);
    } else if (m.message == WM_CHAR || m.message == WM_SYSCHAR) {
      OnChar(t, static_cast<char>(m.wParam));
    } else {
      // Timers, painting and the rest go to their windows, including the repaints that
      // SelectInLevel asks for.
      TranslateMessage(&m);
      DispatchMessageA(&m);
    }
  }
  return t.chosen;
}

void EndTracking(Tracker& t) {
  CloseLevelsFrom(t, 0);
  // Cleared before the redraw: g_track still points here, and DrawMenuBarIn would paint the old
  // item highlighted.
  t.barSel = -1;
  RedrawBar(t);
  if (IsWindow(t.ownerH)) {
    // Flags of 0xFFFF with a null menu are the platform's way of saying that the menu has closed.
    if (t.notify) SendMessageA(t.ownerH, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
    SendMessageA(t.ownerH, WM_EXITMENULOOP, t.bar ? FALSE : TRUE, 0);
  }
}

// Publishes the tracker for the length of a scope and restores the previous value on every way
// out. It must be declared after its Tracker, so that g_track is reset before the Tracker dies.
struct TrackScope {
  Tracker* prev;
  explicit TrackScope(Tracker* t) : prev(g_track) { g_track = t; }
  ~TrackScope() { g_track = prev; }
};

void TrackBar(Wnd* w, bool keyboard, WPARAM ch, POINT pt) {
  if (g_track || !w->menu || !MenuFromHandle(w->menu)) return;
  Tracker t;
  t.owner = w;
  t.ownerH = w->hwnd;
  t.bar = w->menu;
  TrackScope scope(&t);
  if (GetCapture()) ReleaseCapture();
  SendMessageA(t.ownerH, WM_ENTERMENULOOP, FALSE, 0);
  SendMessageA(t.ownerH, WM_INITMENU, reinterpret_cast<WPARAM>(t.bar), 0);
  // The handlers just called may have destroyed the window or its menu.
  if (!IsWindow(t.ownerH) || !MenuFromHandle(t.bar)) return;
  // Measured after WM_INITMENU, because the handler may have changed the items.
  t.barRects = BarRectsScreen(w);
  if (keyboard) {
    if (ch) {
      OnChar(t, static_cast<char>(ch));
      // With done set, RunTracking returns without reading a message and EndTracking still tells
      // the owner that the loop is over.
      if (t.levels.empty() && !t.done && t.barSel < 0) t.done = true;  // no item with that mnemonic
    } else {
      Menu* bar = MenuFromHandle(t.bar);
      SelectBar(t, bar ? Step(bar, -1, 1) : -1);
    }
  } else {
    // The opening click is replayed as a non-client press, whose coordinates are screen ones like
    // pt, so OnMouse treats it like a press made during tracking. Outside the items it ends the
    // session at once.
    MSG fake{};
    fake.hwnd = t.ownerH;
    fake.message = WM_NCLBUTTONDOWN;
    fake.lParam = MAKELPARAM(pt.x, pt.y);
    OnMouse(t, fake);
  }
  RunTracking(t, 0);
  EndTracking(t);
  if (t.chosen && IsWindow(t.ownerH)) {
    // Commands from a system menu go out as WM_SYSCOMMAND, the others as WM_COMMAND.
    if (t.chosenSystem)
      PostMessageA(t.ownerH, WM_SYSCOMMAND, t.chosen, 0);
    else
      PostMessageA(t.ownerH, WM_COMMAND, MAKEWPARAM(t.chosen, 0), 0);
  }
}

}  // namespace

void DrawMenuBarIn(Wnd* w, HDC dc, const RECT& band) {
  Menu* m = MenuFromHandle(w->menu);
  if (!m) return;
  MdiDecor decor = DecorOf(w, band);
  if (decor.child) {
    DrawSystemMenuIcon(dc, decor.icon);
    if (!IsRectEmpty(&decor.min)) DrawCaptionButton(dc, decor.min, kGlyphMinimize);
    DrawCaptionButton(dc, decor.restore, kGlyphRestore);
    DrawCaptionButton(dc, decor.close, kGlyphClose);
  }
  auto rects = BarLayout(m, band, DecorInset(w, band));
  HGDIOBJ old = SelectObject(dc, MenuFont());
  for (size_t i = 0; i < m->items.size(); ++i) {
    const MenuItem& it = m->items[i];
    if (it.flags & MF_SEPARATOR) continue;
    RECT r = rects[i];
    // The tracked item is highlighted only in the window that owns the session, since other
    // windows may repaint their bars meanwhile. MF_HILITE highlights an item without tracking.
    bool sel = g_track && g_track->owner == w && g_track->barSel == static_cast<int>(i);
    sel = sel || (it.flags & MF_HILITE);
    if (sel) FillRect(dc, &r, GetSysColorBrush(COLOR_HIGHLIGHT));
    DrawItemText(dc, it.text, r, !Enabled(it), GetSysColor(sel ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT), false);
  }
  SelectObject(dc, old);
}

void TrackMenuBarKeyboard(Wnd* w, WPARAM ch) { TrackBar(w, true, ch, POINT{}); }
void TrackMenuBarMouse(Wnd* w, POINT pt) {
  // The maximised MDI child's icon and buttons in the bar act for the child.
  RECT band = BandOf(w);
  MdiDecor d = DecorOf(w, band);
  if (d.child) {
    RECT wr = WindowRectScreen(w);
    // The icon and button rectangles are in the frame's window coordinates, so the screen point is
    // converted first.
    POINT p{pt.x - wr.left, pt.y - wr.top};
    HWND child = d.child->hwnd;
    if (PtInRect(&d.icon, p)) {
      // The frame owns the popup but the command is meant for the child, so the id is asked for
      // with TPM_RETURNCMD and posted to the child here.
      UINT cmd = static_cast<UINT>(TrackPopupMenuEx(GetSystemMenu(child, FALSE),
                                                   TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RETURNCMD,
                                                   wr.left + d.icon.left, wr.top + band.bottom, w->hwnd, nullptr));
      // The child may have gone while its menu was open.
      if (cmd && IsWindow(child)) PostMessageA(child, WM_SYSCOMMAND, cmd, 0);
      return;
    }
    const struct {
      RECT r;
      UINT cmd;
    } buttons[] = {{d.min, SC_MINIMIZE}, {d.restore, SC_RESTORE}, {d.close, SC_CLOSE}};
    for (const auto& b : buttons)
      if (!IsRectEmpty(&b.r) && PtInRect(&b.r, p)) {
        PostMessageA(child, WM_SYSCOMMAND, b.cmd, 0);
        return;
      }
  }
  TrackBar(w, false, 0, pt);
}

}  // namespace user

using namespace user;

BOOL TrackPopupMenuEx(HMENU hMenu, UINT flags, int x, int y, HWND hwnd, LPTPMPARAMS) {
  Wnd* w = FromHandle(hwnd);
  // Menus do not nest: a call made while one is tracked, for example from a WM_INITMENUPOPUP
  // handler, fails.
  if (!w || !MenuFromHandle(hMenu) || g_track) return FALSE;
  Tracker t;
  t.owner = w;
  t.ownerH = hwnd;
  t.notify = !(flags & TPM_NONOTIFY);
  TrackScope scope(&t);
  if (GetCapture()) ReleaseCapture();
  SendMessageA(hwnd, WM_ENTERMENULOOP, TRUE, 0);
  if (t.notify) SendMessageA(hwnd, WM_INITMENU, reinterpret_cast<WPARAM>(hMenu), 0);
  OpenPopup(t, hMenu, POINT{x, y}, 0, (flags & TPM_RIGHTALIGN) != 0);
  // Nothing opened, either because a handler destroyed the menu or because the window could not be
  // created. EndTracking balances the WM_ENTERMENULOOP already sent.
  if (t.levels.empty()) {
    EndTracking(t);
    return FALSE;
  }
#ifdef KESTRANE_TEST_SEAMS
  // Called with the popup open but before the loop, so the hook can pick an item through
  // UserChoosePopupMenuItem; the loop then ends without waiting for input.
  UserModalInfo info{};
  info.kind = kUserModalPopupMenu;
  info.hwnd = hwnd;
  info.menu = hMenu;
  CallModalHook(&info);
#endif
  RunTracking(t, flags);
  EndTracking(t);
  // The result is then the command id itself, 0 if nothing was chosen, and no WM_COMMAND is
  // posted.
  if (flags & TPM_RETURNCMD) return static_cast<BOOL>(t.chosen);
  if (t.chosen && IsWindow(hwnd)) PostMessageA(hwnd, WM_COMMAND, MAKEWPARAM(t.chosen, 0), 0);
  return TRUE;
}

BOOL TrackPopupMenu(HMENU hMenu, UINT flags, int x, int y, int, HWND hwnd, const RECT*) {
  return TrackPopupMenuEx(hMenu, flags, x, y, hwnd, nullptr);
}

BOOL EndMenu(void) {
  if (!g_track) return FALSE;
  g_track->done = true;
  // GetMessageA may be waiting with an empty queue; this empty message wakes the loop so that it
  // sees done.
  if (IsWindow(g_track->ownerH)) PostMessageA(g_track->ownerH, WM_NULL, 0, 0);
  return TRUE;
}

#ifdef KESTRANE_TEST_SEAMS
KESTRANE_TEST_DOOR BOOL UserChoosePopupMenuItem(UINT id) {
  if (!g_track) return FALSE;
  Tracker& t = *g_track;
  // The search starts at the bar, or at the outermost popup if one is open.
  HMENU root = t.levels.empty() ? t.bar : t.levels.front().menu;
  // An id of 0 closes the menu without a choice. So does an id that is not found, names a popup or
  // is disabled, because done is set below in any case.
  if (id != 0) {
    Menu* owner = nullptr;
    MenuItem* it = FindMenuItem(root, id, MF_BYCOMMAND, &owner);
    if (it && !(it->flags & MF_POPUP)) Choose(t, owner->handle, *it);
  }
  t.done = true;
  if (IsWindow(t.ownerH)) PostMessageA(t.ownerH, WM_NULL, 0, 0);
  return TRUE;
}
#endif

BOOL GetMenuItemRect(HWND hwnd, HMENU menu, UINT pos, LPRECT rect) {
  if (!rect) return FALSE;
  // Popups on display come first; their rectangles are in client coordinates and are mapped to the
  // screen as two corner points.
  if (g_track) {
    for (const Level& lv : g_track->levels)
      if (lv.menu == menu && pos < lv.rects.size()) {
        *rect = lv.rects[pos];
        MapWindowPoints(lv.wnd, nullptr, reinterpret_cast<POINT*>(rect), 2);
        return TRUE;
      }
  }
  Wnd* w = FromHandle(hwnd);
  // The rest applies to the window's own bar, which a child window does not have.
  if (!w || w->menu != menu || (w->style & WS_CHILD)) return FALSE;
  auto rects = BarRectsScreen(w);
  if (pos >= rects.size()) return FALSE;
  *rect = rects[pos];
  return TRUE;
}
