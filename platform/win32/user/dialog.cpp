// The dialog manager: the dialog class, dialogs made from templates (with
// their fonts and dialog units), modal dialogs in a nested message loop,
// EndDialog, the default dialog procedure, and the helpers that address a
// dialog's controls by id.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <strings.h>

#include "platform/win32/kernel/kernel.h"
#include "platform/win32/kernel/resources.h"
#include "platform/win32/user/dlgint.h"
#include "platform/win32/user/menu.h"
#include "platform/win32/user/scripting.h"
#include "platform/win32/user/templates.h"
#include "platform/test_doors.h"

#ifndef EM_SETSEL
#define EM_SETSEL 0x00B1
#endif
#ifndef BM_GETCHECK
#define BM_GETCHECK 0x00F0
#define BM_SETCHECK 0x00F1
#endif
#ifndef BM_SETSTYLE
#define BM_SETSTYLE 0x00F4
#endif

namespace user {
namespace {

// One entry per dialog window, added by MakeDialog and erased on WM_NCDESTROY. A std::map keeps
// its elements in place, so a nested dialog coming or going doesn't move the state of another.
std::map<HWND, DialogState>& States() {
  static std::map<HWND, DialogState> s;
  return s;
}

#ifdef KESTRANE_TEST_SEAMS
UserModalHook g_modalHook = nullptr;  // the test support's answers (scripting.h)
#endif

void EnsureDialogClass() {
  static bool done = false;
  if (done) return;
  WNDCLASSA wc{};
  wc.style = CS_DBLCLKS | CS_SAVEBITS | CS_GLOBALCLASS;
  wc.lpfnWndProc = DefDlgProcA;
  wc.cbWndExtra = DLGWINDOWEXTRA;
  // A class brush may be a colour index plus one, so that index 0 can't be mistaken for no brush;
  // ClassBrush in DefWindowProc takes the one off again.
  wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<intptr_t>(COLOR_3DFACE + 1));
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.lpszClassName = DIALOG_CLASS_NAME;
  RegisterClassA(&wc);
  done = true;
}

// An ordinal outside these six gives nullptr, which MakeDialog treats like a control that could
// not be created.
const char* AtomClass(WORD atom) {
  switch (atom) {
    case 0x80: return "Button";
    case 0x81: return "Edit";
    case 0x82: return "Static";
    case 0x83: return "ListBox";
    case 0x84: return "ScrollBar";
    case 0x85: return "ComboBox";
  }
  return nullptr;
}

bool IsStandardDialogFace(const std::string& face) {
  static const char* const kFaces[] = {"MS Sans Serif", "MS Shell Dlg", "MS Shell Dlg 2", "Helv"};
  for (const char* f : kFaces)
    if (strcasecmp(face.c_str(), f) == 0) return true;
  return false;
}

// Base units of a dialog font: fixed for the standard dialog face at 8
// points, so every machine lays dialogs out alike; measured otherwise.
void BaseUnitsFor(HFONT font, const std::string& face, int points, int* bx, int* by) {
  if (IsStandardDialogFace(face) && points == 8) {
    *bx = 6;
    *by = 13;
    return;
  }
  HDC dc = CreateCompatibleDC(nullptr);
  // The old font goes back before DeleteDC, because the dialog keeps using this font after the
  // measuring context is gone.
  HGDIOBJ old = SelectObject(dc, font);
  static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  SIZE sz{0, 0};
  // The average letter width is the width of all 52 letters over 52, rounded: for 338 pixels, 338
  // / 26 = 13, and (13 + 1) / 2 = 7. Both units are held to at least 1 so that no layout collapses
  // to nothing.
  GetTextExtentPoint32A(dc, kLetters, 52, &sz);
  TEXTMETRICA tm{};
  GetTextMetricsA(dc, &tm);
  SelectObject(dc, old);
  DeleteDC(dc);
  *bx = std::max(1, static_cast<int>((sz.cx / 26 + 1) / 2));
  *by = std::max(1, static_cast<int>(tm.tmHeight));
}

// A horizontal dialog unit is a quarter of the base width, a vertical one an eighth of the base
// height. The far edge is converted from x + cx, not from the size alone, so controls that touch
// in the template touch on screen. With baseX 6, x = 1 and cx = 1 give left 2 and right 3, one
// pixel wide, where cx alone would round to 2.
RECT ToPixels(const DialogState& st, int x, int y, int cx, int cy) {
  return RECT{MulDiv(x, st.baseX, 4), MulDiv(y, st.baseY, 8), MulDiv(x + cx, st.baseX, 4),
              MulDiv(y + cy, st.baseY, 8)};
}

// Builds the window hidden, then its controls, then sends WM_INITDIALOG, and shows it last. Much
// of this sends messages that can run the dialog procedure, which may end or destroy the dialog,
// so the window and its state are checked again after such steps. Returns nullptr when the dialog
// did not survive.
HWND MakeDialog(HINSTANCE inst, const DialogTemplate& t, HWND parent, DLGPROC proc, LPARAM param, bool modal) {
  EnsureDialogClass();
  DialogState st;
  st.modal = modal;
  // Without DS_SETFONT no font is made, and the base units stay as a fresh DialogState has them.
  if (t.style & DS_SETFONT) {
    int points = t.pointSize ? t.pointSize : 8;
    HDC screen = GetDC(nullptr);
    int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
    if (screen) ReleaseDC(nullptr, screen);
    // A negative height asks for the character height without internal leading. 8 points at 96 dpi
    // give MulDiv(8, 96, 72) = 11, so -11 is passed.
    st.font = CreateFontA(-MulDiv(points, dpi, 72), 0, 0, 0, t.weight ? t.weight : FW_NORMAL, t.italic, 0, 0,
                          t.charset, 0, 0, 0, 0, t.face.empty() ? "MS Sans Serif" : t.face.c_str());
    st.ownFont = st.font != nullptr;
    if (st.font) BaseUnitsFor(st.font, t.face, points, &st.baseX, &st.baseY);
  }
  DWORD style = t.style;
  DWORD exStyle = t.exStyle;
  if (style & DS_MODALFRAME) exStyle |= WS_EX_DLGMODALFRAME;
  bool child = (style & WS_CHILD) != 0;
  HWND owner = parent;
  // Only a top-level window can own another, so a control or child passed as parent is replaced by
  // its root window.
  if (!child && parent) owner = GetAncestor(parent, GA_ROOT);
  // For a child window the menu argument of CreateWindowExA is a control id, so a menu is loaded
  // only for dialogs that are not children.
  HMENU menu = nullptr;
  if (!child && t.menu.present)
    menu = LoadMenuA(inst, t.menu.isOrdinal() ? MAKEINTRESOURCE(t.menu.ordinal) : t.menu.text.c_str());

  RECT r = ToPixels(st, t.x, t.y, t.cx, t.cy);
  // The template's size is the client area's; its position is the window's
  // own corner (frame included), so a box at 0, 0 starts exactly at its
  // owner's client corner.
  POINT at{r.left, r.top};
  AdjustWindowRectEx(&r, style & ~static_cast<DWORD>(WS_VISIBLE), menu != nullptr, exStyle);
  int width = r.right - r.left, height = r.bottom - r.top;
  if (!child) {
    // Top-level dialogs are placed relative to the owner's client area.
    if (owner && !(style & DS_ABSALIGN)) ClientToScreen(owner, &at);
    if (style & DS_CENTER) {
      // Centred on the owner when there is one, else on the screen.
      SIZE screen = ScreenSize();
      RECT area{0, 0, screen.cx, screen.cy};
      if (owner && IsWindowVisible(owner)) GetWindowRect(owner, &area);
      // An owner from 100 to 500 and a dialog 200 wide give 100 + (400 - 200) / 2 = 200. A dialog
      // wider than its owner gets a negative offset and sticks out equally on both sides.
      at.x = area.left + ((area.right - area.left) - width) / 2;
      at.y = area.top + ((area.bottom - area.top) - height) / 2;
    }
  }
  LPCSTR cls = DIALOG_CLASS_NAME;
  std::string clsName;
  if (t.cls.present) {
    // Ordinal 0x8002 keeps the dialog class set above; other ordinals are passed on as class
    // atoms.
    if (t.cls.isOrdinal() && t.cls.ordinal != 0x8002) {
      cls = MAKEINTATOM(t.cls.ordinal);
    } else if (!t.cls.isOrdinal()) {
      clsName = t.cls.text;
      cls = clsName.c_str();
    }
  }
  // WS_VISIBLE is held back so that nobody sees a dialog without its controls. While this call
  // runs there is no state and no dialog procedure yet, so DefDlgProcA gives the creation messages
  // their default handling.
  HWND h = CreateWindowExA(exStyle, cls, t.caption.c_str(), style & ~static_cast<DWORD>(WS_VISIBLE), at.x, at.y,
                           width, height, child ? parent : owner, child ? nullptr : menu, inst,
                           reinterpret_cast<LPVOID>(param));
  if (!h) {
    if (menu) DestroyMenu(menu);
    // Nothing is recorded in States() yet, so the font has to be freed here. Once the state is
    // stored, WM_NCDESTROY does it, and later failures need only destroy the window.
    if (st.ownFont) DeleteObject(st.font);
    return nullptr;
  }
  States()[h] = st;
  SetWindowLongPtrA(h, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(proc));
  if (st.font) SendMessageA(h, WM_SETFONT, reinterpret_cast<WPARAM>(st.font), FALSE);

  for (const DialogItemTemplate& it : t.items) {
    // Creating the previous control may have run code that destroyed the dialog.
    if (!IsWindow(h)) return nullptr;
    const char* itemClass = nullptr;
    std::string itemClassName;
    if (it.cls.isOrdinal()) {
      itemClass = AtomClass(it.cls.ordinal);
    } else {
      itemClassName = it.cls.text;
      itemClass = itemClassName.c_str();
    }
    std::string text = it.title.isOrdinal() ? std::string() : it.title.text;
    RECT rc = ToPixels(st, it.x, it.y, it.cx, it.cy);
    HWND ctl = nullptr;
    if (itemClass)
      ctl = CreateWindowExA(it.exStyle | WS_EX_NOPARENTNOTIFY, itemClass, text.c_str(), it.style | WS_CHILD, rc.left,
                            rc.top, rc.right - rc.left, rc.bottom - rc.top, h,
                            reinterpret_cast<HMENU>(static_cast<UINT_PTR>(it.id)), inst,
                            it.extra.empty() ? nullptr : const_cast<BYTE*>(it.extra.data()));
    if (!ctl) {
      // DS_NOFAILCREATE accepts a dialog with some controls missing; otherwise one failed control
      // gives up the whole dialog.
      if (t.style & DS_NOFAILCREATE) continue;
      DestroyWindow(h);
      return nullptr;
    }
    if (st.font) SendMessageA(ctl, WM_SETFONT, reinterpret_cast<WPARAM>(st.font), FALSE);
  }
  if (!IsWindow(h)) return nullptr;
  HWND first = GetNextDlgTabItem(h, nullptr, FALSE);
  if (DialogState* s = DialogStateOf(h)) s->focus = first;
  // A nonzero answer lets the manager focus the first tab stop; zero means the procedure has
  // placed the focus itself, and that control is remembered instead.
  LRESULT setFocus = SendMessageA(h, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), param);
  if (!IsWindow(h)) return nullptr;
  DialogState* s = DialogStateOf(h);
  if (setFocus && first && IsWindow(first)) {
    if (s) s->focus = first;
    // While the dialog is hidden the focus is only remembered; it is applied when the dialog is
    // shown.
    if (IsWindowVisible(h)) SetDialogFocus(h, first);
  } else if (s && !setFocus) {
    HWND f = GetFocus();
    if (f && IsChild(h, f)) s->focus = f;
  }
  // Modal dialogs arrive here without WS_VISIBLE and are shown by RunModalDialog. A dialog ended
  // during WM_INITDIALOG is never shown.
  if ((t.style & WS_VISIBLE) && s && !s->ended) {
    ShowWindow(h, SW_SHOWNORMAL);
    // Showing may already have activated the dialog and moved the focus inside; setting it again
    // would reselect an edit's text.
    if (DialogState* shown = DialogStateOf(h))
      if (shown->focus && IsWindow(shown->focus) && !IsChild(h, GetFocus())) SetDialogFocus(h, shown->focus);
    UpdateWindow(h);
  }
  return h;
}

bool LoadTemplate(HINSTANCE inst, LPCSTR name, DialogTemplate* t) {
  HRSRC r = FindResourceA(inst, name, RT_DIALOG);
  if (!r) return false;
  const BYTE* p = static_cast<const BYTE*>(LockResource(LoadResource(inst, r)));
  DWORD n = SizeofResource(inst, r);
  return p && ReadDialogTemplate(p, n, t);
}

// Indirect templates come without a size: the reader stops at the template's own end.
constexpr size_t kIndirectLimit = 1u << 20;

}  // namespace

// Returns the value given to EndDialog, or -1 when the dialog can't be made, is destroyed without
// EndDialog, or is cut short by WM_QUIT.
INT_PTR RunModalDialog(HINSTANCE inst, const DialogTemplate& t, HWND parent, DLGPROC proc, LPARAM param,
                       LPCSTR templateName, const UserModalInfo* hookInfo) {
  HWND owner = parent ? GetAncestor(parent, GA_ROOT) : nullptr;
  DialogTemplate modalTemplate = t;
  // Visibility is held back until the owner has been disabled, and a modal dialog is made a popup
  // even when its template says child.
  modalTemplate.style &= ~static_cast<DWORD>(WS_VISIBLE | WS_CHILD);
  modalTemplate.style |= WS_POPUP;
  HWND h = MakeDialog(inst, modalTemplate, owner, proc, param, true);
  if (!h) return -1;
  // Set only if this call disabled the owner. With nested dialogs on one owner, the inner one must
  // not enable it while the outer one still runs.
  bool disabled = false;
  if (owner && IsWindowEnabled(owner)) {
    EnableWindow(owner, FALSE);
    disabled = true;
  }
  DialogState* st = DialogStateOf(h);
  // If WM_INITDIALOG already called EndDialog, nothing is shown and the loop below leaves at once
  // with the result.
  if (st && !st->ended) {
    ShowWindow(h, SW_SHOWNORMAL);
    SetActiveWindow(h);
    if (DialogState* s2 = DialogStateOf(h))
      if (s2->focus && IsWindow(s2->focus)) SetDialogFocus(h, s2->focus);
    UpdateWindow(h);
#ifdef KESTRANE_TEST_SEAMS
    UserModalInfo info{};
    if (hookInfo) info = *hookInfo;
    info.kind = hookInfo ? hookInfo->kind : kUserModalDialog;
    info.hwnd = h;
    info.templateName = templateName;
    info.caption = t.caption;
    // The hook runs before the first wait, so a dialog it ends leaves the loop without needing a
    // message.
    CallModalHook(&info);
#endif
  }
  INT_PTR result = -1;
  MSG m;
  for (;;) {
    // Looked up on each turn, before waiting, since the message just dispatched may have ended or
    // destroyed the dialog.
    DialogState* s = DialogStateOf(h);
    if (!s) break;
    if (s->ended) {
      result = s->result;
      break;
    }
    if (!GetMessageA(&m, nullptr, 0, 0)) {
      // WM_QUIT is meant for the outer message loop, so it is posted again with its exit code
      // after this loop has swallowed it.
      PostQuitMessage(static_cast<int>(m.wParam));
      break;
    }
    if (!IsDialogMessageA(h, &m)) {
      TranslateMessage(&m);
      DispatchMessageA(&m);
    }
  }
  // Picks up an EndDialog that ran inside the last GetMessageA, which can deliver sent messages
  // before it returns WM_QUIT.
  if (DialogState* s = DialogStateOf(h))
    if (s->ended) result = s->result;
  // The owner is enabled before the dialog goes. A disabled window can't be activated, so the
  // other order would let the system activate some other window.
  if (disabled && IsWindow(owner)) EnableWindow(owner, TRUE);
  if (IsWindow(h)) {
    ShowWindow(h, SW_HIDE);
    DestroyWindow(h);
  }
  if (owner && IsWindow(owner)) SetActiveWindow(owner);
  GiveKeyboardToActiveWindow();
  return result;
}

// The pointer is good until WM_NCDESTROY erases the entry, so callers look it up again after
// anything that may destroy the dialog.
DialogState* DialogStateOf(HWND hwnd) {
  auto& s = States();
  auto it = s.find(hwnd);
  if (it == s.end() || !IsWindow(hwnd)) return nullptr;
  return &it->second;
}

void SetDialogFocus(HWND dlg, HWND ctl) {
  if (!ctl || !IsWindow(ctl)) return;
  // Controls that report DLGC_HASSETSEL, such as edits, get their whole text selected, so typing
  // replaces it.
  if (SendMessageA(ctl, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) SendMessageA(ctl, EM_SETSEL, 0, -1);
  SetFocus(ctl);
  // Looked up only now, because SetFocus sends messages that may close the dialog.
  if (DialogState* s = DialogStateOf(dlg)) s->focus = ctl;
}

#ifdef KESTRANE_TEST_SEAMS
KESTRANE_TEST_DOOR void CallModalHook(const UserModalInfo* info) {
  if (g_modalHook) g_modalHook(info);
}
#endif

}  // namespace user

using namespace user;

#ifdef KESTRANE_TEST_SEAMS
KESTRANE_TEST_DOOR UserModalHook UserSetModalHook(UserModalHook hook) {
  UserModalHook old = g_modalHook;
  g_modalHook = hook;
  return old;
}
#endif

HWND CreateDialogParamA(HINSTANCE inst, LPCSTR name, HWND parent, DLGPROC proc, LPARAM param) {
  DialogTemplate t;
  if (!LoadTemplate(inst, name, &t)) return nullptr;
  return MakeDialog(inst, t, parent, proc, param, false);
}

HWND CreateDialogIndirectParamA(HINSTANCE inst, LPCDLGTEMPLATEA tmpl, HWND parent, DLGPROC proc, LPARAM param) {
  DialogTemplate t;
  if (!tmpl || !ReadDialogTemplate(reinterpret_cast<const BYTE*>(tmpl), kIndirectLimit, &t)) return nullptr;
  return MakeDialog(inst, t, parent, proc, param, false);
}

INT_PTR DialogBoxParamA(HINSTANCE inst, LPCSTR name, HWND parent, DLGPROC proc, LPARAM param) {
  DialogTemplate t;
  if (!LoadTemplate(inst, name, &t)) return -1;
  return RunModalDialog(inst, t, parent, proc, param, name, nullptr);
}

INT_PTR DialogBoxIndirectParamA(HINSTANCE inst, LPCDLGTEMPLATEA tmpl, HWND parent, DLGPROC proc, LPARAM param) {
  DialogTemplate t;
  if (!tmpl || !ReadDialogTemplate(reinterpret_cast<const BYTE*>(tmpl), kIndirectLimit, &t)) return -1;
  return RunModalDialog(inst, t, parent, proc, param, nullptr, nullptr);
}

// Only marks the dialog as ended, so it can be called from within the dialog procedure.
// RunModalDialog destroys a modal window once its loop sees the mark; a modeless one is just
// hidden, and its window and state stay until it is destroyed.
BOOL EndDialog(HWND h, INT_PTR result) {
  DialogState* s = DialogStateOf(h);
  if (!s) return FALSE;
  s->ended = true;
  s->result = result;
  if (s->modal)
    PostMessageA(h, WM_NULL, 0, 0);  // wakes the loop when called from outside a message
  else
    ShowWindow(h, SW_HIDE);
  return TRUE;
}

// The dialog procedure gets each message first, and the default handling below runs only when it
// returns 0. Procedures return TRUE for handled and leave the real result in DWLP_MSGRESULT, apart
// from the messages listed below.
LRESULT DefDlgProcA(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto proc = reinterpret_cast<DLGPROC>(GetWindowLongPtrA(h, DWLP_DLGPROC));
  if (proc) {
    // Cleared so that a procedure which sets no result doesn't hand back the one from an earlier
    // message.
    SetWindowLongPtrA(h, DWLP_MSGRESULT, 0);
    INT_PTR r = proc(h, msg, wParam, lParam);
    // The procedure may have destroyed the window, and its extra bytes can't be read any more.
    if (!IsWindow(h)) return r;
    if (r) {
      // For these messages the procedure's return value is itself the answer, such as a brush or a
      // comparison result.
      switch (msg) {
        case WM_CTLCOLORMSGBOX:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORLISTBOX:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLORDLG:
        case WM_CTLCOLORSCROLLBAR:
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLOR:
        case WM_COMPAREITEM:
        case WM_VKEYTOITEM:
        case WM_CHARTOITEM:
        case WM_QUERYDRAGICON:
        case WM_INITDIALOG: return r;
      }
      return GetWindowLongPtrA(h, DWLP_MSGRESULT);
    }
  }
  DialogState* st = DialogStateOf(h);
  switch (msg) {
    case WM_ERASEBKGND: {
      // The brush comes from the dialog procedure's WM_CTLCOLORDLG.
      auto brush = reinterpret_cast<HBRUSH>(SendMessageA(h, WM_CTLCOLORDLG, wParam, reinterpret_cast<LPARAM>(h)));
      if (!brush) brush = GetSysColorBrush(COLOR_3DFACE);
      RECT r;
      GetClientRect(h, &r);
      FillRect(reinterpret_cast<HDC>(wParam), &r, brush);
      return 1;
    }
    case WM_CLOSE: {
      HWND cancel = GetDlgItem(h, IDCANCEL);
      // Closing acts as pressing Cancel, so a disabled Cancel button blocks it. Without such a
      // button the command is still sent, and the procedure decides whether the dialog ends.
      if (!cancel || IsWindowEnabled(cancel))
        SendMessageA(h, WM_COMMAND, MAKEWPARAM(IDCANCEL, 0), reinterpret_cast<LPARAM>(cancel));
      return 0;
    }
    case WM_SETFONT:
      // A font the dialog made itself stays recorded, because WM_NCDESTROY deletes st->font when
      // ownFont is set; taking over a caller's font here would delete that one and leak our own.
      if (st && !st->ownFont) st->font = reinterpret_cast<HFONT>(wParam);
      return 0;
    case WM_GETFONT: return st ? reinterpret_cast<LRESULT>(st->font) : 0;
    case WM_ACTIVATE:
      if (!st) break;
      if (LOWORD(wParam) != WA_INACTIVE) {
        HWND f = st->focus && IsWindow(st->focus) && IsChild(h, st->focus) ? st->focus
                                                                           : GetNextDlgTabItem(h, nullptr, FALSE);
        if (f) SetDialogFocus(h, f);
      } else {
        HWND f = GetFocus();
        // Leaving the dialog records the focused control, so the next activation can return to it.
        if (f && IsChild(h, f)) st->focus = f;
      }
      return 0;
    case WM_SETFOCUS:
      if (st) {
        // The control that had the keyboard gets it back as it was (an
        // edit's selection and caret kept); only a dialog that never had
        // it starts at its first tab stop, as the keyboard moves there.
        if (st->focus && IsWindow(st->focus) && IsChild(h, st->focus) && IsWindowEnabled(st->focus) &&
            IsWindowVisible(st->focus))
          SetFocus(st->focus);
        else if (HWND f = GetNextDlgTabItem(h, nullptr, FALSE))
          SetDialogFocus(h, f);
      }
      return 0;
    case WM_NCDESTROY:
      if (st) {
        // The controls are already gone by this message, so none still uses the font. st points
        // into the map and must not be used after the erase.
        if (st->ownFont) DeleteObject(st->font);
        States().erase(h);
      }
      break;
    case DM_GETDEFID: {
      // An id set through DM_SETDEFID wins; otherwise the first child that calls itself the
      // default button is taken.
      if (st && st->defId) return MAKELRESULT(st->defId, DC_HASDEFID);
      for (HWND c = GetWindow(h, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
        if (SendMessageA(c, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON)
          return MAKELRESULT(GetDlgCtrlID(c), DC_HASDEFID);
      return 0;
    }
    case DM_SETDEFID: {
      for (HWND c = GetWindow(h, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        LRESULT code = SendMessageA(c, WM_GETDLGCODE, 0, 0);
        int id = GetDlgCtrlID(c);
        // Keeps a single default button. With button 1 the default and wParam 5, button 1 goes
        // back to plain and button 5 gets the default style; a button already in the right state
        // is left alone.
        if ((code & DLGC_DEFPUSHBUTTON) && id != static_cast<int>(wParam))
          SendMessageA(c, BM_SETSTYLE, 0 /* BS_PUSHBUTTON */, TRUE);
        else if ((code & DLGC_UNDEFPUSHBUTTON) && id == static_cast<int>(wParam))
          SendMessageA(c, BM_SETSTYLE, 1 /* BS_DEFPUSHBUTTON */, TRUE);
      }
      if (st) st->defId = static_cast<int>(wParam);
      return TRUE;
    }
    case WM_NEXTDLGCTL: {
      // With a nonzero low word in lParam, wParam is the control's handle; with zero it is a
      // direction, where nonzero means the previous tab stop.
      HWND target = LOWORD(lParam) ? reinterpret_cast<HWND>(wParam)
                                   : GetNextDlgTabItem(h, GetFocus(), wParam != 0);
      if (target && IsChild(h, target)) SetDialogFocus(h, target);
      return 0;
    }
    case WM_COMMAND:
    case WM_INITDIALOG:
    case WM_VKEYTOITEM:
    // Answered here because DefWindowProcA returns -1 for the two item messages.
    case WM_CHARTOITEM: return 0;
  }
  return DefWindowProcA(h, msg, wParam, lParam);
}

BOOL MapDialogRect(HWND h, LPRECT r) {
  DialogState* st = DialogStateOf(h);
  // Only windows with a dialog state have base units to convert with.
  if (!st || !r) return FALSE;
  *r = ToPixels(*st, r->left, r->top, r->right - r->left, r->bottom - r->top);
  return TRUE;
}

// Fixed values, whatever font a dialog uses; MapDialogRect converts with a dialog's own units.
LONG GetDialogBaseUnits(void) { return MAKELONG(8, 16); }  // the system font's

// ---- Controls by id ------------------------------------------------------------------

BOOL SetDlgItemTextA(HWND h, int id, LPCSTR s) {
  HWND c = GetDlgItem(h, id);
  return c ? SetWindowTextA(c, s) : FALSE;
}

UINT GetDlgItemTextA(HWND h, int id, LPSTR s, int n) {
  HWND c = GetDlgItem(h, id);
  if (!c) {
    // A missing control leaves an empty string, so the caller doesn't read stale buffer contents.
    if (s && n > 0) s[0] = 0;
    return 0;
  }
  return static_cast<UINT>(GetWindowTextA(c, s, n));
}

BOOL SetDlgItemInt(HWND h, int id, UINT value, BOOL isSigned) {
  // The longest text, -2147483648, needs 12 bytes with its terminator.
  char buf[16];
  if (isSigned)
    std::snprintf(buf, sizeof buf, "%d", static_cast<int>(value));
  else
    std::snprintf(buf, sizeof buf, "%u", value);
  return SetDlgItemTextA(h, id, buf);
}

// Accepts blanks, an optional sign, digits and more blanks, and nothing else. Failure returns 0
// just as the number 0 does, so only ok tells them apart. A signed " -12 " comes back as the bits
// of -12, which the caller casts to int.
UINT GetDlgItemInt(HWND h, int id, BOOL* ok, BOOL isSigned) {
  if (ok) *ok = FALSE;
  char buf[64];
  HWND c = GetDlgItem(h, id);
  if (!c) return 0;
  GetWindowTextA(c, buf, sizeof buf);
  const char* p = buf;
  while (*p == ' ' || *p == '\t') ++p;
  bool neg = false;
  // For an unsigned read the minus sign is not consumed, so the digit test below rejects the text.
  if (*p == '-' && isSigned) {
    neg = true;
    ++p;
  } else if (*p == '+') {
    ++p;
  }
  if (*p < '0' || *p > '9') return 0;
  unsigned long long v = 0;
  while (*p >= '0' && *p <= '9') {
    v = v * 10 + static_cast<unsigned>(*p - '0');
    // Tested after each digit, so v is at most 0xFFFFFFFF before the next multiplication and can't
    // overflow 64 bits, however many digits follow.
    if (v > 0xFFFFFFFFull) return 0;  // out of range: not translated
    ++p;
  }
  while (*p == ' ' || *p == '\t') ++p;
  if (*p) return 0;
  if (isSigned) {
    // The negative range reaches one further: -2147483648 is accepted, 2147483648 is not.
    if ((!neg && v > 0x7FFFFFFFull) || (neg && v > 0x80000000ull)) return 0;
    if (ok) *ok = TRUE;
    long long sv = neg ? -static_cast<long long>(v) : static_cast<long long>(v);
    return static_cast<UINT>(static_cast<int>(sv));
  }
  if (ok) *ok = TRUE;
  return static_cast<UINT>(v);
}

BOOL CheckDlgButton(HWND h, int id, UINT check) {
  HWND c = GetDlgItem(h, id);
  if (!c) return FALSE;
  SendMessageA(c, BM_SETCHECK, check, 0);
  return TRUE;
}

UINT IsDlgButtonChecked(HWND h, int id) {
  HWND c = GetDlgItem(h, id);
  // A missing control reads as unchecked.
  return c ? static_cast<UINT>(SendMessageA(c, BM_GETCHECK, 0, 0)) : 0;
}

BOOL CheckRadioButton(HWND h, int first, int last, int check) {
  if (!IsWindow(h)) return FALSE;
  // Both ends are included and ids without a control are skipped. For 100 to 103 with check 102,
  // only 102 is set and the others are cleared; a check outside the range clears them all.
  for (int id = first; id <= last; ++id)
    if (HWND c = GetDlgItem(h, id)) SendMessageA(c, BM_SETCHECK, id == check ? 1 : 0, 0);
  return TRUE;
}

LRESULT SendDlgItemMessageA(HWND h, int id, UINT msg, WPARAM wParam, LPARAM lParam) {
  HWND c = GetDlgItem(h, id);
  // A missing control gives 0, which can't be told from a control that answers 0.
  return c ? SendMessageA(c, msg, wParam, lParam) : 0;
}
