// Without a hook the base's messages are real message boxes with the
// program's title, an OK button and no icon.
#include <gtest/gtest.h>

#include <string>

#include "platform/win32/user/scripting.h"
#include "platform/win32/windows.h"
#include "base/ShellMessage.h"

namespace {

UserModalInfo g_seen;

void PressOk(const UserModalInfo* info) {
  g_seen = *info;
  PostMessageA(info->hwnd, WM_COMMAND, IDOK, 0);
}

TEST(ShellMessage, DefaultIsAMessageBoxWithTheProgramTitle) {
  UserModalHook previous = UserSetModalHook(PressOk);
  EXPECT_EQ(IDOK, ShellMessageBox("Could not open bitmap file."));
  UserSetModalHook(previous);
  EXPECT_EQ(kUserModalMessageBox, g_seen.kind);
  EXPECT_EQ("Kestrane", g_seen.caption);
  EXPECT_EQ("Could not open bitmap file.", g_seen.text);
  EXPECT_EQ(UINT(MB_OK), g_seen.type);
}

}  // namespace
