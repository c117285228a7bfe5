// Message boxes: a modal dialog made by the layer (caption, an icon drawn
// with the graphics layer, the text wrapped to a sensible width, a row of
// buttons) answering the id of the button pressed.
#include <cstring>
#include <string>
#include <vector>

#include "platform/win32/user/dlgint.h"
#include "platform/win32/user/templates.h"

#ifndef BS_DEFPUSHBUTTON
// Builds a message box as a modal dialog from an in-memory template and returns the id of the
// chosen button. MessageBoxExA fills a Box on its stack and passes it to RunModalDialog; BoxProc
// picks it up in WM_INITDIALOG, measures the text, creates the buttons and gives the window its
// real size. Painting then reuses the stored text rectangle, and WM_COMMAND ends the dialog. The
// order matters, because painting and commands depend on the Box pointer stored during
// initialization.
#define BS_PUSHBUTTON 0x00000000L
#define BS_DEFPUSHBUTTON 0x00000001L
#endif

namespace user {
namespace {

constexpr int kMargin = 12;
constexpr int kIconSize = 32;
constexpr int kButtonW = 75, kButtonH = 23, kButtonGap = 6;
constexpr int kMaxTextWidth = 420;

// Lives in MessageBoxExA's frame, with BoxProc holding a plain pointer to it. That holds because
// RunModalDialog returns only after the dialog has ended.
struct Box {
  std::string text;
  UINT type = 0;
  std::vector<int> buttons;
  // Set once from the measured text; the painting flags must match the measuring flags or the
  // lines would wrap differently from the space reserved.
  RECT textRect{};
  // Borrowed from the dialog through WM_GETFONT, so nothing here deletes it.
  HFONT font = nullptr;
};

const char* Label(int id) {
  switch (id) {
    case IDOK: return "OK";
    case IDCANCEL: return "Cancel";
    case IDABORT: return "&Abort";
    case IDRETRY: return "&Retry";
    case IDIGNORE: return "&Ignore";
    case IDYES: return "&Yes";
    case IDNO: return "&No";
  }
  return "";
}

// Ids in left-to-right order. An unknown type gives a lone OK, so the list is never empty, and the
// layout can rely on at least one button.
std::vector<int> ButtonsOf(UINT type) {
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE: return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL: return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO: return {IDYES, IDNO};
    case MB_RETRYCANCEL: return {IDRETRY, IDCANCEL};
  }
  return {IDOK};
}

// Kinds other than hand, question and exclamation keep the starting values, a blue i on a white
// disc; zero draws nothing.
void DrawIcon(HDC dc, UINT kind, int x, int y) {
  if (!kind) return;
  HPEN black = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
  HGDIOBJ oldPen = SelectObject(dc, black);
  COLORREF fill = RGB(255, 255, 255), ink = RGB(0, 0, 128);
  const char* mark = "i";
  if (kind == MB_ICONHAND) {
    fill = RGB(255, 0, 0);
    ink = RGB(255, 255, 255);
    mark = "X";
  } else if (kind == MB_ICONQUESTION) {
    mark = "?";
  } else if (kind == MB_ICONEXCLAMATION) {
    fill = RGB(255, 255, 0);
    ink = RGB(0, 0, 0);
    mark = "!";
  }
  HBRUSH brush = CreateSolidBrush(fill);
  HGDIOBJ oldBrush = SelectObject(dc, brush);
  if (kind == MB_ICONEXCLAMATION) {
    // With x and y at 12 the corners are (28, 13), (43, 42) and (12, 42), inside the 32-pixel
    // square.
    POINT tri[3] = {{x + kIconSize / 2, y + 1}, {x + kIconSize - 1, y + kIconSize - 2}, {x, y + kIconSize - 2}};
    Polygon(dc, tri, 3);
  } else {
    Ellipse(dc, x, y, x + kIconSize, y + kIconSize);
  }
  HFONT big = CreateFontA(-20, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, "Times New Roman");
  HGDIOBJ oldFont = SelectObject(dc, big);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, ink);
  // The triangle is narrow at the top, so its mark is centred in a box that starts 4 pixels lower.
  RECT r{x, y + (kind == MB_ICONEXCLAMATION ? 4 : 0), x + kIconSize, y + kIconSize};
  DrawTextA(dc, mark, 1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  // Each old object goes back into the DC before the new one is deleted, as GDI does not delete an
  // object properly while it is selected.
  SelectObject(dc, oldFont);
  DeleteObject(big);
  SelectObject(dc, oldBrush);
  DeleteObject(brush);
  SelectObject(dc, oldPen);
  DeleteObject(black);
}

INT_PTR CALLBACK BoxProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  // Null until WM_INITDIALOG has stored the pointer, which is why the painting and command cases
  // test it first.
  Box* box = reinterpret_cast<Box*>(GetWindowLongPtrA(h, DWLP_USER));
  switch (msg) {
    case WM_INITDIALOG: {
      box = reinterpret_cast<Box*>(lParam);
      SetWindowLongPtrA(h, DWLP_USER, lParam);
      box->font = reinterpret_cast<HFONT>(SendMessageA(h, WM_GETFONT, 0, 0));
      // Measure the text, wrapped at a width that keeps the box readable.
      HDC dc = GetDC(h);
      HGDIOBJ old = SelectObject(dc, box->font);
      // DT_CALCRECT draws nothing: it wraps at 420 pixels, then sets right to the width used and
      // bottom to the height.
      RECT t{0, 0, kMaxTextWidth, 0};
      DrawTextA(dc, box->text.c_str(), -1, &t, DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX);
      SelectObject(dc, old);
      ReleaseDC(h, dc);
      bool icon = (box->type & MB_ICONMASK) != 0;
      // With an icon the text starts at 12 + 32 + 12 = 56, otherwise at 12.
      int textLeft = kMargin + (icon ? kIconSize + kMargin : 0);
      int textH = std::max<int>(t.bottom, icon ? kIconSize : 0);
      // Text shorter than the icon is centred beside it: 13 pixels high gives 12 + (32 - 13) / 2 =
      // 21. Taller text starts at the margin.
      int textTop = kMargin + (icon && t.bottom < kIconSize ? (kIconSize - t.bottom) / 2 : 0);
      box->textRect = RECT{textLeft, textTop, textLeft + t.right, textTop + t.bottom};
      int n = static_cast<int>(box->buttons.size());
      // Three buttons take 3 * 75 + 2 * 6 = 237 pixels, so the client area is at least 237 + 24 =
      // 261 wide.
      int rowW = n * kButtonW + (n - 1) * kButtonGap;
      int clientW = std::max(textLeft + static_cast<int>(t.right) + kMargin, rowW + 2 * kMargin);
      clientW = std::max(clientW, 120);
      int rowTop = kMargin + textH + kMargin;
      int clientH = rowTop + kButtonH + kMargin;
      // The default button field counts in steps of 0x100, so MB_DEFBUTTON2 gives index 1. An
      // index beyond the row falls back to the first button.
      int def = static_cast<int>((box->type & MB_DEFMASK) >> 8);
      if (def >= n) def = 0;
      HWND focus = nullptr;
      for (int i = 0; i < n; ++i) {
        int id = box->buttons[static_cast<size_t>(i)];
        // The row is centred: in a client area 261 wide, three buttons start at 12, 93 and 174.
        // The first alone carries WS_GROUP, so the arrow keys treat the row as one group. The id
        // goes in the menu argument and comes back in WM_COMMAND.
        HWND b = CreateWindowExA(0, "Button", Label(id),
                                 WS_CHILD | WS_VISIBLE | WS_TABSTOP | (i == 0 ? WS_GROUP : 0) |
                                     (i == def ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON),
                                 (clientW - rowW) / 2 + i * (kButtonW + kButtonGap), rowTop, kButtonW, kButtonH, h,
                                 reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), nullptr, nullptr);
        if (b) SendMessageA(b, WM_SETFONT, reinterpret_cast<WPARAM>(box->font), FALSE);
        if (i == def) focus = b;
      }
      SendMessageA(h, DM_SETDEFID, box->buttons[static_cast<size_t>(def)], 0);
      RECT wr{0, 0, clientW, clientH};
      // Turns the client size into a window size using the styles the dialog really has; skipping
      // it would let the caption and frame cut into the buttons.
      AdjustWindowRectEx(&wr, static_cast<DWORD>(GetWindowLongA(h, GWL_STYLE)), FALSE,
                         static_cast<DWORD>(GetWindowLongA(h, GWL_EXSTYLE)));
      int w = wr.right - wr.left, hh = wr.bottom - wr.top;
      SIZE screen = ScreenSize();
      // Without an owner the box is centred on the screen. With an owner spanning 100 to 500, a
      // box 300 wide goes to (600 - 300) / 2 = 150; a negative result becomes 0 so the caption
      // stays reachable.
      RECT owner{0, 0, screen.cx, screen.cy};
      if (HWND o = GetWindow(h, GW_OWNER)) GetWindowRect(o, &owner);
      int x = std::max(0, static_cast<int>((owner.left + owner.right - w) / 2));
      int y = std::max(0, static_cast<int>((owner.top + owner.bottom - hh) / 2));
      SetWindowPos(h, nullptr, x, y, w, hh, SWP_NOZORDER | SWP_NOACTIVATE);
      if (focus) {
        // The dialog's own record of the focus is set along with the real focus, so that the two
        // agree on the chosen button.
        if (DialogState* st = DialogStateOf(h)) st->focus = focus;
        SetFocus(focus);
      }
      // FALSE tells the dialog code that the focus has been set here and must not be moved to the
      // first control.
      return FALSE;
    }
    case WM_PAINT: {
      if (!box) return FALSE;
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(h, &ps);
      DrawIcon(dc, box->type & MB_ICONMASK, kMargin, kMargin);
      HGDIOBJ old = SelectObject(dc, box->font);
      SetBkMode(dc, TRANSPARENT);
      SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
      RECT t = box->textRect;
      DrawTextA(dc, box->text.c_str(), -1, &t, DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX);
      SelectObject(dc, old);
      EndPaint(h, &ps);
      return TRUE;
    }
    case WM_COMMAND: {
      if (!box) return FALSE;
      int id = LOWORD(wParam);
      bool known = false;
      // Ids that match no button are ignored. In a Yes/No box Esc sends IDCANCEL, which is not in
      // the list, so the box stays open.
      for (int b : box->buttons) known |= b == id;
      if (known) {
        EndDialog(h, id);
      } else if (id == IDCANCEL && box->buttons.size() == 1) {
        EndDialog(h, IDOK);  // Esc and the close box answer OK when OK is all there is
      }
      return TRUE;
    }
  }
  return FALSE;
}

// Takes just the windows that are enabled now, so the later re-enabling cannot wake one the
// program had disabled itself. TRUE keeps the enumeration going.
BOOL CALLBACK CollectEnabledTop(HWND h, LPARAM l) {
  if (IsWindowEnabled(h) && IsWindowVisible(h)) reinterpret_cast<std::vector<HWND>*>(l)->push_back(h);
  return TRUE;
}

}  // namespace
}  // namespace user

using namespace user;

int MessageBoxExA(HWND hwnd, LPCSTR text, LPCSTR caption, UINT type, WORD) {
  Box box;
  box.text = text ? text : "";
  box.type = type;
  box.buttons = ButtonsOf(type);
  DialogTemplate t;
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
  t.exStyle = (type & (MB_SYSTEMMODAL | MB_TOPMOST)) ? WS_EX_TOPMOST : 0;
  // A starting size only; WM_INITDIALOG replaces it once the text has been measured.
  t.cx = 100;
  t.cy = 40;
  t.caption = caption ? caption : "Error";
  t.pointSize = 8;
  t.face = "MS Sans Serif";
  // A child handle is raised to its top-level window, since that is the one to own the box. A dead
  // handle counts as no owner.
  HWND owner = hwnd && IsWindow(hwnd) ? GetAncestor(hwnd, GA_ROOT) : nullptr;
  // Task-modal boxes without an owner hold every top-level window off.
  std::vector<HWND> held;
  if (!owner && (type & MB_MODEMASK) == MB_TASKMODAL) {
    // The windows are collected first and disabled afterwards, before the box exists, so the box
    // is not caught in its own list.
    EnumWindows(CollectEnabledTop, reinterpret_cast<LPARAM>(&held));
    for (HWND h : held) EnableWindow(h, FALSE);
  }
  UserModalInfo info{};
  info.kind = kUserModalMessageBox;
  info.text = box.text;
  info.type = type;
  INT_PTR r = RunModalDialog(nullptr, t, owner, BoxProc, reinterpret_cast<LPARAM>(&box), nullptr, &info);
  // A held window may have been destroyed while the box was up, so each handle is checked again
  // before it is enabled.
  for (HWND h : held)
    if (IsWindow(h)) EnableWindow(h, TRUE);
  // A negative result means the dialog failed; callers get 0, which is no button id.
  return r < 0 ? 0 : static_cast<int>(r);
}

int MessageBoxA(HWND hwnd, LPCSTR text, LPCSTR caption, UINT type) {
  return MessageBoxExA(hwnd, text, caption, type, 0);
}
