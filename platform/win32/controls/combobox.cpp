// The "ComboBox" class: simple (an edit over a list always shown), drop-down
// (an edit and a button that drops a list) and drop-down list (a selection
// field and the button). The edit is an "Edit" child, the list a "ListBox":
// a child for simple combos, a popup top-level window for the others. The
// combo turns their notifications into CBN_ codes for its parent, so the
// parent sees one control with one id.
#include "platform/win32/controls/internal.h"
#include "platform/win32/controls/combowidth.h"

#include <algorithm>
#include <vector>

namespace controls {
namespace {

// Each combo window has a Combo record, made on WM_NCCREATE and dropped on WM_NCDESTROY, and
// ComboBoxProc looks it up for every message. The list window holds the items and the current
// selection, so the CB_ item messages are passed on to it and the field or edit merely shows what
// it reports. Keys reach SelectByUser and clicks in the list arrive as WM_COMMAND; both paths
// update the shown text first and tell the parent afterwards. DropDown and CloseUp are a pair
// around the dropped state, the mouse capture and the selection to return to on cancel. The edit
// is subclassed by ComboEditProc, which sends list keys back to the combo.
const int kEditId = 1001, kListId = 1000;  // the ids Win32 gives a combo's parts

struct Combo {
  // Null for a drop-down list. Much of the code tests this pointer, not the style, to decide
  // whether the combo or its edit owns the text and the focus.
  HWND edit = nullptr;
  HWND list = nullptr;
  // True from DropDown to CloseUp. A simple combo never sets it, because DropDown returns early
  // for that kind.
  bool dropped = false;
  bool focus = false;
  bool pressed = false;
  // The greatest height of the dropped list, in pixels. A short list is made smaller when it
  // drops.
  int droppedHeight = 100;
  int droppedWidth = 0;  // the dropped list's least width (CB_SETDROPPEDWIDTH); 0: the combo's
  int fieldHeight = 20;
  // The selection when the list dropped, -1 for none. CloseUp puts it back when the choice is
  // cancelled.
  int selAtDrop = -1;
  // The handle given with WM_SETFONT, not deleted here. Null means DefaultFont when drawing and
  // measuring.
  HFONT font = nullptr;
  bool listScroll = false;
  bool showing = false;  // the combo itself is putting a list item into the edit
};

StateTable<Combo> g_combos;
// The window procedure each subclassed edit had before, keyed by its handle. Create adds an entry
// and ComboEditProc removes it on WM_NCDESTROY.
std::vector<std::pair<HWND, WNDPROC>>& EditProcs() {
  static std::vector<std::pair<HWND, WNDPROC>> v;
  return v;
}

// The two low style bits are a number, not flags: a style of 0x0103 gives 3, a drop-down list.
// Compare the result with ==, since 3 also contains the bits of the other two kinds.
DWORD ComboType(HWND h) { return static_cast<DWORD>(GetWindowLongA(h, GWL_STYLE) & 3); }
int ButtonWidth() { return GetSystemMetrics(SM_CXVSCROLL); }

// Gives -1 (LB_ERR) when nothing is selected; callers test for a negative value.
int CurSel(Combo* c) { return static_cast<int>(SendMessageA(c->list, LB_GETCURSEL, 0, 0)); }

// Asks for the length first, so an index out of range gives an empty string. LB_GETTEXT also
// writes a terminating zero: three characters need a buffer of four, which is then cut back to
// three.
std::string ItemText(Combo* c, int i) {
  int n = static_cast<int>(SendMessageA(c->list, LB_GETTEXTLEN, i, 0));
  if (n < 0) return std::string();
  std::string s(static_cast<size_t>(n) + 1, '\0');
  SendMessageA(c->list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(s.data()));
  s.resize(static_cast<size_t>(n));
  return s;
}

void Notify(HWND h, int code) { NotifyParent(h, code); }

// Shows the selected item's text in the edit (selected all) or the field.
void ShowSelection(HWND h, Combo* c) {
  int i = CurSel(c);
  if (c->edit) {
    std::string s = i >= 0 ? ItemText(c, i) : std::string();
    // A choice from the list is not the user's editing: no CBN_EDITCHANGE for it.
    c->showing = true;
    // The edit's EN_UPDATE and EN_CHANGE come back through ComboBoxProc inside this SendMessageA,
    // while showing is still true, so the flag can be cleared right after it.
    SendMessageA(c->edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(s.c_str()));
    c->showing = false;
    SendMessageA(c->edit, EM_SETSEL, 0, -1);
  }
  InvalidateRect(h, nullptr, FALSE);
}

// With ok the current selection stays; without it the selection from before the drop returns.
// Calling this on a closed list does nothing, so several events may each ask to close and the
// parent is told once.
void CloseUp(HWND h, Combo* c, bool ok) {
  if (!c->dropped) return;
  // Cleared before the capture is released and the list hidden, so that a nested call caused by
  // either returns at once.
  c->dropped = false;
  if (GetCapture() == c->list) ReleaseCapture();
  ShowWindow(c->list, SW_HIDE);
  // Dropped on item 2, moved to 5 with the arrows, then Escape: item 2 is selected again and its
  // text shown. A saved -1 clears the selection. The parent gets no CBN_SELCHANGE for this step
  // back.
  if (!ok && CurSel(c) != c->selAtDrop) {
    SendMessageA(c->list, LB_SETCURSEL, static_cast<WPARAM>(c->selAtDrop), 0);
    ShowSelection(h, c);
  }
  Notify(h, ok ? CBN_SELENDOK : CBN_SELENDCANCEL);
  Notify(h, CBN_CLOSEUP);
  InvalidateRect(h, nullptr, FALSE);
}

void DropDown(HWND h, Combo* c) {
  if (c->dropped || ComboType(h) == CBS_SIMPLE) return;
  // Sent before anything is measured, so a parent that fills the list in its CBN_DROPDOWN handler
  // gets the right count, selection and height below.
  Notify(h, CBN_DROPDOWN);
  RECT wr;
  GetWindowRect(h, &wr);
  c->selAtDrop = CurSel(c);
  int count = static_cast<int>(SendMessageA(c->list, LB_GETCOUNT, 0, 0));
  int ih = static_cast<int>(SendMessageA(c->list, LB_GETITEMHEIGHT, 0, 0));
  // With items 16 high and a limit of 100, five items give 5 * 16 + 2 = 82 and ten give 162, cut
  // to 100. An empty list counts as one row. The SetWindowPos call below still keeps room for one
  // row when the limit is smaller than that.
  int height = std::min(c->droppedHeight, std::max(1, count) * ih + 2);
  // A list wider than the combo stays on the screen: it moves left as far as needed.
  int width = std::max(static_cast<int>(wr.right - wr.left), c->droppedWidth);
  int screen = GetSystemMetrics(SM_CXSCREEN);
  int left = wr.left;
  if (screen > 0) {
    width = std::min(width, screen);
    // On a screen 800 wide, a list of 200 starting at 700 moves left to 600.
    if (left + width > screen) left = std::max(0, screen - width);
  }
  SetWindowPos(c->list, HWND_TOPMOST, left, wr.bottom, width, std::max(height, ih + 2),
               SWP_NOACTIVATE | SWP_SHOWWINDOW);
  if (c->selAtDrop >= 0) SendMessageA(c->list, LB_SETTOPINDEX, static_cast<WPARAM>(c->selAtDrop), 0);
  c->dropped = true;
  // The popup is not activated, so keys must go to the combo or its edit. Losing that focus later
  // is also what closes the list.
  if (GetFocus() != h && !(c->edit && GetFocus() == c->edit)) SetFocus(c->edit ? c->edit : h);
  // With the capture the list also gets clicks made outside it. CloseUp gives the capture back.
  SetCapture(c->list);
  InvalidateRect(h, nullptr, FALSE);
}

// Stacks the edit over the list. With a field height of 22 and a client height of 120 the list
// gets the remaining 98; the max calls keep sizes from going negative in a tiny window.
void Layout(HWND h, Combo* c) {
  RECT rc;
  GetClientRect(h, &rc);
  DWORD kind = ComboType(h);
  if (c->edit) {
    int w = rc.right - (kind == CBS_SIMPLE ? 0 : ButtonWidth());
    MoveWindow(c->edit, 0, 0, std::max(0, w), c->fieldHeight, TRUE);
  }
  if (kind == CBS_SIMPLE && c->list)
    MoveWindow(c->list, 0, c->fieldHeight, rc.right, std::max(0, static_cast<int>(rc.bottom - c->fieldHeight)), TRUE);
}

// Paints the field and its button, plus the selected text for a drop-down list. In the other kinds
// the text belongs to the edit child, and a simple combo has nothing of its own to paint.
void PaintField(HWND h, Combo* c, HDC dc) {
  RECT rc;
  GetClientRect(h, &rc);
  DWORD kind = ComboType(h);
  if (kind == CBS_SIMPLE) return;
  RECT field{0, 0, rc.right, c->fieldHeight};
  // Sunken field with the button inside its right edge.
  HBRUSH bg = CtlColor(h, dc, kind == CBS_DROPDOWNLIST ? WM_CTLCOLORLISTBOX : WM_CTLCOLOREDIT);
  FillRect(dc, &field, bg);
  DrawSunken(dc, field);
  // For a field 120 wide and a button of 16 this spans 102 to 118. The hit test in WM_LBUTTONDOWN
  // uses the same left edge, so change both together.
  RECT btn{field.right - 2 - ButtonWidth(), 2, field.right - 2, field.bottom - 2};
  FillSys(dc, btn, COLOR_BTNFACE);
  if (c->pressed) FrameRect(dc, &btn, GetSysColorBrush(COLOR_BTNSHADOW));
  else DrawRaised(dc, btn, true);
  int cx = (btn.left + btn.right) / 2 + (c->pressed ? 1 : 0), cy = (btn.top + btn.bottom) / 2 + (c->pressed ? 1 : 0);
  COLORREF arrow = GetSysColor(IsWindowEnabled(h) ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
  // LineTo leaves out its end point, so the four rows are 7, 5, 3 and 1 pixels wide: a triangle
  // pointing down.
  for (int i = 0; i < 4; ++i) Line(dc, cx - 3 + i, cy - 1 + i, cx + 4 - i, cy - 1 + i, arrow);
  if (kind == CBS_DROPDOWNLIST) {
    RECT text{3, 3, btn.left - 1, field.bottom - 3};
    int i = CurSel(c);
    HGDIOBJ old = SelectObject(dc, c->font ? c->font : DefaultFont());
    SetBkMode(dc, TRANSPARENT);
    // While the list is down it shows the selection itself, so the field is highlighted just when
    // closed.
    if (c->focus && !c->dropped) {
      FillSys(dc, text, COLOR_HIGHLIGHT);
      SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    } else if (!IsWindowEnabled(h)) {
      SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    }
    if (i >= 0) {
      std::string s = ItemText(c, i);
      RECT tr = text;
      tr.left += 2;
      DrawTextA(dc, s.c_str(), static_cast<int>(s.size()), &tr, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    }
    if (c->focus && !c->dropped) DrawFocusRect(dc, &text);
    SelectObject(dc, old);
  }
}

// Keys the edit of a combo hands to the combo: the arrows and F4 move and drop the list.
LRESULT CALLBACK ComboEditProc(HWND e, UINT msg, WPARAM wp, LPARAM lp) {
  // An edit without an entry gets default handling, as there is no procedure to pass its messages
  // to.
  WNDPROC old = nullptr;
  for (auto& p : EditProcs())
    if (p.first == e) old = p.second;
  if (!old) return DefWindowProcA(e, msg, wp, lp);
  HWND combo = GetParent(e);
  // Return and Escape go to the combo while the list is down; otherwise they stay with the edit.
  // Home and End are not taken, since they move the caret.
  if (msg == WM_KEYDOWN && (wp == VK_UP || wp == VK_DOWN || wp == VK_F4 || wp == VK_PRIOR || wp == VK_NEXT ||
                            ((wp == VK_RETURN || wp == VK_ESCAPE) && SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0))))
    return SendMessageA(combo, msg, wp, lp);
  // Alt+Down comes as WM_SYSKEYDOWN. It is passed on as F4, which opens or closes the list.
  if (msg == WM_SYSKEYDOWN && wp == VK_DOWN) return SendMessageA(combo, WM_KEYDOWN, VK_F4, lp);
  if (msg == WM_CHAR && (wp == '\r' || wp == 0x1B) && SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0)) return 0;
  // The last message of the window: the entry goes and the old procedure is put back, while the
  // local copy still handles this message below.
  if (msg == WM_NCDESTROY) {
    auto& v = EditProcs();
    v.erase(std::remove_if(v.begin(), v.end(), [e](const auto& p) { return p.first == e; }), v.end());
    SetWindowLongPtrA(e, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(old));
  }
  return CallWindowProcA(old, e, msg, wp, lp);
}

void Create(HWND h, Combo* c, const CREATESTRUCTA* cs) {
  // cs->style still shows the creator's WS_VSCROLL; the window no longer has it.
  DWORD kind = cs->style & 3;
  // A font cell 16 high gives a field of 22. With cy = 122 the dropped list may then be up to 100
  // high; a small cy still leaves it one field height.
  c->fieldHeight = FontCell(c->font).cy + 6;
  c->droppedHeight = std::max(c->fieldHeight, cs->cy - c->fieldHeight);
  // The CBS_ bits have other values than the LBS_ bits of the same meaning, so each is translated.
  // LBS_NOINTEGRALHEIGHT keeps the list at exactly the size the combo gives it.
  DWORD lbStyle = LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | (c->listScroll ? WS_VSCROLL : 0);
  if (cs->style & CBS_SORT) lbStyle |= LBS_SORT;
  if (cs->style & CBS_HASSTRINGS) lbStyle |= LBS_HASSTRINGS;
  if (cs->style & CBS_OWNERDRAWFIXED) lbStyle |= LBS_OWNERDRAWFIXED;
  HMENU listId = reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kListId));
  if (kind == CBS_SIMPLE) {
    c->list = CreateWindowExA(WS_EX_CLIENTEDGE, "ComboLBox", nullptr, lbStyle | WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, h,
                              listId, nullptr, nullptr);
  } else {
    // The dropped list is a popup of its own, above everything, never activated.
    c->list = CreateWindowExA(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, "ComboLBox", nullptr, lbStyle | WS_POPUP | WS_BORDER,
                              0, 0, 10, 10, h, nullptr, nullptr, nullptr);
  }
  ListBoxSetOwner(c->list, h);
  if (kind != CBS_DROPDOWNLIST) {
    DWORD es = WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL;
    if (cs->style & CBS_LOWERCASE) es |= ES_LOWERCASE;
    if (cs->style & CBS_UPPERCASE) es |= ES_UPPERCASE;
    c->edit = CreateWindowExA(kind == CBS_SIMPLE ? WS_EX_CLIENTEDGE : 0, "Edit", cs->lpszName, es, 0, 0, 10, 10, h,
                              reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kEditId)), nullptr, nullptr);
    auto old = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(c->edit, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(ComboEditProc)));
    // Must follow the subclassing at once: until the entry exists, ComboEditProc sends the edit's
    // messages to DefWindowProcA.
    EditProcs().push_back({c->edit, old});
  }
  if (kind != CBS_SIMPLE) {
    // The combo's own window is the field; the list's height was in cy.
    SetWindowPos(h, nullptr, 0, 0, cs->cx, c->fieldHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (c->edit) {
      // The edit sits inside the field's sunken edge.
      MoveWindow(c->edit, 3, 3, std::max(0, cs->cx - ButtonWidth() - 6), c->fieldHeight - 6, FALSE);
    }
  } else {
    Layout(h, c);
  }
}

// Moves the selection for a key and tells the parent if it really changed. With ten items and item
// 7 selected, Page Down asks for 15 and gets 9. An empty list returns before std::clamp, whose
// upper bound would be below its lower one.
void SelectByUser(HWND h, Combo* c, int i) {
  int n = static_cast<int>(SendMessageA(c->list, LB_GETCOUNT, 0, 0));
  if (n == 0) return;
  i = std::clamp(i, 0, n - 1);
  if (i == CurSel(c)) return;
  // LB_SETCURSEL sends no notification, hence the explicit one. It comes last, so the parent's
  // handler already reads the new selection and text.
  SendMessageA(c->list, LB_SETCURSEL, static_cast<WPARAM>(i), 0);
  ShowSelection(h, c);
  Notify(h, CBN_SELCHANGE);
}

LRESULT ListMessage(Combo* c, UINT lbMsg, WPARAM wp, LPARAM lp) {
  LRESULT r = SendMessageA(c->list, lbMsg, wp, lp);
  return r == LB_ERRSPACE ? CB_ERRSPACE : r;
}

LRESULT CALLBACK ComboBoxProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  Combo* c = g_combos.Get(h);
  if (!c) {
    // Messages before WM_NCCREATE or after WM_NCDESTROY have no record to work on and get default
    // handling.
    if (msg != WM_NCCREATE) return DefWindowProcA(h, msg, wp, lp);
    c = g_combos.Make(h);
    // WS_VSCROLL asks for a scroll bar on the list, not on the combo itself.
    LONG_PTR st = GetWindowLongA(h, GWL_STYLE);
    c->listScroll = (st & WS_VSCROLL) != 0;
    SetWindowLongA(h, GWL_STYLE, st & ~static_cast<LONG_PTR>(WS_VSCROLL | WS_HSCROLL));
  }
  DWORD kind = ComboType(h);
  switch (msg) {
    case WM_NCDESTROY: {
      // A child list may already be gone with the other children, hence the IsWindow test. The
      // record is dropped last, so messages arriving during the destruction still find it.
      if (c->list && IsWindow(c->list)) DestroyWindow(c->list);
      LRESULT r = DefWindowProcA(h, msg, wp, lp);
      g_combos.Drop(h);
      return r;
    }
    case WM_CREATE: Create(h, c, reinterpret_cast<CREATESTRUCTA*>(lp)); return 0;
    case WM_SIZE:
      if (kind == CBS_SIMPLE) Layout(h, c);
      return 0;
    // Claims the background as erased, which avoids flicker: PaintField fills the whole field
    // itself.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(h, &ps);
      PaintField(h, c, dc);
      EndPaint(h, &ps);
      return 0;
    }
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFONT:
      c->font = reinterpret_cast<HFONT>(wp);
      if (c->edit) SendMessageA(c->edit, WM_SETFONT, wp, lp);
      SendMessageA(c->list, WM_SETFONT, wp, lp);
      if (LOWORD(lp)) InvalidateRect(h, nullptr, TRUE);
      return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(c->font);
    case WM_SETFOCUS:
      // The focus moves on to the edit, whose EN_SETFOCUS then produces the CBN_SETFOCUS. Sending
      // one here too would tell the parent twice.
      if (c->edit) {
        SetFocus(c->edit);
        return 0;
      }
      c->focus = true;
      InvalidateRect(h, nullptr, FALSE);
      Notify(h, CBN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      // The combo may be losing the focus to its own edit, which must not close the list.
      // EN_KILLFOCUS handles the real loss.
      if (c->edit) return 0;
      c->focus = false;
      CloseUp(h, c, false);
      InvalidateRect(h, nullptr, FALSE);
      Notify(h, CBN_KILLFOCUS);
      return 0;
    case WM_ENABLE:
      if (c->edit) EnableWindow(c->edit, static_cast<BOOL>(wp));
      EnableWindow(c->list, static_cast<BOOL>(wp));
      InvalidateRect(h, nullptr, FALSE);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      if (kind == CBS_SIMPLE) return 0;
      POINT p{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
      RECT rc;
      GetClientRect(h, &rc);
      bool onButton = p.x >= rc.right - ButtonWidth() - 2;
      // In a drop-down combo just the button opens the list; in a drop-down list the whole field
      // does.
      if (kind == CBS_DROPDOWN && !onButton) return 0;
      if (c->dropped) {
        CloseUp(h, c, true);
      } else {
        if (GetFocus() != h && !c->edit) SetFocus(h);
        c->pressed = true;
        DropDown(h, c);
        c->pressed = false;
      }
      return 0;
    }
    case WM_KEYDOWN: {
      bool alt = GetKeyState(VK_MENU) < 0;
      if (wp == VK_F4 || (alt && (wp == VK_DOWN || wp == VK_UP))) {
        if (c->dropped) CloseUp(h, c, true);
        else DropDown(h, c);
        return 0;
      }
      if (c->dropped && wp == VK_RETURN) {
        CloseUp(h, c, true);
        return 0;
      }
      if (c->dropped && wp == VK_ESCAPE) {
        CloseUp(h, c, false);
        return 0;
      }
      // With no selection cur is -1, so Down selects item 0 and Page Down item 7. SelectByUser
      // limits whatever goes past either end.
      int cur = CurSel(c);
      int page = 8;
      switch (wp) {
        case VK_UP: SelectByUser(h, c, cur < 0 ? 0 : cur - 1); break;
        case VK_DOWN: SelectByUser(h, c, cur + 1); break;
        case VK_PRIOR: SelectByUser(h, c, cur - page); break;
        case VK_NEXT: SelectByUser(h, c, cur + page); break;
        case VK_HOME:
          if (!c->edit) SelectByUser(h, c, 0);
          break;
        case VK_END:
          if (!c->edit) SelectByUser(h, c, 0x7FFF);
          break;
      }
      return 0;
    }
    case WM_CHAR: {
      if (c->edit || static_cast<unsigned char>(wp) <= ' ') return 0;
      char s[2] = {static_cast<char>(wp), 0};
      // The search starts after the current item and wraps round, so typing the same letter again
      // steps through the items that begin with it.
      int i = static_cast<int>(SendMessageA(c->list, LB_FINDSTRING, static_cast<WPARAM>(CurSel(c)), reinterpret_cast<LPARAM>(s)));
      if (i >= 0) SelectByUser(h, c, i);
      return 0;
    }
    case WM_COMMAND: {
      HWND from = reinterpret_cast<HWND>(lp);
      // The cast keeps the sign of negative codes: 0xFFFE reads as -2.
      int code = static_cast<short>(HIWORD(wp));
      // A menu command has a null lp, and a drop-down list has a null edit. Without the first test
      // the two would match.
      if (from && from == c->edit) {
        switch (code) {
          case EN_CHANGE:
            if (!c->showing) Notify(h, CBN_EDITCHANGE);
            break;
          case EN_UPDATE:
            if (!c->showing) Notify(h, CBN_EDITUPDATE);
            break;
          case EN_SETFOCUS:
            c->focus = true;
            Notify(h, CBN_SETFOCUS);
            break;
          case EN_KILLFOCUS:
            c->focus = false;
            CloseUp(h, c, false);
            Notify(h, CBN_KILLFOCUS);
            break;
        }
      } else if (from && from == c->list) {
        switch (code) {
          case LBN_SELCHANGE:
            ShowSelection(h, c);
            Notify(h, CBN_SELCHANGE);
            break;
          case LBN_DBLCLK:
            if (kind == CBS_SIMPLE) Notify(h, CBN_DBLCLK);
            break;
          // The list reports the end of a choice with CBN_ codes. At 9 and 10 they lie above the
          // LBN_ codes, which stop at 5, so one switch can hold both.
          case CBN_SELENDOK: CloseUp(h, c, true); break;
          case CBN_SELENDCANCEL: CloseUp(h, c, false); break;
        }
      }
      return 0;
    }
    case WM_SETTEXT:
      if (c->edit) return SendMessageA(c->edit, WM_SETTEXT, wp, lp);
      {
        // Without an edit, setting the text means selecting the item with exactly that text,
        // searched from the top. No match clears the selection and returns CB_ERR.
        int i = static_cast<int>(SendMessageA(c->list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), lp));
        SendMessageA(c->list, LB_SETCURSEL, static_cast<WPARAM>(i), 0);
        InvalidateRect(h, nullptr, FALSE);
        return i >= 0 ? TRUE : CB_ERR;
      }
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH: {
      if (c->edit) return SendMessageA(c->edit, msg, wp, lp);
      int i = CurSel(c);
      std::string s = i >= 0 ? ItemText(c, i) : std::string();
      if (msg == WM_GETTEXTLENGTH) return static_cast<LRESULT>(s.size());
      if (!wp || !lp) return 0;
      // The size in wp includes the terminating zero: with wp = 4, "Hello" gives "Hel" and returns
      // 3.
      size_t n = std::min(s.size(), static_cast<size_t>(wp) - 1);
      std::copy(s.begin(), s.begin() + static_cast<long>(n), reinterpret_cast<char*>(lp));
      reinterpret_cast<char*>(lp)[n] = 0;
      return static_cast<LRESULT>(n);
    }
    case CB_ADDSTRING: return ListMessage(c, LB_ADDSTRING, wp, lp);
    case CB_INSERTSTRING: return ListMessage(c, LB_INSERTSTRING, wp, lp);
    case CB_DELETESTRING: return ListMessage(c, LB_DELETESTRING, wp, lp);
    case CB_RESETCONTENT:
      SendMessageA(c->list, LB_RESETCONTENT, 0, 0);
      if (c->edit) SendMessageA(c->edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(""));
      InvalidateRect(h, nullptr, FALSE);
      return CB_OKAY;
    case CB_GETCOUNT: return ListMessage(c, LB_GETCOUNT, wp, lp);
    case CB_GETLBTEXT: return ListMessage(c, LB_GETTEXT, wp, lp);
    case CB_GETLBTEXTLEN: return ListMessage(c, LB_GETTEXTLEN, wp, lp);
    case CB_GETCURSEL: return CurSel(c);
    // A selection made by the program updates the text but sends no CBN_SELCHANGE. An index of -1
    // empties the edit or field.
    case CB_SETCURSEL: {
      LRESULT r = SendMessageA(c->list, LB_SETCURSEL, wp, 0);
      ShowSelection(h, c);
      return r;
    }
    case CB_FINDSTRING: return ListMessage(c, LB_FINDSTRING, wp, lp);
    case CB_FINDSTRINGEXACT: return ListMessage(c, LB_FINDSTRINGEXACT, wp, lp);
    case CB_SELECTSTRING: {
      LRESULT r = SendMessageA(c->list, LB_SELECTSTRING, wp, lp);
      if (r >= 0) ShowSelection(h, c);
      return r;
    }
    case CB_GETITEMDATA: return ListMessage(c, LB_GETITEMDATA, wp, lp);
    case CB_SETITEMDATA: return ListMessage(c, LB_SETITEMDATA, wp, lp);
    // Index -1 asks for the field's height, other values for that of a list item.
    case CB_GETITEMHEIGHT: return static_cast<int>(wp) == -1 ? c->fieldHeight : ListMessage(c, LB_GETITEMHEIGHT, 0, 0);
    case CB_SETITEMHEIGHT: return ListMessage(c, LB_SETITEMHEIGHT, 0, lp);
    case CB_LIMITTEXT:
      if (!c->edit) return FALSE;
      SendMessageA(c->edit, EM_LIMITTEXT, wp, 0);
      return TRUE;
    case CB_GETEDITSEL:
      if (!c->edit) return CB_ERR;
      return SendMessageA(c->edit, EM_GETSEL, wp, lp);
    case CB_SETEDITSEL:
      if (!c->edit) return CB_ERR;
      // The two ends are packed as 16-bit halves. Through short, 0xFFFF becomes -1, so a start of
      // 0 and an end of -1 select everything.
      SendMessageA(c->edit, EM_SETSEL, static_cast<WPARAM>(static_cast<short>(LOWORD(lp))),
                   static_cast<short>(HIWORD(lp)));
      return TRUE;
    case CB_SHOWDROPDOWN:
      if (wp) DropDown(h, c);
      else CloseUp(h, c, false);
      return TRUE;
    case CB_GETDROPPEDSTATE: return c->dropped;
    case CB_GETDROPPEDWIDTH: {
      RECT wr;
      GetWindowRect(h, &wr);
      return std::max(static_cast<int>(wr.right - wr.left), c->droppedWidth);
    }
    case CB_SETDROPPEDWIDTH: {
      RECT wr;
      GetWindowRect(h, &wr);
      // Used at the next drop. For a combo 120 wide, setting 200 returns 200, while setting 80
      // returns 120.
      c->droppedWidth = std::max(0, static_cast<int>(wp));
      return std::max(static_cast<int>(wr.right - wr.left), c->droppedWidth);
    }
    case CB_GETDROPPEDCONTROLRECT: {
      RECT* r = reinterpret_cast<RECT*>(lp);
      if (!r) return CB_ERR;
      GetWindowRect(h, r);
      // Adds the greatest list height, so the real list may end higher than this rectangle.
      if (kind != CBS_SIMPLE) r->bottom += c->droppedHeight;
      return CB_OKAY;
    }
  }
  return DefWindowProcA(h, msg, wp, lp);
}

}  // namespace

// Must run before a combo is created by name. CS_DBLCLKS turns a quick second click into
// WM_LBUTTONDBLCLK, which ComboBoxProc treats as a normal press so that fast clicks still open and
// close the list.
void RegisterComboBox() {
  WNDCLASSA wc{};
  wc.style = CS_DBLCLKS | CS_GLOBALCLASS | CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = ComboBoxProc;
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.lpszClassName = "ComboBox";
  RegisterClassA(&wc);
}

}  // namespace controls
