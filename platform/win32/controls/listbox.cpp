// The "ListBox" class: sorted (LBS_SORT, without regard to case) and
// unsorted lists, single, multiple (LBS_MULTIPLESEL) and extended
// (LBS_EXTENDEDSEL) selection, tab stops in dialog units (LBS_USETABSTOPS),
// fixed-height owner drawing, a vertical scroll bar, and the keyboard and
// mouse a user expects. Notifications (LBS_NOTIFY) go to the parent, or to
// the combo box that owns a list.
#include "platform/win32/controls/internal.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/win32/kernel/kernel.h"

namespace controls {
namespace {

// Default tab stops when LBS_USETABSTOPS has no LB_SETTABSTOPS: every 32
// dialog units, as documented.
const int kDefaultTabDialogUnits = 32;

// In a list without strings, the lParam given on insertion goes into data and text stays empty.
// The sel flag decides the selection only in multiple and extended lists; a single-selection list
// goes by the caret.
struct Item {
  std::string text;
  ULONG_PTR data = 0;
  bool sel = false;
};

// Insert and LB_DELETESTRING shift caret and anchor so that they stay on the same item, with -1
// for none. SetTop keeps top between 0 and the last position that still fills the window.
struct ListBox {
  std::vector<Item> items;
  int caret = -1;   // focus item (single selection: the selected item or -1)
  int anchor = -1;  // extended selection anchor
  int top = 0;
  int itemHeight = 16;
  // Null stands for DefaultFont(). The handle belongs to whoever sent WM_SETFONT and is not
  // deleted here.
  HFONT font = nullptr;
  std::vector<int> tabStops;  // dialog units
  bool focus = false;
  bool tracking = false;
  // Set while IntegralHeight resizes the window, so that the WM_SIZE this causes does not resize
  // it again.
  bool sizing = false;
  HWND notify = nullptr;  // a combo box owning this list, or null: the parent
  bool vscroll = false;   // created with WS_VSCROLL (hiding the bar clears the style)
};

// Entries are made on WM_NCCREATE and dropped on WM_NCDESTROY. Each state sits behind its own
// unique_ptr, so a ListBox pointer stays valid when other lists are added to the map.
StateTable<ListBox> g_lists;

bool MultiSel(HWND h) { return (Style(h) & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0; }
// An owner-drawn list keeps strings only with LBS_HASSTRINGS; a list the control draws itself has
// them in any case.
bool HasStrings(HWND h) {
  DWORD st = Style(h);
  return !(st & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) || (st & LBS_HASSTRINGS);
}
int Count(const ListBox* l) { return static_cast<int>(l->items.size()); }

// An owning combo box gets every code, whether or not LBS_NOTIFY is set, with 0 as the id.
// Delivery there is synchronous, so the list's state must already be up to date when this is
// called.
void Notify(HWND h, ListBox* l, int code) {
  if (l->notify) {
    SendMessageA(l->notify, WM_COMMAND, MAKEWPARAM(0, code), reinterpret_cast<LPARAM>(h));
    return;
  }
  if (Style(h) & LBS_NOTIFY) NotifyParent(h, code);
}

// Average character width as the dialog manager computes it: the extent of
// the 52 letters, halved and rounded.
int AverageWidth(ListBox* l) {
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, l->font ? l->font : DefaultFont());
  SIZE s{};
  const char* letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  GetTextExtentPoint32A(dc, letters, 52, &s);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  // Dividing by 26 gives twice the average width, and adding 1 before halving rounds it. An extent
  // of 340 gives 13, then 14 / 2 = 7, where plain division by 52 would give 6.
  return std::max(1, static_cast<int>((s.cx / 26 + 1) / 2));
}

// Counts whole rows only: a client height of 100 with rows of 16 gives 6. The minimum of 1 keeps
// paging and scroll limits meaningful in a very low window.
int Visible(HWND h, const ListBox* l) {
  RECT rc;
  GetClientRect(h, &rc);
  return std::max(1, static_cast<int>((rc.bottom - rc.top) / std::max(1, l->itemHeight)));
}

void UpdateScroll(HWND h, ListBox* l) {
  if (!l->vscroll) return;
  // The range is inclusive, so 20 items give 0 to 19. With a page of 6 the bar's highest position
  // is 19 - 6 + 1 = 14, the same limit SetTop computes as 20 - 6.
  SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, std::max(0, Count(l) - 1),
                static_cast<UINT>(Visible(h, l)), l->top, 0};
  if (Style(h) & LBS_DISABLENOSCROLL) si.fMask |= SIF_DISABLENOSCROLL;
  SetScrollInfo(h, SB_VERT, &si, TRUE);
}

// Callers may pass any value and rely on the clamp. When top stays the same, neither the scroll
// bar nor the window is refreshed, so code that changed the item count or the window size must
// also call UpdateScroll or Changed.
void SetTop(HWND h, ListBox* l, int top) {
  int maxTop = std::max(0, Count(l) - Visible(h, l));
  top = std::clamp(top, 0, maxTop);
  if (top == l->top) return;
  l->top = top;
  UpdateScroll(h, l);
  InvalidateRect(h, nullptr, TRUE);
}

// Scrolls by the least amount needed. With top 0 and 6 visible rows, item 8 sets top to 3, which
// puts it in the last whole row; -1 is ignored.
void EnsureVisible(HWND h, ListBox* l, int i) {
  if (i < 0) return;
  if (i < l->top) SetTop(h, l, i);
  else if (i >= l->top + Visible(h, l)) SetTop(h, l, i - Visible(h, l) + 1);
}

void Changed(HWND h, ListBox* l) {
  UpdateScroll(h, l);
  InvalidateRect(h, nullptr, TRUE);
}

// The result is in client coordinates and is not clipped. With top 3 and rows of 16, item 1 starts
// at y = -32.
RECT ItemRect(HWND h, const ListBox* l, int i) {
  RECT rc;
  GetClientRect(h, &rc);
  int y = (i - l->top) * l->itemHeight;
  return RECT{rc.left, y, rc.right, y + l->itemHeight};
}

// Relies on Paint having selected the font and set the DC's colours. Index i must be valid, as it
// is used without a check.
void PaintItem(HWND h, ListBox* l, HDC dc, int i, UINT action) {
  RECT r = ItemRect(h, l, i);
  const Item& it = l->items[static_cast<size_t>(i)];
  bool sel = MultiSel(h) ? it.sel : i == l->caret;
  bool focusRect = l->focus && i == l->caret;
  DWORD st = Style(h);
  if (st & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) {
    DRAWITEMSTRUCT dis{};
    dis.CtlType = l->notify ? ODT_COMBOBOX : ODT_LISTBOX;
    // For a combo box's list the owner-draw messages carry the combo's id and go to the combo's
    // parent, while hwndItem still names the list.
    HWND ctl = l->notify ? l->notify : h;
    dis.CtlID = static_cast<UINT>(GetDlgCtrlID(ctl));
    dis.itemID = static_cast<UINT>(i);
    dis.itemAction = action;
    dis.itemState = (sel ? ODS_SELECTED : 0) | (focusRect ? ODS_FOCUS : 0) | (IsWindowEnabled(h) ? 0 : ODS_DISABLED);
    dis.hwndItem = h;
    dis.hDC = dc;
    dis.rcItem = r;
    dis.itemData = it.data;
    SendMessageA(GetParent(ctl), WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
    return;
  }
  // Paint sets the text colour once for all rows, so a highlighted row has to put it back for the
  // next one.
  COLORREF normalText = GetTextColor(dc);
  if (sel) {
    FillSys(dc, r, COLOR_HIGHLIGHT);
    SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
  }
  SetBkMode(dc, TRANSPARENT);
  if (st & LBS_USETABSTOPS) {
    // A horizontal dialog unit is a quarter of the average character width: with a width of 7, the
    // default of 32 units becomes 32 * 7 / 4 = 56 pixels. A single stop passed to TabbedTextOutA
    // repeats at that distance.
    int avg = AverageWidth(l);
    std::vector<int> px;
    if (l->tabStops.empty()) px.push_back(kDefaultTabDialogUnits * avg / 4);
    for (int du : l->tabStops) px.push_back(du * avg / 4);
    TabbedTextOutA(dc, r.left + 2, r.top, it.text.c_str(), static_cast<int>(it.text.size()), static_cast<int>(px.size()),
                   px.data(), r.left + 2);
  } else {
    TextOutA(dc, r.left + 2, r.top, it.text.c_str(), static_cast<int>(it.text.size()));
  }
  SetTextColor(dc, normalText);
  if (focusRect) DrawFocusRect(dc, &r);
}

void Paint(HWND h, ListBox* l, HDC dc) {
  RECT rc;
  GetClientRect(h, &rc);
  // This must precede the other colour changes, because the parent sets the DC's text and
  // background colours while answering. Grey for a disabled list then overrides the parent's text
  // colour.
  HBRUSH bg = CtlColor(h, dc, WM_CTLCOLORLISTBOX);
  FillRect(dc, &rc, bg);
  HGDIOBJ old = SelectObject(dc, l->font ? l->font : DefaultFont());
  if (!IsWindowEnabled(h)) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  // One row more than Visible() counts, so that a partly visible last row is drawn too.
  int vis = Visible(h, l) + 1;
  for (int i = l->top; i < Count(l) && i < l->top + vis; ++i) PaintItem(h, l, dc, i, ODA_DRAWENTIRE);
  // An empty list has no item to carry the focus, so the rectangle is drawn where the first row
  // would be.
  if (Count(l) == 0 && l->focus) {
    RECT r{rc.left, rc.top, rc.right, rc.top + l->itemHeight};
    DrawFocusRect(dc, &r);
  }
  SelectObject(dc, old);
}

// Stores lParam as text or as item data, depending on HasStrings, and returns the index used.
// Sorting is the caller's job.
int Insert(HWND h, ListBox* l, int at, LPARAM lp) {
  Item it;
  if (HasStrings(h)) {
    const char* s = reinterpret_cast<const char*>(lp);
    it.text = s ? s : "";
  } else {
    it.data = static_cast<ULONG_PTR>(lp);
  }
  // An index outside the list means append. This has to come before the caret test below: a raw -1
  // would compare equal to a caret of -1 and turn "none" into item 0.
  if (at < 0 || at > Count(l)) at = Count(l);
  l->items.insert(l->items.begin() + at, it);
  // With the caret on item 2, an insertion at 2 moves it to 3, so it stays on the same item.
  if (l->caret >= at) ++l->caret;
  if (l->anchor >= at) ++l->anchor;
  Changed(h, l);
  return at;
}

// Stops at the first greater text, so the list must already be in order; LB_INSERTSTRING can break
// that order. In apple, Bear, cat the text "bear" gets position 2.
int SortedPosition(const ListBox* l, const char* s) {
  // After equal items, so equal texts keep their insertion order.
  int i = 0;
  while (i < Count(l) && lstrcmpiA(l->items[static_cast<size_t>(i)].text.c_str(), s) <= 0) ++i;
  return i;
}

// Searches the whole list once, starting behind "after" and trying that item last. With 5 items
// and after 3 the order is 4, 0, 1, 2, 3; a negative or too large value starts at 0. Case is
// ignored for both prefix and exact matches.
int Find(const ListBox* l, int after, const char* s, bool exact) {
  int n = Count(l);
  if (n == 0 || !s) return LB_ERR;
  size_t len = std::strlen(s);
  int start = (after < 0 || after >= n) ? 0 : after + 1;
  for (int k = 0; k < n; ++k) {
    int i = (start + k) % n;
    const std::string& t = l->items[static_cast<size_t>(i)].text;
    if (exact) {
      if (lstrcmpiA(t.c_str(), s) == 0) return i;
    } else if (t.size() >= len) {
      // lstrcmpiA takes no length, so the item is cut to the length of the prefix first.
      std::string head = t.substr(0, len);
      if (lstrcmpiA(head.c_str(), s) == 0) return i;
    }
  }
  return LB_ERR;
}

// An index of -1 clears the selection, caret and anchor. No notification is sent from here:
// messages from the program stay silent, and UserSelect reports the change itself.
void SelectOnly(HWND h, ListBox* l, int i) {
  for (auto& it : l->items) it.sel = false;
  if (i >= 0 && i < Count(l)) l->items[static_cast<size_t>(i)].sel = true;
  l->caret = i;
  l->anchor = i;
  EnsureVisible(h, l, i);
  InvalidateRect(h, nullptr, TRUE);
}

// A user's move of the caret item to i (keyboard or mouse).
void UserSelect(HWND h, ListBox* l, int i, bool shift, bool ctrl) {
  if (Count(l) == 0) return;
  i = std::clamp(i, 0, Count(l) - 1);
  DWORD st = Style(h);
  bool before = false;
  std::vector<bool> was;
  // The flags are copied so that the end of the function can tell whether the selection really
  // changed.
  for (auto& it : l->items) was.push_back(it.sel);
  int oldCaret = l->caret;
  if (st & LBS_EXTENDEDSEL) {
    if (shift) {
      // The anchor stays put while the range follows the caret. With anchor 2, a move to 5 selects
      // 2 to 5 and a further move to 3 leaves 2 to 3. Holding Ctrl as well keeps the items
      // selected outside the range.
      int a = l->anchor < 0 ? i : l->anchor;
      if (!ctrl)
        for (auto& it : l->items) it.sel = false;
      for (int k = std::min(a, i); k <= std::max(a, i); ++k) l->items[static_cast<size_t>(k)].sel = true;
      l->caret = i;
      l->anchor = a;
    } else if (ctrl) {
      l->items[static_cast<size_t>(i)].sel = !l->items[static_cast<size_t>(i)].sel;
      l->caret = l->anchor = i;
    } else {
      SelectOnly(h, l, i);
    }
  } else if (st & LBS_MULTIPLESEL) {
    // Only the caret moves here; in such a list the space bar and the mouse button toggle items in
    // their own handlers.
    l->caret = i;
  } else {
    l->caret = i;
    l->anchor = i;
  }
  EnsureVisible(h, l, i);
  InvalidateRect(h, nullptr, TRUE);
  // In a single-selection list the caret is the selection, so its move counts as a change. In the
  // other modes only a changed flag does, and moving the caret alone sends nothing.
  bool changed = oldCaret != l->caret && !MultiSel(h);
  for (size_t k = 0; k < l->items.size(); ++k)
    if (was[k] != l->items[k].sel) changed = true;
  (void)before;
  if (changed) Notify(h, l, LBN_SELCHANGE);
}

// A point above the window gives the row before top, so dragging there scrolls up item by item.
// Below the last item the result can reach or pass Count(), which callers must check. With top 3
// and rows of 16, y = 40 gives 3 + 2 = 5.
int ItemAt(HWND h, const ListBox* l, int y) {
  if (y < 0) return l->top > 0 ? l->top - 1 : 0;
  return l->top + y / std::max(1, l->itemHeight);
}

void Measure(HWND h, ListBox* l) {
  SIZE cell = FontCell(l->font);
  l->itemHeight = cell.cy;
  if (Style(h) & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) {
    MEASUREITEMSTRUCT mis{};
    HWND ctl = l->notify ? l->notify : h;
    mis.CtlType = l->notify ? ODT_COMBOBOX : ODT_LISTBOX;
    mis.CtlID = static_cast<UINT>(GetDlgCtrlID(ctl));
    // The font's height is offered as the default, so a parent that leaves the message unanswered
    // keeps it. Replies outside 1 to 255 are ignored.
    mis.itemHeight = static_cast<UINT>(l->itemHeight);
    SendMessageA(GetParent(ctl), WM_MEASUREITEM, mis.CtlID, reinterpret_cast<LPARAM>(&mis));
    if (mis.itemHeight > 0 && mis.itemHeight < 256) l->itemHeight = static_cast<int>(mis.itemHeight);
  }
}

// Shrinks the window so that no row is cut off: a client height of 100 with rows of 16 loses 4 and
// shows 6 rows. A window no higher than one row is left alone, as is a list owned by a combo box.
void IntegralHeight(HWND h, ListBox* l) {
  if ((Style(h) & LBS_NOINTEGRALHEIGHT) || l->sizing || l->notify) return;
  RECT rc, wr;
  GetClientRect(h, &rc);
  int extra = (rc.bottom - rc.top) % std::max(1, l->itemHeight);
  if (extra == 0 || rc.bottom - rc.top <= l->itemHeight) return;
  GetWindowRect(h, &wr);
  l->sizing = true;
  SetWindowPos(h, nullptr, 0, 0, wr.right - wr.left, wr.bottom - wr.top - extra,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  l->sizing = false;
}

void KeyDown(HWND h, ListBox* l, WPARAM vk) {
  if (Count(l) == 0) return;
  bool shift = GetKeyState(VK_SHIFT) < 0, ctrl = GetKeyState(VK_CONTROL) < 0;
  int cur = l->caret < 0 ? 0 : l->caret;
  // Here -2 means that the key moves nothing. It cannot be -1, because Up on the first item yields
  // that, and UserSelect clamps it back to 0.
  int target = -2;
  switch (vk) {
    case VK_UP:
    case VK_LEFT: target = l->caret < 0 ? 0 : cur - 1; break;
    case VK_DOWN:
    case VK_RIGHT: target = l->caret < 0 ? 0 : cur + 1; break;
    case VK_HOME: target = 0; break;
    case VK_END: target = Count(l) - 1; break;
    // Paging moves one row less than is visible, so one row of the old page stays in view: 5 items
    // with 6 visible.
    case VK_PRIOR: target = cur - (Visible(h, l) - 1); break;
    case VK_NEXT: target = cur + (Visible(h, l) - 1); break;
    case VK_SPACE:
      if (Style(h) & LBS_MULTIPLESEL) {
        l->items[static_cast<size_t>(cur)].sel = !l->items[static_cast<size_t>(cur)].sel;
        l->caret = cur;
        InvalidateRect(h, nullptr, TRUE);
        Notify(h, l, LBN_SELCHANGE);
      }
      return;
  }
  if (target != -2) UserSelect(h, l, target, shift, ctrl);
}

// Messages arriving before WM_NCCREATE find no state and get default handling. From then on the
// state exists until WM_NCDESTROY.
LRESULT CALLBACK ListProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  ListBox* l = g_lists.Get(h);
  if (!l) {
    if (msg != WM_NCCREATE) return DefWindowProcA(h, msg, wp, lp);
    l = g_lists.Make(h);
    l->vscroll = (GetWindowLongA(h, GWL_STYLE) & WS_VSCROLL) != 0;
  }
  DWORD st = Style(h);
  switch (msg) {
    case WM_NCDESTROY: {
      // Default handling comes first, while the state can still be found; after Drop the pointer l
      // is dead and must not be used.
      LRESULT r = DefWindowProcA(h, msg, wp, lp);
      g_lists.Drop(h);
      return r;
    }
    case WM_CREATE:
      // The order matters: the height adjustment needs the row height, and the scroll bar's page
      // needs the final window height.
      Measure(h, l);
      IntegralHeight(h, l);
      UpdateScroll(h, l);
      return 0;
    case WM_SIZE:
      IntegralHeight(h, l);
      // A taller window lowers the highest allowed top, so the current one is clamped again.
      // UpdateScroll must still follow, as SetTop does nothing when top stays the same although
      // the page size changed.
      SetTop(h, l, l->top);
      UpdateScroll(h, l);
      return 0;
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    // Paint fills the whole client area itself, so erasing first would only add flicker.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(h, &ps);
      Paint(h, l, dc);
      EndPaint(h, &ps);
      return 0;
    }
    case WM_SETFONT:
      l->font = reinterpret_cast<HFONT>(wp);
      // Owner-drawn lists keep the height agreed through WM_MEASUREITEM or LB_SETITEMHEIGHT.
      if (!(st & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE))) l->itemHeight = FontCell(l->font).cy;
      IntegralHeight(h, l);
      UpdateScroll(h, l);
      if (LOWORD(lp)) InvalidateRect(h, nullptr, TRUE);
      return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(l->font);
    case WM_ENABLE: InvalidateRect(h, nullptr, TRUE); return 0;
    case WM_SETFOCUS:
      l->focus = true;
      InvalidateRect(h, nullptr, TRUE);
      Notify(h, l, LBN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      l->focus = false;
      InvalidateRect(h, nullptr, TRUE);
      Notify(h, l, LBN_KILLFOCUS);
      return 0;
    case WM_KEYDOWN: KeyDown(h, l, wp); return 0;
    case WM_CHAR: {
      char c = static_cast<char>(wp);
      // Control characters and the space are dropped here; the space bar is handled on WM_KEYDOWN.
      // The unsigned cast lets characters above 127 through.
      if (static_cast<unsigned char>(c) <= ' ' || !HasStrings(h)) return 0;
      // A letter selects the next item starting with it, wrapping round.
      char s[2] = {c, 0};
      int i = Find(l, l->caret, s, false);
      if (i >= 0) UserSelect(h, l, i, false, false);
      return 0;
    }
    case WM_LBUTTONDOWN: {
      if (l->notify) {
        // A dropped list holds the mouse: a press outside it closes it unchanged.
        RECT rc;
        GetClientRect(h, &rc);
        POINT p{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
        if (!PtInRect(&rc, p) && (Style(h) & WS_POPUP)) {
          SendMessageA(l->notify, WM_COMMAND, MAKEWPARAM(0, CBN_SELENDCANCEL), reinterpret_cast<LPARAM>(h));
          return 0;
        }
      }
      // A list owned by a combo box never takes the focus on a click.
      if (GetFocus() != h && !l->notify) SetFocus(h);
      int i = ItemAt(h, l, GET_Y_LPARAM(lp));
      if (i >= Count(l)) return 0;
      if (st & LBS_MULTIPLESEL) {
        l->items[static_cast<size_t>(i)].sel = !l->items[static_cast<size_t>(i)].sel;
        l->caret = i;
        InvalidateRect(h, nullptr, TRUE);
        Notify(h, l, LBN_SELCHANGE);
      } else {
        UserSelect(h, l, i, (wp & MK_SHIFT) != 0, (wp & MK_CONTROL) != 0);
      }
      // With the mouse captured, moves and the release still arrive when the pointer leaves the
      // window.
      SetCapture(h);
      l->tracking = true;
      return 0;
    }
    case WM_MOUSEMOVE:
      if (l->tracking && !(st & LBS_MULTIPLESEL)) {
        int i = ItemAt(h, l, GET_Y_LPARAM(lp));
        // An extended list treats dragging like a Shift selection, stretching the range from the
        // anchor set by the press. A single-selection list just moves its selection.
        if (i < Count(l) && i != l->caret) UserSelect(h, l, i, (st & LBS_EXTENDEDSEL) != 0, false);
      }
      return 0;
    case WM_LBUTTONUP:
      if (l->tracking) {
        l->tracking = false;
        ReleaseCapture();
        if (l->notify) {
          RECT rc;
          GetClientRect(h, &rc);
          POINT p{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
          // A drop-down list closes with the choice when let go over it.
          if (PtInRect(&rc, p)) SendMessageA(l->notify, WM_COMMAND, MAKEWPARAM(0, CBN_SELENDOK), reinterpret_cast<LPARAM>(h));
        }
      }
      return 0;
    case WM_CAPTURECHANGED:
      // Losing the capture to another window ends the drag, as no button release will arrive.
      if (reinterpret_cast<HWND>(lp) != h) l->tracking = false;
      return 0;
    case WM_LBUTTONDBLCLK: {
      int i = ItemAt(h, l, GET_Y_LPARAM(lp));
      if (i < Count(l)) Notify(h, l, LBN_DBLCLK);
      return 0;
    }
    case WM_VSCROLL: {
      int vis = Visible(h, l);
      switch (LOWORD(wp)) {
        case SB_LINEUP: SetTop(h, l, l->top - 1); break;
        case SB_LINEDOWN: SetTop(h, l, l->top + 1); break;
        case SB_PAGEUP: SetTop(h, l, l->top - vis); break;
        case SB_PAGEDOWN: SetTop(h, l, l->top + vis); break;
        case SB_TOP: SetTop(h, l, 0); break;
        case SB_BOTTOM: SetTop(h, l, Count(l)); break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: {
          // The tracking position is read from the scroll bar because the message itself carries
          // only 16 bits of it.
          SCROLLINFO si{sizeof si, SIF_TRACKPOS, 0, 0, 0, 0, 0};
          GetScrollInfo(h, SB_VERT, &si);
          SetTop(h, l, si.nTrackPos);
          break;
        }
      }
      return 0;
    }
    // One wheel notch is 120 and scrolls 3 rows, upwards for positive values. The product is
    // divided last, so a partial turn of 40 still moves 1 row.
    case WM_MOUSEWHEEL: SetTop(h, l, l->top - 3 * static_cast<short>(HIWORD(wp)) / 120); return 0;

    case LB_ADDSTRING: {
      int at = Count(l);
      if ((st & LBS_SORT) && HasStrings(h)) at = SortedPosition(l, reinterpret_cast<const char*>(lp) ? reinterpret_cast<const char*>(lp) : "");
      return Insert(h, l, at, lp);
    }
    case LB_INSERTSTRING: {
      // A negative index passes this check and makes Insert append. The position is taken as
      // given, even in a list with LBS_SORT.
      int at = static_cast<int>(wp);
      if (at > Count(l)) return LB_ERR;
      return Insert(h, l, at, lp);
    }
    case LB_DELETESTRING: {
      int i = static_cast<int>(wp);
      if (i < 0 || i >= Count(l)) return LB_ERR;
      // WM_DELETEITEM goes out before the item is erased, while its index and data are still
      // valid, so the owner can release what data refers to.
      if (!HasStrings(h) || (st & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE))) {
        DELETEITEMSTRUCT d{};
        HWND ctl = l->notify ? l->notify : h;
        d.CtlType = l->notify ? ODT_COMBOBOX : ODT_LISTBOX;
        d.CtlID = static_cast<UINT>(GetDlgCtrlID(ctl));
        d.itemID = static_cast<UINT>(i);
        d.hwndItem = h;
        d.itemData = l->items[static_cast<size_t>(i)].data;
        SendMessageA(GetParent(ctl), WM_DELETEITEM, d.CtlID, reinterpret_cast<LPARAM>(&d));
      }
      l->items.erase(l->items.begin() + i);
      // Deleting item 2 moves a caret on 4 to 3; deleting the caret's own item leaves none.
      if (l->caret == i) l->caret = -1;
      else if (l->caret > i) --l->caret;
      if (l->anchor >= i) l->anchor = l->anchor == i ? -1 : l->anchor - 1;
      // Passing the current top clamps it to the shorter list. Changed then updates the scroll
      // range even if top stayed the same.
      SetTop(h, l, l->top);
      Changed(h, l);
      return Count(l);
    }
    case LB_RESETCONTENT:
      l->items.clear();
      l->caret = l->anchor = -1;
      l->top = 0;
      Changed(h, l);
      return 0;
    case LB_GETCOUNT: return Count(l);
    case LB_GETTEXT: {
      int i = static_cast<int>(wp);
      if (i < 0 || i >= Count(l)) return LB_ERR;
      const Item& it = l->items[static_cast<size_t>(i)];
      if (!HasStrings(h)) {
        if (lp) std::memcpy(reinterpret_cast<void*>(lp), &it.data, sizeof it.data);
        return sizeof it.data;
      }
      // No buffer size is passed, so the caller must provide LB_GETTEXTLEN plus one byte for the
      // terminator. The length returned leaves that byte out.
      if (lp) std::memcpy(reinterpret_cast<char*>(lp), it.text.c_str(), it.text.size() + 1);
      return static_cast<LRESULT>(it.text.size());
    }
    case LB_GETTEXTLEN: {
      int i = static_cast<int>(wp);
      if (i < 0 || i >= Count(l)) return LB_ERR;
      return HasStrings(h) ? static_cast<LRESULT>(l->items[static_cast<size_t>(i)].text.size()) : sizeof(ULONG_PTR);
    }
    case LB_GETCURSEL:
      if (MultiSel(h)) return l->caret;
      return l->caret;
    case LB_SETCURSEL: {
      if (MultiSel(h)) return LB_ERR;
      int i = static_cast<int>(wp);
      // An index of -1 clears the selection and returns LB_ERR as well, so that result does not by
      // itself mean a bad index.
      if (i < -1 || i >= Count(l)) {
        SelectOnly(h, l, -1);
        return LB_ERR;
      }
      SelectOnly(h, l, i);
      return i < 0 ? LB_ERR : i;
    }
    case LB_GETSEL: {
      int i = static_cast<int>(wp);
      if (i < 0 || i >= Count(l)) return LB_ERR;
      return MultiSel(h) ? l->items[static_cast<size_t>(i)].sel : i == l->caret;
    }
    case LB_SETSEL: {
      if (!MultiSel(h)) return LB_ERR;
      // The index is in lParam and the new state in wParam. An index of -1 sets every item and
      // leaves the caret where it is.
      int i = static_cast<int>(lp);
      if (i < -1 || i >= Count(l)) return LB_ERR;
      if (i == -1)
        for (auto& it : l->items) it.sel = wp != 0;
      else {
        l->items[static_cast<size_t>(i)].sel = wp != 0;
        l->caret = i;
      }
      InvalidateRect(h, nullptr, TRUE);
      return 0;
    }
    case LB_GETSELCOUNT: {
      if (!MultiSel(h)) return LB_ERR;
      return std::count_if(l->items.begin(), l->items.end(), [](const Item& it) { return it.sel; });
    }
    case LB_GETSELITEMS: {
      if (!MultiSel(h)) return LB_ERR;
      int* out = reinterpret_cast<int*>(lp);
      int n = 0;
      // wParam is the capacity of the caller's array. Indexes are written in ascending order and
      // the count returned never exceeds that capacity.
      for (int i = 0; i < Count(l) && n < static_cast<int>(wp); ++i)
        if (l->items[static_cast<size_t>(i)].sel) {
          if (out) out[n] = i;
          ++n;
        }
      return n;
    }
    case LB_FINDSTRING: return Find(l, static_cast<int>(wp), reinterpret_cast<const char*>(lp), false);
    case LB_FINDSTRINGEXACT: return Find(l, static_cast<int>(wp), reinterpret_cast<const char*>(lp), true);
    case LB_SELECTSTRING: {
      int i = Find(l, static_cast<int>(wp), reinterpret_cast<const char*>(lp), false);
      if (i < 0) return LB_ERR;
      // With multiple selection the match is added to the items already selected; otherwise it
      // replaces the selection.
      if (MultiSel(h)) {
        l->items[static_cast<size_t>(i)].sel = true;
        l->caret = i;
        EnsureVisible(h, l, i);
        InvalidateRect(h, nullptr, TRUE);
      } else {
        SelectOnly(h, l, i);
      }
      return i;
    }
    case LB_SETTABSTOPS: {
      l->tabStops.clear();
      const int* stops = reinterpret_cast<const int*>(lp);
      // A single stop is spread out into its multiples below 4096, so 100 gives 100, 200 and so on
      // up to 4000. Several stops are taken as given, up to 256 of them. A count of 0 leaves the
      // list empty, which brings back the default stops.
      if (wp == 1 && stops && stops[0] > 0) {
        for (int x = stops[0]; x < 4096; x += stops[0]) l->tabStops.push_back(x);
      } else if (wp > 1 && stops) {
        for (WPARAM i = 0; i < wp && i < 256; ++i) l->tabStops.push_back(stops[i]);
      }
      InvalidateRect(h, nullptr, TRUE);
      return TRUE;
    }
    case LB_GETITEMDATA: {
      int i = static_cast<int>(wp);
      if (i < 0 || i >= Count(l)) return LB_ERR;
      return static_cast<LRESULT>(l->items[static_cast<size_t>(i)].data);
    }
    case LB_SETITEMDATA: {
      int i = static_cast<int>(wp);
      if (i < 0 || i >= Count(l)) return LB_ERR;
      l->items[static_cast<size_t>(i)].data = static_cast<ULONG_PTR>(lp);
      return 0;
    }
    case LB_GETTOPINDEX: return l->top;
    case LB_SETTOPINDEX: {
      int i = static_cast<int>(wp);
      if (i < 0 || i >= std::max(1, Count(l))) return LB_ERR;
      SetTop(h, l, i);
      return 0;
    }
    case LB_GETCARETINDEX: return l->caret;
    case LB_SETCARETINDEX: {
      int i = static_cast<int>(wp);
      if (i < 0 || i >= Count(l)) return LB_ERR;
      l->caret = i;
      EnsureVisible(h, l, i);
      InvalidateRect(h, nullptr, TRUE);
      return 0;
    }
    case LB_GETANCHORINDEX: return l->anchor;
    case LB_SETANCHORINDEX: l->anchor = static_cast<int>(wp); return 0;
    case LB_GETITEMHEIGHT: return l->itemHeight;
    case LB_SETITEMHEIGHT: {
      int hgt = LOWORD(lp);
      if (hgt <= 0 || hgt > 255) return LB_ERR;
      l->itemHeight = hgt;
      Changed(h, l);
      return 0;
    }
    case LB_GETITEMRECT: {
      int i = static_cast<int>(wp);
      // Index 0 is accepted even in an empty list and gives the rectangle the first row would
      // have.
      if (i < 0 || (i >= Count(l) && !(i == 0))) return LB_ERR;
      RECT* r = reinterpret_cast<RECT*>(lp);
      if (r) *r = ItemRect(h, l, i);
      return 1;
    }
    case LB_ITEMFROMPOINT: {
      int i = ItemAt(h, l, GET_Y_LPARAM(lp));
      // Below the last item the nearest index is returned with 1 in the high word. An empty list
      // gives index 0 with that flag set.
      bool outside = i >= Count(l);
      if (outside) i = std::max(0, Count(l) - 1);
      return MAKELRESULT(i, outside ? 1 : 0);
    }
  }
  return DefWindowProcA(h, msg, wp, lp);
}

}  // namespace

LRESULT CALLBACK ListBoxProc(HWND h, UINT m, WPARAM w, LPARAM l) { return ListProc(h, m, w, l); }

// A window without list state is ignored. A null combo sends notifications back to the parent.
void ListBoxSetOwner(HWND list, HWND combo) {
  if (ListBox* l = g_lists.Get(list)) l->notify = combo;
}

void RegisterListBox() {
  WNDCLASSA wc{};
  // CS_DBLCLKS is needed for WM_LBUTTONDBLCLK, and thus for LBN_DBLCLK, to occur at all.
  wc.style = CS_DBLCLKS | CS_GLOBALCLASS;
  wc.lpfnWndProc = ListProc;
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.lpszClassName = "ListBox";
  RegisterClassA(&wc);
  // The list of a combo box: the same control under the name Win32 gives it.
  wc.lpszClassName = "ComboLBox";
  // Added after "ListBox" is registered, so only the drop-down class has it. Windows can then
  // restore the screen beneath a closing list without repainting what was covered.
  wc.style |= CS_SAVEBITS;
  RegisterClassA(&wc);
}

}  // namespace controls
