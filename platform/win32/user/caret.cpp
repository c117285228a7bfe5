// The caret: one for the program, owned by a window, drawn by inverting its
// rectangle in the owner's client area (so drawing it twice restores the
// pixels), hidden by a nesting count, blinking every GetCaretBlinkTime
// milliseconds from the message loop (no WM_TIMER reaches the program), and
// taken off the screen while its owner paints.
#include "platform/win32/kernel/kernel.h"
#include "platform/win32/user/internal.h"

namespace user {
namespace {

struct Caret {
  HWND owner = nullptr;
  int width = 0, height = 0;
  POINT pos{0, 0};
  int hideCount = 1;
  bool drawn = false;  // inverted on the screen now
  bool hiddenForPaint = false;
  DWORD nextBlink = 0;
} g_caret;

UINT g_blinkTime = 530;

void Invert() {
  Wnd* w = FromHandleQuiet(g_caret.owner);
  if (!w) return;
  HDC dc = MakeDC(w, true, nullptr);
  if (!dc) return;
  RECT r{g_caret.pos.x, g_caret.pos.y, g_caret.pos.x + g_caret.width, g_caret.pos.y + g_caret.height};
  InvertRect(dc, &r);
  ReleaseDC(g_caret.owner, dc);
  g_caret.drawn = !g_caret.drawn;
}

void Off() {
  if (g_caret.drawn) Invert();
}

void OnRestartBlink() {
  if (g_caret.hideCount == 0 && !g_caret.hiddenForPaint) {
    if (!g_caret.drawn) Invert();
    g_caret.nextBlink = NowMs() + g_blinkTime;
  }
}

}  // namespace

void CaretHideForPaint(Wnd* w) {
  if (w->hwnd != g_caret.owner || g_caret.hiddenForPaint) return;
  Off();
  g_caret.hiddenForPaint = true;
}

void CaretRestoreAfterPaint(Wnd* w) {
  if (w->hwnd != g_caret.owner || !g_caret.hiddenForPaint) return;
  g_caret.hiddenForPaint = false;
  OnRestartBlink();
}

void CaretBlinkTick(DWORD now) {
  if (!g_caret.owner || g_caret.hideCount != 0 || g_caret.hiddenForPaint) return;
  if (static_cast<LONG>(now - g_caret.nextBlink) < 0) return;
  Invert();
  g_caret.nextBlink = now + g_blinkTime;
  PresentDirty();
}

DWORD CaretNextBlink() {
  if (!g_caret.owner || g_caret.hideCount != 0 || g_caret.hiddenForPaint) return 0;
  return g_caret.nextBlink ? g_caret.nextBlink : 1;
}

void CaretOnDestroy(Wnd* w) {
  if (w->hwnd == g_caret.owner) {
    g_caret.drawn = false;  // the window's pixels go with it
    g_caret = Caret{};
  }
}

}  // namespace user

using namespace user;

BOOL CreateCaret(HWND hwnd, HBITMAP, int width, int height) {
  if (!FromHandle(hwnd)) return FALSE;
  DestroyCaret();
  g_caret.owner = hwnd;
  g_caret.width = width ? width : GetSystemMetrics(SM_CXBORDER);
  g_caret.height = height ? height : GetSystemMetrics(SM_CYBORDER);
  g_caret.hideCount = 1;
  g_caret.drawn = false;
  // Created inside a paint: it must stay off until EndPaint.
  Wnd* w = FromHandleQuiet(hwnd);
  g_caret.hiddenForPaint = w && w->inPaint;
  return TRUE;
}

BOOL DestroyCaret(void) {
  if (!g_caret.owner) return FALSE;
  Off();
  g_caret = Caret{};
  return TRUE;
}

BOOL HideCaret(HWND hwnd) {
  if (!g_caret.owner || (hwnd && hwnd != g_caret.owner)) return FALSE;
  if (g_caret.hideCount++ == 0) Off();
  return TRUE;
}

BOOL ShowCaret(HWND hwnd) {
  if (!g_caret.owner || (hwnd && hwnd != g_caret.owner)) return FALSE;
  if (g_caret.hideCount == 0) return FALSE;
  if (--g_caret.hideCount == 0) OnRestartBlink();
  return TRUE;
}

BOOL SetCaretPos(int x, int y) {
  if (!g_caret.owner) return FALSE;
  bool was = g_caret.drawn;
  Off();
  g_caret.pos = POINT{x, y};
  if (was || g_caret.hideCount == 0) OnRestartBlink();
  return TRUE;
}

BOOL GetCaretPos(LPPOINT p) {
  if (!p || !g_caret.owner) return FALSE;
  *p = g_caret.pos;
  return TRUE;
}

UINT GetCaretBlinkTime(void) { return g_blinkTime; }

BOOL SetCaretBlinkTime(UINT ms) {
  g_blinkTime = ms ? ms : 530;
  return TRUE;
}
