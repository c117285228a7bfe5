// Private state of the window layer: the window and class records, the
// handle table, the queue, and the functions the topic files share. Nothing
// outside platform/win32/user includes this.
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/host/Surface.h"
#include "platform/win32/user/user.h"
#include "platform/host/windowing/HostWindowing.h"

namespace user {

struct WndClass {
  ATOM atom = 0;
  std::string name;
  UINT style = 0;
  WNDPROC proc = nullptr;
  int cbClsExtra = 0;
  int cbWndExtra = 0;
  HINSTANCE instance = nullptr;
  HICON icon = nullptr;
  HICON iconSmall = nullptr;
  HCURSOR cursor = nullptr;
  HBRUSH background = nullptr;
  std::string menuName;
  LPCSTR menuId = nullptr;  // MAKEINTRESOURCE form when the menu is a number
  std::vector<BYTE> extra;
  int windows = 0;  // live windows of the class (UnregisterClass refuses while > 0)
  bool system = false;
};

struct ScrollBarState {
  int min = 0;
  int max = 0;
  UINT page = 0;
  int pos = 0;
  int trackPos = 0;
  bool tracking = false;
  UINT disabled = 0;  // ESB_ bits
  bool shown = true;  // for windows with the style bit
};

struct Wnd {
  HWND hwnd = nullptr;
  std::shared_ptr<WndClass> cls;
  WNDPROC proc = nullptr;
  DWORD style = 0;
  DWORD exStyle = 0;
  UINT_PTR id = 0;  // child id (the hMenu of a child)
  HMENU menu = nullptr;  // menu of a top-level window
  HINSTANCE instance = nullptr;
  LONG_PTR userData = 0;
  std::vector<BYTE> extra;
  std::string text;
  std::map<std::string, HANDLE> props;
  HICON iconBig = nullptr, iconSmall = nullptr;  // WM_SETICON

  Wnd* parent = nullptr;  // the desktop for top-level windows
  Wnd* owner = nullptr;
  std::vector<Wnd*> children;  // z-order, topmost first

  RECT rcWindow{};  // in the parent's client coordinates (the screen for top-level windows)
  RECT rcClient{};  // in the same coordinates as rcWindow
  RECT rcNormal{};  // restored rectangle while minimised or maximised

  HRGN update = nullptr;  // client coordinates; NULL when valid
  bool eraseNeeded = false;
  bool frameNeeded = false;
  bool internalPaint = false;
  bool inPaint = false;

  ScrollBarState hscroll, vscroll;

  bool destroying = false;  // WM_DESTROY sent
  bool dead = false;        // handle released
  int refs = 0;
  int lockCount = 0;  // LockWindowUpdate

  // Top-level windows only.
  HostSurface* surface = nullptr;
  HostTopWindow* host = nullptr;
  bool surfaceDirty = false;
  // What changed on the surface since it was last presented (surface
  // coordinates): only this part is put on the screen again.
  RECT surfaceDirtyBox{0, 0, 0, 0};
  bool active = false;  // caption drawn active
};

// ---- Classes and atoms ----------------------------------------------------------
std::string UpperName(LPCSTR s);
ATOM AddAtomName(LPCSTR name);
std::string AtomName(ATOM atom);
std::shared_ptr<WndClass> FindClass(LPCSTR name);

// ---- Handles ------------------------------------------------------------------
Wnd* FromHandle(HWND hwnd);  // NULL (and ERROR_INVALID_WINDOW_HANDLE) when stale
Wnd* FromHandleQuiet(HWND hwnd);
HWND AllocHandle(Wnd* w);
void ReleaseHandle(Wnd* w);
Wnd* Desktop();
void ForEachWindow(void (*fn)(Wnd*, void*), void* ctx);

// Keeps a window record alive while its procedure runs.
struct WndRef {
  Wnd* w;
  explicit WndRef(Wnd* wnd);
  ~WndRef();
  WndRef(const WndRef&) = delete;
  WndRef& operator=(const WndRef&) = delete;
};
LRESULT CallProc(Wnd* w, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT Send(Wnd* w, UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);

// ---- Tree and geometry -----------------------------------------------------------
bool IsTopLevel(const Wnd* w);  // parent is the desktop
// Icons (icons.cpp): the handle LoadIcon answers for an icon group of the
// program's resources (NULL when there is none), and the icon a top-level
// window's desktop window shows, given to the host.
HICON UserIconFromResource(HINSTANCE inst, LPCSTR name);
void UserShowWindowIcon(Wnd* top);
Wnd* TopLevelOf(Wnd* w);
bool IsVisibleChain(const Wnd* w);  // the window and all its ancestors visible
POINT ScreenOrigin(const Wnd* w);   // screen position of the parent's client origin
RECT WindowRectScreen(const Wnd* w);
RECT ClientRectScreen(const Wnd* w);
// Rectangles in the top-level window's surface coordinates.
RECT WindowRectInTop(const Wnd* w);
RECT ClientRectInTop(const Wnd* w);
void Unlink(Wnd* w);
void LinkAt(Wnd* parent, Wnd* w, HWND insertAfter);
Wnd* ChildFromPoint(Wnd* parent, POINT clientPt, UINT flags);
Wnd* DeepestFromScreenPoint(POINT screenPt, bool includeDisabled);
Wnd* NextBelowTransparent(Wnd* transparent, POINT screenPt, bool includeDisabled);
// Recomputes the client rectangle by WM_NCCALCSIZE.
void RecalcClient(Wnd* w, bool sendNcCalc);
bool SetPos(Wnd* w, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
void ApplyNonClientMetrics(Wnd* w, RECT* client);  // DefWindowProc's WM_NCCALCSIZE
int NonClientHitTest(Wnd* w, POINT screenPt);

// ---- Painting ---------------------------------------------------------------------
// Invalidation in the window's client coordinates (NULL region: everything).
void Invalidate(Wnd* w, HRGN rgnClient, UINT flags);
void InvalidateParentArea(Wnd* w, const RECT& rcInParentClient);
// Invalidates the part of child window `c` within a rectangle of its
// parent's client area (its frame too where the rectangle reaches it).
void InvalidateChildArea(Wnd* c, const RECT& rcInParent);
bool NeedsPaint(const Wnd* w);
Wnd* FindWindowToPaint(Wnd* filter);
HRGN VisibleRegion(Wnd* w, bool client);  // in DC coordinates; caller deletes
HDC MakeDC(Wnd* w, bool client, HRGN extraClip);
void EnsureSurface(Wnd* top);
void PresentDirty();
void MarkSurfaceDirty(Wnd* w);  // the whole top-level window changed
// Part of the top-level window's surface changed (`box` in its coordinates).
void MarkSurfaceDirtyBox(Wnd* w, const RECT& box);
void DestroyWindowDCs(Wnd* w);
void ForgetUpdate(Wnd* w);

// ---- Non-client ---------------------------------------------------------------------
void DrawNonClient(Wnd* w, HRGN clip);
void DrawScrollBars(Wnd* w, HDC hdc);
LRESULT DefNcLButtonDown(Wnd* w, WPARAM hit, POINT screenPt);
LRESULT DefSysCommand(Wnd* w, WPARAM cmd, LPARAM lParam);
void TrackScrollBar(Wnd* w, int bar, POINT screenPt);
RECT ScrollBarRect(Wnd* w, int bar);  // window coordinates; empty when absent
bool HasScrollBar(const Wnd* w, int bar);

// ---- Focus, activation, capture ------------------------------------------------------
void OnWindowDestroying(Wnd* w);  // focus, capture, activation, caret, timers
void ActivateWindow(Wnd* w, int how);
// Raises a top-level window's desktop window and then its owned windows
// above it, as the original keeps owned windows above their owner.
void RaiseHostWindow(Wnd* w);
void RaiseOwnedHostWindows(Wnd* w);
// A modal loop ended: the desktop's keyboard goes back to the active window.
void GiveKeyboardToActiveWindow();
// After a top-level window's desktop window is gone: when it was the active
// one, the desktop's keyboard is given to the window activated in its place
// once more (asked while the old one still stood, the desktop or its window
// manager may have given it elsewhere when the old one went).
void AfterActiveHostWindowGone();
// The enabled window a disabled `top` waits for (its owned dialog, or the
// message box over that); NULL when there is none.
Wnd* EnabledOwnedWindow(Wnd* top);
void SetFocusTo(Wnd* w);
Wnd* FocusWnd();
Wnd* CaptureWnd();
Wnd* ActiveWnd();

// ---- Queue -----------------------------------------------------------------------------
struct QueuedMsg {
  // DesktopActivate: the desktop's report that it activated msg.hwnd, made
  // when the input that came before the report has been taken.
  enum Kind { Posted, RawMouse, RawKey, DesktopActivate } kind = Posted;
  MSG msg{};
  std::string chars;  // characters typed with a raw key-down, Windows-1252
  int rawButton = 0;   // raw mouse: 0 move, 1 left, 2 right, 3 middle, -1 wheel
  bool rawDown = false;
  int rawValue = 0;    // wheel delta; raw key: virtual key
  WPARAM rawKeys = 0;  // MK_ flags after the event
  bool rawExtended = false;
  bool rawRepeat = false;
  unsigned long long serial = 0;  // finds the entry again after handlers changed the queue
};
const std::string& CurrentChars(const MSG& m);
void PostRaw(const QueuedMsg& q);
// Whether desktop input not yet taken waits in the queue.
bool RawInputQueued();
// Acts on the desktop's report that it activated w (hostglue.cpp).
void ApplyDesktopActivation(HWND hwnd);
void RemoveMessagesFor(Wnd* w);
void KillTimersFor(Wnd* w);
DWORD NowMs();
// Runs one message retrieval without waiting; true when one was dispatched.
bool PumpOne();
// Nested modal loop used by drags and scroll-bar tracking: runs until `done`
// answers true or WM_QUIT is seen (which it puts back).
void ModalLoop(bool (*done)(void*), void* ctx);
void SetCurrentMessage(const MSG& m, const std::string& chars);

// ---- Input ---------------------------------------------------------------------------------
void ConvertRawMouse(QueuedMsg& q, bool* drop);
void ConvertRawKey(QueuedMsg& q, bool* drop);
// Whether the Alt key last converted as let go went down and up with no
// other key struck between: only then does its release enter the menu bar.
bool AltLetGoAlone();
void BreakAltAlone();
void SetKeyDown(int vk, bool down);
void UpdateKeyStateFor(const MSG& m);
// Between tests (UserResetInputState); test builds only.
void ResetInputState();
void ResetFocusState();
void DefPosChanged(Wnd* w, const WINDOWPOS* wp);
void PostFront(const MSG& m);
void InstallHostSink();
bool HasDesktopFrame(const Wnd* w);
LRESULT CallCbtHooks(int code, WPARAM wParam, LPARAM lParam);

// ---- Caret ------------------------------------------------------------------------------------
void CaretHideForPaint(Wnd* w);
void CaretRestoreAfterPaint(Wnd* w);
void CaretBlinkTick(DWORD now);
DWORD CaretNextBlink();
void CaretOnDestroy(Wnd* w);

// ---- Metrics ---------------------------------------------------------------------------------
constexpr int kCaption = 18;
constexpr int kMenuBar = 18;
constexpr int kScrollBar = 16;
constexpr int kBorder = 1;
constexpr int kSizingBorder = 4;
constexpr int kDialogFrame = 3;
SIZE ScreenSize();

// ---- Menus and modal loops (menubar.cpp, dialog.cpp) -----------------------------------------------
void DrawMenuBarIn(Wnd* w, HDC windowDC, const RECT& band);
// The caption's pictures, for the menu bar of a frame whose MDI child is maximised.
enum CaptionGlyph { kGlyphClose, kGlyphMinimize, kGlyphMaximize, kGlyphRestore };
void DrawCaptionButton(HDC dc, RECT r, CaptionGlyph glyph);
void DrawSystemMenuIcon(HDC dc, RECT r);
void TrackMenuBarKeyboard(Wnd* w, WPARAM ch);
void TrackMenuBarMouse(Wnd* w, POINT screenPt);
void ForgetWindowMenus(Wnd* w);
}  // namespace user
struct UserModalInfo;
namespace user {
// Tells the test support (scripting.h) that a modal loop is about to run.
// Test builds only (KESTRANE_TEST_SEAMS), as are the calls.
void CallModalHook(const UserModalInfo* info);


}  // namespace user
