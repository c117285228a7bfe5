// CMenu: temporary wrappers and the calls that need a buffer or a window.
#include "platform/afx/Menu.h"

#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/afx/Wnd.h"

IMPLEMENT_DYNCREATE(CMenu, CObject)

CMenu* CMenu::FromHandle(HMENU hMenu) {
  // Temporary wrappers never own their menus; they live as long as the
  // program (menus are few and long-lived).
  if (hMenu == nullptr) return nullptr;
  static std::unordered_map<HMENU, std::unique_ptr<CMenu>> temp;
  auto& p = temp[hMenu];
  if (!p) p = std::make_unique<CMenu>();
  p->m_hMenu = hMenu;
  return p.get();
}

int CMenu::GetMenuString(UINT nID, CString& s, UINT nFlags) const {
  char buf[256] = {};
  int n = ::GetMenuStringA(m_hMenu, nID, buf, sizeof buf, nFlags);
  s = buf;
  return n;
}

BOOL CMenu::TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, const RECT* r) {
  return ::TrackPopupMenu(m_hMenu, nFlags, x, y, 0, AfxHwndOf(pWnd), r);
}
