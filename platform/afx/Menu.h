// CMenu: owns an HMENU (destroyed with the object unless detached; the
// destructor is virtual so a derived menu can release its own data too).
#pragma once

#include "platform/afx/CmdTarget.h"
#include "platform/win32/user/menu.h"

// Puts a Win32 menu handle behind an object, with thin calls that forward to the system. Creating
// or loading goes through Attach, so a failure gives FALSE and leaves the object unchanged;
// release goes through DestroyMenu, from the destructor at the latest. Submenus come back as
// shared wrappers from FromHandle, not as objects the caller must delete.
class CWnd;

class CMenu : public CObject {
  DECLARE_DYNCREATE(CMenu)
 public:
  HMENU m_hMenu = nullptr;
  CMenu() = default;
  ~CMenu() override { DestroyMenu(); }
  operator HMENU() const { return m_hMenu; }  // NOLINT
  HMENU GetSafeHmenu() const { return m_hMenu; }
  static CMenu* FromHandle(HMENU hMenu);
  // Meant for an empty object, since a menu already held is overwritten without being destroyed.
  BOOL Attach(HMENU h) {
    if (h == nullptr) return FALSE;
    m_hMenu = h;
    return TRUE;
  }
  // Needed before giving the menu to a window: the system destroys a window's menu with the
  // window, so this object must no longer own it.
  HMENU Detach() {
    HMENU h = m_hMenu;
    m_hMenu = nullptr;
    return h;
  }
  BOOL CreateMenu() { return Attach(::CreateMenu()); }
  BOOL CreatePopupMenu() { return Attach(::CreatePopupMenu()); }
  // Looks in the program's own executable, which is what GetModuleHandle gives for null, so menus
  // in a DLL are not found.
  BOOL LoadMenu(UINT nIDResource) { return Attach(::LoadMenuA(::GetModuleHandleA(nullptr), MAKEINTRESOURCE(nIDResource))); }
  BOOL DestroyMenu() {
    if (m_hMenu == nullptr) return FALSE;
    // Detaching first means a later call or the destructor cannot destroy the same menu twice.
    return ::DestroyMenu(Detach());
  }
  BOOL AppendMenu(UINT nFlags, UINT_PTR nID = 0, LPCTSTR s = nullptr) { return ::AppendMenuA(m_hMenu, nFlags, nID, s); }
  BOOL InsertMenu(UINT nPos, UINT nFlags, UINT_PTR nID = 0, LPCTSTR s = nullptr) { return ::InsertMenuA(m_hMenu, nPos, nFlags, nID, s); }
  BOOL ModifyMenu(UINT nPos, UINT nFlags, UINT_PTR nID = 0, LPCTSTR s = nullptr) { return ::ModifyMenuA(m_hMenu, nPos, nFlags, nID, s); }
  BOOL DeleteMenu(UINT nPos, UINT nFlags) { return ::DeleteMenu(m_hMenu, nPos, nFlags); }
  // Unlike DeleteMenu, this leaves a popup attached to the item alive, and the caller has to
  // destroy or reuse it.
  BOOL RemoveMenu(UINT nPos, UINT nFlags) { return ::RemoveMenu(m_hMenu, nPos, nFlags); }
  UINT EnableMenuItem(UINT nID, UINT nEnable) { return static_cast<UINT>(::EnableMenuItem(m_hMenu, nID, nEnable)); }
  UINT CheckMenuItem(UINT nID, UINT nCheck) { return static_cast<UINT>(::CheckMenuItem(m_hMenu, nID, nCheck)); }
  // A failure, -1 in Win32, comes out as 0xFFFFFFFF because of the cast.
  UINT GetMenuItemCount() const { return static_cast<UINT>(::GetMenuItemCount(m_hMenu)); }
  UINT GetMenuItemID(int nPos) const { return ::GetMenuItemID(m_hMenu, nPos); }
  UINT GetMenuState(UINT nID, UINT nFlags) const { return ::GetMenuState(m_hMenu, nID, nFlags); }
  int GetMenuString(UINT nID, CString& s, UINT nFlags) const;
  // Null if the item has no popup; asking again for the same popup gives the same wrapper.
  CMenu* GetSubMenu(int nPos) const { return FromHandle(::GetSubMenu(m_hMenu, nPos)); }
  BOOL TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, const RECT* r = nullptr);
};
