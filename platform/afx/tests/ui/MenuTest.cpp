// CMenu owns its handle: deleting a menu object (also through a base
// pointer, with a derived destructor that does its own clean-up) destroys
// the menu; a detached handle outlives the object.
#include <gtest/gtest.h>

#include "platform/afx/afxwin.h"

namespace {

int g_derivedDestroyed = 0;

class CTrackedMenu : public CMenu {
 public:
  ~CTrackedMenu() override { ++g_derivedDestroyed; }
};

TEST(MenuTest, DeletingDestroysTheMenuUnlessDetached) {
  HMENU hOwned = nullptr;
  {
    CMenu* pMenu = new CTrackedMenu;
    ASSERT_TRUE(pMenu->CreatePopupMenu());
    ASSERT_TRUE(pMenu->AppendMenu(MF_STRING, 1, "One"));
    hOwned = pMenu->m_hMenu;
    CString s;
    pMenu->GetMenuString(1, s, MF_BYCOMMAND);
    EXPECT_STREQ(s, "One");
    delete pMenu;
  }
  EXPECT_EQ(g_derivedDestroyed, 1);
  EXPECT_FALSE(::IsMenu(hOwned));

  HMENU hKept = nullptr;
  {
    CMenu menu;
    ASSERT_TRUE(menu.CreateMenu());
    hKept = menu.Detach();
  }
  EXPECT_TRUE(::IsMenu(hKept));
  ::DestroyMenu(hKept);
}

}  // namespace
