// The Window menu as a student meets it: every open window listed by its
// number and a title a person can recognise (the captionless screens too),
// the menu opened and left with the keyboard typing nothing into the
// document below it, and Cascade and Tile beside the navigator.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/testing/Scripting.h"
#include "platform/win32/user/simulate.h"
#include "resources/resource.h"
#include "app/tests/AppTestSupport.h"

namespace {

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool Same(const CRect& a, const CRect& b) { return ::EqualRect(&a, &b) != FALSE; }

class WindowMenuTest : public ShellAppTest {
 protected:
  void SetUp() override { WriteClassroom(); }

  void Command(UINT nID) {
    Main()->SendMessage(WM_COMMAND, nID, 0);
    fx.RunApp();
  }

  // The texts of the Window menu's window entries ("&1 Navigator", ...), in
  // menu order; empty when the active menu bar has no Window menu.
  std::vector<std::string> WindowEntries() const {
    std::vector<std::string> entries;
    HMENU hPopup = Main()->GetWindowMenuPopup(::GetMenu(Main()->m_hWnd));
    if (hPopup == nullptr) return entries;
    for (int i = 0; i < ::GetMenuItemCount(hPopup); ++i) {
      const UINT id = ::GetMenuItemID(hPopup, i);
      if (id < 0xFF00 || id > 0xFF08) continue;
      char text[256] = {};
      ::GetMenuStringA(hPopup, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
      entries.emplace_back(text);
    }
    return entries;
  }

  // Alt+letter, as a user types it on the main window.
  static void AltKey(char letter) {
    UserInputKey(VK_MENU, true);
    UserInputKey(letter - 'a' + 'A', true, std::string(1, letter));
    UserInputKey(letter - 'a' + 'A', false);
    UserInputKey(VK_MENU, false);
  }
};

// Each window a menu command opens keeps the ones before it open; after each
// the Window menu lists all of them, each with its title, the navigator
// (which has no caption) included. (The word processor, chosen again,
// comes forward: no second document opens.)
TEST_F(WindowMenuTest, ListsEveryOpenWindowByItsTitle) {
  Start();
  LogInAs(kStudent);
  struct Case {
    UINT nID;
    std::vector<std::string> entries;  // the Window menu afterwards
  };
  const std::vector<std::string> first = {"&1 Navigator", "&2 Untitled1", "&3 Journal"};
  std::vector<std::string> withDictionary = first;
  withDictionary.push_back("&4 Dictionary and Thesaurus");
  std::vector<std::string> withMedia = withDictionary;
  withMedia.push_back("&5 Media Center");
  std::vector<std::string> withAnnouncements = withMedia;
  withAnnouncements.push_back("&6 Class Announcement");
  const Case cases[] = {
      {ID_WORD_PROCESSOR, {"&1 Navigator", "&2 Untitled1"}},
      {ID_JOURNAL, first},
      {ID_DICTIONARY, withDictionary},
      {ID_WORD_PROCESSOR, withDictionary},
      {ID_MEDIA_CENTER, withMedia},
      {ID_WORD_PROCESSOR, withMedia},
      {ID_ANNOUNCEMENTS, withAnnouncements},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nID);
    Command(c.nID);
    EXPECT_EQ(WindowEntries(), c.entries);
  }
}

// The screens of the desk's frame have no caption either; their frame
// carries the screen's name for the list all the same.
TEST_F(WindowMenuTest, TheDeskFrameIsNamedAfterItsScreen) {
  Start();
  LogInAs(kStudent);
  auto activeTitle = [&] {
    CMDIChildWnd* pChild = ActiveChild();
    CString text;
    if (pChild != nullptr) pChild->GetWindowText(text);
    return std::string(text);
  };
  EXPECT_EQ(activeTitle(), "Opening Screen");  // where the login leaves the student
  Command(ID_WRITING_ASSIGNMENTS);
  EXPECT_EQ(activeTitle(), "Writing Assignments");
}

// An untouched document stays untouched when the Window menu is opened and
// closed again with Escape: closing it then asks nothing.
TEST_F(WindowMenuTest, EscapeFromTheWindowMenuLeavesAnUntouchedDocumentUnchanged) {
  Start();
  LogInAs(kStudent);
  Command(ID_WORD_PROCESSOR);
  CMDIChildWnd* pChild = ActiveChild();
  ASSERT_NE(pChild, nullptr);
  CDocument* pDoc = pChild->GetActiveDocument();
  ASSERT_NE(pDoc, nullptr);
  ASSERT_FALSE(pDoc->IsModified());
  const HWND hChild = pChild->m_hWnd;
  AltKey('w');
  kestrane_testing::Scripting::Key(VK_ESCAPE);
  kestrane_testing::Scripting::Key(VK_ESCAPE);
  fx.RunApp();
  EXPECT_FALSE(pDoc->IsModified()) << "the Escape that closed the menu reached the document";
  kestrane_testing::Scripting::Key(VK_F4, kestrane_testing::kCtrl);
  fx.RunApp();
  EXPECT_TRUE(BoxTexts().empty()) << (BoxTexts().empty() ? "" : BoxTexts().front());
  EXPECT_FALSE(::IsWindow(hChild)) << "Ctrl+F4 closes the untouched window";
}

// Window > Cascade and Window > Tile arrange the stage and tool windows in
// the room beside the navigator, which keeps its place and size; the
// screen afterwards is the one drawn afresh (nothing of the old arrangement
// stays painted). A navigator put out of place comes back whole when the
// children are shown again, as picking the assignment again shows them.
TEST_F(WindowMenuTest, CascadeAndTileKeepTheNavigatorWhole) {
  Start();
  LogInAs(kStudent);
  for (UINT id : {ID_WORD_PROCESSOR, ID_JOURNAL, ID_DICTIONARY, ID_MEDIA_CENTER}) Command(id);
  CFrameWnd* pNavigator = Main()->FindAssignmentPalette();
  ASSERT_NE(pNavigator, nullptr);
  const HWND hClient = Main()->m_hWndMDIClient;
  auto rectIn = [&](HWND h) {
    CRect rc;
    ::GetWindowRect(h, &rc);
    ::MapWindowPoints(nullptr, hClient, reinterpret_cast<POINT*>(&rc), 2);
    return rc;
  };
  const CRect rcNavigator = rectIn(pNavigator->m_hWnd);
  ASSERT_GT(rcNavigator.Width(), 0);
  CRect rcClient;
  ::GetClientRect(hClient, &rcClient);
  std::filesystem::create_directories("app-pictures");
  for (const UINT command : {ID_WINDOW_CASCADE, ID_WINDOW_TILE_HORZ}) {
    const std::string name = command == ID_WINDOW_CASCADE ? "cascade" : "tile";
    SCOPED_TRACE(name);
    Command(command);
    EXPECT_TRUE(Same(rectIn(pNavigator->m_hWnd), rcNavigator)) << "the navigator moved";
    std::vector<CRect> placed;
    for (HWND h = ::GetWindow(hClient, GW_CHILD); h != nullptr; h = ::GetWindow(h, GW_HWNDNEXT)) {
      if (h == pNavigator->m_hWnd || !::IsWindowVisible(h)) continue;
      const CRect rc = rectIn(h);
      EXPECT_GE(rc.left, rcNavigator.right) << "a window over the navigator";
      EXPECT_LE(rc.right, rcClient.right);
      EXPECT_LE(rc.bottom, rcClient.bottom);
      placed.push_back(rc);
    }
    EXPECT_EQ(placed.size(), 4u);
    if (command != ID_WINDOW_CASCADE)
      for (size_t i = 0; i < placed.size(); ++i)
        for (size_t j = i + 1; j < placed.size(); ++j) {
          CRect both;
          EXPECT_FALSE(::IntersectRect(&both, &placed[i], &placed[j])) << "tiles " << i << " and " << j << " overlap";
        }
    const std::string shown = fx.SavePicture(Main()->m_hWnd, "app-pictures/window-" + name + ".png");
    ::RedrawWindow(Main()->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
    fx.RunApp();
    const std::string fresh = fx.SavePicture(Main()->m_hWnd, "app-pictures/window-" + name + "-fresh.png");
    EXPECT_EQ(ReadBytes(shown), ReadBytes(fresh)) << "something of the old arrangement stays on the screen";
  }
  // Out of place (as the old Tile left it), then the children shown again.
  pNavigator->SetWindowPos(nullptr, 200, 40, 160, 200, SWP_NOZORDER | SWP_NOACTIVATE);
  Main()->ShowAllChildren();
  fx.RunApp();
  EXPECT_TRUE(Same(rectIn(pNavigator->m_hWnd), rcNavigator)) << "the navigator stays out of place";
}

}  // namespace
