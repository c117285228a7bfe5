// The classroom folder: no link below it is followed, new files take the
// folder's rights and replaced files keep theirs; and the user areas that
// confine what a user chooses, whatever way the path is written.
#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/win32/kernel/kernel.h"
#include "test_support.h"

using kerneltest::TempTree;

namespace {

// A classroom folder on N: (RECORDS, two users, two classes) beside a folder
// outside it on O:, and a course CD on D:.
class Classroom : public ::testing::Test {
 protected:
  void SetUp() override {
    tree_.Write("net/RECORDS/allusers.dat", "users\r\n");
    tree_.Write("net/USERS/SAM001/1DRAFT.PGF", "sam's draft");
    tree_.Write("net/USERS/IVAN002/NOTES.PGF", "teacher's notes");
    tree_.Write("net/CLASSES/ENG1/DOCS/SAM001/1DRAFT.PGF", "turned in");
    tree_.Write("net/CLASSES/ENG1/MAIL/MAIL.IDX", "index");
    tree_.Write("net/CLASSES/HIS2/DOCS/X/A.PGF", "other class");
    tree_.Write("outside/victim.txt", "victim");
    tree_.Write("cd/LESSON.PGF", "lesson");
    ASSERT_TRUE(KernelSetDrive('N', tree_.Path("net").c_str(), DRIVE_REMOTE, nullptr));
    ASSERT_TRUE(KernelSetDrive('O', tree_.Path("outside").c_str(), DRIVE_FIXED, nullptr));
    ASSERT_TRUE(KernelSetDrive('D', tree_.Path("cd").c_str(), DRIVE_CDROM, nullptr));
    ASSERT_TRUE(KernelSetClassroomFolder("N:\\"));
  }
  void TearDown() override {
    KernelClearUserAreas();
    KernelSetClassroomFolder(nullptr);
    KernelClearDrive('N');
    KernelClearDrive('O');
    KernelClearDrive('D');
  }
  static mode_t ModeOf(const std::string& host) {
    struct stat st;
    return lstat(host.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
  }
  TempTree tree_;
};

TEST_F(Classroom, NoLinkInTheClassroomFolderIsFollowedForReadingOrWriting) {
  // A user's folder and a class's MAIL folder replaced by links to a folder
  // outside; a link to an outside file put in a user's folder.
  ASSERT_EQ(symlink(tree_.Path("outside").c_str(), tree_.Path("net/USERS/EVE003").c_str()), 0);
  ASSERT_EQ(symlink(tree_.Path("outside").c_str(), tree_.Path("net/CLASSES/HIS2/MAIL").c_str()), 0);
  ASSERT_EQ(symlink(tree_.Path("outside/victim.txt").c_str(), tree_.Path("net/USERS/SAM001/LINK.PGF").c_str()), 0);
  struct Case {
    const char* path;
    DWORD access;
    DWORD disposition;
  } cases[] = {
      {"N:\\USERS\\EVE003\\1DRAFT.PGF", GENERIC_WRITE, CREATE_ALWAYS},
      {"N:\\USERS\\EVE003\\victim.txt", GENERIC_READ, OPEN_EXISTING},
      {"n:\\users\\eve003\\VICTIM.TXT", GENERIC_WRITE, OPEN_EXISTING},
      {"N:\\CLASSES\\HIS2\\MAIL\\MAIL0001.MSG", GENERIC_WRITE, CREATE_NEW},
      {"N:\\USERS\\SAM001\\LINK.PGF", GENERIC_READ, OPEN_EXISTING},
      {"N:\\USERS\\SAM001\\..\\EVE003\\victim.txt", GENERIC_READ, OPEN_EXISTING},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    HANDLE h = CreateFileA(c.path, c.access, FILE_SHARE_READ, nullptr, c.disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    EXPECT_EQ(h, INVALID_HANDLE_VALUE);
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CANT_ACCESS_FILE));
  }
  EXPECT_FALSE(CreateDirectoryA("N:\\USERS\\EVE003\\ESSAYS", nullptr));
  EXPECT_FALSE(CopyFileA("N:\\USERS\\SAM001\\1DRAFT.PGF", "N:\\CLASSES\\HIS2\\MAIL\\COPY.PGF", FALSE));
  EXPECT_EQ(GetFileAttributesA("N:\\USERS\\EVE003"), INVALID_FILE_ATTRIBUTES);
  // Nothing was written outside, and the outside file is as it was.
  EXPECT_FALSE(tree_.Exists("outside/1DRAFT.PGF"));
  EXPECT_FALSE(tree_.Exists("outside/MAIL0001.MSG"));
  EXPECT_FALSE(tree_.Exists("outside/ESSAYS"));
  EXPECT_FALSE(tree_.Exists("outside/COPY.PGF"));
  EXPECT_EQ(tree_.Read("outside/victim.txt"), "victim");

  // Folders without links in the classroom folder work as before, links
  // outside it are still followed, and the folder may itself be a link.
  HANDLE ok = CreateFileA("N:\\USERS\\SAM001\\1DRAFT.PGF", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                          FILE_ATTRIBUTE_NORMAL, nullptr);
  EXPECT_NE(ok, INVALID_HANDLE_VALUE);
  CloseHandle(ok);
  ASSERT_EQ(symlink(tree_.Path("outside").c_str(), tree_.Path("cd/EXTRA").c_str()), 0);
  EXPECT_NE(GetFileAttributesA("D:\\EXTRA\\victim.txt"), INVALID_FILE_ATTRIBUTES);
  ASSERT_EQ(symlink(tree_.Path("net").c_str(), tree_.Path("netlink").c_str()), 0);
  ASSERT_TRUE(KernelSetDrive('N', tree_.Path("netlink").c_str(), DRIVE_REMOTE, nullptr));
  ASSERT_TRUE(KernelSetClassroomFolder("N:\\"));
  EXPECT_NE(GetFileAttributesA("N:\\RECORDS\\allusers.dat"), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetFileAttributesA("N:\\USERS\\EVE003\\victim.txt"), INVALID_FILE_ATTRIBUTES);
}

// The same rule for reading, whatever the spelling: a link anywhere on the
// path below the classroom folder (a middle folder, the file itself) is
// refused also when the name is spelt in another case than stored, while a
// path without links, or one through a link outside the folder, opens.
TEST_F(Classroom, ReadingFindsEveryLinkOnThePathWhateverTheSpelling) {
  tree_.Write("net/USERS/SAM001/ESSAYS/DRAFT2.PGF", "second draft");
  ASSERT_EQ(symlink(tree_.Path("outside").c_str(), tree_.Path("net/USERS/SAM001/OLD").c_str()), 0);
  ASSERT_EQ(symlink(tree_.Path("net/USERS/SAM001/ESSAYS").c_str(), tree_.Path("net/USERS/SAM001/MINE").c_str()), 0);
  ASSERT_EQ(symlink(tree_.Path("outside").c_str(), tree_.Path("cd/EXTRA").c_str()), 0);
  struct Case {
    const char* path;
    DWORD error;  // 0: opens
  } cases[] = {
      {"N:\\USERS\\SAM001\\OLD\\victim.txt", ERROR_CANT_ACCESS_FILE},
      {"n:\\users\\sam001\\old\\VICTIM.TXT", ERROR_CANT_ACCESS_FILE},
      {"N:\\USERS\\SAM001\\MINE\\DRAFT2.PGF", ERROR_CANT_ACCESS_FILE},  // a link to a folder inside
      {"N:\\Users\\Sam001\\Mine\\draft2.pgf", ERROR_CANT_ACCESS_FILE},
      {"N:\\USERS\\SAM001\\OLD\\NOSUCH.TXT", ERROR_CANT_ACCESS_FILE},
      {"N:\\USERS\\SAM001\\ESSAYS\\DRAFT2.PGF", 0},
      {"n:\\users\\sam001\\essays\\draft2.pgf", 0},
      {"D:\\EXTRA\\victim.txt", 0},
      {"d:\\extra\\VICTIM.TXT", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    SetLastError(0);
    HANDLE h = CreateFileA(c.path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (c.error == 0) {
      EXPECT_NE(h, INVALID_HANDLE_VALUE) << GetLastError();
    } else {
      EXPECT_EQ(h, INVALID_HANDLE_VALUE);
      EXPECT_EQ(GetLastError(), c.error);
    }
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
  }
}

TEST_F(Classroom, AStudentReachesOnlyTheOwnFolderTheClassDocumentsAndTheCd) {
  ASSERT_TRUE(KernelAddUserArea("D:\\", KERNEL_AREA_READ));
  ASSERT_TRUE(KernelAddUserArea("N:\\", KERNEL_AREA_CLOSED));
  ASSERT_TRUE(KernelAddUserArea("N:\\CLASSES\\ENG1\\DOCS\\", KERNEL_AREA_READ));
  ASSERT_TRUE(KernelAddUserArea("N:\\USERS\\SAM001\\", KERNEL_AREA_READ_WRITE));
  // The classroom folder seen again through the whole-disk drive.
  const std::string viaZ = "Z:" + tree_.Path("net/RECORDS/allusers.dat");
  const UINT rw = KERNEL_USER_READ | KERNEL_USER_WRITE;
  struct Case {
    std::string path;
    UINT access;
  } cases[] = {
      {"N:\\USERS\\SAM001\\1DRAFT.PGF", rw},
      {"n:\\users\\sam001\\NEW.PGF", rw},
      {"N:\\USERS\\SAM001", rw},
      {"N:\\CLASSES\\ENG1\\DOCS\\SAM001\\1DRAFT.PGF", KERNEL_USER_READ},
      {"N:\\CLASSES\\ENG1\\DOCS", KERNEL_USER_READ},
      {"D:\\LESSON.PGF", KERNEL_USER_READ},
      {"N:\\", KERNEL_USER_PASS},
      {"N:\\USERS", KERNEL_USER_PASS},
      {"N:\\CLASSES\\ENG1", KERNEL_USER_PASS},
      {"N:\\RECORDS", 0},
      {"N:\\RECORDS\\allusers.dat", 0},
      {"N:\\USERS\\IVAN002\\NOTES.PGF", 0},
      {"N:\\USERS\\SAM001\\..\\IVAN002\\NOTES.PGF", 0},
      {"N:\\USERS\\SAM001\\..\\..\\RECORDS\\allusers.dat", 0},
      {"N:\\CLASSES\\ENG1\\MAIL\\MAIL.IDX", 0},
      {"N:\\CLASSES\\ENG1\\CHAT", 0},
      {"N:\\CLASSES\\HIS2\\DOCS\\X\\A.PGF", 0},
      {"N:/RECORDS/allusers.dat", 0},
      {viaZ, 0},
      {tree_.Path("net/USERS/IVAN002/NOTES.PGF"), 0},
      {"O:\\victim.txt", rw},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(KernelUserAccess(c.path.c_str()), c.access);
  }
  // The current folder in the user's own folder: ".." leads nowhere new.
  ASSERT_TRUE(SetCurrentDirectoryA("N:\\USERS\\SAM001\\"));
  EXPECT_EQ(KernelUserAccess("..\\IVAN002\\NOTES.PGF"), 0u);
  EXPECT_EQ(KernelUserAccess("1DRAFT.PGF"), rw);
  SetCurrentDirectoryA("O:\\");
  // Without areas nothing is confined (before login; the program's own code).
  KernelClearUserAreas();
  EXPECT_EQ(KernelUserAccess("N:\\RECORDS\\allusers.dat"), rw);
}

TEST_F(Classroom, SavedFilesKeepTheirRightsAndNewFilesTakeTheFolders) {
  const mode_t oldMask = umask(022);
  chmod(tree_.Path("net/USERS/SAM001").c_str(), 0770);
  chmod(tree_.Path("net/USERS/SAM001/1DRAFT.PGF").c_str(), 0640);
  chmod(tree_.Path("outside").c_str(), 0770);

  // A save through a temporary file: written, then renamed over the old.
  HANDLE h = CreateFileA("N:\\USERS\\SAM001\\1DRAFT.~1", GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                         nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  CloseHandle(h);
  EXPECT_EQ(ModeOf(tree_.Path("net/USERS/SAM001/1DRAFT.~1")), 0660u);  // the folder's, not the umask's
  ASSERT_TRUE(MoveFileExA("N:\\USERS\\SAM001\\1DRAFT.~1", "N:\\USERS\\SAM001\\1DRAFT.PGF", MOVEFILE_REPLACE_EXISTING));
  EXPECT_EQ(ModeOf(tree_.Path("net/USERS/SAM001/1DRAFT.PGF")), 0640u);

  // A copy to a new name in the classroom folder, and a new folder.
  ASSERT_TRUE(CreateDirectoryA("N:\\USERS\\SAM001\\ESSAYS", nullptr));
  EXPECT_EQ(ModeOf(tree_.Path("net/USERS/SAM001/ESSAYS")), 0770u);
  chmod(tree_.Path("net/USERS/SAM001/ESSAYS").c_str(), 0750);
  ASSERT_TRUE(CopyFileA("N:\\USERS\\SAM001\\1DRAFT.PGF", "N:\\USERS\\SAM001\\ESSAYS\\COPY.PGF", TRUE));
  EXPECT_EQ(ModeOf(tree_.Path("net/USERS/SAM001/ESSAYS/COPY.PGF")), 0640u);  // never wider than the folder's
  // A read-only file stays read-only; outside the classroom folder the umask rules.
  h = CreateFileA("N:\\USERS\\SAM001\\RO.TXT", GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_READONLY, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  CloseHandle(h);
  EXPECT_EQ(ModeOf(tree_.Path("net/USERS/SAM001/RO.TXT")), 0440u);
  h = CreateFileA("O:\\new.txt", GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  CloseHandle(h);
  EXPECT_EQ(ModeOf(tree_.Path("outside/new.txt")), 0644u);
  umask(oldMask);
}

}  // namespace
