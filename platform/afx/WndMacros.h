// The ON_WM_* message-map entries: each unpacks its message's parameters
// and calls the handler of the documented name and signature on the map's
// class. Reflected forms (ON_WM_CTLCOLOR_REFLECT, ON_WM_DRAWITEM_REFLECT,
// ON_CONTROL_REFLECT) are entries in a control's own map.
#pragma once

// Builds message-map entries from a message number and a thunk body, with the code and id fields
// left at 0. Each thunk takes wParam and lParam apart, calls the handler on the map's class and,
// for messages whose answer matters, stores it in *pResult. Returning TRUE reports the message as
// handled, so a handler that still wants the default processing has to call Default itself. The
// trailing comma lets entries follow one another without separators, and a body may hold commas
// only inside parentheses, or the preprocessor would split it.
#define AFX_WM_(msg, body) {static_cast<UINT>(msg), 0, 0, 0, AFX_THUNK_(body)},
// Client coordinates for the WM_LBUTTON, WM_RBUTTON and WM_MOUSEMOVE messages, but screen
// coordinates for the wheel, WM_NCHITTEST and the WM_NC button messages.
#define AFX_PT_ CPoint(lParam)
// The result may be a temporary wrapper, so handlers should not keep the window pointers they are
// given.
#define AFX_WND_(h) CWnd::FromHandle(reinterpret_cast<HWND>(h))

#define ON_WM_CREATE() AFX_WM_(WM_CREATE, *pResult = AFX_THIS_->OnCreate(reinterpret_cast<LPCREATESTRUCT>(lParam)); return TRUE;)
#define ON_WM_DESTROY() AFX_WM_(WM_DESTROY, AFX_THIS_->OnDestroy(); return TRUE;)
#define ON_WM_NCDESTROY() AFX_WM_(WM_NCDESTROY, AFX_THIS_->OnNcDestroy(); return TRUE;)
#define ON_WM_PAINT() AFX_WM_(WM_PAINT, AFX_THIS_->OnPaint(); return TRUE;)
#define ON_WM_NCPAINT() AFX_WM_(WM_NCPAINT, AFX_THIS_->OnNcPaint(); return TRUE;)
// When the window is being deactivated (wParam FALSE), a zero answer prevents the change.
#define ON_WM_NCACTIVATE() AFX_WM_(WM_NCACTIVATE, *pResult = AFX_THIS_->OnNcActivate(static_cast<BOOL>(wParam)); return TRUE;)
// For this message wParam carries the device context to erase with, already prepared by the
// system; the handler must not release it.
#define ON_WM_ERASEBKGND() \
  AFX_WM_(WM_ERASEBKGND, *pResult = AFX_THIS_->OnEraseBkgnd(CDC::FromHandle(reinterpret_cast<HDC>(wParam))); return TRUE;)
// Width is in the low word and height in the high word: lParam 0x00C80140 gives 320 by 200.
#define ON_WM_SIZE() \
  AFX_WM_(WM_SIZE, AFX_THIS_->OnSize(static_cast<UINT>(wParam), static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))); return TRUE;)
// The casts to short keep the sign. A low word of 0xFFF6 is x = -10, as on a monitor to the left
// of the main one; without the cast it would read 65526.
#define ON_WM_MOVE() \
  AFX_WM_(WM_MOVE, AFX_THIS_->OnMove(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))); return TRUE;)
#define ON_WM_CLOSE() AFX_WM_(WM_CLOSE, AFX_THIS_->OnClose(); return TRUE;)
#define ON_WM_TIMER() AFX_WM_(WM_TIMER, AFX_THIS_->OnTimer(static_cast<UINT_PTR>(wParam)); return TRUE;)
#define ON_WM_LBUTTONDOWN() AFX_WM_(WM_LBUTTONDOWN, AFX_THIS_->OnLButtonDown(static_cast<UINT>(wParam), AFX_PT_); return TRUE;)
#define ON_WM_LBUTTONUP() AFX_WM_(WM_LBUTTONUP, AFX_THIS_->OnLButtonUp(static_cast<UINT>(wParam), AFX_PT_); return TRUE;)
#define ON_WM_LBUTTONDBLCLK() AFX_WM_(WM_LBUTTONDBLCLK, AFX_THIS_->OnLButtonDblClk(static_cast<UINT>(wParam), AFX_PT_); return TRUE;)
#define ON_WM_RBUTTONDOWN() AFX_WM_(WM_RBUTTONDOWN, AFX_THIS_->OnRButtonDown(static_cast<UINT>(wParam), AFX_PT_); return TRUE;)
#define ON_WM_RBUTTONUP() AFX_WM_(WM_RBUTTONUP, AFX_THIS_->OnRButtonUp(static_cast<UINT>(wParam), AFX_PT_); return TRUE;)
#define ON_WM_MOUSEMOVE() AFX_WM_(WM_MOUSEMOVE, AFX_THIS_->OnMouseMove(static_cast<UINT>(wParam), AFX_PT_); return TRUE;)
// The low word of lParam is the hit-test code and the high word the mouse message. A nonzero
// answer ends the processing, so parent and child do not set the cursor in turn.
#define ON_WM_SETCURSOR() \
  AFX_WM_(WM_SETCURSOR, *pResult = AFX_THIS_->OnSetCursor(AFX_WND_(wParam), LOWORD(lParam), HIWORD(lParam)); return TRUE;)
// Splits lParam into the repeat count and the flags. The previous-state bit, bit 30 of lParam,
// therefore shows up as 0x4000 in the handler's third argument and tells auto-repeat from a first
// press.
#define AFX_KEY_(msg, fn) \
  AFX_WM_(msg, AFX_THIS_->fn(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam)); return TRUE;)
#define ON_WM_KEYDOWN() AFX_KEY_(WM_KEYDOWN, OnKeyDown)
#define ON_WM_KEYUP() AFX_KEY_(WM_KEYUP, OnKeyUp)
#define ON_WM_CHAR() AFX_KEY_(WM_CHAR, OnChar)
#define ON_WM_SYSKEYDOWN() AFX_KEY_(WM_SYSKEYDOWN, OnSysKeyDown)
// The argument is the window that loses the focus; in ON_WM_KILLFOCUS it is the one that receives
// it. Either handle can be null.
#define ON_WM_SETFOCUS() AFX_WM_(WM_SETFOCUS, AFX_THIS_->OnSetFocus(AFX_WND_(wParam)); return TRUE;)
#define ON_WM_KILLFOCUS() AFX_WM_(WM_KILLFOCUS, AFX_THIS_->OnKillFocus(AFX_WND_(wParam)); return TRUE;)
// The position has 16 signed bits: 40000 would arrive as -25536, so long ranges need
// GetScrollInfo. lParam is null when the message comes from the window's own scroll bar and not
// from a control.
#define ON_WM_HSCROLL()                                                                                     \
  AFX_WM_(WM_HSCROLL, AFX_THIS_->OnHScroll(LOWORD(wParam), static_cast<short>(HIWORD(wParam)),              \
                                           reinterpret_cast<CScrollBar*>(AFX_WND_(lParam))); return TRUE;)
#define ON_WM_VSCROLL()                                                                                     \
  AFX_WM_(WM_VSCROLL, AFX_THIS_->OnVScroll(LOWORD(wParam), static_cast<short>(HIWORD(wParam)),              \
                                           reinterpret_cast<CScrollBar*>(AFX_WND_(lParam))); return TRUE;)
// The last argument is nonzero when the window is minimized. The window passed is the other one in
// the change and may be null.
#define ON_WM_ACTIVATE() \
  AFX_WM_(WM_ACTIVATE, AFX_THIS_->OnActivate(LOWORD(wParam), AFX_WND_(lParam), HIWORD(wParam)); return TRUE;)
#define ON_WM_ACTIVATEAPP() AFX_WM_(WM_ACTIVATEAPP, AFX_THIS_->OnActivateApp(static_cast<BOOL>(wParam), static_cast<DWORD>(lParam)); return TRUE;)
// WM_MOUSEWHEEL: keys in the low word of wParam, the signed distance in its
// high word, the cursor's screen position in lParam.
#define ON_WM_MOUSEWHEEL()                                                                                   \
  AFX_WM_(WM_MOUSEWHEEL, *pResult = AFX_THIS_->OnMouseWheel(LOWORD(wParam), static_cast<short>(HIWORD(wParam)), \
                                                           AFX_PT_); return TRUE;)
// The answer decides whether the window is activated and whether the click is discarded (the MA_
// values).
#define ON_WM_MOUSEACTIVATE() \
  AFX_WM_(WM_MOUSEACTIVATE, *pResult = AFX_THIS_->OnMouseActivate(AFX_WND_(wParam), LOWORD(lParam), HIWORD(lParam)); return TRUE;)
// The handler returns nothing, so the entry itself stores TRUE to tell the sender that the item
// was drawn.
#define ON_WM_DRAWITEM() \
  AFX_WM_(WM_DRAWITEM, AFX_THIS_->OnDrawItem(static_cast<int>(wParam), reinterpret_cast<LPDRAWITEMSTRUCT>(lParam)); *pResult = TRUE; return TRUE;)
#define ON_WM_MEASUREITEM() \
  AFX_WM_(WM_MEASUREITEM, AFX_THIS_->OnMeasureItem(static_cast<int>(wParam), reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam)); *pResult = TRUE; return TRUE;)
// WM_CTLCOLOR*: every kind goes to OnCtlColor with its CTLCOLOR_ type.
#define AFX_CTLCOLOR_(msg, type)                                                                                \
  AFX_WM_(msg, *pResult = reinterpret_cast<LRESULT>(AFX_THIS_->OnCtlColor(CDC::FromHandle(reinterpret_cast<HDC>(wParam)), \
                                                                          AFX_WND_(lParam), type)); return TRUE;)
// Expands to seven entries, since Win32 has a separate message for each kind of control. All share
// one OnCtlColor, which tells them apart by its last argument.
#define ON_WM_CTLCOLOR()                                 \
  AFX_CTLCOLOR_(WM_CTLCOLORMSGBOX, CTLCOLOR_MSGBOX)      \
  AFX_CTLCOLOR_(WM_CTLCOLOREDIT, CTLCOLOR_EDIT)          \
  AFX_CTLCOLOR_(WM_CTLCOLORLISTBOX, CTLCOLOR_LISTBOX)    \
  AFX_CTLCOLOR_(WM_CTLCOLORBTN, CTLCOLOR_BTN)            \
  AFX_CTLCOLOR_(WM_CTLCOLORDLG, CTLCOLOR_DLG)            \
  AFX_CTLCOLOR_(WM_CTLCOLORSCROLLBAR, CTLCOLOR_SCROLLBAR) \
  AFX_CTLCOLOR_(WM_CTLCOLORSTATIC, CTLCOLOR_STATIC)
#define ON_WM_INITMENUPOPUP() \
  AFX_WM_(WM_INITMENUPOPUP, AFX_THIS_->OnInitMenuPopup(reinterpret_cast<HMENU>(wParam), LOWORD(lParam), HIWORD(lParam)); return TRUE;)
// The first argument is a command id, or an index when the item opens a submenu. Flags of 0xFFFF
// with a null menu mean that the menu was closed.
#define ON_WM_MENUSELECT() \
  AFX_WM_(WM_MENUSELECT, AFX_THIS_->OnMenuSelect(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HMENU>(lParam)); return TRUE;)
// A zero answer refuses the end of the session.
#define ON_WM_QUERYENDSESSION() AFX_WM_(WM_QUERYENDSESSION, *pResult = AFX_THIS_->OnQueryEndSession(); return TRUE;)
#define ON_WM_ENDSESSION() AFX_WM_(WM_ENDSESSION, AFX_THIS_->OnEndSession(static_cast<BOOL>(wParam)); return TRUE;)
// lParam points to the system's structure and the handler edits it in place, so there is no result
// to store. ON_WM_WINDOWPOSCHANGING works the same way.
#define ON_WM_GETMINMAXINFO() AFX_WM_(WM_GETMINMAXINFO, AFX_THIS_->OnGetMinMaxInfo(reinterpret_cast<MINMAXINFO*>(lParam)); return TRUE;)
#define ON_WM_SHOWWINDOW() AFX_WM_(WM_SHOWWINDOW, AFX_THIS_->OnShowWindow(static_cast<BOOL>(wParam), static_cast<UINT>(lParam)); return TRUE;)
// Win32 uses the low four bits of wParam internally and they are passed on here, so a handler
// compares nID & 0xFFF0: 0xF012 becomes 0xF010, SC_MOVE.
#define ON_WM_SYSCOMMAND() AFX_WM_(WM_SYSCOMMAND, AFX_THIS_->OnSysCommand(static_cast<UINT>(wParam), lParam); return TRUE;)
#define ON_WM_NCHITTEST() AFX_WM_(WM_NCHITTEST, *pResult = AFX_THIS_->OnNcHitTest(AFX_PT_); return TRUE;)
#define ON_WM_NCLBUTTONDOWN() AFX_WM_(WM_NCLBUTTONDOWN, AFX_THIS_->OnNcLButtonDown(static_cast<UINT>(wParam), AFX_PT_); return TRUE;)
#define ON_WM_NCLBUTTONDBLCLK() AFX_WM_(WM_NCLBUTTONDBLCLK, AFX_THIS_->OnNcLButtonDblClk(static_cast<UINT>(wParam), AFX_PT_); return TRUE;)
#define ON_WM_PALETTECHANGED() AFX_WM_(WM_PALETTECHANGED, AFX_THIS_->OnPaletteChanged(AFX_WND_(wParam)); return TRUE;)
#define ON_WM_QUERYNEWPALETTE() AFX_WM_(WM_QUERYNEWPALETTE, *pResult = AFX_THIS_->OnQueryNewPalette(); return TRUE;)
#define ON_WM_CANCELMODE() AFX_WM_(WM_CANCELMODE, AFX_THIS_->OnCancelMode(); return TRUE;)
#define ON_WM_WINDOWPOSCHANGING() AFX_WM_(WM_WINDOWPOSCHANGING, AFX_THIS_->OnWindowPosChanging(reinterpret_cast<WINDOWPOS*>(lParam)); return TRUE;)
// WM_SIZE and WM_MOVE are produced by the default processing of this message, so a handler that
// does not call Default stops both.
#define ON_WM_WINDOWPOSCHANGED() AFX_WM_(WM_WINDOWPOSCHANGED, AFX_THIS_->OnWindowPosChanged(reinterpret_cast<WINDOWPOS*>(lParam)); return TRUE;)
#define ON_WM_ENABLE() AFX_WM_(WM_ENABLE, AFX_THIS_->OnEnable(static_cast<BOOL>(wParam)); return TRUE;)
// wParam goes through whole: the low word is the event and, when a child is created or destroyed,
// the high word is its id.
#define ON_WM_PARENTNOTIFY() AFX_WM_(WM_PARENTNOTIFY, AFX_THIS_->OnParentNotify(static_cast<UINT>(wParam), lParam); return TRUE;)
#define ON_WM_SYSCOLORCHANGE() AFX_WM_(WM_SYSCOLORCHANGE, AFX_THIS_->OnSysColorChange(); return TRUE;)
#define ON_WM_CHILDACTIVATE() AFX_WM_(WM_CHILDACTIVATE, AFX_THIS_->OnChildActivate(); return TRUE;)
#define ON_WM_GETDLGCODE() AFX_WM_(WM_GETDLGCODE, *pResult = AFX_THIS_->OnGetDlgCode(); return TRUE;)
// Here lParam is the window gaining the capture; the one receiving the message is losing it.
#define ON_WM_CAPTURECHANGED() AFX_WM_(WM_CAPTURECHANGED, AFX_THIS_->OnCaptureChanged(AFX_WND_(lParam)); return TRUE;)
// WM_MDIACTIVATE as a child receives it: (activating, window activated, window deactivated).
#define ON_WM_MDIACTIVATE()                                                                              \
  AFX_WM_(WM_MDIACTIVATE, AFX_THIS_->OnMDIActivate(reinterpret_cast<HWND>(lParam) == AFX_THIS_->m_hWnd, \
                                                   AFX_WND_(lParam), AFX_WND_(wParam)); return TRUE;)

// Reflected messages, handled by the control itself.
#define ON_WM_CTLCOLOR_REFLECT()                                                                                 \
  AFX_WM_(WM_REFLECT_BASE + WM_CTLCOLOR,                                                                         \
          *pResult = reinterpret_cast<LRESULT>(AFX_THIS_->CtlColor(CDC::FromHandle(reinterpret_cast<HDC>(wParam)), \
                                                                   static_cast<UINT>(0))); return *pResult != 0;)
// Adding WM_REFLECT_BASE keeps a control's reflected message apart from the plain WM_DRAWITEM it
// may receive as a parent of other controls.
#define ON_WM_DRAWITEM_REFLECT() \
  AFX_WM_(WM_REFLECT_BASE + WM_DRAWITEM, AFX_THIS_->DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam)); *pResult = TRUE; return TRUE;)
// The id range from 0 to 0xFFFFFFFF accepts whatever id the parent gave the control, so the
// notification code alone selects the entry.
#define ON_CONTROL_REFLECT(wNotifyCode, memberFxn)                                              \
  {WM_REFLECT_BASE + WM_COMMAND, static_cast<UINT>(wNotifyCode), 0, 0xFFFFFFFFu,                \
   AFX_THUNK_(AFX_THIS_->memberFxn(); return TRUE;)},
