// Fixed system metrics at 96 dots per inch (caption 18, menu bar 18, scroll
// bar 16, border 1, sizing border 4, dialog frame 3), the screen size, the
// few SystemParametersInfo queries, and the beeps.
#include "platform/win32/user/internal.h"
#include "platform/test_doors.h"

using namespace user;

// Answers size and setting queries from constants and the current screen size, and sounds the
// host's beep. GetSystemMetrics reads ScreenSize on entry, so the screen-based answers follow it
// while the rest are fixed; an index not listed gives 0. The caption, menu bar and frame constants
// are also the ones nonclient.cpp draws and hit-tests with, so changing one moves both together.
// In test builds the two beep calls also feed a counter.
int GetSystemMetrics(int index) {
  SIZE s = ScreenSize();
  switch (index) {
    case SM_CXSCREEN: return s.cx;
    case SM_CYSCREEN: return s.cy;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL:
    case SM_CYVTHUMB:
    case SM_CXHTHUMB: return kScrollBar;
    case SM_CYCAPTION: return kCaption;
    case SM_CXBORDER:
    case SM_CYBORDER: return kBorder;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME: return kDialogFrame;
    case SM_CXFRAME:
    case SM_CYFRAME: return kSizingBorder;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR: return 32;
    case SM_CYMENU: return kMenuBar;
    case SM_CXFULLSCREEN: return s.cx;
    // Client height of a full-screen window with a caption: a screen 768 high gives 768 - 18 =
    // 750.
    case SM_CYFULLSCREEN: return s.cy - kCaption;
    case SM_MOUSEPRESENT: return 1;
    case SM_CXMIN: return 112;
    case SM_CYMIN: return 27;
    case SM_CXSIZE:
    case SM_CYSIZE: return kCaption;
    case SM_CXMINTRACK: return 112;
    case SM_CYMINTRACK: return 27;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK: return 4;
    case SM_CXICONSPACING:
    case SM_CYICONSPACING: return 75;
    case SM_CMOUSEBUTTONS: return 3;
    case SM_CXEDGE:
    case SM_CYEDGE: return 2;
    case SM_CXSMICON:
    case SM_CYSMICON: return 16;
    case SM_CYSMCAPTION: return 14;
    case SM_CXSMSIZE:
    case SM_CYSMSIZE: return 13;
    case SM_CXMENUSIZE:
    case SM_CYMENUSIZE: return kMenuBar;
    case SM_CXMINIMIZED: return 160;
    case SM_CYMINIMIZED: return 24;
    // The largest size a drag may reach by default, a little over the screen; RunDrag loads it
    // before asking the window for its own limits.
    case SM_CXMAXTRACK: return s.cx + 12;
    case SM_CYMAXTRACK: return s.cy + 12;
    // A sizing border of 4 on both sides hangs off the screen: 1024 wide gives 1032.
    case SM_CXMAXIMIZED: return s.cx + 8;
    case SM_CYMAXIMIZED: return s.cy + 8;
    case SM_NETWORK: return 1;
    case SM_CXDRAG:
    case SM_CYDRAG: return 4;
    case SM_CXMENUCHECK:
    case SM_CYMENUCHECK: return 13;
  }
  return 0;
}

// An unsupported action or a null buffer returns FALSE and writes nothing, so callers must keep a
// default of their own.
BOOL SystemParametersInfoA(UINT action, UINT, PVOID param, UINT) {
  switch (action) {
    case SPI_GETWORKAREA: {
      if (!param) return FALSE;
      SIZE s = ScreenSize();
      *static_cast<RECT*>(param) = RECT{0, 0, s.cx, s.cy};
      return TRUE;
    }
    case SPI_GETBORDER:
      if (!param) return FALSE;
      *static_cast<int*>(param) = 1;
      return TRUE;
  }
  return FALSE;
}

#ifdef KESTRANE_TEST_SEAMS
namespace {
int g_nBeeps = 0;  // UserBeepCount
}  // namespace
#endif

BOOL MessageBeep(UINT) {
#ifdef KESTRANE_TEST_SEAMS
  ++g_nBeeps;
#endif
  HostBeep();
  return TRUE;
}

BOOL Beep(DWORD, DWORD) {
#ifdef KESTRANE_TEST_SEAMS
  ++g_nBeeps;
#endif
  HostBeep();
  return TRUE;
}

#ifdef KESTRANE_TEST_SEAMS
KESTRANE_TEST_DOOR int UserBeepCount() { return g_nBeeps; }

KESTRANE_TEST_DOOR int UserWindowCount() {
  int n = 0;
  ForEachWindow([](Wnd* w, void* ctx) {
    // The desktop is left out of the count. The lambda captures nothing, so the counter reaches it
    // through ctx.
    if (w != Desktop()) ++*static_cast<int*>(ctx);
  }, &n);
  return n;
}
#endif
