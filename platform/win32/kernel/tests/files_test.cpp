// Files and folders through Windows paths: creation dispositions, reading,
// writing and seeking, share modes between handles of this process, the
// rename and copy rules, folder listings and the old-style calls.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include <thread>
#include <vector>

#include "platform/win32/kernel/faults.h"
#include "platform/win32/kernel/kernel.h"
#include "test_support.h"

using kerneltest::TempTree;

namespace {

class Files : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(KernelSetDrive('T', tree_.host().c_str(), DRIVE_FIXED, nullptr)); }

  HANDLE Open(const char* path, DWORD access, DWORD share, DWORD disposition) {
    return CreateFileA(path, access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
  }

  TempTree tree_;
};

TEST_F(Files, CreationDispositions) {
  struct Case {
    DWORD disposition;
    bool existsBefore;
    bool opens;
    DWORD error;           // GetLastError after the call
    const char* contents;  // file contents afterwards ("-" for no file)
  } cases[] = {
      {CREATE_NEW, false, true, ERROR_SUCCESS, ""},
      {CREATE_NEW, true, false, ERROR_FILE_EXISTS, "old"},
      {CREATE_ALWAYS, false, true, ERROR_SUCCESS, ""},
      {CREATE_ALWAYS, true, true, ERROR_ALREADY_EXISTS, ""},
      {OPEN_EXISTING, false, false, ERROR_FILE_NOT_FOUND, "-"},
      {OPEN_EXISTING, true, true, ERROR_SUCCESS, "old"},
      {OPEN_ALWAYS, false, true, ERROR_SUCCESS, ""},
      {OPEN_ALWAYS, true, true, ERROR_ALREADY_EXISTS, "old"},
      {TRUNCATE_EXISTING, false, false, ERROR_FILE_NOT_FOUND, "-"},
      {TRUNCATE_EXISTING, true, true, ERROR_SUCCESS, ""},
  };
  int n = 0;
  for (const Case& c : cases) {
    std::string name = "case" + std::to_string(n++) + ".dat";
    if (c.existsBefore) tree_.Write(name, "old");
    HANDLE h = Open(("T:\\" + name).c_str(), GENERIC_READ | GENERIC_WRITE, 0, c.disposition);
    DWORD err = GetLastError();
    EXPECT_EQ(h != INVALID_HANDLE_VALUE, c.opens) << name;
    EXPECT_EQ(err, c.error) << name;
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
    EXPECT_EQ(tree_.Exists(name) ? tree_.Read(name) : std::string("-"), c.contents) << name;
  }
  EXPECT_EQ(Open("T:\\NoFolder\\x.dat", GENERIC_WRITE, 0, CREATE_ALWAYS), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
  tree_.MakeDir("Folder");
  EXPECT_EQ(Open("T:\\Folder", GENERIC_READ, 0, OPEN_EXISTING), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
}

// A link (or a pipe) planted at a name in a shared folder: an open that may
// write or create refuses it and leaves what it points to alone; reading an
// existing file through a link still works.
TEST_F(Files, LinksPlantedAtANameAreNeverWrittenThrough) {
  tree_.MakeDir("outside");
  tree_.Write("outside/victim.txt", "precious");
  ASSERT_EQ(chmod(tree_.Path("outside/victim.txt").c_str(), 0644), 0);
  ASSERT_EQ(symlink(tree_.Path("outside/victim.txt").c_str(), tree_.Path("link.dat").c_str()), 0);
  ASSERT_EQ(symlink(tree_.Path("outside/created.txt").c_str(), tree_.Path("dangling.dat").c_str()), 0);
  ASSERT_EQ(mkfifo(tree_.Path("pipe.dat").c_str(), 0666), 0);
  struct Case {
    const char* name;
    DWORD access;
    DWORD disposition;
    DWORD error;
  } cases[] = {
      {"T:\\link.dat", GENERIC_WRITE, CREATE_ALWAYS, ERROR_ACCESS_DENIED},
      {"T:\\link.dat", GENERIC_READ | GENERIC_WRITE, OPEN_ALWAYS, ERROR_ACCESS_DENIED},
      {"T:\\link.dat", GENERIC_READ, OPEN_ALWAYS, ERROR_ACCESS_DENIED},
      {"T:\\link.dat", GENERIC_WRITE, OPEN_EXISTING, ERROR_ACCESS_DENIED},
      {"T:\\link.dat", GENERIC_WRITE, TRUNCATE_EXISTING, ERROR_ACCESS_DENIED},
      {"T:\\link.dat", GENERIC_WRITE, CREATE_NEW, ERROR_FILE_EXISTS},
      {"T:\\dangling.dat", GENERIC_WRITE, CREATE_ALWAYS, ERROR_ACCESS_DENIED},
      {"T:\\dangling.dat", GENERIC_READ | GENERIC_WRITE, OPEN_ALWAYS, ERROR_ACCESS_DENIED},
      {"T:\\dangling.dat", GENERIC_WRITE, CREATE_NEW, ERROR_FILE_EXISTS},
      {"T:\\pipe.dat", GENERIC_WRITE, CREATE_ALWAYS, ERROR_ACCESS_DENIED},
      {"T:\\pipe.dat", GENERIC_READ | GENERIC_WRITE, OPEN_ALWAYS, ERROR_ACCESS_DENIED},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " disposition " + std::to_string(c.disposition));
    HANDLE h = Open(c.name, c.access, 0, c.disposition);
    EXPECT_EQ(h, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), c.error);
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
    EXPECT_EQ(tree_.Read("outside/victim.txt"), "precious");
    EXPECT_FALSE(tree_.Exists("outside/created.txt"));
  }
  struct stat st;
  ASSERT_EQ(stat(tree_.Path("outside/victim.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0644u);

  // Reading an existing file through a link is still allowed.
  HANDLE r = Open("T:\\link.dat", GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
  ASSERT_NE(r, INVALID_HANDLE_VALUE);
  char buf[16] = {};
  DWORD got = 0;
  EXPECT_TRUE(ReadFile(r, buf, sizeof buf, &got, nullptr));
  EXPECT_EQ(std::string(buf, got), "precious");
  CloseHandle(r);

  // Renames and copies replace only regular files; the link stays a link.
  tree_.Write("fresh.new", "new table");
  EXPECT_FALSE(MoveFileExA("T:\\fresh.new", "T:\\link.dat", MOVEFILE_REPLACE_EXISTING));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_FALSE(MoveFileExA("T:\\fresh.new", "T:\\pipe.dat", MOVEFILE_REPLACE_EXISTING));
  EXPECT_FALSE(CopyFileA("T:\\fresh.new", "T:\\link.dat", FALSE));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_FALSE(CopyFileA("T:\\fresh.new", "T:\\dangling.dat", FALSE));
  EXPECT_TRUE(tree_.Exists("fresh.new"));
  ASSERT_EQ(lstat(tree_.Path("link.dat").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(tree_.Read("outside/victim.txt"), "precious");
  EXPECT_FALSE(tree_.Exists("outside/created.txt"));
  // A regular file is still replaced as before.
  tree_.Write("plain.dat", "old");
  EXPECT_TRUE(MoveFileExA("T:\\fresh.new", "T:\\plain.dat", MOVEFILE_REPLACE_EXISTING));
  EXPECT_EQ(tree_.Read("plain.dat"), "new table");

  // Temporary names step over a planted entry instead of opening it.
  ASSERT_EQ(symlink(tree_.Path("outside/victim.txt").c_str(), tree_.Path("kst0001.TMP").c_str()), 0);
  char tmp[MAX_PATH];
  ASSERT_NE(GetTempFileNameA("T:\\", "kst", 0, tmp), 0u);
  EXPECT_STRNE(tmp, "T:\\kst0001.TMP");
  EXPECT_EQ(tree_.Read("outside/victim.txt"), "precious");
}

TEST_F(Files, ReadWriteSeekAndTruncate) {
  HANDLE h = Open("T:\\data.bin", GENERIC_READ | GENERIC_WRITE, 0, CREATE_ALWAYS);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  DWORD n = 0;
  ASSERT_TRUE(WriteFile(h, "0123456789", 10, &n, nullptr));
  EXPECT_EQ(n, 10u);
  EXPECT_EQ(SetFilePointer(h, 2, nullptr, FILE_BEGIN), 2u);
  char buf[16] = {};
  ASSERT_TRUE(ReadFile(h, buf, 3, &n, nullptr));
  EXPECT_EQ(std::string(buf, n), "234");
  EXPECT_EQ(SetFilePointer(h, -2, nullptr, FILE_END), 8u);
  EXPECT_EQ(SetFilePointer(h, -1, nullptr, FILE_CURRENT), 7u);
  // Moving before the start fails and leaves the position alone.
  EXPECT_EQ(SetFilePointer(h, -100, nullptr, FILE_CURRENT), INVALID_SET_FILE_POINTER);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NEGATIVE_SEEK));
  EXPECT_EQ(SetFilePointer(h, 0, nullptr, FILE_CURRENT), 7u);
  // Reading at the end succeeds with 0 bytes.
  SetFilePointer(h, 0, nullptr, FILE_END);
  ASSERT_TRUE(ReadFile(h, buf, sizeof(buf), &n, nullptr));
  EXPECT_EQ(n, 0u);
  // The high part: a position past 4 GB on a sparse file.
  LONG high = 1;
  EXPECT_EQ(SetFilePointer(h, 5, &high, FILE_BEGIN), 5u);
  EXPECT_EQ(high, 1);
  ASSERT_TRUE(SetEndOfFile(h));
  DWORD sizeHigh = 0;
  EXPECT_EQ(GetFileSize(h, &sizeHigh), 5u);
  EXPECT_EQ(sizeHigh, 1u);
  SetFilePointer(h, 4, nullptr, FILE_BEGIN);
  ASSERT_TRUE(SetEndOfFile(h));
  EXPECT_EQ(GetFileSize(h, nullptr), 4u);
  EXPECT_TRUE(FlushFileBuffers(h));
  EXPECT_TRUE(CloseHandle(h));
  EXPECT_EQ(tree_.Read("data.bin"), "0123");
  // A closed handle is stale.
  EXPECT_FALSE(ReadFile(h, buf, 1, &n, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_FALSE(CloseHandle(h));
}

// A test's full disk: the files of one folder share the bytes left, a
// write past them keeps what fit and fails with the error asked for, later
// writes there fail whole, files elsewhere go on, and ending it frees the
// folder again.
TEST_F(Files, AFolderWhoseDiskFillsTakesOnlyTheBytesLeft) {
  tree_.MakeDir("full");
  tree_.MakeDir("full/inner");
  HANDLE a = Open("T:\\full\\a.txt", GENERIC_WRITE, 0, CREATE_ALWAYS);
  HANDLE b = Open("T:\\full\\b.txt", GENERIC_WRITE, 0, CREATE_ALWAYS);
  HANDLE inner = Open("T:\\full\\inner\\c.txt", GENERIC_WRITE, 0, CREATE_ALWAYS);
  HANDLE other = Open("T:\\d.txt", GENERIC_WRITE, 0, CREATE_ALWAYS);
  for (HANDLE h : {a, b, inner, other}) ASSERT_NE(h, INVALID_HANDLE_VALUE);
  KernelFailFileWritesForTests("T:\\full\\", 10, ERROR_DISK_FULL);
  DWORD n = 99;
  EXPECT_TRUE(WriteFile(a, "012345", 6, &n, nullptr));
  EXPECT_EQ(n, 6u);
  EXPECT_FALSE(WriteFile(b, "abcdef", 6, &n, nullptr)) << "4 of the 10 bytes are left";
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DISK_FULL));
  EXPECT_EQ(n, 4u);
  EXPECT_FALSE(WriteFile(a, "6", 1, &n, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DISK_FULL));
  EXPECT_EQ(n, 0u);
  EXPECT_TRUE(WriteFile(a, "", 0, &n, nullptr)) << "nothing to write always fits";
  EXPECT_TRUE(WriteFile(inner, "inner", 5, &n, nullptr)) << "a folder inside is another folder";
  EXPECT_TRUE(WriteFile(other, "other", 5, &n, nullptr));
  KernelFailFileWritesForTests(nullptr, 0, 0);
  EXPECT_TRUE(WriteFile(a, "6", 1, &n, nullptr));
  EXPECT_EQ(n, 1u);
  for (HANDLE h : {a, b, inner, other}) CloseHandle(h);
  EXPECT_EQ(tree_.Read("full/a.txt"), "0123456");
  EXPECT_EQ(tree_.Read("full/b.txt"), "abcd");
  EXPECT_EQ(tree_.Read("full/inner/c.txt"), "inner");
  EXPECT_EQ(tree_.Read("d.txt"), "other");
}

// Each handle has its own file pointer: transfers through one never move
// another's, a transfer at an explicit offset leaves the pointer just past
// it, FILE_END sees a size another handle changed, and a write past the end
// fills the gap with zeros.
TEST_F(Files, FilePointerBelongsToTheHandle) {
  HANDLE a = Open("T:\\p.bin", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, CREATE_ALWAYS);
  HANDLE b = Open("T:\\p.bin", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING);
  ASSERT_NE(a, INVALID_HANDLE_VALUE);
  ASSERT_NE(b, INVALID_HANDLE_VALUE);
  DWORD n = 0;
  ASSERT_TRUE(WriteFile(a, "abcdef", 6, &n, nullptr));
  EXPECT_EQ(SetFilePointer(a, 0, nullptr, FILE_CURRENT), 6u);
  EXPECT_EQ(SetFilePointer(b, 0, nullptr, FILE_CURRENT), 0u);
  char buf[16] = {};
  ASSERT_TRUE(ReadFile(b, buf, 2, &n, nullptr));
  EXPECT_EQ(std::string(buf, n), "ab");
  OVERLAPPED o{};
  o.Offset = 1;
  ASSERT_TRUE(ReadFile(a, buf, 3, &n, &o));
  EXPECT_EQ(std::string(buf, n), "bcd");
  EXPECT_EQ(SetFilePointer(a, 0, nullptr, FILE_CURRENT), 4u);
  EXPECT_EQ(SetFilePointer(b, 0, nullptr, FILE_CURRENT), 2u);
  // A short read at an offset stops the pointer at the end of the file.
  o.Offset = 4;
  ASSERT_TRUE(ReadFile(a, buf, 10, &n, &o));
  EXPECT_EQ(std::string(buf, n), "ef");
  EXPECT_EQ(SetFilePointer(a, 0, nullptr, FILE_CURRENT), 6u);
  o.Offset = 8;
  ASSERT_TRUE(WriteFile(b, "XY", 2, &n, &o));
  EXPECT_EQ(SetFilePointer(b, 0, nullptr, FILE_CURRENT), 10u);
  EXPECT_EQ(SetFilePointer(a, 0, nullptr, FILE_END), 10u);
  ASSERT_TRUE(ReadFile(a, buf, 4, &n, nullptr));
  EXPECT_EQ(n, 0u);
  EXPECT_EQ(SetFilePointer(a, 12, nullptr, FILE_BEGIN), 12u);
  ASSERT_TRUE(WriteFile(a, "Z", 1, &n, nullptr));
  EXPECT_EQ(tree_.Read("p.bin"), std::string("abcdef\0\0XY\0\0Z", 13));
  // SetEndOfFile cuts (or grows) the file at this handle's pointer only.
  SetFilePointer(b, 3, nullptr, FILE_BEGIN);
  ASSERT_TRUE(SetEndOfFile(b));
  EXPECT_EQ(GetFileSize(a, nullptr), 3u);
  EXPECT_EQ(SetFilePointer(a, 0, nullptr, FILE_CURRENT), 13u);
  ASSERT_TRUE(SetEndOfFile(a));
  EXPECT_EQ(GetFileSize(b, nullptr), 13u);
  EXPECT_EQ(tree_.Read("p.bin"), std::string("abc") + std::string(10, '\0'));
  CloseHandle(a);
  CloseHandle(b);
}

TEST_F(Files, RightsAskedForAreEnforced) {
  tree_.Write("r.txt", "abc");
  HANDLE h = Open("T:\\r.txt", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  DWORD n;
  EXPECT_FALSE(WriteFile(h, "x", 1, &n, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_FALSE(SetEndOfFile(h));
  CloseHandle(h);
  h = Open("T:\\r.txt", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING);
  char c;
  EXPECT_FALSE(ReadFile(h, &c, 1, &n, nullptr));
  CloseHandle(h);
  EXPECT_EQ(tree_.Read("r.txt"), "abc");
}

TEST_F(Files, ShareModesBetweenHandlesOfOneProcess) {
  tree_.Write("s.txt", "abc");
  const DWORD R = GENERIC_READ, W = GENERIC_WRITE, RW = R | W;
  const DWORD SR = FILE_SHARE_READ, SW = FILE_SHARE_WRITE;
  struct Case {
    DWORD access1, share1, access2, share2;
    bool second;
  } cases[] = {
      {R, 0, R, SR | SW, false},        // the first shares nothing
      {R, SR, R, SR, true},             // two readers sharing reading
      {R, SR, W, SR | SW, false},       // the first refuses writers
      {R, SR | SW, W, SR | SW, true},
      {W, SR | SW, R, SR, false},       // the second refuses a writer already there
      {RW, SR | SW, RW, SR | SW, true},
      {R, SR, R, SR | SW, true},
  };
  for (const Case& c : cases) {
    HANDLE a = Open("T:\\s.txt", c.access1, c.share1, OPEN_EXISTING);
    ASSERT_NE(a, INVALID_HANDLE_VALUE);
    HANDLE b = Open("T:\\S.TXT", c.access2, c.share2, OPEN_EXISTING);
    EXPECT_EQ(b != INVALID_HANDLE_VALUE, c.second) << c.access1 << "/" << c.share1 << " then " << c.access2 << "/"
                                                   << c.share2;
    if (b == INVALID_HANDLE_VALUE) EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    else CloseHandle(b);
    CloseHandle(a);
  }
  // A refused CREATE_ALWAYS leaves the file as it was.
  HANDLE a = Open("T:\\s.txt", GENERIC_READ, 0, OPEN_EXISTING);
  EXPECT_EQ(Open("T:\\s.txt", GENERIC_WRITE, FILE_SHARE_READ, CREATE_ALWAYS), INVALID_HANDLE_VALUE);
  EXPECT_EQ(tree_.Read("s.txt"), "abc");
  // Deleting or renaming needs FILE_SHARE_DELETE from every open handle.
  EXPECT_FALSE(DeleteFileA("T:\\s.txt"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
  EXPECT_FALSE(MoveFileA("T:\\s.txt", "T:\\t.txt"));
  CloseHandle(a);
  EXPECT_TRUE(DeleteFileA("T:\\s.txt"));
}

// Every pair of rights and sharings for two handles, against the rule: the
// second open succeeds only when each handle shares every right the other
// asks for; deleting while a handle is open needs its FILE_SHARE_DELETE.
TEST_F(Files, ShareModesFollowTheRuleForEveryPair) {
  tree_.Write("m.txt", "abc");
  const DWORD accesses[] = {GENERIC_READ, GENERIC_WRITE, GENERIC_READ | GENERIC_WRITE};
  auto shares = [](DWORD access, DWORD share) {
    return (!(access & GENERIC_READ) || (share & FILE_SHARE_READ)) &&
           (!(access & GENERIC_WRITE) || (share & FILE_SHARE_WRITE));
  };
  for (DWORD access1 : accesses) {
    for (DWORD share1 = 0; share1 < 8; ++share1) {
      HANDLE a = Open("T:\\m.txt", access1, share1, OPEN_EXISTING);
      ASSERT_NE(a, INVALID_HANDLE_VALUE);
      for (DWORD access2 : accesses) {
        for (DWORD share2 = 0; share2 < 8; ++share2) {
          bool expected = shares(access2, share1) && shares(access1, share2);
          HANDLE b = Open("T:\\m.txt", access2, share2, OPEN_EXISTING);
          EXPECT_EQ(b != INVALID_HANDLE_VALUE, expected)
              << std::hex << access1 << "/" << share1 << " then " << access2 << "/" << share2;
          if (b != INVALID_HANDLE_VALUE) CloseHandle(b);
        }
      }
      bool deleted = DeleteFileA("T:\\m.txt");
      EXPECT_EQ(deleted, (share1 & FILE_SHARE_DELETE) != 0) << std::hex << access1 << "/" << share1;
      CloseHandle(a);
      if (deleted) tree_.Write("m.txt", "abc");
    }
  }
}

// A file opened only for reading is the one path resolution names: the
// exact spelling when it exists, else the first name in byte order equal
// without regard to case, in any component; and every way such an open
// fails answers as the look-up says.
TEST_F(Files, ReadingOpensTheFileTheLookUpNames) {
  tree_.Write("Docs/Report.TXT", "upper");
  tree_.Write("Docs/report.txt", "lower");
  tree_.Write("DATA/Sub/File.dat", "data");
  tree_.Write("data/other.dat", "other");
  tree_.MakeDir("Docs/Folder.txt");
  ASSERT_EQ(symlink(tree_.Path("Docs/report.txt").c_str(), tree_.Path("Docs/Link.txt").c_str()), 0);
  ASSERT_EQ(symlink(tree_.Path("Docs/gone.txt").c_str(), tree_.Path("Docs/Dangling.txt").c_str()), 0);
  ASSERT_EQ(symlink(tree_.Path("DATA").c_str(), tree_.Path("Linked").c_str()), 0);
  struct Case {
    const char* path;
    const char* content;  // null: the open fails with `error`
    DWORD error;
  } cases[] = {
      {"T:\\Docs\\Report.TXT", "upper", 0},        // exact
      {"T:\\Docs\\report.txt", "lower", 0},        // exact, the other one
      {"T:\\DOCS\\REPORT.TXT", "upper", 0},        // first in byte order
      {"T:\\docs\\report.txt", "lower", 0},        // a folder spelt otherwise, then exact
      {"T:\\Data\\sub\\FILE.DAT", "data", 0},      // "DATA" sorts before "data"
      {"T:\\data\\SUB\\file.DAT", nullptr, ERROR_PATH_NOT_FOUND},  // the exact "data" wins
      {"T:\\data\\OTHER.DAT", "other", 0},         // the exact folder, then any case
      {"T:\\docs\\link.TXT", "lower", 0},          // reading follows a link
      {"T:\\LINKED\\sub\\File.dat", "data", 0},    // also one in a middle place
      {"T:\\Docs\\Missing.txt", nullptr, ERROR_FILE_NOT_FOUND},
      {"T:\\NoSuch\\Report.TXT", nullptr, ERROR_PATH_NOT_FOUND},
      {"T:\\Docs\\Dangling.txt", nullptr, ERROR_FILE_NOT_FOUND},
      {"T:\\Docs\\Folder.txt", nullptr, ERROR_ACCESS_DENIED},
      {"T:\\docs\\FOLDER.TXT", nullptr, ERROR_ACCESS_DENIED},
      {"T:\\", nullptr, ERROR_ACCESS_DENIED},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    SetLastError(0);
    HANDLE h = Open(c.path, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
    if (c.content == nullptr) {
      EXPECT_EQ(h, INVALID_HANDLE_VALUE);
      EXPECT_EQ(GetLastError(), c.error);
      if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
      continue;
    }
    ASSERT_NE(h, INVALID_HANDLE_VALUE) << GetLastError();
    char buf[16] = {};
    DWORD got = 0;
    EXPECT_TRUE(ReadFile(h, buf, sizeof buf - 1, &got, nullptr));
    EXPECT_EQ(std::string(buf, got), c.content);
    // The handle's share modes hold against another reader that refuses
    // to share.
    EXPECT_EQ(Open(c.path, GENERIC_READ, 0, OPEN_EXISTING), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    CloseHandle(h);
  }
}

// Share modes on a file the host lets this process only read (its mode, or
// a read-only disk): such handles hold their share modes among themselves
// and against other handles as any others do.
TEST_F(Files, ShareModesHoldOnAFileOpenedForReadingOnly) {
  tree_.Write("ro.txt", "abc");
  ASSERT_EQ(chmod(tree_.Path("ro.txt").c_str(), 0444), 0);
  for (DWORD share1 = 0; share1 < 8; ++share1) {
    HANDLE a = Open("T:\\ro.txt", GENERIC_READ, share1, OPEN_EXISTING);
    ASSERT_NE(a, INVALID_HANDLE_VALUE);
    for (DWORD share2 = 0; share2 < 8; ++share2) {
      const bool expected = (share1 & FILE_SHARE_READ) && (share2 & FILE_SHARE_READ);
      HANDLE b = Open("T:\\RO.TXT", GENERIC_READ, share2, OPEN_EXISTING);
      EXPECT_EQ(b != INVALID_HANDLE_VALUE, expected) << share1 << " then " << share2;
      if (b != INVALID_HANDLE_VALUE) CloseHandle(b);
    }
    CloseHandle(a);
  }
  // A refused reader leaves nothing behind: the next one opens.
  HANDLE only = Open("T:\\ro.txt", GENERIC_READ, 0, OPEN_EXISTING);
  ASSERT_NE(only, INVALID_HANDLE_VALUE);
  EXPECT_EQ(Open("T:\\ro.txt", GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING), INVALID_HANDLE_VALUE);
  CloseHandle(only);
  HANDLE again = Open("T:\\ro.txt", GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
  EXPECT_NE(again, INVALID_HANDLE_VALUE);
  HANDLE exclusive = Open("T:\\ro.txt", GENERIC_READ, 0, OPEN_EXISTING);
  EXPECT_EQ(exclusive, INVALID_HANDLE_VALUE);
  CloseHandle(again);
  chmod(tree_.Path("ro.txt").c_str(), 0644);
}

TEST_F(Files, MoveCopyAndDeleteRules) {
  tree_.Write("a.txt", "A");
  tree_.Write("b.txt", "B");
  EXPECT_FALSE(MoveFileA("T:\\a.txt", "T:\\B.TXT"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  EXPECT_EQ(tree_.Read("b.txt"), "B");
  EXPECT_TRUE(MoveFileExA("T:\\a.txt", "T:\\B.TXT", MOVEFILE_REPLACE_EXISTING));
  EXPECT_EQ(tree_.Read("b.txt"), "A");
  EXPECT_FALSE(tree_.Exists("a.txt"));
  EXPECT_FALSE(tree_.Exists("B.TXT"));  // replaced under its existing name

  EXPECT_TRUE(MoveFileA("T:\\b.txt", "T:\\B.txt"));  // a change of case only
  EXPECT_TRUE(tree_.Exists("B.txt"));
  EXPECT_FALSE(tree_.Exists("b.txt"));

  EXPECT_TRUE(CopyFileA("T:\\B.txt", "T:\\c.txt", TRUE));
  EXPECT_FALSE(CopyFileA("T:\\B.txt", "T:\\C.TXT", TRUE));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_EXISTS));
  tree_.Write("c.txt", "old");
  EXPECT_TRUE(CopyFileA("T:\\B.txt", "T:\\c.txt", FALSE));
  EXPECT_EQ(tree_.Read("c.txt"), "A");
  EXPECT_FALSE(CopyFileA("T:\\missing.txt", "T:\\d.txt", FALSE));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));

  struct DeleteCase {
    const char* path;
    DWORD error;
  } deletes[] = {
      {"T:\\missing.txt", ERROR_FILE_NOT_FOUND},
      {"T:\\NoFolder\\x.txt", ERROR_PATH_NOT_FOUND},
      {"T:\\", ERROR_ACCESS_DENIED},
  };
  for (const DeleteCase& d : deletes) {
    EXPECT_FALSE(DeleteFileA(d.path)) << d.path;
    EXPECT_EQ(GetLastError(), d.error) << d.path;
  }
  ASSERT_TRUE(SetFileAttributesA("T:\\c.txt", FILE_ATTRIBUTE_READONLY));
  EXPECT_EQ(GetFileAttributesA("T:\\c.txt") & FILE_ATTRIBUTE_READONLY, FILE_ATTRIBUTE_READONLY);
  EXPECT_FALSE(DeleteFileA("T:\\c.txt"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_EQ(CreateFileA("T:\\c.txt", GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  HANDLE ro = CreateFileA("T:\\c.txt", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  EXPECT_NE(ro, INVALID_HANDLE_VALUE);
  CloseHandle(ro);
  ASSERT_TRUE(SetFileAttributesA("T:\\c.txt", FILE_ATTRIBUTE_NORMAL));
  EXPECT_TRUE(DeleteFileA("T:\\C.TXT"));

  ASSERT_TRUE(CreateDirectoryA("T:\\Dir", nullptr));
  tree_.Write("Dir/f.txt", "f");
  EXPECT_FALSE(RemoveDirectoryA("T:\\dir"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DIR_NOT_EMPTY));
  EXPECT_TRUE(DeleteFileA("T:\\dir\\F.TXT"));
  EXPECT_TRUE(RemoveDirectoryA("T:\\dir"));
  EXPECT_TRUE(KernelFlushFolder("T:\\"));
}

// KernelFlushFolder takes a folder, or a file whose folder it flushes,
// spelt in any case; a path whose folder is not there fails as it says.
TEST_F(Files, FlushFolderTakesAFolderOrAFileInAnyCase) {
  tree_.Write("Docs/Report.txt", "r");
  tree_.Write("Only.txt", "o");
  ASSERT_EQ(symlink(tree_.Path("Docs").c_str(), tree_.Path("DocsLink").c_str()), 0);
  ASSERT_EQ(symlink(tree_.Path("gone").c_str(), tree_.Path("Dangling").c_str()), 0);
  struct Case {
    const char* path;
    bool flushed;
    DWORD error;  // when not flushed
  } cases[] = {
      {"T:\\", true, 0},
      {"T:\\Docs", true, 0},
      {"T:\\docs\\", true, 0},
      {"T:\\Docs\\Report.txt", true, 0},
      {"T:\\DOCS\\report.TXT", true, 0},
      {"T:\\Docs\\New.txt", true, 0},
      {"T:\\docs\\New.txt", true, 0},
      {"T:\\DocsLink\\Report.txt", true, 0},
      {"T:\\Dangling", true, 0},
      {"T:\\NoSuch\\New.txt", false, ERROR_FILE_NOT_FOUND},
      {"T:\\Only.txt\\New.txt", false, ERROR_PATH_NOT_FOUND},
      {"T:\\Dangling\\New.txt", false, ERROR_FILE_NOT_FOUND},
  };
  for (const Case& c : cases) {
    SetLastError(0);
    EXPECT_EQ(KernelFlushFolder(c.path) != FALSE, c.flushed) << c.path;
    if (!c.flushed) {
      EXPECT_EQ(GetLastError(), c.error) << c.path;
    }
  }
}

// KernelFlushFolderOfFile flushes the folder of an open file handle, and
// KernelKeepFolderOfFile keeps it open with one; any other handle is
// refused.
TEST_F(Files, FlushFolderOfFileTakesOnlyAnOpenFile) {
  tree_.Write("Docs/Report.txt", "r");
  for (BOOL (*call)(HANDLE) : {KernelFlushFolderOfFile, KernelKeepFolderOfFile}) {
    HANDLE h = Open("T:\\docs\\REPORT.TXT", GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(call(h));
    CloseHandle(h);
    SetLastError(0);
    EXPECT_FALSE(call(h));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA("T:\\Docs\\*", &data);
    ASSERT_NE(find, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(call(find));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    FindClose(find);
  }
}

// KernelKeepFolderOfFile keeps the file's folder open with the handle: its
// flushes then reach the folder the file was made in, even after that
// folder was renamed (where looking it up again by path fails), and the
// folder closes with the handle.
TEST_F(Files, KeptFolderOfFileIsFlushedWithoutItsPathAndClosesWithIt) {
  auto openDescriptors = [] {
    std::error_code ignored;
    return std::distance(std::filesystem::directory_iterator("/proc/self/fd", ignored),
                         std::filesystem::directory_iterator());
  };
  ASSERT_TRUE(CreateDirectoryA("T:\\Docs", nullptr));
  for (bool keep : {false, true}) {
    SCOPED_TRACE(keep ? "folder kept" : "folder not kept");
    const auto before = openDescriptors();
    HANDLE h = Open("T:\\Docs\\New.jnl", GENERIC_READ | GENERIC_WRITE, 0, CREATE_NEW);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    if (keep) {
      EXPECT_TRUE(KernelKeepFolderOfFile(h));
      EXPECT_TRUE(KernelKeepFolderOfFile(h));  // once is enough; a second keeps the first
    }
    ASSERT_EQ(rename(tree_.Path("Docs").c_str(), tree_.Path("Moved").c_str()), 0);
    EXPECT_EQ(KernelFlushFolderOfFile(h) != FALSE, keep);
    EXPECT_EQ(KernelFlushFolderOfFile(h) != FALSE, keep);
    CloseHandle(h);
    EXPECT_EQ(openDescriptors(), before);
    ASSERT_EQ(rename(tree_.Path("Moved").c_str(), tree_.Path("Docs").c_str()), 0);
    ASSERT_TRUE(DeleteFileA("T:\\Docs\\New.jnl"));
  }
}

TEST_F(Files, FindMatchesWildcardsWithoutRegardToCase) {
  for (const char* name : {"Alpha.TXT", "beta.txt", "Gamma.dat", "README", "note.txt.bak"}) tree_.Write(name, "x");
  tree_.MakeDir("Sub");
  auto list = [](const char* pattern) {
    std::vector<std::string> names;
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA(pattern, &fd);
    if (h == INVALID_HANDLE_VALUE) return names;
    do names.push_back(fd.cFileName);
    while (FindNextFileA(h, &fd));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_FILES));
    FindClose(h);
    return names;
  };
  using V = std::vector<std::string>;
  EXPECT_EQ(list("T:\\*.txt"), (V{"Alpha.TXT", "beta.txt"}));
  EXPECT_EQ(list("t:/*.TXT"), (V{"Alpha.TXT", "beta.txt"}));
  EXPECT_EQ(list("T:\\?ETA.*"), (V{"beta.txt"}));
  EXPECT_EQ(list("T:\\*.*"), (V{"Alpha.TXT", "beta.txt", "Gamma.dat", "note.txt.bak", "README", "Sub"}));
  EXPECT_EQ(list("T:\\sub\\*"), (V{".", ".."}));
  EXPECT_EQ(list("T:\\readme"), (V{"README"}));
  EXPECT_TRUE(list("T:\\*.doc").empty());
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  WIN32_FIND_DATAA fd;
  EXPECT_EQ(FindFirstFileA("T:\\NoFolder\\*", &fd), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
  HANDLE h = FindFirstFileA("T:\\Sub*", &fd);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_EQ(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY, FILE_ATTRIBUTE_DIRECTORY);
  EXPECT_TRUE(FindClose(h));
  EXPECT_FALSE(FindNextFileA(h, &fd));  // stale
}

TEST_F(Files, FullPathSearchAndTemporaryNames) {
  char buf[MAX_PATH];
  LPSTR part = nullptr;
  ASSERT_TRUE(SetCurrentDirectoryA("T:\\"));
  EXPECT_EQ(GetFullPathNameA("sub\\File.txt", sizeof(buf), buf, &part), strlen("T:\\sub\\File.txt"));
  EXPECT_STREQ(buf, "T:\\sub\\File.txt");
  ASSERT_NE(part, nullptr);
  EXPECT_STREQ(part, "File.txt");
  // Too small: the size needed, counting the terminating zero.
  EXPECT_EQ(GetFullPathNameA("sub\\File.txt", 4, buf, nullptr), strlen("T:\\sub\\File.txt") + 1);
  // The length limit holds for the answer with the separator it keeps: a
  // 259-character folder path with its trailing backslash is too long.
  std::string longFolder = "T:\\" + std::string(128, 'a') + "\\" + std::string(MAX_PATH - 1 - 3 - 129, 'b');
  ASSERT_EQ(longFolder.size(), static_cast<size_t>(MAX_PATH - 1));
  EXPECT_EQ(GetFullPathNameA(longFolder.c_str(), sizeof(buf), buf, nullptr), static_cast<DWORD>(MAX_PATH - 1));
  EXPECT_EQ(GetFullPathNameA((longFolder + "\\").c_str(), sizeof(buf), buf, nullptr), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILENAME_EXCED_RANGE));

  tree_.Write("Tools/Helper.EXE", "x");
  ASSERT_GT(SearchPathA("T:\\Other;T:\\tools", "helper", ".exe", sizeof(buf), buf, &part), 0u);
  EXPECT_STREQ(buf, "T:\\tools\\helper.exe");
  EXPECT_EQ(SearchPathA("T:\\Other", "helper.exe", nullptr, sizeof(buf), buf, nullptr), 0u);

  char t1[MAX_PATH], t2[MAX_PATH];
  UINT u1 = GetTempFileNameA("T:\\", "kst", 0, t1);
  UINT u2 = GetTempFileNameA("T:\\", "kst", 0, t2);
  ASSERT_NE(u1, 0u);
  ASSERT_NE(u2, 0u);
  EXPECT_STRNE(t1, t2);
  EXPECT_NE(GetFileAttributesA(t1), INVALID_FILE_ATTRIBUTES);  // created
  EXPECT_EQ(GetTempFileNameA("T:\\", "abcdef", 0x1A, t1), 0x1Au);
  EXPECT_STREQ(t1, "T:\\abc001A.TMP");
  EXPECT_EQ(GetTempFileNameA("T:\\NoFolder", "x", 0, t1), 0u);
}

TEST_F(Files, OldStyleCalls) {
  HFILE f = _lcreat("T:\\old.txt", 0);
  ASSERT_NE(f, HFILE_ERROR);
  EXPECT_EQ(_lwrite(f, "hello world", 11), 11u);
  EXPECT_EQ(_llseek(f, 6, FILE_BEGIN), 6);
  char buf[16] = {};
  EXPECT_EQ(_lread(f, buf, sizeof(buf)), 5u);
  EXPECT_STREQ(buf, "world");
  EXPECT_EQ(_lclose(f), 0);
  EXPECT_EQ(_lclose(f), HFILE_ERROR);

  f = _lopen("T:\\OLD.TXT", OF_READ | OF_SHARE_DENY_WRITE);
  ASSERT_NE(f, HFILE_ERROR);
  EXPECT_EQ(_lopen("T:\\old.txt", OF_WRITE), HFILE_ERROR);  // denied by the first
  EXPECT_EQ(_hread(f, buf, 5), 5);
  _lclose(f);
  EXPECT_EQ(_lopen("T:\\missing.txt", OF_READ), HFILE_ERROR);

  OFSTRUCT ofs;
  EXPECT_NE(OpenFile("T:\\old.txt", &ofs, OF_EXIST), HFILE_ERROR);
  EXPECT_STREQ(ofs.szPathName, "T:\\old.txt");
  EXPECT_EQ(OpenFile("T:\\nothere.txt", &ofs, OF_EXIST), HFILE_ERROR);
  EXPECT_EQ(ofs.nErrCode, ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(OpenFile("T:\\old.txt", &ofs, OF_DELETE), 1);
  EXPECT_FALSE(tree_.Exists("old.txt"));
}

TEST(LastError, IsKeptPerThread) {
  SetLastError(ERROR_LOCK_VIOLATION);
  DWORD other = 0;
  std::thread t([&] {
    other = GetLastError();
    SetLastError(ERROR_DISK_FULL);
  });
  t.join();
  EXPECT_EQ(other, 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_LOCK_VIOLATION));
}

}  // namespace
