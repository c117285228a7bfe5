// Keyboard and mouse input: raw events queued by the host or the test support
// become messages when the loop retrieves them (hit-testing with WM_NCHITTEST,
// WM_MOUSEACTIVATE, WM_SETCURSOR, capture, double clicks), key state as of
// the message being handled (GetKeyState) and as of now (GetAsyncKeyState),
// TranslateMessage's WM_CHAR, and cursors.
#include <cstdlib>
#include <cstring>

#include "platform/win32/kernel/kernel.h"
#include "platform/win32/user/internal.h"
#include "platform/win32/user/simulate.h"
#include "platform/test_doors.h"

namespace user {
namespace {

// Device events arrive through UserInputMouse, UserInputWheel and UserInputKey, which record the
// newest pointer position or key state and queue a raw event holding the modifiers of that
// instant. ConvertRawMouse and ConvertRawKey later choose the target window and fill in the
// message, or tell the caller to drop it. UpdateKeyStateFor applies a finished message to
// g_syncKeys, so that table lags g_asyncKeys by whatever is still queued. TranslateMessage falls
// back on g_syncKeys when a key came without text. The cursor functions keep a handle and a
// display count, from which ShowPointer derives the shape given to the host.
BYTE g_syncKeys[256];   // as of the message being handled
BYTE g_asyncKeys[256];  // as of now
POINT g_cursorPos{0, 0};
HCURSOR g_cursor = nullptr;
int g_cursorCount = 0;
// Zero means not yet known; GetDoubleClickTime fills it on first use.
UINT g_dblClickTime = 0;

// The press that the next one is compared with to recognise a double click. ConvertRawMouse clears
// valid once a pair is complete.
struct LastClick {
  HWND hwnd = nullptr;
  int button = 0;
  DWORD time = 0;
  POINT pt{};
  bool valid = false;
} g_lastClick;

// Marks a standard cursor's handle in the top byte, with the id in the low 16 bits: id 32512
// (0x7F00) becomes 0x50007F00.
constexpr uintptr_t kCursorTag = 0x50000000u;

int ButtonVk(int button) { return button == 1 ? VK_LBUTTON : button == 2 ? VK_RBUTTON : VK_MBUTTON; }

// Tests only the held bit, not the toggle bit. Alt has no MK_ flag, so UserInputKey records it in
// its own way.
WPARAM ModifierKeys(const BYTE* keys) {
  WPARAM k = 0;
  if (keys[VK_LBUTTON] & 0x80) k |= MK_LBUTTON;
  if (keys[VK_RBUTTON] & 0x80) k |= MK_RBUTTON;
  if (keys[VK_MBUTTON] & 0x80) k |= MK_MBUTTON;
  if (keys[VK_SHIFT] & 0x80) k |= MK_SHIFT;
  if (keys[VK_CONTROL] & 0x80) k |= MK_CONTROL;
  return k;
}

// Bit 0x80 says held, bit 1 is the toggle. Caps Lock from 0 goes to 0x81 when pressed, 0x01 when
// released, 0x80 when pressed again, then 0. An auto-repeated press finds 0x80 set and does not
// toggle. The calls for the generic keys go one level deep, as these are not left or right forms
// themselves.
void SetKey(BYTE* keys, int vk, bool down) {
  if (vk < 0 || vk > 255) return;
  if (down) {
    if (!(keys[vk] & 0x80)) keys[vk] ^= 1;  // toggles on each press
    keys[vk] |= 0x80;
  } else {
    keys[vk] &= static_cast<BYTE>(~0x80);
  }
  // The generic keys follow their left and right forms.
  if (vk == VK_LSHIFT || vk == VK_RSHIFT) SetKey(keys, VK_SHIFT, down);
  if (vk == VK_LCONTROL || vk == VK_RCONTROL) SetKey(keys, VK_CONTROL, down);
  if (vk == VK_LMENU || vk == VK_RMENU) SetKey(keys, VK_MENU, down);
}

// Relies on the down, up and double-click messages of a button being consecutive numbers, as
// 0x201, 0x202 and 0x203 for the left one. A release ignores dbl.
UINT MouseMessage(int button, bool down, bool dbl) {
  UINT base = button == 1 ? WM_LBUTTONDOWN : button == 2 ? WM_RBUTTONDOWN : WM_MBUTTONDOWN;
  if (!down) return base + 1;
  return dbl ? base + 2 : base;
}

}  // namespace

void SetKeyDown(int vk, bool down) { SetKey(g_syncKeys, vk, down); }

// A double-click message counts as a press, since it replaces the second button-down. Messages not
// listed leave the table as it is.
void UpdateKeyStateFor(const MSG& m) {
  switch (m.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: SetKey(g_syncKeys, static_cast<int>(m.wParam), true); break;
    case WM_KEYUP:
    case WM_SYSKEYUP: SetKey(g_syncKeys, static_cast<int>(m.wParam), false); break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK: SetKey(g_syncKeys, VK_LBUTTON, true); break;
    case WM_LBUTTONUP:
    case WM_NCLBUTTONUP: SetKey(g_syncKeys, VK_LBUTTON, false); break;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
    case WM_NCRBUTTONDOWN:
    case WM_NCRBUTTONDBLCLK: SetKey(g_syncKeys, VK_RBUTTON, true); break;
    case WM_RBUTTONUP:
    case WM_NCRBUTTONUP: SetKey(g_syncKeys, VK_RBUTTON, false); break;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
    case WM_NCMBUTTONDOWN:
    case WM_NCMBUTTONDBLCLK: SetKey(g_syncKeys, VK_MBUTTON, true); break;
    case WM_MBUTTONUP:
    case WM_NCMBUTTONUP: SetKey(g_syncKeys, VK_MBUTTON, false); break;
  }
}

// Alt pressed with no other key struck since (see AltLetGoAlone).
static bool g_bAltAlone = false;
// The verdict on the latest Alt release, set in ConvertRawKey. It stands until Alt is next
// released or the state is reset.
static bool g_bAltLetGoAlone = false;

bool AltLetGoAlone() { return g_bAltLetGoAlone; }

// The keyboard moved to another window while Alt was held: its release
// enters no menu. A desktop that takes a key for itself (a window manager's
// Alt+F4 closing a message box) shows the program Alt pressed in one window
// and let go in another with nothing between; the menu bar entered then
// swallowed the next keys.
void BreakAltAlone() { g_bAltAlone = false; }

#ifdef KESTRANE_TEST_SEAMS
KESTRANE_TEST_DOOR void ResetInputState() {
  g_bAltAlone = g_bAltLetGoAlone = false;
  std::memset(g_syncKeys, 0, sizeof g_syncKeys);
  std::memset(g_asyncKeys, 0, sizeof g_asyncKeys);
  g_lastClick = LastClick{};
}
#endif

// rawButton above 0 is a press or release, 0 a move, below 0 the wheel. When *drop comes back
// true, q holds no message to deliver. The calls to Send and ActivateWindow run window procedures
// that may destroy the target, so its handle is kept in h and looked up again before w is used.
void ConvertRawMouse(QueuedMsg& q, bool* drop) {
  *drop = false;
  POINT pt = q.msg.pt;
  int button = q.rawButton;
  bool down = q.rawDown;
  // A window holding the mouse gets the event without hit-testing, activation or WM_SETCURSOR. hit
  // stays HTCLIENT, so coordinates outside its client area, even negative ones, are reported as
  // client coordinates.
  Wnd* w = CaptureWnd();
  int hit = HTCLIENT;
  if (!w) {
    w = DeepestFromScreenPoint(pt, false);
    if (!w) {
      *drop = true;
      return;
    }
    HWND h = w->hwnd;
    for (;;) {
      // The answer is cut to a signed 16-bit value, so 0xFFFF also reads as HTTRANSPARENT (-1).
      hit = static_cast<int>(static_cast<short>(Send(w, WM_NCHITTEST, 0, MAKELPARAM(pt.x, pt.y))));
      if (!FromHandleQuiet(h)) {
        *drop = true;
        return;
      }
      if (hit != HTTRANSPARENT || !(w->style & WS_CHILD) || !w->parent) break;
      // A transparent child lets the sibling below it, or else its parent,
      // have the point.
      w = NextBelowTransparent(w, pt, false);
      h = w->hwnd;
    }
    Wnd* top = TopLevelOf(w);
    // Moves, releases and the wheel over a disabled top-level window vanish silently; only a press
    // beeps and brings up the window it waits for.
    if (top && (top->style & WS_DISABLED)) {
      if (button > 0 && down) {
        // As on the original: the window it waits for comes forward.
        MessageBeep(0);
        if (Wnd* owned = EnabledOwnedWindow(top)) {
          // If that window is active already, activating it again is skipped and only the keyboard
          // is handed back to it.
          if (ActiveWnd() != owned) ActivateWindow(owned, WA_CLICKACTIVE);
          else GiveKeyboardToActiveWindow();
        }
      }
      *drop = true;
      return;
    }
    // The double-click form is left out because the pair is only judged further down, after the
    // window has had its say on activation.
    UINT plainMsg = button > 0 ? MouseMessage(button, down, false) : WM_MOUSEMOVE;
    if (button > 0 && down) {
      LRESULT ma = Send(w, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(top ? top->hwnd : nullptr),
                        MAKELPARAM(hit, plainMsg));
      if (!FromHandleQuiet(h)) {
        *drop = true;
        return;
      }
      // An answer of 0 is treated as MA_ACTIVATE. With MA_NOACTIVATE the press is still delivered,
      // but the active window stays.
      if ((ma == MA_ACTIVATE || ma == MA_ACTIVATEANDEAT || ma == 0) && top && ActiveWnd() != top)
        ActivateWindow(top, WA_CLICKACTIVE);
      if (!FromHandleQuiet(h)) {
        *drop = true;
        return;
      }
      // An eaten press leaves before g_lastClick is written, so it cannot become the first half of
      // a double click.
      if (ma == MA_ACTIVATEANDEAT || ma == MA_NOACTIVATEANDEAT) {
        *drop = true;
        return;
      }
    }
    if (button >= 0) {
      Send(w, WM_SETCURSOR, reinterpret_cast<WPARAM>(h), MAKELPARAM(hit, plainMsg));
      if (!FromHandleQuiet(h)) {
        *drop = true;
        return;
      }
    }
  }
  q.msg.hwnd = w->hwnd;
  if (button < 0) {
    // The wheel goes to the window under the pointer (or the one holding the
    // mouse), as the platform's later versions send it, not to the focus: a
    // list or a text beside the one being typed in scrolls where the user
    // points. A window that does not want it hands it to its parent.
    q.msg.message = WM_MOUSEWHEEL;
    // The low word holds the modifier flags, the high word the signed delta: -120 becomes 0xFF88.
    // The position stays in screen coordinates, unlike that of the client messages below.
    q.msg.wParam = MAKEWPARAM(static_cast<WORD>(q.rawKeys), static_cast<WORD>(static_cast<short>(q.rawValue)));
    q.msg.lParam = MAKELPARAM(pt.x, pt.y);
    return;
  }
  bool dbl = false;
  if (button > 0 && down) {
    UINT limit = GetDoubleClickTime();
    // The metrics give the full size of the box around the first press, so half of it counts each
    // way: a width of 4 allows 2 pixels left or right.
    bool close = std::abs(static_cast<int>(pt.x - g_lastClick.pt.x)) <= GetSystemMetrics(SM_CXDOUBLECLK) / 2 &&
                std::abs(static_cast<int>(pt.y - g_lastClick.pt.y)) <= GetSystemMetrics(SM_CYDOUBLECLK) / 2;
    // Outside the client area a double click needs no class style; inside, a class without
    // CS_DBLCLKS gets two plain presses.
    bool wantsDbl = hit != HTCLIENT || (w->cls->style & CS_DBLCLKS);
    // The unsigned subtraction stays right when the millisecond clock wraps: from 0xFFFFFFF0 to
    // 0x10 is 32 ms.
    if (g_lastClick.valid && g_lastClick.hwnd == w->hwnd && g_lastClick.button == button &&
        q.msg.time - g_lastClick.time <= limit && close && wantsDbl) {
      dbl = true;
      g_lastClick.valid = false;  // a third click starts again
    } else {
      // A press that completes no pair becomes the new first press, whatever condition failed.
      g_lastClick = LastClick{w->hwnd, button, q.msg.time, pt, true};
    }
  }
  if (hit == HTCLIENT && button > 0 && down && !CaptureWnd()) {
    // A press in a child window tells its ancestors first (WM_PARENTNOTIFY).
    HWND h = w->hwnd;
    UINT plain = MouseMessage(button, true, false);
    // Climbs from the pressed child and ends at a window that is no child, carries
    // WS_EX_NOPARENTNOTIFY or sits directly on the desktop.
    for (Wnd* c = w; c && (c->style & WS_CHILD) && !(c->exStyle & WS_EX_NOPARENTNOTIFY) && c->parent &&
                     c->parent != Desktop();
         c = c->parent) {
      RECT pc = ClientRectScreen(c->parent);
      Send(c->parent, WM_PARENTNOTIFY, plain, MAKELPARAM(pt.x - pc.left, pt.y - pc.top));
      // Both handles matter: the loop step reads c->parent, and the press itself still has to
      // reach w.
      if (!FromHandleQuiet(h) || !FromHandleQuiet(c->hwnd)) break;
    }
    if (!FromHandleQuiet(h)) {
      *drop = true;
      return;
    }
  }
  if (hit == HTCLIENT) {
    // Client messages carry the point relative to the client area: screen (150, 90) with the
    // client corner at (100, 80) gives (50, 10).
    RECT c = ClientRectScreen(w);
    q.msg.message = button > 0 ? MouseMessage(button, down, dbl) : WM_MOUSEMOVE;
    q.msg.wParam = q.rawKeys;
    q.msg.lParam = MAKELPARAM(pt.x - c.left, pt.y - c.top);
  } else {
    // Non-client button messages run in the same order as the client ones, so a shift converts
    // them: right button up, 0x205 - 0x201 + 0xA1 = 0xA5. wParam then holds the hit code instead
    // of modifier flags.
    q.msg.message = button > 0 ? MouseMessage(button, down, dbl) - WM_LBUTTONDOWN + WM_NCLBUTTONDOWN : WM_NCMOUSEMOVE;
    q.msg.wParam = static_cast<WPARAM>(hit);
    q.msg.lParam = MAKELPARAM(pt.x, pt.y);
  }
}

// Addresses a raw key to the focus window, or to the active one without a focus, and drops it if
// there is neither. It uses the Alt state saved with the event, because the keyboard may have
// changed since.
void ConvertRawKey(QueuedMsg& q, bool* drop) {
  *drop = false;
  Wnd* target = FocusWnd();
  bool sys = false;
  int vk = q.rawValue;
  bool alt = q.rawKeys != 0;  // Alt without Ctrl, as the keyboard was when the key was struck
  const bool bAltKey = vk == VK_MENU || vk == VK_LMENU || vk == VK_RMENU;
  // Needed for Alt's own release: UserInputKey has already marked Alt as up by then, so rawKeys is
  // 0, yet the message must be WM_SYSKEYUP.
  if (bAltKey || vk == VK_F10) alt = true;
  // A repeat of the held Alt must not restore the flag after another key has cleared it. Releases
  // of other keys do not clear it.
  if (bAltKey && q.rawDown && !q.rawRepeat) g_bAltAlone = true;
  else if (!bAltKey && q.rawDown) g_bAltAlone = false;
  if (bAltKey && !q.rawDown) {
    g_bAltLetGoAlone = g_bAltAlone;
    g_bAltAlone = false;
  }
  if (!target) {
    target = ActiveWnd();
    sys = true;  // keys with no focus go to the active window as system keys
  }
  if (!target) {
    *drop = true;
    return;
  }
  if (alt) sys = true;
  q.msg.hwnd = target->hwnd;
  q.msg.message = q.rawDown ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
  q.msg.wParam = static_cast<WPARAM>(vk);
  UINT scan = MapVirtualKeyA(static_cast<UINT>(vk), 0);
  // Bit 0 is a repeat count of 1, bits 16-23 the scan code, 24 extended, 29 Alt, 30 held before,
  // 31 release. Letting go of A (scan 0x1E) gives 0xC01E0001. Bit 29 follows alt, not sys, so a
  // system key sent only for lack of a focus has it clear.
  DWORD lp = 1 | ((scan & 0xFF) << 16);
  if (q.rawExtended) lp |= 1u << 24;
  if (alt) lp |= 1u << 29;
  if (q.rawRepeat || !q.rawDown) lp |= 1u << 30;
  if (!q.rawDown) lp |= 1u << 31;
  q.msg.lParam = static_cast<LPARAM>(lp);
}

// Characters of a key on a US keyboard, for key messages that did not come
// with the host's text (built by hand, or keys pressed by the test support).
static std::string FallbackChars(int vk) {
  // Reads the state as of the message being handled, so a Shift released later in the queue does
  // not alter this character.
  bool shift = (g_syncKeys[VK_SHIFT] & 0x80) != 0;
  bool ctrl = (g_syncKeys[VK_CONTROL] & 0x80) != 0;
  bool caps = (g_syncKeys[VK_CAPITAL] & 1) != 0;
  if (vk >= 'A' && vk <= 'Z') {
    // Ctrl with a letter gives its control code: Ctrl+C is 3, with or without Shift.
    if (ctrl) return std::string(1, static_cast<char>(vk - 'A' + 1));
    // Shift and Caps Lock cancel each other out.
    bool upper = shift != caps;
    return std::string(1, static_cast<char>(upper ? vk : vk - 'A' + 'a'));
  }
  if (ctrl) {
    if (vk == VK_RETURN) return "\n";
    if (vk == VK_BACK) return "\x7f";
    return std::string();
  }
  switch (vk) {
    case VK_RETURN: return "\r";
    case VK_BACK: return "\b";
    case VK_TAB: return "\t";
    case VK_ESCAPE: return "\x1b";
    case VK_SPACE: return " ";
  }
  if (vk >= '0' && vk <= '9') {
    // Indexed by the digit: Shift+2 picks '@'.
    static const char shifted[] = ")!@#$%^&*(";
    return std::string(1, shift ? shifted[vk - '0'] : static_cast<char>(vk));
  }
  if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) return std::string(1, static_cast<char>('0' + vk - VK_NUMPAD0));
  struct P {
    int vk;
    char plain, shifted;
  };
  static const P punct[] = {{0xBA, ';', ':'}, {0xBB, '=', '+'}, {0xBC, ',', '<'}, {0xBD, '-', '_'},
                            {0xBE, '.', '>'}, {0xBF, '/', '?'}, {0xC0, '`', '~'}, {0xDB, '[', '{'},
                            {0xDC, '\\', '|'}, {0xDD, ']', '}'}, {0xDE, '\'', '"'}};
  for (auto& p : punct)
    if (p.vk == vk) return std::string(1, shift ? p.shifted : p.plain);
  return std::string();
}

}  // namespace user

using namespace user;

// Text that came with the key wins over the US layout. A key that yields no characters posts
// nothing and returns FALSE.
BOOL TranslateMessage(const MSG* m) {
  if (!m || (m->message != WM_KEYDOWN && m->message != WM_SYSKEYDOWN)) return FALSE;
  std::string chars = CurrentChars(*m);
  if (chars.empty()) chars = FallbackChars(static_cast<int>(m->wParam));
  if (chars.empty()) return FALSE;
  UINT charMsg = m->message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
  // In reverse, each to the front, so they come in typing order.
  for (size_t i = chars.size(); i-- > 0;) {
    MSG c = *m;
    c.message = charMsg;
    // The cast to BYTE keeps characters above 0x7F from being sign-extended: 0xE9 stays 0xE9.
    c.wParam = static_cast<BYTE>(chars[i]);
    PostFront(c);
  }
  return TRUE;
}

// A held key makes the result negative, and the low bit is the toggle: Caps Lock held and switched
// on gives 0x8001.
SHORT GetKeyState(int vk) {
  if (vk < 0 || vk > 255) return 0;
  BYTE b = g_syncKeys[vk];
  return static_cast<SHORT>(((b & 0x80) ? 0x8000 : 0) | (b & 1));
}

// Reports only whether the key is down now; the low bit is always 0.
SHORT GetAsyncKeyState(int vk) {
  if (vk < 0 || vk > 255) return 0;
  return static_cast<SHORT>((g_asyncKeys[vk] & 0x80) ? 0x8000 : 0);
}

BOOL GetKeyboardState(PBYTE keys) {
  if (!keys) return FALSE;
  std::memcpy(keys, g_syncKeys, 256);
  return TRUE;
}

// Replaces only the message-time table. GetAsyncKeyState and the modifiers saved with new raw
// events do not see the change. The buffer must hold 256 bytes.
BOOL SetKeyboardState(LPBYTE keys) {
  if (!keys) return FALSE;
  std::memcpy(g_syncKeys, keys, 256);
  return TRUE;
}

UINT GetDoubleClickTime(void) {
  // The profile is asked while the value is still zero. A zero from there is replaced by 452, so
  // callers never get 0.
  if (!g_dblClickTime) g_dblClickTime = GetProfileIntA("windows", "DoubleClickSpeed", 452);
  if (!g_dblClickTime) g_dblClickTime = 452;
  return g_dblClickTime;
}

BOOL SetDoubleClickTime(UINT ms) {
  g_dblClickTime = ms ? ms : 500;
  return TRUE;
}

BOOL SwapMouseButton(BOOL) { return FALSE; }

// Type 0 turns a virtual key into a scan code, 1 does the reverse, 2 gives the character of a
// letter or digit key. Unknown types and unmapped keys give 0.
UINT MapVirtualKeyA(UINT code, UINT type) {
  // Scan codes of a PC keyboard for the keys the program meets; 0 otherwise.
  static const BYTE scanOfVk[256] = {
      0,    0,    0,    0x46, 0,    0,    0,    0,    0x0E, 0x0F, 0,    0,    0x4C, 0x1C, 0,    0,     // 00
      0x2A, 0x1D, 0x38, 0,    0x3A, 0,    0,    0,    0,    0,    0,    0x01, 0,    0,    0,    0,     // 10
      0x39, 0x49, 0x51, 0x4F, 0x47, 0x4B, 0x48, 0x4D, 0x50, 0,    0,    0,    0x54, 0x52, 0x53, 0,     // 20
      0x0B, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0,    0,    0,    0,    0,    0,     // 30
      0,    0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,  // 40
      0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C, 0,    0,    0,    0,    0,     // 50
      0x52, 0x4F, 0x50, 0x51, 0x4B, 0x4C, 0x4D, 0x47, 0x48, 0x49, 0x37, 0x4E, 0,    0x4A, 0x53, 0x35,  // 60
      0x3B, 0x3C, 0x3D, 0x3E, 0x3F, 0x40, 0x41, 0x42, 0x43, 0x44, 0x57, 0x58, 0,    0,    0,    0,     // 70
  };
  if (type == 0) return code < 256 ? scanOfVk[code] : 0;
  if (type == 1) {
    // Where two keys share a scan code the lower virtual key wins: 0x47 gives VK_HOME (0x24), not
    // VK_NUMPAD7 (0x67).
    for (UINT vk = 1; vk < 128; ++vk)
      if (scanOfVk[vk] == code) return vk;
    return 0;
  }
  if (type == 2) {
    if (code >= 'A' && code <= 'Z') return code;
    if (code >= '0' && code <= '9') return code;
    return 0;
  }
  return 0;
}

// The low byte is the virtual key, the high byte the modifiers: 1 for Shift, 2 for Ctrl. 'a' gives
// 0x41, 'A' 0x141, '!' 0x131. -1 means no key here types the character.
SHORT VkKeyScanA(CHAR ch) {
  unsigned char c = static_cast<unsigned char>(ch);
  if (c >= 'a' && c <= 'z') return static_cast<SHORT>(c - 'a' + 'A');
  if (c >= 'A' && c <= 'Z') return static_cast<SHORT>(0x100 | c);
  if (c >= '0' && c <= '9') return static_cast<SHORT>(c);
  static const char shiftedDigits[] = ")!@#$%^&*(";
  for (int i = 0; i < 10; ++i)
    if (shiftedDigits[i] == ch) return static_cast<SHORT>(0x100 | ('0' + i));
  struct P {
    int vk;
    char plain, shifted;
  };
  // The same pairs as in FallbackChars; a change to one table must be made in the other, or the
  // two directions disagree.
  static const P punct[] = {{0xBA, ';', ':'}, {0xBB, '=', '+'}, {0xBC, ',', '<'}, {0xBD, '-', '_'},
                            {0xBE, '.', '>'}, {0xBF, '/', '?'}, {0xC0, '`', '~'}, {0xDB, '[', '{'},
                            {0xDC, '\\', '|'}, {0xDD, ']', '}'}, {0xDE, '\'', '"'}};
  for (auto& p : punct) {
    if (p.plain == ch) return static_cast<SHORT>(p.vk);
    if (p.shifted == ch) return static_cast<SHORT>(0x100 | p.vk);
  }
  switch (c) {
    case ' ': return VK_SPACE;
    case '\r': return VK_RETURN;
    case '\n': return 0x200 | VK_RETURN;
    case '\t': return VK_TAB;
    case '\b': return VK_BACK;
    case 27: return VK_ESCAPE;
  }
  return -1;
}

// ---- Raw input doors -------------------------------------------------------------

void UserInputMouse(int x, int y, int button, bool down) {
  g_cursorPos = POINT{x, y};
  // Set before the modifiers are collected below, so a left press carries MK_LBUTTON itself and
  // its release does not. A move has button 0 and changes no key.
  if (button > 0) SetKey(g_asyncKeys, ButtonVk(button), down);
  QueuedMsg q;
  q.kind = QueuedMsg::RawMouse;
  q.msg.pt = POINT{x, y};
  q.msg.time = NowMs();
  q.rawButton = button;
  q.rawDown = down;
  q.rawKeys = ModifierKeys(g_asyncKeys);
  PostRaw(q);
}

void UserInputWheel(int x, int y, int delta) {
  g_cursorPos = POINT{x, y};
  QueuedMsg q;
  q.kind = QueuedMsg::RawMouse;
  q.msg.pt = POINT{x, y};
  q.msg.time = NowMs();
  // The negative button is how ConvertRawMouse recognises the wheel.
  q.rawButton = -1;
  q.rawValue = delta;
  q.rawKeys = ModifierKeys(g_asyncKeys);
  PostRaw(q);
}

void UserInputKey(int vk, bool down, const std::string& chars, bool extended) {
  // Must be read before SetKey, which would make a first press look like a repeat.
  bool repeat = down && (g_asyncKeys[vk & 0xFF] & 0x80);
  SetKey(g_asyncKeys, vk & 0xFF, down);
  QueuedMsg q;
  q.kind = QueuedMsg::RawKey;
  q.msg.pt = g_cursorPos;
  q.msg.time = NowMs();
  q.rawValue = vk & 0xFF;
  q.rawDown = down;
  q.rawExtended = extended;
  q.rawRepeat = repeat;
  // With Ctrl also down the flag is 0, so a Ctrl+Alt combination arrives as an ordinary key, not a
  // system key.
  q.rawKeys = (g_asyncKeys[VK_MENU] & 0x80) && !(g_asyncKeys[VK_CONTROL] & 0x80) ? 1 : 0;
  q.chars = chars;
  PostRaw(q);
}

// Before passing the key on, releases modifiers the table shows as down but the desktop no longer
// reports held. If left Shift is stale when A arrives, releases of VK_SHIFT and VK_LSHIFT are
// queued first. It never invents a press for a modifier reported held.
void UserDesktopKey(int vk, bool down, const std::string& chars, bool extended, unsigned held) {
  struct Modifier {
    unsigned bit;
    int vks[3];  // the generic key, then its left and right forms
  };
  static const Modifier modifiers[] = {{kUserHeldShift, {VK_SHIFT, VK_LSHIFT, VK_RSHIFT}},
                                       {kUserHeldControl, {VK_CONTROL, VK_LCONTROL, VK_RCONTROL}},
                                       {kUserHeldAlt, {VK_MENU, VK_LMENU, VK_RMENU}}};
  for (const Modifier& m : modifiers) {
    // The modifier's own press or release says nothing of it (the desktop
    // may count it held already, or still).
    bool self = false;
    for (int k : m.vks) self |= (vk & 0xFF) == k;
    if (self || (held & m.bit)) continue;
    for (int k : m.vks)
      if (g_asyncKeys[k] & 0x80) UserInputKey(k, false);
  }
  UserInputKey(vk, down, chars, extended);
}

#ifdef KESTRANE_TEST_SEAMS
KESTRANE_TEST_DOOR void UserResetInputState() {
  ResetInputState();
  ResetFocusState();
  g_cursor = nullptr;
  g_cursorCount = 0;
}
#endif

// ---- Cursors -------------------------------------------------------------------------

namespace {
// Installed by UserSetCursorLoader and shared by LoadCursorA and LoadIconA; null until then.
UserCursorLoader g_cursorLoader = nullptr;
bool IsStandardCursorId(ULONG_PTR id) {
  return (id >= 32512 && id <= 32516) || (id >= 32640 && id <= 32651);
}
}  // namespace

void UserSetCursorLoader(UserCursorLoader loader) { g_cursorLoader = loader; }

// A standard id with a null instance becomes a tagged handle without any resource lookup. Anything
// else needs both an instance and an installed loader, or the call fails with
// ERROR_RESOURCE_NAME_NOT_FOUND.
HCURSOR LoadCursorA(HINSTANCE inst, LPCSTR name) {
  if (IS_INTRESOURCE(name)) {
    ULONG_PTR id = reinterpret_cast<ULONG_PTR>(name);
    if (!inst && IsStandardCursorId(id)) return reinterpret_cast<HCURSOR>(kCursorTag | id);
  }
  if (inst && g_cursorLoader) return g_cursorLoader(inst, name);
  SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
  return nullptr;
}

HICON LoadIconA(HINSTANCE inst, LPCSTR name) {
  if (IS_INTRESOURCE(name)) {
    ULONG_PTR id = reinterpret_cast<ULONG_PTR>(name);
    // Standard icons have their own tag in the top byte, which keeps them apart from cursor
    // handles.
    if (!inst && id >= 32512 && id <= 32517) return reinterpret_cast<HICON>(0x51000000u | id);
  }
  // An icon group found in the resources comes first; the loader is asked only when that gives
  // nothing.
  if (HICON icon = UserIconFromResource(inst, name)) return icon;
  if (inst && g_cursorLoader) return g_cursorLoader(inst, name);
  SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
  return nullptr;
}

BOOL DestroyCursor(HCURSOR) { return TRUE; }
BOOL DestroyIcon(HICON) { return TRUE; }

static void ShowPointer() {
  uintptr_t v = reinterpret_cast<uintptr_t>(g_cursor);
  int idc = 0;
  // 0 goes to the host when the pointer is hidden or no cursor is set. A handle without the cursor
  // tag has no standard id to pass, so it shows as the arrow, 32512.
  if (g_cursorCount >= 0 && g_cursor) idc = (v & 0xFF000000u) == kCursorTag ? static_cast<int>(v & 0xFFFF) : 32512;
  HostSetPointerShape(idc);
}

HCURSOR SetCursor(HCURSOR c) {
  HCURSOR old = g_cursor;
  g_cursor = c;
  if (old != c) ShowPointer();
  return old;
}

HCURSOR GetCursor(void) { return g_cursor; }

// Calls add up: from 0, two hides give -2, and the pointer returns only after two shows bring the
// count back to 0.
int ShowCursor(BOOL show) {
  g_cursorCount += show ? 1 : -1;
  ShowPointer();
  return g_cursorCount;
}

BOOL GetCursorPos(LPPOINT p) {
  if (!p) return FALSE;
  *p = g_cursorPos;
  return TRUE;
}

BOOL SetCursorPos(int x, int y) {
  // Stored here as well as sent to the host, so a GetCursorPos right after the call already
  // answers the new point.
  g_cursorPos = POINT{x, y};
  HostSetPointerPos(x, y);
  return TRUE;
}

BOOL ClipCursor(const RECT*) { return TRUE; }

#ifdef KESTRANE_TEST_SEAMS
KESTRANE_TEST_DOOR UINT UserCurrentCursorId() {
  uintptr_t v = reinterpret_cast<uintptr_t>(g_cursor);
  // 0 stands both for no cursor and for a handle that is not a standard cursor's.
  return (v & 0xFF000000u) == kCursorTag ? static_cast<UINT>(v & 0xFFFF) : 0;
}
#endif
