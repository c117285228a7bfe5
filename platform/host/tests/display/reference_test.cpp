// Headless pictures of the states the display suite also shows on a real X
// display, for its pixel-for-pixel comparisons: the opening screen (the main
// window's client area before anybody logs in) and the login dialog's client
// area as it opens; then, for the student logged in, the desk, the File
// menu, the common dialogs the desk and the word processor open (Print
// Setup, Open, Font, Print) and the menu bar with the word processor's
// window maximised and restored. Dialogs are saved twice: the client area,
// and the whole window with its frame (<name>-window.png), which is what the
// screen shows where no window manager draws a frame. Run by display_test.sh
// with KESTRANE_REFERENCE_DIR set to the folder that receives the pictures;
// without it there is nothing to do.
//
// For the display suite's text-fit check (text_fit.sh) it measures the
// text of the screens a student walks first, the desk and the assignment
// picker (TextFit.h), and writes what does not fit to fit-<screen>.txt
// (empty when everything fits), the picker's picture as fit-picker.png and
// where the desk's "Go to Assignments" button lies to fit-places.txt.
//
// Besides the pictures it writes places.txt: where the display suite's
// walk clicks (the word processor's caption, in the main window's client
// coordinates) and where the menu bar lies in the main window's picture.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "classnet/windows/LoginView.h"
#include "app/ClassroomApp.h"
#include "platform/testing/Scripting.h"
#include "platform/testing/TextFit.h"
#include "platform/win32/user/simulate.h"
#include "resources/resource.h"
#include "app/tests/AppTestSupport.h"

namespace {

// A picture taken while a menu is open: the menu loop is modal, so a timer
// takes it from inside the loop and then closes the menus.
struct MenuPicture {
  kestrane_testing::AfxFixture* fx = nullptr;
  HWND window = nullptr;  // null: the open popup menu itself
  std::string path;
  bool taken = false;
};
MenuPicture* g_menuPicture = nullptr;

void CALLBACK TakeMenuPicture(HWND hwnd, UINT, UINT_PTR id, DWORD) {
  ::KillTimer(hwnd, id);
  MenuPicture& p = *g_menuPicture;
  HWND target = p.window;
  bool clientOnly = true;
  if (target == nullptr) {
    target = ::FindWindowA("#32768", nullptr);
    clientOnly = false;  // a popup menu shows whole, its border included
  }
  if (target != nullptr) p.taken = !p.fx->SavePicture(target, p.path, clientOnly).empty();
  kestrane_testing::Scripting::Key(VK_ESCAPE);
  kestrane_testing::Scripting::Key(VK_ESCAPE);
}

// Alt+`letter`, then the keys, as the display suite types them; the
// picture of `window` (null: the popup menu) is saved while the menu is open.
bool PictureWithMenuOpen(kestrane_testing::AfxFixture& fx, HWND hMain, char letter, const std::vector<int>& keys,
                         HWND window, const std::string& path) {
  MenuPicture picture{&fx, window, path};
  g_menuPicture = &picture;
  ::SetTimer(hMain, 0x7E57, 500, TakeMenuPicture);
  UserInputKey(VK_MENU, true);
  UserInputKey(std::toupper(letter), true, std::string(1, letter));
  UserInputKey(std::toupper(letter), false);
  UserInputKey(VK_MENU, false);
  for (int vk : keys) kestrane_testing::Scripting::Key(vk);
  fx.RunApp();
  g_menuPicture = nullptr;
  return picture.taken;
}

class DisplayReference : public ShellAppTest {};

TEST_F(DisplayReference, OpeningScreenAndLoginDialog) {
  const char* dir = std::getenv("KESTRANE_REFERENCE_DIR");
  if (dir == nullptr) GTEST_SKIP() << "run by the display suite only";
  const std::string folder = dir;
  WriteClassroom();
  // The login dialog opens by itself over the opening screen: both pictures
  // are taken as it opens (empty fields, the keyboard in the first one).
  CLoginView::EnableLoginDialogs(TRUE);
  kestrane_testing::Scripting scripting(fx);
  kestrane_testing::Scripting::Dialog login;
  login.templateId = IDD_LOGIN;
  login.steps = {[&](HWND dlg) {
                   fx.SavePicture(Main()->m_hWnd, folder + "/opening.png", true);
                   fx.SavePicture(dlg, folder + "/login.png", true);
                   fx.SavePicture(dlg, folder + "/login-window.png", false);
                 },
                 [&](HWND dlg) {
                   SetDlgItemTextA(dlg, 1019, kStudent.first);
                   SetDlgItemTextA(dlg, 1016, kStudent.last);
                   SetDlgItemTextA(dlg, 1119, kStudent.password);
                 }};
  scripting.ExpectDialog(login);
  Start();
  fx.RunApp();
  CLoginView::EnableLoginDialogs(FALSE);
  EXPECT_TRUE(scripting.unexpected().empty());
  EXPECT_TRUE(Main()->IsUserLoggedIn());
}

// The desk, the common dialogs (each cancelled once its picture is taken)
// and the maximised word processor's menu bar.
TEST_F(DisplayReference, DeskCommonDialogsAndMaximisedMenuBar) {
  const char* dir = std::getenv("KESTRANE_REFERENCE_DIR");
  if (dir == nullptr) GTEST_SKIP() << "run by the display suite only";
  const std::string folder = dir;
  WriteClassroom();
  Start();
  LogInAs(kStudent);
  HWND hMain = Main()->m_hWnd;
  fx.SavePicture(hMain, folder + "/desk.png", true);
  // The hint bar while the File menu is open (its first item chosen).
  EXPECT_TRUE(PictureWithMenuOpen(fx, hMain, 'f', {}, Main()->m_wndStatusBar.m_hWnd, folder + "/hint-prompt.png"));
  // The File menu itself, as it opens there.
  EXPECT_TRUE(PictureWithMenuOpen(fx, hMain, 'f', {}, nullptr, folder + "/file-menu.png"));

  kestrane_testing::Scripting scripting(fx);
  // A menu command; its common dialog's client area is saved, then cancelled.
  auto dialogPicture = [&](UINT nCommand, const std::string& name) {
    bool seen = false;
    scripting.WorkCommonDialog({[&](HWND dlg) {
      seen = true;
      RedrawWindow(dlg, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
      fx.SavePicture(dlg, folder + "/" + name + ".png", true);
      fx.SavePicture(dlg, folder + "/" + name + "-window.png", false);  // with its frame
      PostMessageA(dlg, WM_COMMAND, IDCANCEL, 0);
    }});
    ::PostMessageA(hMain, WM_COMMAND, nCommand, 0);
    fx.RunApp();
    EXPECT_TRUE(seen) << name;
  };
  dialogPicture(ID_FILE_PRINT_SETUP, "print_setup");
  dialogPicture(ID_FILE_OPEN, "open");

  ::PostMessageA(hMain, WM_COMMAND, ID_WORD_PROCESSOR, 0);
  fx.RunApp();
  CMDIChildWnd* pChild = ActiveChild();
  ASSERT_NE(pChild, nullptr);
  ASSERT_NE(pChild->GetStyle() & WS_MAXIMIZEBOX, 0u) << "the word processor's window can be maximised";
  CRect child;
  pChild->GetWindowRect(&child);
  CPoint caption(child.CenterPoint().x, child.top + 10);
  ::ScreenToClient(hMain, &caption);
  CRect frame;
  ::GetWindowRect(hMain, &frame);
  CPoint clientCorner(0, 0);
  ::ClientToScreen(hMain, &clientCorner);
  const int kMenuBar = 18;
  std::ofstream(folder + "/places.txt") << "caption " << caption.x << " " << caption.y << "\n"
                                        << "menubar " << clientCorner.x - frame.left << " "
                                        << clientCorner.y - frame.top - kMenuBar << "\n";
  fx.SavePicture(hMain, folder + "/restored.png");
  Main()->MDIMaximize(pChild);
  fx.RunApp();
  ASSERT_TRUE(pChild->IsZoomed());
  fx.SavePicture(hMain, folder + "/maximised.png");
  dialogPicture(ID_FORMAT_FONT, "font");
  dialogPicture(ID_FILE_PRINT, "print");
  // Restored again: the Window menu (reached from Help with Left) lists
  // the open windows by number and title.
  Main()->MDIRestore(pChild);
  fx.RunApp();
  EXPECT_TRUE(PictureWithMenuOpen(fx, hMain, 'h', {VK_LEFT}, nullptr, folder + "/window-menu.png"));
  EXPECT_TRUE(scripting.unexpected().empty());
}

// The desk and the assignment picker, measured for text that does not fit.
TEST_F(DisplayReference, StudentScreensMeasuredForTextThatDoesNotFit) {
  const char* dir = std::getenv("KESTRANE_REFERENCE_DIR");
  if (dir == nullptr) GTEST_SKIP() << "run by the display suite only";
  const std::string folder = dir;
  WriteClassroom();
  Start();
  LogInAs(kStudent);
  HWND hMain = Main()->m_hWnd;
  auto measure = [&](const std::string& name) {
    fx.RunApp();
    std::ofstream out(folder + "/fit-" + name + ".txt");
    for (const std::string& fault : kestrane_testing::TextThatDoesNotFit()) {
      out << fault << "\n";
      ADD_FAILURE() << name << ": " << fault;
    }
  };
  measure("desk");
  CView* pDesk = ActiveView();
  ASSERT_NE(pDesk, nullptr);
  CWnd* pButton = pDesk->GetDlgItem(IDC_GO_ASSIGNMENTS);
  ASSERT_NE(pButton, nullptr);
  CRect button;
  pButton->GetWindowRect(&button);
  CPoint centre = button.CenterPoint();
  ::ScreenToClient(hMain, &centre);
  std::ofstream(folder + "/fit-places.txt") << "assignments " << centre.x << " " << centre.y << "\n";
  fx.Click(pButton->m_hWnd, CPoint(button.Width() / 2, button.Height() / 2));
  fx.RunApp();
  fx.AdvanceApp(1000);
  measure("picker");
  fx.SavePicture(hMain, folder + "/fit-picker.png", true);
}

}  // namespace
