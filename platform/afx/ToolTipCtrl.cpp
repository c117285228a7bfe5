// CToolTipCtrl over the window layer's "tooltips_class32".
#include "platform/afx/ToolTipCtrl.h"

#include "platform/afx/WinApp.h"

// Each tool operation builds a TOOLINFOA, has FillInToolInfo_ write the tool's identity into it,
// adds the fields its message needs and sends it to the control. The control finds a tool by its
// pair of window and id, so later calls must pass the same pWnd and nIDTool that AddTool was
// given. Create comes first, as AddTool refuses to work without a window.
IMPLEMENT_DYNAMIC(CToolTipCtrl, CWnd)

CToolTipCtrl::CToolTipCtrl() = default;
CToolTipCtrl::~CToolTipCtrl() {
  // The window must not outlive the C++ object attached to it.
  if (m_hWnd != nullptr) DestroyWindow();
}

BOOL CToolTipCtrl::Create(CWnd* pParentWnd, DWORD dwStyle) {
  // A popup owned by the parent's window, so it goes with it.
  return CreateEx(WS_EX_TOOLWINDOW, TOOLTIPS_CLASSA, nullptr, WS_POPUP | dwStyle, CW_USEDEFAULT, CW_USEDEFAULT,
                  CW_USEDEFAULT, CW_USEDEFAULT, AfxHwndOf(pParentWnd), nullptr);
}

void CToolTipCtrl::FillInToolInfo_(TOOLINFOA& ti, CWnd* pWnd, UINT_PTR nIDTool) const {
  // Cleared first, so that fields a caller does not set, such as rect and lpszText, are zero
  // rather than stack garbage.
  ti = TOOLINFOA{};
  ti.cbSize = sizeof ti;
  if (nIDTool == 0) {
    // The whole window: identified by its handle, reported to its parent.
    ti.hwnd = ::GetParent(AfxHwndOf(pWnd));
    // Tells the control to read uId as a window handle, not as a number.
    ti.uFlags = TTF_IDISHWND;
    ti.uId = reinterpret_cast<UINT_PTR>(AfxHwndOf(pWnd));
  } else {
    ti.hwnd = AfxHwndOf(pWnd);
    ti.uId = nIDTool;
  }
}

BOOL CToolTipCtrl::AddTool(CWnd* pWnd, UINT nIDText, LPCRECT lpRectTool, UINT_PTR nIDTool) {
  // The id travels in the pointer's low word; the control recognises this form and loads the
  // string from ti.hinst.
  return AddTool(pWnd, MAKEINTRESOURCE(nIDText), lpRectTool, nIDTool);
}

BOOL CToolTipCtrl::AddTool(CWnd* pWnd, LPCTSTR lpszText, LPCRECT lpRectTool, UINT_PTR nIDTool) {
  if (m_hWnd == nullptr || pWnd == nullptr || pWnd->m_hWnd == nullptr) return FALSE;
  // A rectangle without an id cannot be told apart from the whole window.
  if (lpRectTool != nullptr && nIDTool == 0) return FALSE;
  TOOLINFOA ti;
  FillInToolInfo_(ti, pWnd, nIDTool);
  if (lpRectTool != nullptr) ti.rect = *lpRectTool;
  ti.hinst = AfxGetResourceHandle();
  ti.lpszText = const_cast<LPSTR>(lpszText);
  return static_cast<BOOL>(::SendMessageA(m_hWnd, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&ti)));
}

void CToolTipCtrl::DelTool(CWnd* pWnd, UINT_PTR nIDTool) {
  TOOLINFOA ti;
  FillInToolInfo_(ti, pWnd, nIDTool);
  ::SendMessageA(m_hWnd, TTM_DELTOOLA, 0, reinterpret_cast<LPARAM>(&ti));
}

void CToolTipCtrl::SetToolRect(CWnd* pWnd, UINT_PTR nIDTool, LPCRECT lpRect) {
  if (lpRect == nullptr) return;
  TOOLINFOA ti;
  FillInToolInfo_(ti, pWnd, nIDTool);
  ti.rect = *lpRect;
  ::SendMessageA(m_hWnd, TTM_NEWTOOLRECTA, 0, reinterpret_cast<LPARAM>(&ti));
}

void CToolTipCtrl::UpdateTipText(LPCTSTR lpszText, CWnd* pWnd, UINT_PTR nIDTool) {
  TOOLINFOA ti;
  FillInToolInfo_(ti, pWnd, nIDTool);
  ti.hinst = AfxGetResourceHandle();
  ti.lpszText = const_cast<LPSTR>(lpszText);
  ::SendMessageA(m_hWnd, TTM_UPDATETIPTEXTA, 0, reinterpret_cast<LPARAM>(&ti));
}

void CToolTipCtrl::UpdateTipText(UINT nIDText, CWnd* pWnd, UINT_PTR nIDTool) {
  UpdateTipText(MAKEINTRESOURCE(nIDText), pWnd, nIDTool);
}

void CToolTipCtrl::GetText(CString& str, CWnd* pWnd, UINT_PTR nIDTool) const {
  // The control copies at most 80 characters, as the original does.
  char buf[256] = {};
  TOOLINFOA ti;
  FillInToolInfo_(ti, pWnd, nIDTool);
  ti.lpszText = buf;
  ::SendMessageA(m_hWnd, TTM_GETTEXTA, 0, reinterpret_cast<LPARAM>(&ti));
  // Keeps the text terminated whatever the control wrote.
  buf[sizeof buf - 1] = '\0';
  str = buf;
}
