// Control wrappers: runtime classes, the owner-draw reflection of CButton,
// and the helpers that need buffers.
#include "platform/afx/Controls.h"

#include <vector>

IMPLEMENT_DYNAMIC(CButton, CWnd)
IMPLEMENT_DYNAMIC(CEdit, CWnd)
IMPLEMENT_DYNAMIC(CStatic, CWnd)
IMPLEMENT_DYNAMIC(CListBox, CWnd)
IMPLEMENT_DYNAMIC(CComboBox, CWnd)
IMPLEMENT_DYNAMIC(CScrollBar, CWnd)

void CListBox::GetText(int i, CString& s) const {
  int n = static_cast<int>(::SendMessageA(m_hWnd, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0));
  if (n < 0) {
    s.Empty();
    return;
  }
  std::vector<char> buf(static_cast<size_t>(n) + 1, '\0');
  ::SendMessageA(m_hWnd, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buf.data()));
  s = buf.data();
}

BEGIN_MESSAGE_MAP(CButton, CWnd)
  ON_WM_DRAWITEM_REFLECT()
END_MESSAGE_MAP()
