// Window classes and windows: registration, creation and destruction, the
// window tree (parent, owner, z-order), styles and window longs, rectangles
// and coordinate mapping, showing, moving and sizing, enabling and texts.
//
// Get/SetWindowLong and Get/SetClassLong take and return LONG_PTR so that the
// window procedure, user data and handles survive on a 64-bit host; positive
// offsets into the window's extra bytes read and write 4 bytes (a LONG), the
// Ptr variants sizeof(LONG_PTR) bytes, as on the 64-bit original platform.
#pragma once

#include "platform/win32/types.h"
#include "platform/win32/user/messages.h"

// ---- Class styles --------------------------------------------------------
#define CS_VREDRAW 0x0001
#define CS_HREDRAW 0x0002
// Class styles, window styles and extended styles are separate number spaces held in plain
// integers, so the compiler won't catch a mix-up: CS_DBLCLKS and WS_EX_TOPMOST are both 0x0008.
// CS_ values belong in the class structure's style field and describe the class's windows as a
// group.
#define CS_DBLCLKS 0x0008
#define CS_OWNDC 0x0020
#define CS_CLASSDC 0x0040
#define CS_PARENTDC 0x0080
#define CS_NOCLOSE 0x0200
#define CS_SAVEBITS 0x0800
#define CS_BYTEALIGNCLIENT 0x1000
#define CS_BYTEALIGNWINDOW 0x2000
#define CS_GLOBALCLASS 0x4000

// ---- Window styles -------------------------------------------------------
#define WS_OVERLAPPED 0x00000000L
// This value needs all 32 bits and doesn't fit a signed 32-bit int, so styles belong in a DWORD.
// WS_OVERLAPPED above is zero, which means no AND test can find it: a window is overlapped when
// both WS_POPUP and WS_CHILD are clear.
#define WS_POPUP 0x80000000L
#define WS_CHILD 0x40000000L
#define WS_MINIMIZE 0x20000000L
#define WS_VISIBLE 0x10000000L
#define WS_DISABLED 0x08000000L
#define WS_CLIPSIBLINGS 0x04000000L
#define WS_CLIPCHILDREN 0x02000000L
#define WS_MAXIMIZE 0x01000000L
// Two bits, equal to WS_BORDER | WS_DLGFRAME. A test for a caption has to compare both, (style &
// WS_CAPTION) == WS_CAPTION; a plain nonzero test also succeeds for a window that has just
// WS_BORDER.
#define WS_CAPTION 0x00C00000L
#define WS_BORDER 0x00800000L
#define WS_DLGFRAME 0x00400000L
#define WS_VSCROLL 0x00200000L
#define WS_HSCROLL 0x00100000L
#define WS_SYSMENU 0x00080000L
#define WS_THICKFRAME 0x00040000L
#define WS_GROUP 0x00020000L
#define WS_TABSTOP 0x00010000L
// Shares its bit with WS_GROUP, as WS_MAXIMIZEBOX does with WS_TABSTOP. The meaning depends on the
// window: controls in a dialog read these bits as group and tab stop, windows with a caption as
// the two boxes. Code testing them must know which kind it has.
#define WS_MINIMIZEBOX 0x00020000L
#define WS_MAXIMIZEBOX 0x00010000L
#define WS_TILED WS_OVERLAPPED
#define WS_ICONIC WS_MINIMIZE
#define WS_SIZEBOX WS_THICKFRAME
// Adds up to 0x00CF0000. WS_TABSTOP and WS_GROUP therefore also test as set on a window created
// with this style.
#define WS_OVERLAPPEDWINDOW (WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX)
#define WS_TILEDWINDOW WS_OVERLAPPEDWINDOW
#define WS_POPUPWINDOW (WS_POPUP | WS_BORDER | WS_SYSMENU)
#define WS_CHILDWINDOW WS_CHILD

#define WS_EX_DLGMODALFRAME 0x00000001L
#define WS_EX_NOPARENTNOTIFY 0x00000004L
#define WS_EX_TOPMOST 0x00000008L
#define WS_EX_ACCEPTFILES 0x00000010L
#define WS_EX_TRANSPARENT 0x00000020L
#define WS_EX_MDICHILD 0x00000040L
#define WS_EX_TOOLWINDOW 0x00000080L
#define WS_EX_WINDOWEDGE 0x00000100L
#define WS_EX_CLIENTEDGE 0x00000200L
#define WS_EX_CONTEXTHELP 0x00000400L
#define WS_EX_RIGHT 0x00001000L
// Zero, like WS_EX_LTRREADING and WS_EX_RIGHTSCROLLBAR: these name the default. Setting one with
// OR changes nothing; to return to it, clear the opposite bit, here WS_EX_RIGHT.
#define WS_EX_LEFT 0x00000000L
#define WS_EX_RTLREADING 0x00002000L
#define WS_EX_LTRREADING 0x00000000L
#define WS_EX_LEFTSCROLLBAR 0x00004000L
#define WS_EX_RIGHTSCROLLBAR 0x00000000L
#define WS_EX_CONTROLPARENT 0x00010000L
#define WS_EX_STATICEDGE 0x00020000L
#define WS_EX_APPWINDOW 0x00040000L
#define WS_EX_OVERLAPPEDWINDOW (WS_EX_WINDOWEDGE | WS_EX_CLIENTEDGE)
#define WS_EX_PALETTEWINDOW (WS_EX_WINDOWEDGE | WS_EX_TOOLWINDOW | WS_EX_TOPMOST)

// The smallest int, -2147483648, which is no plausible coordinate or size. The cast is needed
// because the literal is unsigned, while the position and size parameters of CreateWindowExA are
// int.
#define CW_USEDEFAULT (static_cast<int>(0x80000000))

// ---- Window longs --------------------------------------------------------
#define GWL_WNDPROC (-4)
#define GWL_HINSTANCE (-6)
#define GWL_HWNDPARENT (-8)
#define GWL_STYLE (-16)
#define GWL_EXSTYLE (-20)
#define GWL_USERDATA (-21)
#define GWL_ID (-12)
// The GWLP_ names are the same numbers as the GWL_ ones. The index says which value is meant; the
// width of an access to the extra bytes depends on the function called, not on the spelling of the
// index.
#define GWLP_WNDPROC GWL_WNDPROC
#define GWLP_HINSTANCE GWL_HINSTANCE
#define GWLP_HWNDPARENT GWL_HWNDPARENT
#define GWLP_USERDATA GWL_USERDATA
#define GWLP_ID GWL_ID

// Class indices overlap the window indices: -8 is also GWL_HWNDPARENT, -12 GWL_ID, -16 GWL_STYLE
// and -20 GWL_EXSTYLE. Passing a GCL_ value to GetWindowLong compiles and asks for an unrelated
// value, so keep each family with its own functions.
#define GCL_MENUNAME (-8)
#define GCL_HBRBACKGROUND (-10)
#define GCL_HCURSOR (-12)
#define GCL_HICON (-14)
#define GCL_HMODULE (-16)
#define GCL_CBWNDEXTRA (-18)
#define GCL_CBCLSEXTRA (-20)
#define GCL_WNDPROC (-24)
#define GCL_STYLE (-26)
#define GCW_ATOM (-32)
#define GCL_HICONSM (-34)
#define GCLP_MENUNAME GCL_MENUNAME
#define GCLP_HBRBACKGROUND GCL_HBRBACKGROUND
#define GCLP_HCURSOR GCL_HCURSOR
#define GCLP_HICON GCL_HICON
#define GCLP_HMODULE GCL_HMODULE
#define GCLP_WNDPROC GCL_WNDPROC
#define GCLP_HICONSM GCL_HICONSM

// ---- GetWindow -----------------------------------------------------------
#define GW_HWNDFIRST 0
#define GW_HWNDLAST 1
#define GW_HWNDNEXT 2
#define GW_HWNDPREV 3
#define GW_OWNER 4
#define GW_CHILD 5
#define GW_ENABLEDPOPUP 6

// For GetAncestor, not GetWindow. The numbers overlap the GW_ ones, so GA_ROOT given to GetWindow
// would be taken as GW_HWNDNEXT.
#define GA_PARENT 1
#define GA_ROOT 2
#define GA_ROOTOWNER 3

// ---- ShowWindow ----------------------------------------------------------
#define SW_HIDE 0
#define SW_SHOWNORMAL 1
#define SW_NORMAL 1
#define SW_SHOWMINIMIZED 2
#define SW_SHOWMAXIMIZED 3
#define SW_MAXIMIZE 3
#define SW_SHOWNOACTIVATE 4
#define SW_SHOW 5
#define SW_MINIMIZE 6
#define SW_SHOWMINNOACTIVE 7
#define SW_SHOWNA 8
#define SW_RESTORE 9
#define SW_SHOWDEFAULT 10
// The highest command number, useful as a range bound. Not short for SW_MAXIMIZE, which is 3.
#define SW_MAX 10

// ---- SetWindowPos --------------------------------------------------------
#define SWP_NOSIZE 0x0001
// The SWP_NO flags switch parts off, so flags of 0 ask for a move, a resize and a z-order change
// at once. SWP_NOMOVE | SWP_NOZORDER (0x0006) leaves just the resize, and X, Y and hWndInsertAfter
// are then ignored; keeping the activation unchanged takes SWP_NOACTIVATE as well.
#define SWP_NOMOVE 0x0002
#define SWP_NOZORDER 0x0004
#define SWP_NOREDRAW 0x0008
#define SWP_NOACTIVATE 0x0010
#define SWP_FRAMECHANGED 0x0020
#define SWP_SHOWWINDOW 0x0040
#define SWP_HIDEWINDOW 0x0080
#define SWP_NOCOPYBITS 0x0100
#define SWP_NOOWNERZORDER 0x0200
#define SWP_NOSENDCHANGING 0x0400
#define SWP_DRAWFRAME SWP_FRAMECHANGED
#define SWP_NOREPOSITION SWP_NOOWNERZORDER
#define SWP_DEFERERASE 0x2000
#define SWP_ASYNCWINDOWPOS 0x4000

// Small integers dressed as handles, to be compared and never used as windows. HWND_TOP is null
// and so equals HWND_DESKTOP: the parameter decides the meaning, top of the z-order as
// hWndInsertAfter, the screen in MapWindowPoints. The reinterpret_cast keeps these out of constant
// expressions, so they can't be case labels.
#define HWND_TOP (reinterpret_cast<HWND>(static_cast<intptr_t>(0)))
#define HWND_BOTTOM (reinterpret_cast<HWND>(static_cast<intptr_t>(1)))
#define HWND_TOPMOST (reinterpret_cast<HWND>(static_cast<intptr_t>(-1)))
#define HWND_NOTOPMOST (reinterpret_cast<HWND>(static_cast<intptr_t>(-2)))
#define HWND_DESKTOP (static_cast<HWND>(nullptr))
#define HWND_MESSAGE (reinterpret_cast<HWND>(static_cast<intptr_t>(-3)))

// ChildWindowFromPointEx
#define CWP_ALL 0x0000
#define CWP_SKIPINVISIBLE 0x0001
#define CWP_SKIPDISABLED 0x0002
#define CWP_SKIPTRANSPARENT 0x0004

// Class backgrounds may be a brush or (HBRUSH)(COLOR_xxx + 1); the COLOR_
// numbers come with the graphics layer (gdi.h).

// ---- Classes -------------------------------------------------------------
struct WNDCLASSA {
  UINT style;
  WNDPROC lpfnWndProc;
  // Byte counts of extra storage, one block for the class and one for each window. On a 64-bit
  // host a window that keeps one pointer at offset 0 needs cbWndExtra of at least 8, not 4.
  int cbClsExtra;
  int cbWndExtra;
  HINSTANCE hInstance;
  HICON hIcon;
  HCURSOR hCursor;
  // The + 1 keeps a colour numbered 0 distinct from a null brush.
  HBRUSH hbrBackground;  // a brush, or (HBRUSH)(COLOR_xxx + 1)
  LPCSTR lpszMenuName;
  LPCSTR lpszClassName;  // a name, or MAKEINTATOM(atom)
};
typedef WNDCLASSA WNDCLASS;
typedef WNDCLASSA* LPWNDCLASSA;
typedef WNDCLASSA* LPWNDCLASS;

// Not a WNDCLASSA with a tail: cbSize comes first and shifts the fields after it, so one can't be
// cast to the other. The caller sets cbSize to sizeof(WNDCLASSEXA) and, since no member has an
// initialiser, clears the fields it doesn't use.
struct WNDCLASSEXA {
  UINT cbSize;
  UINT style;
  WNDPROC lpfnWndProc;
  int cbClsExtra;
  int cbWndExtra;
  HINSTANCE hInstance;
  HICON hIcon;
  HCURSOR hCursor;
  HBRUSH hbrBackground;
  LPCSTR lpszMenuName;
  LPCSTR lpszClassName;
  HICON hIconSm;
};
typedef WNDCLASSEXA WNDCLASSEX;
typedef WNDCLASSEXA* LPWNDCLASSEXA;
typedef WNDCLASSEXA* LPWNDCLASSEX;

// Packs an atom into a string pointer whose value is below 0x10000. The cast to WORD drops higher
// bits, so 0x1C001 becomes 0xC001. The result is a number, not text, and must not be read as a
// string.
#define MAKEINTATOM(i) (reinterpret_cast<LPSTR>(static_cast<ULONG_PTR>(static_cast<WORD>(i))))

ATOM RegisterClassA(const WNDCLASSA* lpWndClass);
ATOM RegisterClassExA(const WNDCLASSEXA* lpWndClass);
BOOL UnregisterClassA(LPCSTR lpClassName, HINSTANCE hInstance);
BOOL GetClassInfoA(HINSTANCE hInstance, LPCSTR lpClassName, LPWNDCLASSA lpWndClass);
BOOL GetClassInfoExA(HINSTANCE hInstance, LPCSTR lpszClass, LPWNDCLASSEXA lpwcx);
int GetClassNameA(HWND hWnd, LPSTR lpClassName, int nMaxCount);
LONG_PTR GetClassLongA(HWND hWnd, int nIndex);
LONG_PTR SetClassLongA(HWND hWnd, int nIndex, LONG_PTR dwNewLong);
WORD GetClassWord(HWND hWnd, int nIndex);

// The names without a suffix are inline functions, not macros, so a member or local called
// RegisterClass elsewhere isn't rewritten by the preprocessor.
inline ATOM RegisterClass(const WNDCLASSA* c) { return RegisterClassA(c); }
inline ATOM RegisterClassEx(const WNDCLASSEXA* c) { return RegisterClassExA(c); }
inline BOOL UnregisterClass(LPCSTR n, HINSTANCE h) { return UnregisterClassA(n, h); }
inline BOOL GetClassInfo(HINSTANCE h, LPCSTR n, LPWNDCLASSA c) { return GetClassInfoA(h, n, c); }
inline BOOL GetClassInfoEx(HINSTANCE h, LPCSTR n, LPWNDCLASSEXA c) { return GetClassInfoExA(h, n, c); }
inline int GetClassName(HWND w, LPSTR s, int n) { return GetClassNameA(w, s, n); }
inline LONG_PTR GetClassLong(HWND w, int i) { return GetClassLongA(w, i); }
inline LONG_PTR SetClassLong(HWND w, int i, LONG_PTR v) { return SetClassLongA(w, i, v); }
// Reaches the same function as GetClassLong, so for classes the two spellings can't differ. The
// window versions below do go to separate functions.
inline LONG_PTR GetClassLongPtr(HWND w, int i) { return GetClassLongA(w, i); }
inline LONG_PTR SetClassLongPtr(HWND w, int i, LONG_PTR v) { return SetClassLongA(w, i, v); }

// ---- Creation and destruction --------------------------------------------
HWND CreateWindowExA(DWORD dwExStyle, LPCSTR lpClassName, LPCSTR lpWindowName, DWORD dwStyle, int X, int Y,
                     int nWidth, int nHeight, HWND hWndParent, HMENU hMenu, HINSTANCE hInstance, LPVOID lpParam);
BOOL DestroyWindow(HWND hWnd);
LRESULT DefWindowProcA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
LRESULT CallWindowProcA(WNDPROC lpPrevWndFunc, HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);

inline HWND CreateWindowEx(DWORD ex, LPCSTR cls, LPCSTR name, DWORD style, int x, int y, int cx, int cy, HWND parent,
                           HMENU menu, HINSTANCE inst, LPVOID param) {
  return CreateWindowExA(ex, cls, name, style, x, y, cx, cy, parent, menu, inst, param);
}
// Passes 0 as the extended style, as CreateWindow does. A window that needs a WS_EX_ bit from its
// first message has to be made with CreateWindowEx.
inline HWND CreateWindowA(LPCSTR cls, LPCSTR name, DWORD style, int x, int y, int cx, int cy, HWND parent,
                          HMENU menu, HINSTANCE inst, LPVOID param) {
  return CreateWindowExA(0, cls, name, style, x, y, cx, cy, parent, menu, inst, param);
}
inline HWND CreateWindow(LPCSTR cls, LPCSTR name, DWORD style, int x, int y, int cx, int cy, HWND parent, HMENU menu,
                         HINSTANCE inst, LPVOID param) {
  return CreateWindowExA(0, cls, name, style, x, y, cx, cy, parent, menu, inst, param);
}
inline LRESULT DefWindowProc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProcA(h, m, w, l); }
// Used when subclassing: SetWindowLongPtr with GWLP_WNDPROC hands back the previous procedure, and
// the new one passes on through here the messages it doesn't handle.
inline LRESULT CallWindowProc(WNDPROC p, HWND h, UINT m, WPARAM w, LPARAM l) { return CallWindowProcA(p, h, m, w, l); }

// ---- Handles, tree and z-order -------------------------------------------
BOOL IsWindow(HWND hWnd);
BOOL IsChild(HWND hWndParent, HWND hWnd);
// By Win32 convention this gives the parent of a child window but the owner of a popup.
// GetAncestor with GA_PARENT looks at parents alone, so the two aren't interchangeable.
HWND GetParent(HWND hWnd);
HWND SetParent(HWND hWndChild, HWND hWndNewParent);
HWND GetAncestor(HWND hwnd, UINT gaFlags);
HWND GetWindow(HWND hWnd, UINT uCmd);
HWND GetTopWindow(HWND hWnd);
HWND GetDesktopWindow(void);
HWND GetLastActivePopup(HWND hWnd);
BOOL BringWindowToTop(HWND hWnd);
inline HWND GetNextWindow(HWND h, UINT cmd) { return GetWindow(h, cmd); }

// The callback returns TRUE to go on and FALSE to stop. Its lParam is the value given to the
// enumerating call, the usual way to pass a pointer to the caller's state.
typedef BOOL(CALLBACK* WNDENUMPROC)(HWND, LPARAM);
BOOL EnumChildWindows(HWND hWndParent, WNDENUMPROC lpEnumFunc, LPARAM lParam);
BOOL EnumWindows(WNDENUMPROC lpEnumFunc, LPARAM lParam);
HWND FindWindowA(LPCSTR lpClassName, LPCSTR lpWindowName);
inline HWND FindWindow(LPCSTR c, LPCSTR n) { return FindWindowA(c, n); }

// ---- Window longs, ids and properties -------------------------------------
LONG_PTR GetWindowLongA(HWND hWnd, int nIndex);
LONG_PTR SetWindowLongA(HWND hWnd, int nIndex, LONG_PTR dwNewLong);
// Separate from GetWindowLongA because the width differs at positive offsets. With 8 extra bytes
// on a 64-bit host, the plain form sees two LONGs at offsets 0 and 4, this one a single value at
// 0. A pointer stored in extra bytes has to be written and read with the Ptr form.
LONG_PTR GetWindowLongPtrA(HWND hWnd, int nIndex);
LONG_PTR SetWindowLongPtrA(HWND hWnd, int nIndex, LONG_PTR dwNewLong);
WORD GetWindowWord(HWND hWnd, int nIndex);
WORD SetWindowWord(HWND hWnd, int nIndex, WORD wNewWord);
int GetDlgCtrlID(HWND hWnd);
HWND GetDlgItem(HWND hDlg, int nIDDlgItem);
BOOL SetPropA(HWND hWnd, LPCSTR lpString, HANDLE hData);
HANDLE GetPropA(HWND hWnd, LPCSTR lpString);
HANDLE RemovePropA(HWND hWnd, LPCSTR lpString);

inline LONG_PTR GetWindowLong(HWND h, int i) { return GetWindowLongA(h, i); }
inline LONG_PTR SetWindowLong(HWND h, int i, LONG_PTR v) { return SetWindowLongA(h, i, v); }
inline LONG_PTR GetWindowLongPtr(HWND h, int i) { return GetWindowLongPtrA(h, i); }
inline LONG_PTR SetWindowLongPtr(HWND h, int i, LONG_PTR v) { return SetWindowLongPtrA(h, i, v); }
inline BOOL SetProp(HWND h, LPCSTR s, HANDLE d) { return SetPropA(h, s, d); }
inline HANDLE GetProp(HWND h, LPCSTR s) { return GetPropA(h, s); }
inline HANDLE RemoveProp(HWND h, LPCSTR s) { return RemovePropA(h, s); }

// ---- Texts ----------------------------------------------------------------
BOOL SetWindowTextA(HWND hWnd, LPCSTR lpString);
int GetWindowTextA(HWND hWnd, LPSTR lpString, int nMaxCount);
// The length excludes the terminating zero, whereas nMaxCount of GetWindowTextA includes it. For
// the text "Save" this gives 4, and the buffer and nMaxCount must be 5 to get it whole.
int GetWindowTextLengthA(HWND hWnd);
inline BOOL SetWindowText(HWND h, LPCSTR s) { return SetWindowTextA(h, s); }
inline int GetWindowText(HWND h, LPSTR s, int n) { return GetWindowTextA(h, s, n); }
inline int GetWindowTextLength(HWND h) { return GetWindowTextLengthA(h); }

// ---- Rectangles and coordinates -------------------------------------------
BOOL GetWindowRect(HWND hWnd, LPRECT lpRect);
BOOL GetClientRect(HWND hWnd, LPRECT lpRect);
BOOL ClientToScreen(HWND hWnd, LPPOINT lpPoint);
BOOL ScreenToClient(HWND hWnd, LPPOINT lpPoint);
// Converts in place. A RECT can be mapped as two points by casting its address to LPPOINT and
// passing 2 for cPoints; passing 1 would move just its left and top.
int MapWindowPoints(HWND hWndFrom, HWND hWndTo, LPPOINT lpPoints, UINT cPoints);
HWND WindowFromPoint(POINT Point);
HWND ChildWindowFromPoint(HWND hWndParent, POINT Point);
HWND ChildWindowFromPointEx(HWND hwnd, POINT pt, UINT flags);
BOOL AdjustWindowRect(LPRECT lpRect, DWORD dwStyle, BOOL bMenu);
// The rectangle goes in as the wanted client area and comes out as the window rectangle around it.
// Left and top usually become negative when they start at 0, so the window size is right - left
// and bottom - top, not right and bottom. The menu needs its own argument because no style bit
// tells of one.
BOOL AdjustWindowRectEx(LPRECT lpRect, DWORD dwStyle, BOOL bMenu, DWORD dwExStyle);

// ---- Showing, moving, sizing ----------------------------------------------
struct WINDOWPLACEMENT {
  // Set to sizeof(WINDOWPLACEMENT) before the structure is passed to either placement function.
  UINT length;
  UINT flags;
  UINT showCmd;
  POINT ptMinPosition;
  POINT ptMaxPosition;
  RECT rcNormalPosition;
};
typedef WINDOWPLACEMENT* LPWINDOWPLACEMENT;
#define WPF_SETMINPOSITION 0x0001
#define WPF_RESTORETOMAXIMIZED 0x0002

BOOL ShowWindow(HWND hWnd, int nCmdShow);
// Takes a width and a height, not a right and bottom edge. A RECT has to be converted first: left
// 10 and right 110 give nWidth 100.
BOOL MoveWindow(HWND hWnd, int X, int Y, int nWidth, int nHeight, BOOL bRepaint);
BOOL SetWindowPos(HWND hWnd, HWND hWndInsertAfter, int X, int Y, int cx, int cy, UINT uFlags);
BOOL GetWindowPlacement(HWND hWnd, WINDOWPLACEMENT* lpwndpl);
BOOL SetWindowPlacement(HWND hWnd, const WINDOWPLACEMENT* lpwndpl);
BOOL IsWindowVisible(HWND hWnd);
BOOL IsIconic(HWND hWnd);
BOOL IsZoomed(HWND hWnd);
BOOL OpenIcon(HWND hWnd);
BOOL CloseWindow(HWND hWnd);  // minimises, as on the original platform

typedef HANDLE HDWP;
// Starts a batch of moves. Each DeferWindowPos returns the handle to use for the next call, which
// may differ from the one passed in, and EndDeferWindowPos applies the batch. The count is an
// estimate of its size.
HDWP BeginDeferWindowPos(int nNumWindows);
HDWP DeferWindowPos(HDWP hWinPosInfo, HWND hWnd, HWND hWndInsertAfter, int x, int y, int cx, int cy, UINT uFlags);
BOOL EndDeferWindowPos(HDWP hWinPosInfo);

// ---- Enabling ---------------------------------------------------------------
BOOL EnableWindow(HWND hWnd, BOOL bEnable);
BOOL IsWindowEnabled(HWND hWnd);

// ---- Hooks -------------------------------------------------------------------
// Only WH_CBT is called (HCBT_CREATEWND before WM_NCCREATE, with the window's
// handle already valid; HCBT_DESTROYWND before WM_DESTROY; HCBT_ACTIVATE
// before activation); the other kinds are accepted and never called.
#define WH_MSGFILTER (-1)
#define WH_KEYBOARD 2
#define WH_GETMESSAGE 3
#define WH_CALLWNDPROC 4
#define WH_CBT 5
#define WH_SYSMSGFILTER 6
#define WH_MOUSE 7
#define WH_CALLWNDPROCRET 12

#define HCBT_MOVESIZE 0
#define HCBT_MINMAX 1
#define HCBT_QS 2
#define HCBT_CREATEWND 3
#define HCBT_DESTROYWND 4
#define HCBT_ACTIVATE 5
#define HCBT_CLICKSKIPPED 6
#define HCBT_KEYSKIPPED 7
#define HCBT_SYSCOMMAND 8
#define HCBT_SETFOCUS 9

DECLARE_KESTRANE_HANDLE(HHOOK);
typedef LRESULT(CALLBACK* HOOKPROC)(int code, WPARAM wParam, LPARAM lParam);

struct CBT_CREATEWNDA {
  // Points at the creation parameters instead of copying them, so it is good just for the duration
  // of the hook call.
  CREATESTRUCTA* lpcs;
  HWND hwndInsertAfter;
};
typedef CBT_CREATEWNDA CBT_CREATEWND;
typedef CBT_CREATEWNDA* LPCBT_CREATEWNDA;
typedef CBT_CREATEWNDA* LPCBT_CREATEWND;

struct CBTACTIVATESTRUCT {
  BOOL fMouse;
  HWND hWndActive;
};
typedef CBTACTIVATESTRUCT* LPCBTACTIVATESTRUCT;

HHOOK SetWindowsHookExA(int idHook, HOOKPROC lpfn, HINSTANCE hmod, DWORD dwThreadId);
BOOL UnhookWindowsHookEx(HHOOK hhk);
// A hook procedure calls this to let the hooks installed before it see the event, and normally
// returns its result.
LRESULT CallNextHookEx(HHOOK hhk, int nCode, WPARAM wParam, LPARAM lParam);
inline HHOOK SetWindowsHookEx(int id, HOOKPROC fn, HINSTANCE mod, DWORD thread) {
  return SetWindowsHookExA(id, fn, mod, thread);
}

// ---- Odds and ends -------------------------------------------------------------
DWORD GetWindowThreadProcessId(HWND hWnd, LPDWORD lpdwProcessId);
BOOL IsWindowUnicode(HWND hWnd);  // always FALSE: an ANSI program
BOOL ShowOwnedPopups(HWND hWnd, BOOL fShow);
BOOL FlashWindow(HWND hWnd, BOOL bInvert);
