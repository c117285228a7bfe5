// The "Button" class: push and default push buttons, check boxes (two and
// three states, manual and automatic), radio buttons (automatic ones uncheck
// the rest of their group), group boxes and owner-drawn buttons.
//
// A click is a press and a release inside the button, by the left mouse
// button or the space bar; BN_CLICKED goes to the parent after the automatic
// styles have changed their check. A double click gives BN_DOUBLECLICKED for
// radio buttons, owner-drawn buttons and BS_NOTIFY; for the rest it is a
// second press.
#include "platform/win32/controls/internal.h"

namespace controls {
namespace {

// One record per window, made at WM_NCCREATE and dropped at WM_NCDESTROY. pushed and tracking are
// kept apart because dragging out of the button clears pushed while tracking stays set, so moving
// back in presses it again.
struct Button {
  int check = BST_UNCHECKED;
  bool pushed = false;    // drawn pressed (mouse held inside, space down, BM_SETSTATE)
  bool focus = false;
  bool tracking = false;  // left button held after a press on the button
  bool spaceDown = false;
  // Null means DefaultFont() is picked at paint time. The font and image handles are only stored;
  // nothing here deletes them.
  HFONT font = nullptr;
  HANDLE image = nullptr;
};

StateTable<Button> g_buttons;

// The type is a number in the low style bits, not a set of flags, so it is masked and then
// compared for equality. It is read afresh since BM_SETSTYLE can change it.
UINT Kind(HWND h) { return static_cast<UINT>(GetWindowLongA(h, GWL_STYLE) & BS_TYPEMASK); }

bool IsRadio(UINT k) { return k == BS_RADIOBUTTON || k == BS_AUTORADIOBUTTON; }
bool IsCheck(UINT k) { return k == BS_CHECKBOX || k == BS_AUTOCHECKBOX || k == BS_3STATE || k == BS_AUTO3STATE; }
bool IsPush(UINT k) { return k == BS_PUSHBUTTON || k == BS_DEFPUSHBUTTON || k == BS_USERBUTTON; }

// The parent does the drawing. SendMessageA returns only after the parent has handled WM_DRAWITEM,
// so the structure can live on the stack.
void DrawOwner(HWND h, Button* b, HDC dc, UINT action) {
  DRAWITEMSTRUCT dis{};
  dis.CtlType = ODT_BUTTON;
  dis.CtlID = static_cast<UINT>(GetDlgCtrlID(h));
  dis.itemID = 0;
  dis.itemAction = action;
  dis.itemState = (b->pushed ? ODS_SELECTED : 0) | (b->focus ? ODS_FOCUS : 0) |
                  (IsWindowEnabled(h) ? 0 : ODS_DISABLED);
  dis.hwndItem = h;
  dis.hDC = dc;
  GetClientRect(h, &dis.rcItem);
  CtlColor(h, dc, WM_CTLCOLORBTN);
  SendMessageA(GetParent(h), WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
}

// When enabled, the text takes the colour the caller left in dc; when disabled, both colours are
// set here.
void DrawLabel(HWND h, HDC dc, RECT r, UINT format) {
  std::string text = WindowText(h);
  SetBkMode(dc, TRANSPARENT);
  if (IsWindowEnabled(h)) {
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &r, format);
  } else {
    // Disabled: the classic embossed grey, highlight below right of shadow.
    RECT r1 = r;
    OffsetRect(&r1, 1, 1);
    // The highlight goes first so that the shadow text covers it where the two overlap.
    SetTextColor(dc, GetSysColor(COLOR_BTNHIGHLIGHT));
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &r1, format);
    SetTextColor(dc, GetSysColor(COLOR_BTNSHADOW));
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &r, format);
  }
}

void PaintPush(HWND h, Button* b, HDC dc, RECT rc, bool isDefault) {
  FillSys(dc, rc, COLOR_BTNFACE);
  RECT r = rc;
  if (isDefault || b->focus) {
    // The default button carries a black outline outside its edges.
    FrameRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    // The edge, label and focus rectangle are then laid out inside the outline.
    InflateRect(&r, -1, -1);
  }
  if (b->pushed) {
    HBRUSH sh = GetSysColorBrush(COLOR_BTNSHADOW);
    FrameRect(dc, &r, sh);
  } else {
    DrawRaised(dc, r, true);
  }
  RECT t = r;
  // The label moves one pixel down and right with the press.
  if (b->pushed) OffsetRect(&t, 1, 1);
  SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
  DrawLabel(h, dc, t, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  if (b->focus) {
    RECT f = r;
    InflateRect(&f, -3, -3);
    DrawFocusRect(dc, &f);
  }
}

void PaintCheckOrRadio(HWND h, Button* b, HDC dc, RECT rc, bool radio) {
  HBRUSH bg = CtlColor(h, dc, WM_CTLCOLORSTATIC);
  FillRect(dc, &rc, bg);
  const int box = 13;
  bool leftText = (GetWindowLongA(h, GWL_STYLE) & BS_LEFTTEXT) != 0;
  // Centres the box vertically: in a 21 pixel high button, (21 - 13) / 2 puts it 4 below the top.
  int top = rc.top + (rc.bottom - rc.top - box) / 2;
  int left = leftText ? rc.right - box : rc.left;
  RECT br{left, top, left + box, top + box};
  COLORREF inside = b->pushed || !IsWindowEnabled(h) ? GetSysColor(COLOR_BTNFACE) : GetSysColor(COLOR_WINDOW);
  if (!radio) {
    HBRUSH ib = CreateSolidBrush(inside);
    FillRect(dc, &br, ib);
    DeleteObject(ib);
    DrawSunken(dc, br);
    if (b->check) {
      COLORREF mark = b->check == BST_INDETERMINATE ? GetSysColor(COLOR_BTNSHADOW) : GetSysColor(COLOR_WINDOWTEXT);
      // The tick: three pixels thick, from the left middle down and up right.
      for (int d = 0; d < 3; ++d) {
        // Each pass draws the same two strokes one pixel lower. For d = 0 they run from (3,5) to
        // (5,7) and on to (10,2), relative to the box.
        Line(dc, left + 3, top + 5 + d, left + 5, top + 7 + d, mark);
        Line(dc, left + 5, top + 7 + d, left + 10, top + 2 + d, mark);
      }
    }
  } else {
    HBRUSH ib = CreateSolidBrush(inside);
    HPEN outer = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
    HGDIOBJ op = SelectObject(dc, outer), ob = SelectObject(dc, ib);
    Ellipse(dc, br.left, br.top, br.right - 1, br.bottom - 1);
    // The old pen and brush go back before the deletes, because a GDI object must not be deleted
    // while selected into a DC.
    SelectObject(dc, op);
    SelectObject(dc, ob);
    DeleteObject(outer);
    DeleteObject(ib);
    if (b->check) {
      HBRUSH dot = CreateSolidBrush(GetSysColor(COLOR_WINDOWTEXT));
      HGDIOBJ old = SelectObject(dc, dot);
      HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
      // The dot spans 4 to 9 of the 13 pixel box, leaving 4 on each side. The null pen keeps an
      // outline from being added.
      Ellipse(dc, left + 4, top + 4, left + 9, top + 9);
      SelectObject(dc, oldPen);
      SelectObject(dc, old);
      DeleteObject(dot);
    }
  }
  RECT t = rc;
  if (leftText)
    t.right = left - 4;
  else
    t.left = left + box + 4;
  DrawLabel(h, dc, t, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
  if (b->focus) {
    std::string text = WindowText(h);
    RECT calc = t;
    // DT_CALCRECT only measures: it shrinks calc to the text and draws nothing. The vertical
    // centring of DrawLabel is therefore worked out again below: with t from 0 to 20 and text 16
    // high, f runs from 1 to 19.
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &calc, DT_LEFT | DT_SINGLELINE | DT_CALCRECT);
    int hgt = calc.bottom - calc.top;
    RECT f{t.left - 1, t.top + (t.bottom - t.top - hgt) / 2 - 1, calc.right + 1, 0};
    f.bottom = f.top + hgt + 2;
    DrawFocusRect(dc, &f);
  }
}

void PaintGroup(HWND h, HDC dc, RECT rc) {
  HBRUSH bg = CtlColor(h, dc, WM_CTLCOLORSTATIC);
  std::string text = WindowText(h);
  SIZE ext{0, 0};
  GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &ext);
  TEXTMETRICA tm{};
  GetTextMetricsA(dc, &tm);
  // The top line of the frame passes through the middle of the caption, so a 16 pixel font puts it
  // 8 below the top.
  int y = rc.top + tm.tmHeight / 2;
  // Etched frame: shadow line, then highlight one pixel below and right.
  RECT f{rc.left, y, rc.right - 1, rc.bottom - 1};
  HBRUSH sh = GetSysColorBrush(COLOR_BTNSHADOW), hi = GetSysColorBrush(COLOR_BTNHIGHLIGHT);
  RECT f2 = f;
  OffsetRect(&f2, 1, 1);
  FrameRect(dc, &f2, hi);
  FrameRect(dc, &f, sh);
  if (!text.empty()) {
    // This strip covers the frame behind the caption with 2 pixels to spare on both sides: text 40
    // wide gets a strip from 8 to 52 and is drawn from 10.
    RECT t{rc.left + 8, rc.top, rc.left + 8 + ext.cx + 4, rc.top + tm.tmHeight};
    FillRect(dc, &t, bg);
    t.left += 2;
    DrawLabel(h, dc, t, DT_LEFT | DT_TOP | DT_SINGLELINE);
  }
}

void Paint(HWND h, Button* b, HDC dc, UINT action) {
  RECT rc;
  GetClientRect(h, &rc);
  UINT k = Kind(h);
  // The font is selected before any branch, since PaintGroup and PaintCheckOrRadio measure text
  // with it as well as draw.
  HGDIOBJ oldFont = SelectObject(dc, b->font ? b->font : DefaultFont());
  if (k == BS_OWNERDRAW) {
    DrawOwner(h, b, dc, action);
  } else if (IsCheck(k) || IsRadio(k)) {
    if (GetWindowLongA(h, GWL_STYLE) & BS_PUSHLIKE) {
      bool saved = b->pushed;
      // A checked push-like button looks pressed. The flag is borrowed for the drawing and put
      // back, or SetPushed and BM_GETSTATE would take the check for a real press.
      b->pushed = saved || b->check;
      PaintPush(h, b, dc, rc, false);
      b->pushed = saved;
    } else {
      PaintCheckOrRadio(h, b, dc, rc, IsRadio(k));
    }
  } else if (k == BS_GROUPBOX) {
    PaintGroup(h, dc, rc);
  } else {
    CtlColor(h, dc, WM_CTLCOLORBTN);
    PaintPush(h, b, dc, rc, k == BS_DEFPUSHBUTTON);
  }
  SelectObject(dc, oldFont);
}

void Redraw(HWND h, Button* b, UINT action) {
  // Painting here is immediate rather than through WM_PAINT. A hidden button can skip it because
  // WM_PAINT draws from the same stored state later.
  if (!IsWindowVisible(h)) return;
  HDC dc = GetDC(h);
  Paint(h, b, dc, action);
  ReleaseDC(h, dc);
}

void SetPushed(HWND h, Button* b, bool pushed) {
  // Mouse moves call this repeatedly; only a real change repaints.
  if (b->pushed == pushed) return;
  b->pushed = pushed;
  Redraw(h, b, ODA_SELECT);
}

// Unchecks the other radio buttons of h's group: the siblings from the
// nearest WS_GROUP at or before h up to the next WS_GROUP.
void UncheckGroup(HWND h) {
  // Example: siblings A (WS_GROUP), B, C, D (WS_GROUP) with h = C. The walk goes back to A, then A
  // and B are unchecked and D ends the loop.
  HWND first = h;
  while (!(GetWindowLongA(first, GWL_STYLE) & WS_GROUP)) {
    HWND prev = GetWindow(first, GW_HWNDPREV);
    if (!prev) break;
    first = prev;
  }
  for (HWND w = first; w; w = GetWindow(w, GW_HWNDNEXT)) {
    // first normally carries WS_GROUP itself, so it must not end the loop.
    if (w != first && (GetWindowLongA(w, GWL_STYLE) & WS_GROUP)) break;
    if (w == h) continue;
    // Asking for the dialog code skips other kinds of control in the group. BM_SETCHECK does not
    // notify the parent, so unchecking raises no further clicks.
    if (SendMessageA(w, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON) SendMessageA(w, BM_SETCHECK, BST_UNCHECKED, 0);
  }
}

void Click(HWND h, Button* b) {
  UINT k = Kind(h);
  if (k == BS_AUTOCHECKBOX) {
    SendMessageA(h, BM_SETCHECK, b->check ? BST_UNCHECKED : BST_CHECKED, 0);
  } else if (k == BS_AUTO3STATE) {
    // Cycles unchecked 0, checked 1, indeterminate 2, then 0 again.
    SendMessageA(h, BM_SETCHECK, (b->check + 1) % 3, 0);
  } else if (k == BS_AUTORADIOBUTTON) {
    SendMessageA(h, BM_SETCHECK, BST_CHECKED, 0);
    UncheckGroup(h);
  }
  // Keep this last. The callers in ButtonProc also return without touching b again, which matters
  // if the parent destroys the button while handling the click.
  NotifyParent(h, BN_CLICKED);
}

bool Inside(HWND h, LPARAM lp) {
  RECT rc;
  GetClientRect(h, &rc);
  // With the mouse captured, coordinates can be negative; these macros keep the sign, so 0xFFFD
  // reads as -3 and not 65533.
  POINT p{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
  return PtInRect(&rc, p) != 0;
}

LRESULT CALLBACK ButtonProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  Button* b = g_buttons.Get(h);
  // Messages that come before WM_NCCREATE or after the record is dropped have no state and get
  // default handling. WM_NCCREATE itself goes on to DefWindowProcA at the end.
  if (!b) {
    if (msg != WM_NCCREATE) return DefWindowProcA(h, msg, wp, lp);
    b = g_buttons.Make(h);
  }
  UINT k = Kind(h);
  switch (msg) {
    case WM_NCDESTROY: {
      // Default handling runs first, while the record still exists; b is invalid after Drop.
      LRESULT r = DefWindowProcA(h, msg, wp, lp);
      g_buttons.Drop(h);
      return r;
    }
    case WM_GETDLGCODE:
      // Dialog code uses these answers to tell the default button from the rest, and UncheckGroup
      // relies on the radio one.
      if (k == BS_DEFPUSHBUTTON) return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
      if (IsPush(k) || k == BS_OWNERDRAW) return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
      if (IsRadio(k)) return DLGC_BUTTON | DLGC_RADIOBUTTON;
      if (k == BS_GROUPBOX) return DLGC_STATIC;
      return DLGC_BUTTON;
    case WM_ERASEBKGND: return 1;
    case WM_NCHITTEST:
      // A group box lets the mouse through to the buttons it frames.
      if (k == BS_GROUPBOX) return HTTRANSPARENT;
      break;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(h, &ps);
      Paint(h, b, dc, ODA_DRAWENTIRE);
      EndPaint(h, &ps);
      return 0;
    }
    case WM_SETFONT:
      b->font = reinterpret_cast<HFONT>(wp);
      if (LOWORD(lp)) InvalidateRect(h, nullptr, TRUE);
      return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(b->font);
    case WM_SETTEXT: {
      LRESULT r = DefWindowProcA(h, msg, wp, lp);
      InvalidateRect(h, nullptr, TRUE);
      return r;
    }
    case WM_ENABLE: InvalidateRect(h, nullptr, TRUE); return 0;
    case WM_SETFOCUS:
      b->focus = true;
      Redraw(h, b, ODA_FOCUS);
      if (GetWindowLongA(h, GWL_STYLE) & BS_NOTIFY) NotifyParent(h, BN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      b->focus = false;
      if (b->tracking) {
        // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED; that handler then finds
        // nothing to cancel.
        b->tracking = false;
        if (GetCapture() == h) ReleaseCapture();
      }
      // Losing the focus abandons a press, so a later release of the space bar does not click.
      b->spaceDown = false;
      b->pushed = false;
      Redraw(h, b, ODA_FOCUS);
      if (GetWindowLongA(h, GWL_STYLE) & BS_NOTIFY) NotifyParent(h, BN_KILLFOCUS);
      return 0;
    case WM_LBUTTONDBLCLK:
      if (k == BS_GROUPBOX) return 0;
      if (IsRadio(k) || k == BS_OWNERDRAW || (GetWindowLongA(h, GWL_STYLE) & BS_NOTIFY)) {
        NotifyParent(h, BN_DOUBLECLICKED);
        return 0;
      }
      [[fallthrough]];
    case WM_LBUTTONDOWN:
      if (k == BS_GROUPBOX) return 0;
      if (GetFocus() != h) SetFocus(h);
      // Capture brings the release here even if the mouse has left the button.
      SetCapture(h);
      b->tracking = true;
      SetPushed(h, b, true);
      return 0;
    case WM_MOUSEMOVE:
      if (b->tracking) SetPushed(h, b, Inside(h, lp));
      return 0;
    case WM_LBUTTONUP: {
      if (!b->tracking) return 0;
      // The press is fully undone before Click, so the parent is notified with the button already
      // up. A release without a press here was ignored above.
      b->tracking = false;
      bool inside = Inside(h, lp);
      ReleaseCapture();
      SetPushed(h, b, false);
      if (inside) Click(h, b);
      return 0;
    }
    case WM_CAPTURECHANGED:
      // Another window took the capture, so the press ends without a click.
      if (b->tracking && reinterpret_cast<HWND>(lp) != h) {
        b->tracking = false;
        SetPushed(h, b, false);
      }
      return 0;
    case WM_KEYDOWN:
      // Bit 30 is set when the key was already down, which filters out auto-repeat.
      if (wp == VK_SPACE && k != BS_GROUPBOX && !(lp & (1 << 30))) {
        b->spaceDown = true;
        SetPushed(h, b, true);
      }
      return 0;
    case WM_KEYUP:
      // A space pressed while another window had the focus does not click here on release.
      if (wp == VK_SPACE && b->spaceDown) {
        b->spaceDown = false;
        SetPushed(h, b, false);
        Click(h, b);
      }
      return 0;
    case WM_CHAR: return 0;
    case BM_GETCHECK: return (IsCheck(k) || IsRadio(k)) ? b->check : 0;
    case BM_SETCHECK: {
      if (!IsCheck(k) && !IsRadio(k)) return 0;
      int c = static_cast<int>(wp);
      // Out of range or unsupported values become checked: 2 on a two-state box gives 1, and so
      // does 7.
      if (c == BST_INDETERMINATE && !(k == BS_3STATE || k == BS_AUTO3STATE)) c = BST_CHECKED;
      if (c < 0 || c > 2) c = BST_CHECKED;
      if (c != b->check) {
        b->check = c;
        Redraw(h, b, ODA_SELECT);
      }
      // A checked radio button is the one its group's Tab reaches.
      if (IsRadio(k)) {
        LONG_PTR st = GetWindowLongA(h, GWL_STYLE);
        SetWindowLongA(h, GWL_STYLE, c ? (st | WS_TABSTOP) : (st & ~static_cast<LONG_PTR>(WS_TABSTOP)));
      }
      return 0;
    }
    case BM_GETSTATE:
      // The check takes the low two bits, so the flags combine with it: checked with focus is 1 |
      // 8 = 9.
      return b->check | (b->pushed ? BST_PUSHED : 0) | (b->focus ? BST_FOCUS : 0);
    case BM_SETSTATE: SetPushed(h, b, wp != 0); return 0;
    case BM_SETSTYLE: {
      LONG_PTR st = GetWindowLongA(h, GWL_STYLE);
      // Only the low word, which holds the button styles, is replaced; the WS_ bits above it stay.
      SetWindowLongA(h, GWL_STYLE, (st & ~static_cast<LONG_PTR>(0xFFFF)) | LOWORD(wp));
      if (LOWORD(lp)) InvalidateRect(h, nullptr, TRUE);
      return 0;
    }
    case BM_CLICK:
      if (!IsWindowEnabled(h) || k == BS_GROUPBOX) return 0;
      Click(h, b);
      return 0;
    case BM_GETIMAGE: return reinterpret_cast<LRESULT>(b->image);
    case BM_SETIMAGE: {
      HANDLE old = b->image;
      b->image = reinterpret_cast<HANDLE>(lp);
      InvalidateRect(h, nullptr, TRUE);
      return reinterpret_cast<LRESULT>(old);
    }
  }
  return DefWindowProcA(h, msg, wp, lp);
}

}  // namespace

void RegisterButton() {
  WNDCLASSA wc{};
  // CS_DBLCLKS is what makes WM_LBUTTONDBLCLK arrive. The redraw styles repaint the whole button
  // on resize, as its layout depends on its size.
  wc.style = CS_DBLCLKS | CS_GLOBALCLASS | CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = ButtonProc;
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.lpszClassName = "Button";
  RegisterClassA(&wc);
}

}  // namespace controls
