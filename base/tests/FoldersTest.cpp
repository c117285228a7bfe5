// Finding the program folder, the course CD and the network root in a demo
// installation, and the folder builders' results.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/win32/kernel/kernel.h"
#include "base/Folders.h"
#include "base/tests/DemoInstall.h"

namespace {

using Messages = std::vector<std::string>;

class FoldersTest : public ::testing::Test {
 protected:
  DemoInstall demo;
};

TEST_F(FoldersTest, ProgramDirIsTheUpperCaseFolderOfTheModule) {
  EXPECT_STREQ("C:\\", GetProgramDir());
  EXPECT_STREQ("C:\\", GetProgramDir("kestrane"));
  // A module name that does not occur in the module's path gives nothing.
  EXPECT_STREQ("", GetProgramDir("OTHER"));
}

TEST_F(FoldersTest, CourseCdFoundThroughTheSettingWithoutAMessage) {
  demo.WriteConfig("[PATH]\r\nCD=d:\\whatever\\follows\r\n");
  EXPECT_STREQ("D:\\", LocateCourseCdRoot(GetProgramDir()));
  EXPECT_EQ(Messages{}, DemoInstall::Messages());
}

TEST_F(FoldersTest, SettingTestsOnlyTheDriveItNames) {
  struct Case {
    const char* config;
    BOOL found;
    const char* value;
  };
  const Case cases[] = {
      {"[PATH]\r\nCD=D:\\\r\n", TRUE, "D:\\"},
      {"[PATH]\r\nCD=d\r\n", TRUE, "D:\\"},
      // An empty value means drive D.
      {"[PATH]\r\nCD=\r\n", TRUE, "D:\\"},
      // E holds another disc, F no disc at all, N is a network drive without
      // the label, C is a fixed drive and 9 no drive: the value comes back as read.
      {"[PATH]\r\nCD=e:\\KESTRANE\r\n", FALSE, "e:\\KESTRANE"},
      {"[PATH]\r\nCD=F:\\\r\n", FALSE, "F:\\"},
      {"[PATH]\r\nCD=N:\\\r\n", FALSE, "N:\\"},
      {"[PATH]\r\nCD=9:\\\r\n", FALSE, "9:\\"},
      // Without the key (or the file) the program folder's drive is tried.
      {"[PATH]\r\nNET=N:\\\r\n", FALSE, "C:\\"},
      {nullptr, FALSE, "C:\\"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.config ? c.config : "(no file)");
    demo.WriteConfig(c.config);
    CString value;
    EXPECT_EQ(c.found, FindCourseCdFromSetting(value, "C:\\"));
    EXPECT_STREQ(c.value, value);
  }
  EXPECT_EQ(Messages{}, DemoInstall::Messages());
}

TEST_F(FoldersTest, SearchFindsTheFirstDriveWithTheLabel) {
  const UINT errorMode = SetErrorMode(0);
  SetErrorMode(errorMode);
  CString value;
  EXPECT_TRUE(SearchDrivesForCourseCd(value));
  EXPECT_STREQ("D:\\", value);
  // The label is compared without regard to case.
  demo.RelabelCourseCd("vrank1_win");
  EXPECT_TRUE(SearchDrivesForCourseCd(value));
  EXPECT_STREQ("D:\\", value);
  // F carries the label but has no disc: it is skipped quietly.
  demo.RelabelCourseCd("SOMETHING");
  EXPECT_FALSE(SearchDrivesForCourseCd(value));
  EXPECT_STREQ("VRANK1_WIN", value);
  EXPECT_EQ(Messages{}, DemoInstall::Messages());
  // The quiet probing of the drives leaves the error mode as it found it.
  EXPECT_EQ(errorMode, SetErrorMode(errorMode));
}

TEST_F(FoldersTest, MissingCourseCdShowsBothMessagesAndUsesTheProgramFolder) {
  demo.RelabelCourseCd("NOT_THE_CD");
  demo.WriteConfig("[PATH]\r\nCD=D:\\COURSE\r\n");
  EXPECT_STREQ("C:\\", LocateCourseCdRoot(GetProgramDir()));
  EXPECT_EQ((Messages{"Program CD not found at configuration path: \r\n\"D:\\COURSE\"",
                      "Nor can Kestrane CD Volume: \r\nVRANK1_WIN\r\n be found in any available drive."}),
            DemoInstall::Messages());
}

TEST_F(FoldersTest, NetworkRootFromTheSetting) {
  struct Case {
    const char* config;
    const char* root;
    Messages messages;
  };
  const Case cases[] = {
      {"[PATH]\r\nNET=N:\\CLASSROOM\r\n", "N:\\CLASSROOM\\", {}},
      {"[PATH]\r\nNET=N:\\CLASSROOM\\\r\n", "N:\\CLASSROOM\\", {}},
      // Missing key or file: the program folder, quietly.
      {"[PATH]\r\nCD=D:\\\r\n", "C:\\", {}},
      {nullptr, "C:\\", {}},
      // A blank value: the message, then the program folder.
      {"[PATH]\r\nNET=\r\n", "C:\\", {"Can not read network path in configuration file."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.config ? c.config : "(no file)");
    DemoInstall::Messages().clear();
    demo.WriteConfig(c.config);
    EXPECT_STREQ(c.root, ReadNetworkRootSetting("C:\\"));
    EXPECT_EQ(c.messages, DemoInstall::Messages());
  }
}

TEST_F(FoldersTest, BuildersAfterLogin) {
  const FolderRoots roots{"C:\\", "D:\\", "N:\\CLASSROOM\\"};
  const UserFolders user{"JSMITH", "ENG101\\"};
  struct Case {
    const char* builder;
    CString path;
    const char* expected;
  };
  CString turnIn, classFolder, mail, chat, className;
  EXPECT_TRUE(GetTurnInFolder(roots, user, turnIn));
  EXPECT_TRUE(GetClassFolder(roots, user, classFolder));
  EXPECT_TRUE(GetClassMailFolder(roots, user, mail));
  EXPECT_TRUE(GetClassChatFolder(roots, user, chat));
  EXPECT_TRUE(GetClassFolderName(user, className));
  const Case cases[] = {
      {"GetNetworkRoot", GetNetworkRoot(roots), "N:\\CLASSROOM\\"},
      {"GetProofingFolder", GetProofingFolder(roots), "D:\\KESTRANE\\RESOURCE\\PROOF\\"},
      {"GetTourFolder", GetTourFolder(roots), "D:\\TOUR\\"},
      {"GetLessonsFolder", GetLessonsFolder(roots), "D:\\KESTRANE\\RESOURCE\\LESSONS\\"},
      {"GetLessonAudioFolder", GetLessonAudioFolder(roots), "D:\\KESTRANE\\RESOURCE\\LESSONS\\AUDIO\\"},
      {"GetLessonVideoFolder", GetLessonVideoFolder(roots), "D:\\KESTRANE\\RESOURCE\\LESSONS\\VIDEO\\"},
      {"GetLessonPromptsFolder", GetLessonPromptsFolder(roots), "D:\\KESTRANE\\RESOURCE\\LESSONS\\PROMPTS\\"},
      {"GetLessonGraphicsFolder", GetLessonGraphicsFolder(roots), "D:\\KESTRANE\\RESOURCE\\LESSONS\\GRAPHICS\\"},
      {"GetLessonTextFolder", GetLessonTextFolder(roots), "D:\\KESTRANE\\RESOURCE\\LESSONS\\TEXT\\"},
      {"GetMediaCenterFolder", GetMediaCenterFolder(roots), "D:\\KESTRANE\\RESOURCE\\MEDIAC\\"},
      {"GetHelpFolder", GetHelpFolder(roots), "C:\\HELP\\"},
      {"GetClassFolderName", className, "ENG101\\"},
      {"GetClassFolder", classFolder, "N:\\CLASSROOM\\CLASSES\\ENG101\\"},
      {"GetTurnInFolder", turnIn, "N:\\CLASSROOM\\CLASSES\\ENG101\\DOCS\\JSMITH\\"},
      {"GetClassMailFolder", mail, "N:\\CLASSROOM\\CLASSES\\ENG101\\MAIL\\"},
      {"GetClassChatFolder", chat, "N:\\CLASSROOM\\CLASSES\\ENG101\\CHAT\\"},
      {"GetUserFolderName", GetUserFolderName(user), "JSMITH\\"},
      {"GetUserFolder", GetUserFolder(roots, user), "N:\\CLASSROOM\\USERS\\JSMITH\\"},
  };
  for (const Case& c : cases) EXPECT_STREQ(c.expected, c.path) << c.builder;
  EXPECT_EQ(Messages{}, DemoInstall::Messages());
}

TEST_F(FoldersTest, BuildersBeforeLoginAndWithoutNetworkRoot) {
  const FolderRoots roots{"C:\\", "D:\\", ""};
  const UserFolders nobody;
  // The network root falls back to the program folder; the user's folder is
  // USERS\ itself before login.
  EXPECT_STREQ("C:\\", GetNetworkRoot(roots));
  EXPECT_STREQ("", GetUserFolderName(nobody));
  EXPECT_STREQ("C:\\USERS\\", GetUserFolder(roots, nobody));
  EXPECT_EQ(Messages{}, DemoInstall::Messages());
}

TEST_F(FoldersTest, EveryClassPathFailsWithItsMessageWithoutAClass) {
  const FolderRoots roots{"C:\\", "D:\\", "N:\\"};
  const UserFolders user{"JSMITH", ""};
  using Builder = BOOL (*)(const FolderRoots&, const UserFolders&, CString&);
  const Builder builders[] = {GetClassFolder, GetTurnInFolder, GetClassMailFolder, GetClassChatFolder};
  for (Builder build : builders) {
    DemoInstall::Messages().clear();
    CString path("stale");
    EXPECT_FALSE(build(roots, user, path));
    // Never a path that names CLASSES\ itself or another class's subfolder.
    EXPECT_STREQ("", path);
    EXPECT_EQ(Messages{"Your class directory has not been registered correctly."}, DemoInstall::Messages());
  }
}

}  // namespace
