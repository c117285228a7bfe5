// Headless pictures of the states the display suite also shows on a real X
// display, for its pixel-for-pixel comparisons: the opening screen (the main
// window's client area before anybody logs in) and the login dialog's client
// area as it opens. Run by display_test.sh with KESTRANE_REFERENCE_DIR set
// to the folder that receives opening.png and login.png; without it there is
// nothing to do.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "classnet/windows/LoginView.h"
#include "platform/testing/Scripting.h"
#include "resources/resource.h"
#include "shell/tests/AppTestSupport.h"

namespace {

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

}  // namespace
