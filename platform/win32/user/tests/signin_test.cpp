// A dialog made from the resource script (testres.rc) with the standard
// controls: tabbing through it, typing into a lower-case password edit
// (asterisks shown, lower case stored, copying refused), picking a line of a
// sorted list box by double click and closing it with Enter, all inside the
// modal loop; plus the script's menu and accelerators.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/testing/AppFixture.h"
#include "platform/testing/Scripting.h"
#include "platform/win32/kernel/resources.h"
#include "platform/win32/user/simulate.h"
#include "recorder.h"
#include "testres.h"

// Drives a dialog, a menu with accelerators and a message box with simulated keys and clicks, and
// checks what they leave behind. A modal call returns only when its window closes, so a test
// queues the input beforehand, through Scripting or AppFixture::At, and it runs inside the nested
// loop. SignInProc hands its results back through g_signIn, which must point at a live SignIn for
// as long as the dialog exists.
extern const KernelResourceTable g_userTestResources;

using kestrane_testing::AppFixture;
using kestrane_testing::Scripting;

namespace {

struct SignIn {
  std::string name, password, picked;
  int doubleClicks = 0;
};
// SignInProc uses this without a null check, so it has to be set before DialogBoxParamA.
SignIn* g_signIn = nullptr;

INT_PTR CALLBACK SignInProc(HWND h, UINT msg, WPARAM wp, LPARAM) {
  switch (msg) {
    case WM_INITDIALOG:
      // Added out of order and in mixed case on purpose. Sorting without regard to case gives
      // "period 1", "Period 2", "Period 3", so index 1 is "Period 2"; a sort by character code
      // would put "Period 3" there.
      for (const char* s : {"Period 3", "period 1", "Period 2"})
        SendDlgItemMessageA(h, IDC_CLASSES, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
      // TRUE lets the dialog manager give the focus to the first tab stop, where the test's first
      // typing lands.
      return TRUE;
    case WM_COMMAND:
      // A double click is only counted; the dialog stays open until IDOK or IDCANCEL.
      if (LOWORD(wp) == IDC_CLASSES && HIWORD(wp) == LBN_DBLCLK) ++g_signIn->doubleClicks;
      if (LOWORD(wp) == IDOK || LOWORD(wp) == IDCANCEL) {
        char buf[64];
        GetDlgItemTextA(h, IDC_NAME, buf, sizeof buf);
        g_signIn->name = buf;
        GetDlgItemTextA(h, IDC_PASSWORD, buf, sizeof buf);
        g_signIn->password = buf;
        LRESULT sel = SendDlgItemMessageA(h, IDC_CLASSES, LB_GETCURSEL, 0, 0);
        // LB_GETCURSEL answers LB_ERR (-1) when no line is selected; picked then stays empty.
        if (sel >= 0) {
          // LB_GETTEXT takes no buffer size, so buf must hold the longest line; these need 9 bytes
          // with the terminator.
          SendDlgItemMessageA(h, IDC_CLASSES, LB_GETTEXT, static_cast<WPARAM>(sel), reinterpret_cast<LPARAM>(buf));
          g_signIn->picked = buf;
        }
        // The id passed here becomes the return value of DialogBoxParamA.
        EndDialog(h, LOWORD(wp));
      }
      return TRUE;
  }
  return FALSE;
}

// Gives an empty string both when the clipboard cannot be opened and when it holds no text.
std::string ClipboardText() {
  std::string s;
  if (!OpenClipboard(nullptr)) return s;
  if (HANDLE h = GetClipboardData(CF_TEXT)) {
    if (const char* p = static_cast<const char*>(GlobalLock(h))) s = p;
    GlobalUnlock(h);
  }
  CloseClipboard();
  return s;
}

void SetClipboardText(const char* text) {
  OpenClipboard(nullptr);
  EmptyClipboard();
  HGLOBAL g = GlobalAlloc(GMEM_MOVEABLE, std::strlen(text) + 1);
  std::memcpy(GlobalLock(g), text, std::strlen(text) + 1);
  GlobalUnlock(g);
  // The clipboard owns the memory block after this call, so it is not freed here.
  SetClipboardData(CF_TEXT, g);
  CloseClipboard();
}

class SignInDialog : public ::testing::Test {
 protected:
  // Runs before each test: the control classes and the resource table have to be registered before
  // a dialog or menu is loaded by id.
  void SetUp() override {
    InitStandardControls();
    KernelRegisterResourceTable(&g_userTestResources);
  }
};

TEST_F(SignInDialog, TabTypeDoubleClickAndEnterInsideTheModalLoop) {
  test::ForgetWindows();
  AppFixture app;
  Scripting script(app);
  SignIn seen;
  g_signIn = &seen;
  HWND owner = test::MakeTop("owner", 10, 10, 500, 400);
  app.RunUntilIdle();
  // A known text to start from, so that a copy out of the password edit would show up as a change.
  SetClipboardText("before");

  HWND focusAfterTab = nullptr, passwordEdit = nullptr;
  int passwordChar = 0;
  std::string picture;
  Scripting::Dialog d;
  d.templateId = IDD_SIGNIN;
  d.caption = "Sign In";
  d.button = 0;  // Enter closes it
  // The steps run while DialogBoxParamA is on the stack, so they can capture the test's locals by
  // reference.
  d.steps = {
      [](HWND) { Scripting::Type("Ada"); },
      [](HWND) { Scripting::Key(VK_TAB); },
      [&](HWND dlg) {
        focusAfterTab = GetFocus();
        passwordEdit = GetDlgItem(dlg, IDC_PASSWORD);
        Scripting::Type("SeCret");
      },
      [](HWND) { Scripting::Key('C', kestrane_testing::kCtrl); },
      [](HWND) { Scripting::Key(VK_TAB); },
      [&](HWND dlg) {
        // The second line of the sorted list: "Period 2".
        HWND list = GetDlgItem(dlg, IDC_CLASSES);
        RECT r{};
        SendMessageA(list, LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&r));
        // Aims at the middle of the item's height, in the list's client coordinates.
        Scripting::DoubleClick(list, POINT{r.left + 10, (r.top + r.bottom) / 2});
      },
      [&](HWND dlg) {
        // The password character has to be read here, since the dialog no longer exists once
        // DialogBoxParamA returns.
        passwordChar = static_cast<int>(SendDlgItemMessageA(dlg, IDC_PASSWORD, EM_GETPASSWORDCHAR, 0, 0));
        picture = app.SavePicture(dlg, "pictures/signin_dialog.png");
        Scripting::Key(VK_RETURN);
      },
  };
  // Has to precede DialogBoxParamA, which blocks until the dialog has been closed.
  script.ExpectDialog(d);
  INT_PTR r = DialogBoxParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCE(IDD_SIGNIN), owner, SignInProc, 0);
  EXPECT_EQ(r, IDOK);
  EXPECT_EQ(focusAfterTab, passwordEdit);
  EXPECT_EQ(seen.name, "Ada");
  EXPECT_EQ(seen.password, "secret");  // ES_LOWERCASE
  EXPECT_EQ(passwordChar, '*');
  EXPECT_EQ(ClipboardText(), "before");  // a password edit refuses to copy
  EXPECT_EQ(seen.doubleClicks, 1);
  EXPECT_EQ(seen.picked, "Period 2");
  EXPECT_FALSE(picture.empty());
  EXPECT_TRUE(script.unexpected().empty());
  // A modal dialog disables its owner; closing it must enable the owner again.
  EXPECT_TRUE(IsWindowEnabled(owner));
  // seen is a local, so the pointer must not outlive the test.
  g_signIn = nullptr;
}

TEST_F(SignInDialog, MenuAndAcceleratorsFromTheScript) {
  test::ForgetWindows();
  AppFixture app;
  HMENU menu = LoadMenuA(GetModuleHandleA(nullptr), MAKEINTRESOURCE(IDM_MAIN));
  ASSERT_TRUE(menu);
  EXPECT_EQ(GetMenuItemCount(menu), 2);
  EXPECT_EQ(GetMenuItemCount(GetSubMenu(menu, 0)), 4);
  EXPECT_EQ(GetMenuState(menu, ID_UNDO, MF_BYCOMMAND), static_cast<UINT>(MF_GRAYED));
  // The menu has two items, at positions 0 and 1; position 2 does not exist, and GetMenuState
  // reports that as -1.
  EXPECT_EQ(GetMenuState(menu, 2, MF_BYPOSITION) , 0xFFFFFFFFu);
  EXPECT_EQ(GetMenuState(GetSubMenu(menu, 0), 2, MF_BYPOSITION) & MF_SEPARATOR, static_cast<UINT>(MF_SEPARATOR));
  HACCEL acc = LoadAcceleratorsA(GetModuleHandleA(nullptr), MAKEINTRESOURCE(IDA_MAIN));
  ASSERT_TRUE(acc);
  // With a null buffer the call copies nothing and returns the number of entries.
  EXPECT_EQ(CopyAcceleratorTableA(acc, nullptr, 0), 2);
  HWND frame = test::MakeTop("frame", 10, 10, 400, 300);
  // The accelerator lookup checks the item's state in the frame's menu, so the menu must be
  // attached before the keys are translated.
  SetMenu(frame, menu);
  std::vector<WPARAM> commands;
  test::SetHandler(frame, [&](HWND, UINT msg, WPARAM wp, LPARAM, LRESULT*) {
    if (msg == WM_COMMAND) commands.push_back(wp);
    return false;
  });
  app.RunUntilIdle();
  UserInputKey(VK_CONTROL, true);
  // The text is the control character of the letter: N is the 14th letter, so Ctrl+N is 0x0e; Z is
  // the 26th, so Ctrl+Z is 0x1a.
  UserInputKey('N', true, "\x0e");
  UserInputKey('N', false);
  UserInputKey('Z', true, "\x1a");
  UserInputKey('Z', false);
  UserInputKey(VK_CONTROL, false);
  MSG m;
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
    // Accelerators come first: a key taken as a command must be neither translated to a character
    // nor dispatched.
    if (TranslateAcceleratorA(frame, acc, &m)) continue;
    TranslateMessage(&m);
    DispatchMessageA(&m);
  }
  ASSERT_EQ(commands.size(), 1u);  // Ctrl+Z names the grayed Undo
  // The high word of 1 marks a command from an accelerator; one chosen from the menu has 0.
  EXPECT_EQ(commands[0], MAKEWPARAM(ID_NEW, 1));
  DestroyAcceleratorTable(acc);
}

TEST_F(SignInDialog, MessageBoxDefaultButtonEnterNullCaptionAndPicture) {
  test::ForgetWindows();
  AppFixture app;
  HWND owner = test::MakeTop("owner", 20, 20, 400, 300);
  SetTimer(owner, 1, 25, nullptr);
  Scripting script(app);
  // No scripted button: the user's Enter presses the default (the second).
  std::string picture;
  // Fires at 100 ms, ahead of the 1000 ms given to AnswerMessageBox, and inside the box's own
  // loop.
  app.At(100, [&] {
    // The box is given a null caption, for which the title is "Error", so it can be found by that
    // name.
    HWND box = FindWindowA(nullptr, "Error");
    ASSERT_TRUE(box);
    picture = app.SavePicture(box, "pictures/message_box.png");
    Scripting::Key(VK_RETURN);
  });
  script.AnswerMessageBox(0, 1000);  // records it; Enter comes first
  // Of Yes, No and Cancel, MB_DEFBUTTON2 makes No the default, so Enter yields IDNO.
  EXPECT_EQ(MessageBoxA(owner,
                        "This lesson has unsaved changes. Save them before closing? Your teacher will see the "
                        "latest saved version only.",
                        nullptr, MB_YESNOCANCEL | MB_ICONQUESTION | MB_DEFBUTTON2),
            IDNO);
  EXPECT_FALSE(picture.empty());
  ASSERT_EQ(script.messageBoxes().size(), 1u);
  EXPECT_EQ(script.messageBoxes()[0].caption, "Error");
}

}  // namespace
