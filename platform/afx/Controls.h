// Control wrappers: thin CWnd classes over the standard controls, with the
// messages the program sends them as member functions. CButton draws itself
// when owner-drawn (DrawItem, reached through reflection from the parent).
#pragma once

#include "platform/afx/Wnd.h"

// Turns member calls on control objects into the messages that the standard Windows controls
// understand. The classes hold no state of their own: each query asks the control again through
// m_hWnd, so the window must exist before these members are used. Where a class has its own
// Create, it only supplies the system window class name and leaves the rest to CWnd. Drawing runs
// the other way, as the parent's WM_DRAWITEM is reflected into CButton's message map and ends in
// DrawItem, which a derived button overrides.
class CButton : public CWnd {
  DECLARE_DYNAMIC(CButton)
 public:
  using CWnd::Create;
  BOOL Create(LPCTSTR lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::Create("Button", lpszCaption, dwStyle, rect, pParentWnd, nID);
  }
  int GetCheck() const { return static_cast<int>(::SendMessageA(m_hWnd, BM_GETCHECK, 0, 0)); }
  void SetCheck(int n) { ::SendMessageA(m_hWnd, BM_SETCHECK, static_cast<WPARAM>(n), 0); }
  UINT GetState() const { return static_cast<UINT>(::SendMessageA(m_hWnd, BM_GETSTATE, 0, 0)); }
  void SetState(BOOL b) { ::SendMessageA(m_hWnd, BM_SETSTATE, static_cast<WPARAM>(b), 0); }
  void SetButtonStyle(UINT nStyle, BOOL bRedraw = TRUE) { ::SendMessageA(m_hWnd, BM_SETSTYLE, nStyle, bRedraw); }
  // Owner-drawn buttons override this.
  virtual void DrawItem(LPDRAWITEMSTRUCT) {}

 protected:
  DECLARE_MESSAGE_MAP()
};

class CEdit : public CWnd {
  DECLARE_DYNAMIC(CEdit)
 public:
  using CWnd::Create;
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::Create("Edit", nullptr, dwStyle, rect, pParentWnd, nID);
  }
  // A range of 0 to -1 selects all the text, and a start of -1 removes the selection. Scrolling
  // comes second because it follows the caret, which the first message moves.
  void SetSel(int nStart, int nEnd, BOOL bNoScroll = FALSE) {
    ::SendMessageA(m_hWnd, EM_SETSEL, static_cast<WPARAM>(nStart), nEnd);
    if (!bNoScroll) ::SendMessageA(m_hWnd, EM_SCROLLCARET, 0, 0);
  }
  void GetSel(int& nStart, int& nEnd) const {
    // The message writes two 32-bit values through these pointers. Its return value packs both
    // into 16 bits each and would not do for long texts.
    DWORD s = 0, e = 0;
    ::SendMessageA(m_hWnd, EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
    nStart = static_cast<int>(s);
    nEnd = static_cast<int>(e);
  }
  // Without a selection the text goes in at the caret. By default the change cannot be undone by
  // the user.
  void ReplaceSel(LPCTSTR s, BOOL bCanUndo = FALSE) { ::SendMessageA(m_hWnd, EM_REPLACESEL, bCanUndo, reinterpret_cast<LPARAM>(s)); }
  // 0 does not forbid typing; it sets the control's largest limit. Text already present is not
  // cut.
  void LimitText(int n = 0) { ::SendMessageA(m_hWnd, EM_LIMITTEXT, static_cast<WPARAM>(n), 0); }
  void SetReadOnly(BOOL b = TRUE) { ::SendMessageA(m_hWnd, EM_SETREADONLY, b, 0); }
  int GetLineCount() const { return static_cast<int>(::SendMessageA(m_hWnd, EM_GETLINECOUNT, 0, 0)); }
  BOOL GetModify() const { return static_cast<BOOL>(::SendMessageA(m_hWnd, EM_GETMODIFY, 0, 0)); }
  void SetModify(BOOL b = TRUE) { ::SendMessageA(m_hWnd, EM_SETMODIFY, b, 0); }
};

class CStatic : public CWnd {
  DECLARE_DYNAMIC(CStatic)
 public:
  using CWnd::Create;
  // The default id suits labels that nobody looks up or gets notifications from; pass a real one
  // to find the control later.
  BOOL Create(LPCTSTR lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID = 0xFFFF) {
    return CWnd::Create("Static", lpszText, dwStyle, rect, pParentWnd, nID);
  }
};

// List box calls report failure as a negative number, LB_ERR (-1) or LB_ERRSPACE (-2), so check an
// index before using it.
class CListBox : public CWnd {
  DECLARE_DYNAMIC(CListBox)
 public:
  using CWnd::Create;
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::Create("ListBox", nullptr, dwStyle, rect, pParentWnd, nID);
  }
  int GetCount() const { return static_cast<int>(::SendMessageA(m_hWnd, LB_GETCOUNT, 0, 0)); }
  int GetCurSel() const { return static_cast<int>(::SendMessageA(m_hWnd, LB_GETCURSEL, 0, 0)); }
  // -1 clears the selection, and the control then answers LB_ERR although nothing failed. The
  // parent gets no LBN_SELCHANGE for a change made this way.
  int SetCurSel(int n) { return static_cast<int>(::SendMessageA(m_hWnd, LB_SETCURSEL, static_cast<WPARAM>(n), 0)); }
  // In a sorted list the string may land anywhere, so use the returned index, for instance for
  // SetItemData.
  int AddString(LPCTSTR s) { return static_cast<int>(::SendMessageA(m_hWnd, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s))); }
  // Unlike AddString this ignores sorting; an index of -1 appends.
  int InsertString(int i, LPCTSTR s) {
    return static_cast<int>(::SendMessageA(m_hWnd, LB_INSERTSTRING, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(s)));
  }
  // Answers how many items remain. Later items move down by one, so delete from the end when
  // removing several.
  int DeleteString(UINT i) { return static_cast<int>(::SendMessageA(m_hWnd, LB_DELETESTRING, i, 0)); }
  void ResetContent() { ::SendMessageA(m_hWnd, LB_RESETCONTENT, 0, 0); }
  // Asks for the length first and sizes its buffer from it; a bad index leaves s empty.
  void GetText(int i, CString& s) const;
  // A stored value of -1 cannot be told from LB_ERR.
  DWORD_PTR GetItemData(int i) const { return static_cast<DWORD_PTR>(::SendMessageA(m_hWnd, LB_GETITEMDATA, static_cast<WPARAM>(i), 0)); }
  int SetItemData(int i, DWORD_PTR d) {
    return static_cast<int>(::SendMessageA(m_hWnd, LB_SETITEMDATA, static_cast<WPARAM>(i), static_cast<LPARAM>(d)));
  }
  // Compares whole strings without regard to case. The search begins after iStart and wraps round,
  // so -1 covers the list from the top.
  int FindStringExact(int iStart, LPCTSTR s) const {
    return static_cast<int>(::SendMessageA(m_hWnd, LB_FINDSTRINGEXACT, static_cast<WPARAM>(iStart), reinterpret_cast<LPARAM>(s)));
  }
  int SetTopIndex(int i) { return static_cast<int>(::SendMessageA(m_hWnd, LB_SETTOPINDEX, static_cast<WPARAM>(i), 0)); }
  int GetTopIndex() const { return static_cast<int>(::SendMessageA(m_hWnd, LB_GETTOPINDEX, 0, 0)); }
};

// Follows the same conventions as CListBox, with CB_ERR (-1) for failure and -1 to clear the
// selection.
class CComboBox : public CWnd {
  DECLARE_DYNAMIC(CComboBox)
 public:
  int GetCount() const { return static_cast<int>(::SendMessageA(m_hWnd, CB_GETCOUNT, 0, 0)); }
  int GetCurSel() const { return static_cast<int>(::SendMessageA(m_hWnd, CB_GETCURSEL, 0, 0)); }
  int SetCurSel(int n) { return static_cast<int>(::SendMessageA(m_hWnd, CB_SETCURSEL, static_cast<WPARAM>(n), 0)); }
  int AddString(LPCTSTR s) { return static_cast<int>(::SendMessageA(m_hWnd, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s))); }
  void ResetContent() { ::SendMessageA(m_hWnd, CB_RESETCONTENT, 0, 0); }
};

// SB_CTL makes these calls act on a scroll bar control whose handle is m_hWnd, not on the bars at
// a window's edges.
class CScrollBar : public CWnd {
  DECLARE_DYNAMIC(CScrollBar)
 public:
  int GetScrollPos() const { return ::GetScrollPos(m_hWnd, SB_CTL); }
  // Answers the previous position. A position outside the range is clamped to it, so set the range
  // first.
  int SetScrollPos(int n, BOOL bRedraw = TRUE) { return ::SetScrollPos(m_hWnd, SB_CTL, n, bRedraw); }
  void SetScrollRange(int a, int b, BOOL bRedraw = TRUE) { ::SetScrollRange(m_hWnd, SB_CTL, a, b, bRedraw); }
};
