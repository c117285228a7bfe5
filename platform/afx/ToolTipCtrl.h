// CToolTipCtrl: the wrapper of the window layer's tooltip control. The
// tooltip is a popup owned by the window that creates it; tools are either
// rectangles of a window (each with its own id) or whole windows. The owner
// relays its mouse messages (RelayEvent, usually from PreTranslateMessage)
// and the tip shows after the initial delay.
#pragma once

#include "platform/afx/Wnd.h"

class CToolTipCtrl : public CWnd {
  DECLARE_DYNAMIC(CToolTipCtrl)
 public:
  CToolTipCtrl();
  ~CToolTipCtrl() override;

  using CWnd::Create;
  virtual BOOL Create(CWnd* pParentWnd, DWORD dwStyle = 0);

  // A tool with a text resource id or a text (LPSTR_TEXTCALLBACK: the tool
  // window is asked with TTN_NEEDTEXT). Without a rectangle and an id the
  // whole window pWnd is the tool; otherwise the rectangle of pWnd's client
  // area is, under the id nIDTool.
  BOOL AddTool(CWnd* pWnd, UINT nIDText, LPCRECT lpRectTool = nullptr, UINT_PTR nIDTool = 0);
  BOOL AddTool(CWnd* pWnd, LPCTSTR lpszText = LPSTR_TEXTCALLBACK, LPCRECT lpRectTool = nullptr, UINT_PTR nIDTool = 0);
  void DelTool(CWnd* pWnd, UINT_PTR nIDTool = 0);
  void SetToolRect(CWnd* pWnd, UINT_PTR nIDTool, LPCRECT lpRect);
  void UpdateTipText(LPCTSTR lpszText, CWnd* pWnd, UINT_PTR nIDTool = 0);
  void UpdateTipText(UINT nIDText, CWnd* pWnd, UINT_PTR nIDTool = 0);
  void GetText(CString& str, CWnd* pWnd, UINT_PTR nIDTool = 0) const;
  int GetToolCount() const { return static_cast<int>(::SendMessageA(m_hWnd, TTM_GETTOOLCOUNT, 0, 0)); }

  void Activate(BOOL bActivate) { ::SendMessageA(m_hWnd, TTM_ACTIVATE, bActivate, 0); }
  void RelayEvent(LPMSG lpMsg) { ::SendMessageA(m_hWnd, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(lpMsg)); }
  // The automatic delays from one value (initial; pop-up ten times it;
  // reshow a fifth), or one of them (TTDT_INITIAL, TTDT_AUTOPOP, TTDT_RESHOW).
  void SetDelayTime(UINT nDelay) { ::SendMessageA(m_hWnd, TTM_SETDELAYTIME, TTDT_AUTOMATIC, MAKELPARAM(nDelay, 0)); }
  void SetDelayTime(DWORD dwDuration, int iTime) {
    ::SendMessageA(m_hWnd, TTM_SETDELAYTIME, static_cast<WPARAM>(iTime), MAKELPARAM(dwDuration, 0));
  }
  int GetDelayTime(DWORD dwDuration) const {
    return static_cast<int>(::SendMessageA(m_hWnd, TTM_GETDELAYTIME, dwDuration, 0));
  }
  int SetMaxTipWidth(int iWidth) { return static_cast<int>(::SendMessageA(m_hWnd, TTM_SETMAXTIPWIDTH, 0, iWidth)); }
  void Pop() { ::SendMessageA(m_hWnd, TTM_POP, 0, 0); }

 protected:
  void FillInToolInfo_(TOOLINFOA& ti, CWnd* pWnd, UINT_PTR nIDTool) const;
};
