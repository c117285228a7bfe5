// A maximised MDI child in the frame's menu bar: its system-menu icon at the
// left and its minimise, restore and close buttons at the right, which act
// for the child; and the Window menu listing the children by title.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/afx/testing/AfxFixture.h"
#include "platform/afx/tests/ui/SampleApp.h"

namespace {

class MdiMenuBar : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fx.Start(&app));
    bar = ::CreateMenu();
    HMENU file = ::CreatePopupMenu();
    ::AppendMenuA(file, MF_STRING, ID_FILE_NEW, "&New");
    windowMenu = ::CreatePopupMenu();
    ::AppendMenuA(windowMenu, MF_STRING, ID_WINDOW_CASCADE, "&Cascade");
    ::AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), "&File");
    ::AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(windowMenu), "&Window");
    ::SendMessageA(Main()->m_hWndMDIClient, WM_MDISETMENU, reinterpret_cast<WPARAM>(bar),
                   reinterpret_cast<LPARAM>(windowMenu));
    ::DrawMenuBar(Main()->GetSafeHwnd());
    fx.RunApp();
  }
  void TearDown() override { fx.CloseAll(); }
  CMDIFrameWnd* Main() { return static_cast<CMDIFrameWnd*>(app.m_pMainWnd); }
  CMDIChildWnd* OpenText() {
    CDocument* pDoc = app.m_pTextTemplate->OpenDocumentFile(nullptr);
    fx.RunApp();
    POSITION pos = pDoc->GetFirstViewPosition();
    return static_cast<CMDIChildWnd*>(pDoc->GetNextView(pos)->GetParentFrame());
  }
  std::vector<std::string> WindowItems() {
    std::vector<std::string> out;
    int n = ::GetMenuItemCount(windowMenu);
    for (int i = 0; i < n; ++i) {
      char buf[128] = "";
      ::GetMenuStringA(windowMenu, static_cast<UINT>(i), buf, sizeof buf, MF_BYPOSITION);
      out.emplace_back(buf);
    }
    return out;
  }
  CSampleApp app;
  kestrane_testing::AfxFixture fx;
  HMENU bar = nullptr;
  HMENU windowMenu = nullptr;
};

TEST_F(MdiMenuBar, WindowMenuListsTheChildrenByTitle) {
  CMDIChildWnd* first = OpenText();
  CMDIChildWnd* second = OpenText();
  CString t1, t2;
  first->GetWindowText(t1);
  second->GetWindowText(t2);
  ASSERT_FALSE(t1.IsEmpty());
  std::vector<std::string> items = WindowItems();
  ASSERT_EQ(items.size(), 4u);  // Cascade, separator, one line per child
  EXPECT_EQ(items[2], "&1 " + std::string(static_cast<LPCSTR>(t1)));
  EXPECT_EQ(items[3], "&2 " + std::string(static_cast<LPCSTR>(t2)));
}

TEST_F(MdiMenuBar, MaximisedChildLendsTheBarItsIconAndButtons) {
  CMDIChildWnd* child = OpenText();
  CRect before;
  ASSERT_TRUE(::GetMenuItemRect(Main()->GetSafeHwnd(), bar, 0, &before));
  Main()->MDIMaximize(child);
  fx.RunApp();
  ASSERT_TRUE(child->IsZoomed());
  CRect after;
  ASSERT_TRUE(::GetMenuItemRect(Main()->GetSafeHwnd(), bar, 0, &after));
  EXPECT_GE(after.left - before.left, 16);  // the icon comes first
  fx.SavePicture(Main()->GetSafeHwnd(), "pictures/mdi_maximised_menu_bar.png");

  // The restore button sits at the right end of the bar, left of close.
  CRect frame;
  Main()->GetWindowRect(&frame);
  CPoint restore(frame.right - 4 - 2 - 16 - 2 - 8, after.top + 8);
  fx.ClickScreen(restore);
  fx.RunApp();
  EXPECT_FALSE(child->IsZoomed());
  EXPECT_TRUE(::IsWindow(child->GetSafeHwnd()));
  CRect restored;
  ASSERT_TRUE(::GetMenuItemRect(Main()->GetSafeHwnd(), bar, 0, &restored));
  EXPECT_EQ(restored.left, before.left);

  // Maximised again, the close button closes the child.
  Main()->MDIMaximize(child);
  fx.RunApp();
  HWND h = child->GetSafeHwnd();
  fx.ClickScreen(CPoint(frame.right - 4 - 2 - 8, after.top + 8));
  fx.RunApp();
  EXPECT_FALSE(::IsWindow(h));
}

// A child made by a template with a menu shows that menu from the moment it
// is made, not the frame's own until some other child has been activated.
TEST_F(MdiMenuBar, NewChildBringsItsTemplatesMenu) {
  HMENU own = ::CreateMenu();
  ::AppendMenuA(own, MF_POPUP, reinterpret_cast<UINT_PTR>(::CreatePopupMenu()), "&Text");
  app.m_pTextTemplate->m_hMenuShared = own;  // the template destroys it
  OpenText();
  EXPECT_EQ(::GetMenu(Main()->GetSafeHwnd()), own);
  OpenText();
  EXPECT_EQ(::GetMenu(Main()->GetSafeHwnd()), own) << "a second child over the first";
  // The frame's own bar back, which the frame destroys with itself.
  ::SendMessageA(Main()->m_hWndMDIClient, WM_MDISETMENU, reinterpret_cast<WPARAM>(bar),
                 reinterpret_cast<LPARAM>(windowMenu));
}

// The status bar's item is checked while the bar shows, also when a child
// frame (which has no bar of its own) is active and is asked first.
TEST_F(MdiMenuBar, StatusBarItemIsCheckedThroughTheActiveChild) {
  OpenText();
  HMENU view = ::CreatePopupMenu();
  ::AppendMenuA(view, MF_STRING, ID_VIEW_STATUS_BAR, "&Quick Help");
  for (bool shown : {true, false}) {
    static_cast<CMainFrame*>(app.m_pMainWnd)->m_wndStatusBar.ShowWindow(shown ? SW_SHOW : SW_HIDE);
    Main()->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(view), 1);
    EXPECT_EQ((::GetMenuState(view, ID_VIEW_STATUS_BAR, MF_BYCOMMAND) & MF_CHECKED) != 0, shown);
  }
  ::DestroyMenu(view);
}

}  // namespace
