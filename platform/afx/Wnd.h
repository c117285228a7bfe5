// CWnd: the framework's wrapper of a window. A permanent map ties each
// window the framework created or subclassed to its CWnd; FromHandle answers
// a temporary wrapper for any other window (deleted at the next idle pass).
// Windows are created through CreateEx, which hooks the creation so that the
// first message already reaches the object (AfxWndProc), whatever the class.
//
// Message dispatch: WindowProc -> OnWndMsg (message map; WM_COMMAND through
// OnCommand, WM_NOTIFY through OnNotify, reflected control messages) ->
// DefWindowProc (the subclassed procedure, or the system's default).
#pragma once

#include "platform/afx/AfxRes.h"
#include "platform/afx/CmdTarget.h"
#include "platform/afx/DC.h"

// Wraps a window handle in an object whose short members forward to Win32 on m_hWnd: pointers go
// in through AfxHwndOf, which accepts null, and handles come back as objects through FromHandle. A
// message enters at AfxWndProc and passes down the virtual chain; a map entry there calls one of
// the On... handlers, and the inline handlers fall back to Default. A window is tied to its object
// while an AfxCreationScope_ is alive, or through Attach or SubclassWindow. The members share two
// pieces of state: the handle and the procedure that subclassing replaced.
class CFrameWnd;
class CScrollBar;

// Framework ids and messages.
#define AFX_IDW_PANE_FIRST 0xE900
// Both ends belong to the range, so 0xE900 to 0xE9FF gives 256 pane ids.
#define AFX_IDW_PANE_LAST 0xE9FF
#define AFX_IDW_HSCROLL_FIRST 0xEA00
// The vertical ids start 16 above the horizontal ones and the size box 16 above these, so a
// seventeenth bar of either direction would run into the next group.
#define AFX_IDW_VSCROLL_FIRST 0xEA10
#define AFX_IDW_SIZE_BOX 0xEA20
#define AFX_IDW_PANE_SAVE 0xEA21
#define AFX_IDW_STATUS_BAR 0xE801
#define AFX_IDW_TOOLBAR 0xE800
// The range starts on the toolbar's own id and takes in the status bar's 0xE801, so a test from
// FIRST to LAST matches both of them.
#define AFX_IDW_CONTROLBAR_FIRST 0xE800
#define AFX_IDW_CONTROLBAR_LAST 0xE8FF
// These message numbers lie below WM_USER (0x0400), so they cannot collide with messages a window
// class numbers from WM_USER upwards.
#define WM_SETMESSAGESTRING 0x0362
#define WM_IDLEUPDATECMDUI 0x0363
#define WM_INITIALUPDATE 0x0364
#define WM_COMMANDHELP 0x0365
#define WM_RECALCPARENT 0x0368
#define WM_SIZEPARENT 0x0361
#define WM_POPMESSAGESTRING 0x0375

// DDX direction holder (filled in by Dialog.h).
class CDataExchange;

// Declared ahead of the class because the inline members below already call AfxHwndOf, whose body
// needs the complete class and so follows it.
class CWnd;
// The handle of a possibly null window object.
HWND AfxHwndOf(const CWnd* p);

// Attach or create a window before using the forwarding members. They do not test m_hWnd, and
// Win32 gives a null handle a meaning of its own in some calls: ::GetDC(nullptr), for example,
// answers a context for the whole screen.
class CWnd : public CCmdTarget {
  DECLARE_DYNCREATE(CWnd)
 public:
  // Null while no window is tied to the object.
  HWND m_hWnd = nullptr;
  CWnd();
  ~CWnd() override;
  operator HWND() const { return m_hWnd; }  // NOLINT
  // Needs a real object, since it reads the member directly; for a pointer that may be null use
  // AfxHwndOf.
  HWND GetSafeHwnd() const { return m_hWnd; }
  // Compares handles, not objects: a temporary and a permanent wrapper of one window are equal,
  // and so are two objects that have no window.
  BOOL operator==(const CWnd& w) const { return m_hWnd == w.m_hWnd; }

  // ---- Handle maps ----
  static CWnd* FromHandle(HWND hWnd);
  static CWnd* FromHandlePermanent(HWND hWnd);
  BOOL Attach(HWND hWndNew);
  HWND Detach();
  BOOL SubclassWindow(HWND hWnd);
  BOOL SubclassDlgItem(UINT nID, CWnd* pParent);
  HWND UnsubclassWindow();

  // ---- Creation ----
  // Ties a window being created to this object and subclasses it when its
  // class procedure is not the framework's (called from the creation hook).
  void HookCreatedWindow_(HWND hWnd);
  // The structure comes by reference so that an override can change the values in it.
  virtual BOOL PreCreateWindow(CREATESTRUCT& cs);
  virtual BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                      CWnd* pParentWnd, UINT nID, void* pContext = nullptr);
  // Win32 reads nIDorHMenu by style: for a child window it is the control id cast to a handle, for
  // other windows a menu.
  BOOL CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, int x, int y,
                int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam = nullptr);
  BOOL CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                CWnd* pParentWnd, UINT nID, LPVOID lpParam = nullptr);
  virtual BOOL DestroyWindow();
  virtual void PostNcDestroy();

  // ---- Messages ----
  virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
  virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  // Takes no arguments, so a handler that assigns a new value to one of its parameters does not
  // change what the default processing sees.
  LRESULT Default();
  virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
  virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult);
  virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
  BOOL ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
  static BOOL ReflectLastMsg(HWND hWndChild, LRESULT* pResult = nullptr);
  virtual BOOL PreTranslateMessage(MSG* pMsg);
  static BOOL WalkPreTranslateTree(HWND hWndStop, MSG* pMsg);
  LRESULT SendMessage(UINT m, WPARAM w = 0, LPARAM l = 0) { return ::SendMessageA(m_hWnd, m, w, l); }
  // Returns before the message is handled, so memory that w or l points to must still exist when
  // the message is taken from the queue. SendMessage waits for the answer instead.
  BOOL PostMessage(UINT m, WPARAM w = 0, LPARAM l = 0) { return ::PostMessageA(m_hWnd, m, w, l); }
  void SendMessageToDescendants(UINT message, WPARAM wParam = 0, LPARAM lParam = 0, BOOL bDeep = TRUE,
                                BOOL bOnlyPerm = FALSE);
  static const MSG* GetCurrentMessage();
  virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

  // ---- Data exchange ----
  BOOL UpdateData(BOOL bSaveAndValidate = TRUE);
  virtual void DoDataExchange(CDataExchange* pDX);

  // ---- Tree ----
  CWnd* GetParent() const { return FromHandle(::GetParent(m_hWnd)); }
  // A null p is allowed and makes the desktop the parent. The answer is the previous parent, not
  // the new one.
  CWnd* SetParent(CWnd* p) { return FromHandle(::SetParent(m_hWnd, AfxHwndOf(p))); }
  // Win32 records an owner for overlapped and popup windows; for a child window the handle is
  // null, and GetParent is the member to use.
  CWnd* GetOwner() const { return FromHandle(::GetWindow(m_hWnd, GW_OWNER)); }
  CWnd* GetTopLevelParent() const;
  CFrameWnd* GetParentFrame() const;
  CFrameWnd* GetTopLevelFrame() const;
  CWnd* GetDlgItem(int nID) const { return FromHandle(::GetDlgItem(m_hWnd, nID)); }
  CWnd* GetWindow(UINT nCmd) const { return FromHandle(::GetWindow(m_hWnd, nCmd)); }
  CWnd* GetDescendantWindow(int nID, BOOL bOnlyPerm = FALSE) const;
  // True for descendants at any depth, not just direct children, and false for the window itself.
  BOOL IsChild(const CWnd* p) const { return ::IsChild(m_hWnd, AfxHwndOf(p)); }
  int GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }
  int SetDlgCtrlID(int nID) { return static_cast<int>(::SetWindowLongA(m_hWnd, GWL_ID, nID)); }
  static CWnd* GetActiveWindow() { return FromHandle(::GetActiveWindow()); }
  static CWnd* GetFocus() { return FromHandle(::GetFocus()); }
  // Answers the window that had the focus before. SetCapture and SetActiveWindow report the
  // previous holder in the same way.
  CWnd* SetFocus() { return FromHandle(::SetFocus(m_hWnd)); }
  static CWnd* GetCapture() { return FromHandle(::GetCapture()); }
  CWnd* SetCapture() { return FromHandle(::SetCapture(m_hWnd)); }
  CWnd* SetActiveWindow() { return FromHandle(::SetActiveWindow(m_hWnd)); }

  // ---- State ----
  BOOL IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
  BOOL IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }
  // The answer tells the state before the call: nonzero if the window was disabled. It is not a
  // success flag.
  BOOL EnableWindow(BOOL b = TRUE) { return ::EnableWindow(m_hWnd, b); }
  // Nonzero means the window was visible before the call, so a first successful show answers zero.
  BOOL ShowWindow(int n) { return ::ShowWindow(m_hWnd, n); }
  BOOL IsIconic() const { return ::IsIconic(m_hWnd); }
  BOOL IsZoomed() const { return ::IsZoomed(m_hWnd); }
  // Win32 answers a signed LONG. The cast keeps a style with the top bit set, such as WS_POPUP
  // (0x80000000), from being treated as a negative number.
  DWORD GetStyle() const { return static_cast<DWORD>(::GetWindowLongA(m_hWnd, GWL_STYLE)); }
  DWORD GetExStyle() const { return static_cast<DWORD>(::GetWindowLongA(m_hWnd, GWL_EXSTYLE)); }
  BOOL ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0);
  BOOL ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0);
  void SetWindowText(LPCTSTR s) { ::SetWindowTextA(m_hWnd, s); }
  void GetWindowText(CString& s) const;
  // n counts the terminating zero, so a buffer of 10 receives at most 9 characters.
  int GetWindowText(LPTSTR s, int n) const { return ::GetWindowTextA(m_hWnd, s, n); }
  int GetWindowTextLength() const { return ::GetWindowTextLengthA(m_hWnd); }
  void SetDlgItemText(int nID, LPCTSTR s) { ::SetWindowTextA(::GetDlgItem(m_hWnd, nID), s); }
  int GetDlgItemText(int nID, CString& s) const;
  void SetDlgItemInt(int nID, UINT v, BOOL bSigned = TRUE);
  UINT GetDlgItemInt(int nID, BOOL* pTrans = nullptr, BOOL bSigned = TRUE) const;
  void CheckDlgButton(int nID, UINT n);
  UINT IsDlgButtonChecked(int nID) const;
  // The window stores the font handle without taking it over, so the font must outlive its use by
  // the window. A null pFont selects the system font.
  void SetFont(CFont* pFont, BOOL bRedraw = TRUE) { SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(AfxHandleOf(pFont)), bRedraw); }
  CFont* GetFont() const;
  HMENU GetMenuHandle() const;

  // ---- Geometry ----
  void GetWindowRect(LPRECT r) const { ::GetWindowRect(m_hWnd, r); }
  void GetClientRect(LPRECT r) const { ::GetClientRect(m_hWnd, r); }
  void ClientToScreen(LPPOINT p) const { ::ClientToScreen(m_hWnd, p); }
  void ClientToScreen(LPRECT r) const;
  void ScreenToClient(LPPOINT p) const { ::ScreenToClient(m_hWnd, p); }
  void ScreenToClient(LPRECT r) const;
  void MapWindowPoints(CWnd* pTo, LPPOINT p, UINT n) const { ::MapWindowPoints(m_hWnd, AfxHwndOf(pTo), p, n); }
  // Treats the rectangle as two points, left/top and right/bottom, which works because RECT is
  // four consecutive LONGs laid out like two POINTs.
  void MapWindowPoints(CWnd* pTo, LPRECT r) const { ::MapWindowPoints(m_hWnd, AfxHwndOf(pTo), reinterpret_cast<LPPOINT>(r), 2); }
  void MoveWindow(int x, int y, int w, int h, BOOL bRepaint = TRUE) { ::MoveWindow(m_hWnd, x, y, w, h, bRepaint); }
  // Turns edges into a position and size: {10, 20, 110, 70} becomes x 10, y 20, width 100, height
  // 50.
  void MoveWindow(const RECT* r, BOOL bRepaint = TRUE) {
    MoveWindow(r->left, r->top, r->right - r->left, r->bottom - r->top, bRepaint);
  }
  // A null pAfter becomes a null handle, which Win32 reads as HWND_TOP. Pass SWP_NOZORDER in f to
  // leave the stacking order alone.
  BOOL SetWindowPos(const CWnd* pAfter, int x, int y, int cx, int cy, UINT f) {
    return ::SetWindowPos(m_hWnd, AfxHwndOf(pAfter), x, y, cx, cy, f);
  }
  void CenterWindow(CWnd* pAlternateOwner = nullptr);
  void BringWindowToTop() { ::BringWindowToTop(m_hWnd); }

  // ---- Painting ----
  void Invalidate(BOOL bErase = TRUE) { ::InvalidateRect(m_hWnd, nullptr, bErase); }
  void InvalidateRect(const RECT* r, BOOL bErase = TRUE) { ::InvalidateRect(m_hWnd, r, bErase); }
  void ValidateRect(const RECT* r) { ::ValidateRect(m_hWnd, r); }
  void UpdateWindow() { ::UpdateWindow(m_hWnd); }
  // With the default flags the window is erased and repainted before the call returns. If both r
  // and pRgn are null the whole client area is redrawn.
  BOOL RedrawWindow(const RECT* r = nullptr, CRgn* pRgn = nullptr, UINT f = RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE) {
    return ::RedrawWindow(m_hWnd, r, pRgn ? static_cast<HRGN>(*pRgn) : nullptr, f);
  }
  BOOL LockWindowUpdate() { return ::LockWindowUpdate(m_hWnd); }
  // Win32 keeps one locked window at a time, and null releases it whichever window it was, so
  // m_hWnd is not needed.
  void UnlockWindowUpdate() { ::LockWindowUpdate(nullptr); }
  // Each context from GetDC or GetWindowDC must be given back through ReleaseDC on the same
  // window.
  CDC* GetDC() { return CDC::FromHandle(::GetDC(m_hWnd)); }
  CDC* GetWindowDC() { return CDC::FromHandle(::GetWindowDC(m_hWnd)); }
  int ReleaseDC(CDC* pDC) { return ::ReleaseDC(m_hWnd, AfxHdcOf(pDC)); }
  void ScrollWindow(int dx, int dy, const RECT* r = nullptr, const RECT* rc = nullptr) { ::ScrollWindow(m_hWnd, dx, dy, r, rc); }
  // With a null pfn the ticks arrive as WM_TIMER and reach OnTimer through the message map.
  // Reusing the nID of a running timer replaces that timer.
  UINT_PTR SetTimer(UINT_PTR nID, UINT nElapse, TIMERPROC pfn) { return ::SetTimer(m_hWnd, nID, nElapse, pfn); }
  BOOL KillTimer(UINT_PTR nID) { return ::KillTimer(m_hWnd, nID); }
  int SetScrollPos(int nBar, int nPos, BOOL bRedraw = TRUE) { return ::SetScrollPos(m_hWnd, nBar, nPos, bRedraw); }
  int GetScrollPos(int nBar) const { return ::GetScrollPos(m_hWnd, nBar); }
  void SetScrollRange(int nBar, int nMin, int nMax, BOOL bRedraw = TRUE) { ::SetScrollRange(m_hWnd, nBar, nMin, nMax, bRedraw); }
  void ShowScrollBar(UINT nBar, BOOL bShow = TRUE) { ::ShowScrollBar(m_hWnd, nBar, bShow); }
  // Win32 answers the scroll position here, where 0 is an ordinary value, so it is not passed on
  // as a success flag.
  BOOL SetScrollInfo(int nBar, LPSCROLLINFO p, BOOL bRedraw = TRUE) { ::SetScrollInfo(m_hWnd, nBar, p, bRedraw); return TRUE; }
  BOOL GetScrollInfo(int nBar, LPSCROLLINFO p) const { return ::GetScrollInfo(m_hWnd, nBar, p); }
  void DragAcceptFiles(BOOL = TRUE) {}
  int MessageBox(LPCTSTR lpszText, LPCTSTR lpszCaption = nullptr, UINT nType = 0);

  // ---- Overridable handlers (ON_WM_* map entries call these) ----
 protected:
  friend LRESULT CALLBACK AfxWndProc(HWND, UINT, WPARAM, LPARAM);
  virtual void OnFinalRelease() {}
 public:
  // These handlers are not virtual. A derived class declares one with the same name and signature
  // and lists its ON_WM_ entry, whose thunk makes the call on the map's class; without the entry
  // the dispatch does not reach it. For OnCreate, an answer of -1 makes the creation fail.
  int OnCreate(LPCREATESTRUCT) { return static_cast<int>(Default()); }
  void OnDestroy() { Default(); }
  // WM_NCDESTROY is the last message a window receives, after its children are gone, so the handle
  // is of no use once it has been processed.
  void OnNcDestroy();
  void OnPaint() { Default(); }
  // Nonzero tells Win32 the background is done; zero leaves it marked for erasing in the following
  // paint.
  BOOL OnEraseBkgnd(CDC*) { return static_cast<BOOL>(Default()); }
  void OnSize(UINT, int, int) { Default(); }
  void OnMove(int, int) { Default(); }
  void OnClose() { Default(); }
  void OnTimer(UINT_PTR) { Default(); }
  void OnLButtonDown(UINT, CPoint) { Default(); }
  void OnLButtonUp(UINT, CPoint) { Default(); }
  void OnLButtonDblClk(UINT, CPoint) { Default(); }
  void OnRButtonDown(UINT, CPoint) { Default(); }
  void OnRButtonUp(UINT, CPoint) { Default(); }
  void OnMouseMove(UINT, CPoint) { Default(); }
  BOOL OnSetCursor(CWnd*, UINT, UINT) { return static_cast<BOOL>(Default()); }
  void OnKeyDown(UINT, UINT, UINT) { Default(); }
  void OnKeyUp(UINT, UINT, UINT) { Default(); }
  void OnChar(UINT, UINT, UINT) { Default(); }
  void OnSysKeyDown(UINT, UINT, UINT) { Default(); }
  void OnSetFocus(CWnd*) { Default(); }
  void OnKillFocus(CWnd*) { Default(); }
  void OnHScroll(UINT, UINT, CScrollBar*) { Default(); }
  void OnVScroll(UINT, UINT, CScrollBar*) { Default(); }
  BOOL OnMouseWheel(UINT, short, CPoint) { return static_cast<BOOL>(Default()); }
  void OnActivate(UINT, CWnd*, BOOL) { Default(); }
  void OnActivateApp(BOOL, DWORD) { Default(); }
  int OnMouseActivate(CWnd*, UINT, UINT) { return static_cast<int>(Default()); }
  void OnDrawItem(int, LPDRAWITEMSTRUCT) { Default(); }
  void OnMeasureItem(int, LPMEASUREITEMSTRUCT) { Default(); }
  // Win32 paints the control's background with the brush answered but does not delete it, so an
  // override must keep its brush alive and own it.
  HBRUSH OnCtlColor(CDC*, CWnd*, UINT) { return reinterpret_cast<HBRUSH>(Default()); }
  void OnInitMenuPopup(HMENU, UINT, BOOL) { Default(); }
  void OnMenuSelect(UINT, UINT, HMENU) { Default(); }
  BOOL OnQueryEndSession() { return static_cast<BOOL>(Default()); }
  void OnEndSession(BOOL) { Default(); }
  void OnGetMinMaxInfo(MINMAXINFO*) { Default(); }
  void OnShowWindow(BOOL, UINT) { Default(); }
  void OnSysCommand(UINT, LPARAM) { Default(); }
  LRESULT OnNcHitTest(CPoint) { return Default(); }
  void OnNcLButtonDown(UINT, CPoint) { Default(); }
  void OnNcLButtonDblClk(UINT, CPoint) { Default(); }
  void OnPaletteChanged(CWnd*) { Default(); }
  BOOL OnQueryNewPalette() { return static_cast<BOOL>(Default()); }
  void OnCancelMode() { Default(); }
  void OnWindowPosChanging(WINDOWPOS*) { Default(); }
  void OnWindowPosChanged(WINDOWPOS*) { Default(); }
  void OnEnable(BOOL) { Default(); }
  void OnParentNotify(UINT, LPARAM) { Default(); }
  void OnSysColorChange() { Default(); }
  void OnMDIActivate(BOOL, CWnd*, CWnd*) { Default(); }
  void OnChildActivate() { Default(); }
  UINT OnGetDlgCode() { return static_cast<UINT>(Default()); }
  void OnCaptureChanged(CWnd*) { Default(); }
  void OnNcPaint() { Default(); }
  BOOL OnNcActivate(BOOL) { return static_cast<BOOL>(Default()); }

 protected:
  WNDPROC m_pfnSuper = nullptr;  // the procedure subclassed away, if any
  // Answers the address rather than the value, so the caller can both read and set the saved
  // procedure, and an override can keep it somewhere other than in m_pfnSuper.
  virtual WNDPROC* GetSuperWndProcAddr() { return &m_pfnSuper; }
  DECLARE_MESSAGE_MAP()
};

// Lets optional window arguments go straight to Win32, where a null handle stands for "none" or a
// documented default.
inline HWND AfxHwndOf(const CWnd* p) { return p != nullptr ? p->m_hWnd : nullptr; }

LRESULT CALLBACK AfxWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
// Registers (once) and answers a framework window class with these traits.
LPCTSTR AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor = nullptr, HBRUSH hbrBackground = nullptr,
                            HICON hIcon = nullptr);
// The framework's own classes: plain windows, frames/views and MDI frames.
#define AFX_WND_CLASS "AfxWnd"
#define AFX_FRAMEORVIEW_CLASS "AfxFrameOrView"
#define AFX_MDIFRAME_CLASS "AfxMDIFrame"
void AfxRegisterFrameworkClasses();
// While alive, the next window created is tied to pWnd (and subclassed when
// its class is not the framework's) from its first message on. Nests.
class AfxCreationScope_ {
 public:
  explicit AfxCreationScope_(CWnd* pWnd);
  ~AfxCreationScope_();
  // A scope must end exactly once, since its destructor undoes what its constructor set up; a copy
  // would undo it a second time.
  AfxCreationScope_(const AfxCreationScope_&) = delete;
  AfxCreationScope_& operator=(const AfxCreationScope_&) = delete;
  BOOL Attached() const;  // the window has been tied to the object

 private:
  // The object of the enclosing scope. Keeping it is what lets a window be created while another
  // is still being created.
  CWnd* m_pPrevInit;
};
// Creates an MDI child through its client (WM_MDICREATE), tied to pWnd from
// its first message on.
BOOL AfxCreateMDIChild_(CWnd* pWnd, HWND hWndClient, MDICREATESTRUCTA* pmcs);
// Deletes every temporary wrapper (windows, contexts, graphics objects).
void AfxDeleteTempMaps();
#include "platform/afx/WndMacros.h"
