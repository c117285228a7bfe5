// A CD-ROM drive is read-only media: every call that would change a file or
// folder there is refused with ERROR_WRITE_PROTECT and leaves the disk as it
// was, whichever drive letter names the place; reading works as anywhere,
// and handles there still keep their share modes for reading, with fewer
// host locks than elsewhere.
#include <gtest/gtest.h>

#include <atomic>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "platform/win32/kernel/kernel.h"
#include "test_support.h"

using kerneltest::TempTree;

namespace {

namespace fs = std::filesystem;

// Where the share modes' lock bytes begin on every file (kernel README).
constexpr off_t kShareBytes = off_t{1} << 62;
constexpr int kShareByteCount = 8;

class ReadOnlyMedia : public ::testing::Test {
 protected:
  void SetUp() override {
    tree_.Write("cd/LESSON.TXT", "lesson");
    tree_.Write("cd/SETTINGS.INI", "[Course]\r\nTitle=Writing\r\n");
    tree_.Write("cd/SUB/PIC.THP", "picture");
    tree_.MakeDir("cd/EMPTY");
    tree_.Write("fixed/MINE.TXT", "mine");
    ASSERT_TRUE(KernelSetDrive('D', tree_.Path("cd").c_str(), DRIVE_CDROM, "VRANK1_WIN"));
    ASSERT_TRUE(KernelSetDrive('T', tree_.Path("fixed").c_str(), DRIVE_FIXED, nullptr));
  }
  void TearDown() override {
    KernelClearDrive('D');
    KernelClearDrive('T');
  }

  // Every entry below the tree with its kind, rights, time and bytes.
  std::string Snapshot() const {
    std::string s;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(tree_.host())) {
      struct stat st;
      lstat(e.path().c_str(), &st);
      s += e.path().string() + " " + std::to_string(st.st_mode) + " " + std::to_string(st.st_mtim.tv_sec) + "." +
           std::to_string(st.st_mtim.tv_nsec);
      if (S_ISREG(st.st_mode)) s += " [" + tree_.Read(fs::relative(e.path(), tree_.host()).string()) + "]";
      s += "\n";
    }
    return s;
  }

  static HANDLE Open(const std::string& path, DWORD access, DWORD share, DWORD disposition, DWORD flags = 0) {
    return CreateFileA(path.c_str(), access, share, nullptr, disposition, flags, nullptr);
  }

  // How many of the share-mode bytes of a host file descriptors other than
  // `fd` hold locks on.
  static int ShareBytesHeldByOthers(int fd) {
    int held = 0;
    for (int i = 0; i < kShareByteCount; ++i) {
      struct flock fl = {};
      fl.l_type = F_WRLCK;
      fl.l_whence = SEEK_SET;
      fl.l_start = kShareBytes + i;
      fl.l_len = 1;
      if (fcntl(fd, F_OFD_GETLK, &fl) == 0 && fl.l_type != F_UNLCK) ++held;
    }
    return held;
  }

  // Whether the host shows some open waiting for a lock on the file with
  // this inode number (a "->" line of /proc/locks).
  static bool WaitsForALock(ino_t inode) {
    std::ifstream locks("/proc/locks");
    const std::string file = ":" + std::to_string(inode) + " ";
    std::string line;
    while (std::getline(locks, line))
      if (line.find("->") != std::string::npos && line.find(file) != std::string::npos) return true;
    return false;
  }

  TempTree tree_;
};

// Each way of writing, creating, truncating, deleting, renaming into or out
// of, changing attributes or times, or making and removing folders, on the
// CD: refused with ERROR_WRITE_PROTECT, and nothing on the disk changes
// (the fixed drive's file moved or copied in stays where it was).
TEST_F(ReadOnlyMedia, EveryChangeIsRefusedAndLeavesTheDiskAsItWas) {
  // The same CD file reached through the drive that maps the host's root.
  std::string viaRoot = "Z:" + tree_.Path("cd/LESSON.TXT");
  for (char& c : viaRoot)
    if (c == '/') c = '\\';
  auto opens = [](HANDLE h) {
    if (h == INVALID_HANDLE_VALUE) return false;
    CloseHandle(h);
    return true;
  };
  const DWORD R = GENERIC_READ, W = GENERIC_WRITE, SR = FILE_SHARE_READ;
  struct Case {
    const char* what;
    std::function<bool()> call;  // true when the call did what it was asked
  } cases[] = {
      {"open for writing", [&] { return opens(Open("D:\\LESSON.TXT", W, SR, OPEN_EXISTING)); }},
      {"open to read and write, always", [&] { return opens(Open("D:\\lesson.txt", R | W, SR, OPEN_ALWAYS)); }},
      {"create a new file", [&] { return opens(Open("D:\\NEW.TXT", W, 0, CREATE_NEW)); }},
      {"create over a file, to read", [&] { return opens(Open("D:\\LESSON.TXT", R, SR, CREATE_ALWAYS)); }},
      {"truncate", [&] { return opens(Open("D:\\LESSON.TXT", W, SR, TRUNCATE_EXISTING)); }},
      {"open a new name always, to read", [&] { return opens(Open("D:\\SUB\\NEW.THP", R, SR, OPEN_ALWAYS)); }},
      {"delete on close", [&] { return opens(Open("D:\\LESSON.TXT", R, SR | FILE_SHARE_DELETE, OPEN_EXISTING,
                                                  FILE_FLAG_DELETE_ON_CLOSE)); }},
      {"write through the root drive", [&] { return opens(Open(viaRoot, W, SR, OPEN_EXISTING)); }},
      {"_lcreat", [&] { return _lcreat("D:\\NEW.TXT", 0) != HFILE_ERROR; }},
      {"OpenFile to create", [&] {
         OFSTRUCT of = {};
         return OpenFile("D:\\NEW.TXT", &of, OF_CREATE | OF_WRITE) != HFILE_ERROR;
       }},
      {"OpenFile to delete", [&] {
         OFSTRUCT of = {};
         return OpenFile("D:\\LESSON.TXT", &of, OF_DELETE) != HFILE_ERROR;
       }},
      {"delete", [&] { return DeleteFileA("D:\\LESSON.TXT") != FALSE; }},
      {"delete through the root drive", [&] { return DeleteFileA(viaRoot.c_str()) != FALSE; }},
      {"rename on the CD", [&] { return MoveFileA("D:\\LESSON.TXT", "D:\\OTHER.TXT") != FALSE; }},
      {"move off the CD", [&] { return MoveFileA("D:\\LESSON.TXT", "T:\\LESSON.TXT") != FALSE; }},
      {"move onto the CD", [&] { return MoveFileA("T:\\MINE.TXT", "D:\\MINE.TXT") != FALSE; }},
      {"move over a CD file", [&] {
         return MoveFileExA("T:\\MINE.TXT", "D:\\LESSON.TXT", MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED) !=
                FALSE;
       }},
      {"copy onto the CD", [&] { return CopyFileA("T:\\MINE.TXT", "D:\\MINE.TXT", TRUE) != FALSE; }},
      {"copy over a CD file", [&] { return CopyFileA("T:\\MINE.TXT", "D:\\LESSON.TXT", FALSE) != FALSE; }},
      {"copy within the CD", [&] { return CopyFileA("D:\\LESSON.TXT", "D:\\SUB\\LESSON.TXT", FALSE) != FALSE; }},
      {"make a folder", [&] { return CreateDirectoryA("D:\\NEWDIR", nullptr) != FALSE; }},
      {"remove a folder", [&] { return RemoveDirectoryA("D:\\EMPTY") != FALSE; }},
      {"mark read-only", [&] { return SetFileAttributesA("D:\\LESSON.TXT", FILE_ATTRIBUTE_READONLY) != FALSE; }},
      {"mark writable", [&] { return SetFileAttributesA("D:\\SUB\\PIC.THP", FILE_ATTRIBUTE_NORMAL) != FALSE; }},
      {"set a reading handle's times", [&] {
         HANDLE h = Open("D:\\LESSON.TXT", R, SR, OPEN_EXISTING);
         if (h == INVALID_HANDLE_VALUE) return true;  // fails the case: reading must work
         const FILETIME when = {0x12345678u, 0x01D00000u};
         const BOOL set = SetFileTime(h, nullptr, &when, &when);
         const DWORD error = GetLastError();
         CloseHandle(h);
         SetLastError(error);
         return set != FALSE;
       }},
      {"write a profile string", [&] {
         return WritePrivateProfileStringA("Course", "Title", "Changed", "D:\\SETTINGS.INI") != FALSE;
       }},
      {"make a temporary file", [&] {
         char name[MAX_PATH];
         return GetTempFileNameA("D:\\SUB", "KT", 0, name) != 0;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string before = Snapshot();
    SetLastError(ERROR_SUCCESS);
    EXPECT_FALSE(c.call());
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_WRITE_PROTECT));
    EXPECT_EQ(Snapshot(), before);
  }
}

// Reading the CD works as anywhere: opening, reading, the file's size and
// listing, profiles, copying off it, and the calls that would change nothing
// answer as they do elsewhere.
TEST_F(ReadOnlyMedia, ReadingWorksAndCallsThatChangeNothingAnswerAsElsewhere) {
  const std::string before = Snapshot();
  HANDLE h = Open("D:\\lesson.txt", GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
  ASSERT_NE(h, INVALID_HANDLE_VALUE) << GetLastError();
  char buf[16] = {};
  DWORD got = 0;
  EXPECT_TRUE(ReadFile(h, buf, sizeof buf, &got, nullptr));
  EXPECT_EQ(std::string(buf, got), "lesson");
  EXPECT_EQ(GetFileSize(h, nullptr), 6u);
  EXPECT_TRUE(FlushFileBuffers(h));
  EXPECT_FALSE(WriteFile(h, "x", 1, &got, nullptr));  // no handle on the CD may write
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  CloseHandle(h);

  // An existing file opened "always" only to read is opened as it is.
  HANDLE always = Open("D:\\LESSON.TXT", GENERIC_READ, FILE_SHARE_READ, OPEN_ALWAYS);
  EXPECT_NE(always, INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  if (always != INVALID_HANDLE_VALUE) CloseHandle(always);
  EXPECT_EQ(Open("D:\\LESSON.TXT", GENERIC_READ, 0, CREATE_NEW), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_EXISTS));
  EXPECT_FALSE(CreateDirectoryA("D:\\SUB", nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  EXPECT_FALSE(DeleteFileA("D:\\MISSING.TXT"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));

  WIN32_FIND_DATAA found;
  HANDLE find = FindFirstFileA("D:\\SUB\\*.THP", &found);
  ASSERT_NE(find, INVALID_HANDLE_VALUE);
  EXPECT_STREQ(found.cFileName, "PIC.THP");
  FindClose(find);
  EXPECT_NE(GetFileAttributesA("D:\\SUB\\PIC.THP"), INVALID_FILE_ATTRIBUTES);
  char title[32];
  EXPECT_EQ(GetPrivateProfileStringA("Course", "Title", "", title, sizeof title, "D:\\SETTINGS.INI"), 7u);
  EXPECT_STREQ(title, "Writing");
  EXPECT_EQ(Snapshot(), before);

  EXPECT_TRUE(CopyFileA("D:\\SUB\\PIC.THP", "T:\\PIC.THP", TRUE));
  EXPECT_EQ(tree_.Read("fixed/PIC.THP"), "picture");
}

// Handles on the CD keep the share modes of reading, among handles of one
// process as between processes: the second open succeeds only when each
// handle shares reading with the other if the other reads; a refused open
// leaves nothing behind (the next exclusive reader opens).
TEST_F(ReadOnlyMedia, HandlesKeepTheShareModesOfReading) {
  const DWORD accesses[] = {0, GENERIC_READ};
  auto allows = [](DWORD access, DWORD share) { return !(access & GENERIC_READ) || (share & FILE_SHARE_READ); };
  for (DWORD access1 : accesses) {
    for (DWORD share1 = 0; share1 < 8; ++share1) {
      HANDLE a = Open("D:\\LESSON.TXT", access1, share1, OPEN_EXISTING);
      ASSERT_NE(a, INVALID_HANDLE_VALUE);
      for (DWORD access2 : accesses) {
        for (DWORD share2 = 0; share2 < 8; ++share2) {
          const bool expected = allows(access2, share1) && allows(access1, share2);
          HANDLE b = Open("D:\\lesson.TXT", access2, share2, OPEN_EXISTING);
          EXPECT_EQ(b != INVALID_HANDLE_VALUE, expected)
              << std::hex << access1 << "/" << share1 << " then " << access2 << "/" << share2;
          if (b == INVALID_HANDLE_VALUE) EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
          else CloseHandle(b);
        }
      }
      CloseHandle(a);
    }
  }
  HANDLE alone = Open("D:\\LESSON.TXT", GENERIC_READ, 0, OPEN_EXISTING);
  EXPECT_NE(alone, INVALID_HANDLE_VALUE);
  CloseHandle(alone);
}

// The usual read of a CD file (sharing reading) neither waits for another
// opener's decision nor holds more than the one share byte that says it
// reads; off the CD, the same open also holds the bytes that refuse writers
// and deleters.
TEST_F(ReadOnlyMedia, TheUsualReadHoldsOneShareByteAndWaitsForNoOpener) {
  const int cdFd = open(tree_.Path("cd/LESSON.TXT").c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(cdFd, 0);
  struct stat st;
  ASSERT_EQ(fstat(cdFd, &st), 0);
  // The first share byte held alone, as by an opener deciding.
  struct flock deciding = {};
  deciding.l_type = F_WRLCK;
  deciding.l_whence = SEEK_SET;
  deciding.l_start = kShareBytes;
  deciding.l_len = 1;
  ASSERT_EQ(fcntl(cdFd, F_OFD_SETLK, &deciding), 0);
  std::atomic<bool> opened{false};
  HANDLE cd = INVALID_HANDLE_VALUE;
  std::thread reader([&] {
    cd = Open("D:\\LESSON.TXT", GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
    opened = true;
  });
  // Either the open returns or the host shows it waiting for that byte.
  bool waited = false;
  while (!opened && !(waited = WaitsForALock(st.st_ino))) std::this_thread::yield();
  deciding.l_type = F_UNLCK;
  fcntl(cdFd, F_OFD_SETLK, &deciding);  // lets a waiting open go on
  reader.join();
  EXPECT_FALSE(waited);
  ASSERT_NE(cd, INVALID_HANDLE_VALUE);
  EXPECT_EQ(ShareBytesHeldByOthers(cdFd), 1);
  CloseHandle(cd);
  EXPECT_EQ(ShareBytesHeldByOthers(cdFd), 0);
  close(cdFd);

  const int fixedFd = open(tree_.Path("fixed/MINE.TXT").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fixedFd, 0);
  HANDLE fixed = Open("T:\\MINE.TXT", GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
  ASSERT_NE(fixed, INVALID_HANDLE_VALUE);
  EXPECT_GT(ShareBytesHeldByOthers(fixedFd), 1);
  CloseHandle(fixed);
  close(fixedFd);
}

}  // namespace
