// FileExists: the exact path only, files only, never a device.
#include <gtest/gtest.h>

#include "platform/win32/kernel/kernel.h"
#include "base/Folders.h"
#include "base/tests/DemoInstall.h"

namespace {

class FileExistsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    demo.WriteHostFile("prog/ONLYHERE.TXT", "x");
    demo.WriteHostFile("prog/CONTEXT.TXT", "x");
    demo.MakeHostFolder("prog/DATA");
    demo.WriteHostFile("prog/DATA/ICON.BMP", "x");
    demo.MakeHostFolder("net/USERS/JSMITH");
  }
  DemoInstall demo;
};

TEST_F(FileExistsTest, AnswersForFilesFoldersAndDevices) {
  struct Case {
    const char* name;
    BOOL exists;
  };
  const Case cases[] = {
      {"C:\\ONLYHERE.TXT", TRUE},
      {"c:\\onlyhere.txt", TRUE},  // names compare without regard to case
      {"C:\\DATA\\ICON.BMP", TRUE},
      {"C:\\CONTEXT.TXT", TRUE},  // merely contains a device name
      {"C:\\DATA", FALSE},        // a folder
      {"C:\\DATA\\", FALSE},
      {"C:\\MISSING.TXT", FALSE},
      {"", FALSE},
      {"con", FALSE},
      {"CON", FALSE},
      {"Lpt1", FALSE},
      {"lpt3", FALSE},
      {"COM4", FALSE},
      {"aux", FALSE},
      {"PRN", FALSE},
  };
  for (const Case& c : cases) EXPECT_EQ(c.exists, FileExists(c.name)) << c.name;
  EXPECT_FALSE(FileExists(nullptr));
}

TEST_F(FileExistsTest, NameThatExistsOnlyInAnotherFolderIsNotFound) {
  // The program folder lies on every search path; the current folder is
  // another one. The bare name names a file in the current folder, which is
  // not there, so it does not exist however a search would end.
  ASSERT_TRUE(SetCurrentDirectoryA("N:\\USERS\\JSMITH"));
  EXPECT_FALSE(FileExists("ONLYHERE.TXT"));
  EXPECT_FALSE(FileExists("N:\\USERS\\JSMITH\\ONLYHERE.TXT"));
  ASSERT_TRUE(SetCurrentDirectoryA("C:\\"));
  EXPECT_TRUE(FileExists("ONLYHERE.TXT"));
}

}  // namespace
