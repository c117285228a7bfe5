// The counted file calls tests fail one at a time (faults.h): which calls
// count, the error each kind fails with, what a failing call leaves behind,
// and that a walk over every k fails exactly the k-th call.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/win32/kernel/faults.h"
#include "platform/win32/kernel/kernel.h"
#include "test_support.h"

using kerneltest::TempTree;

namespace {

class FileFaults : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(KernelSetDrive('T', tree_.host().c_str(), DRIVE_FIXED, nullptr)); }
  void TearDown() override { KernelFailFileCallForTests(0, 0); }

  static HANDLE OpenForFaults(const char* path, DWORD access, DWORD disposition) {
    return CreateFileA(path, access, 0, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
  }

  TempTree tree_;
};

// Each kind of call, armed to fail as the next counted call: it answers
// failure with the error a real failure of its kind gives, and changes
// nothing on disk but what the kind allows (a write's first half; a close
// that lets go of the handle all the same).
TEST_F(FileFaults, EachKindOfCallFailsWithTheErrorItsRealFailureGives) {
  struct Case {
    const char* name;
    std::function<void()> prepare;  // made before the count starts
    std::function<bool()> call;     // the counted call: true when it worked
    DWORD error;
    std::function<void()> check;    // what is on disk afterwards
  };
  HANDLE h = INVALID_HANDLE_VALUE;
  auto openData = [&](DWORD access) {
    tree_.Write("data.txt", "abcd");
    h = OpenForFaults("T:\\data.txt", access, OPEN_EXISTING);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
  };
  auto dataIs = [&](const char* want) { return [this, want] { EXPECT_EQ(tree_.Read("data.txt"), want); }; };
  const Case cases[] = {
      {"create", [] {},
       [] {
         HANDLE c = OpenForFaults("T:\\new.txt", GENERIC_WRITE, CREATE_ALWAYS);
         if (c != INVALID_HANDLE_VALUE) CloseHandle(c);
         return c != INVALID_HANDLE_VALUE;
       },
       ERROR_DISK_FULL, [this] { EXPECT_FALSE(tree_.Exists("new.txt")); }},
      {"open", [&] { tree_.Write("data.txt", "abcd"); },
       [] {
         HANDLE c = OpenForFaults("T:\\data.txt", GENERIC_READ, OPEN_EXISTING);
         if (c != INVALID_HANDLE_VALUE) CloseHandle(c);
         return c != INVALID_HANDLE_VALUE;
       },
       ERROR_ACCESS_DENIED, dataIs("abcd")},
      {"read", [&] { openData(GENERIC_READ); },
       [&] {
         char buf[4];
         DWORD n = 99;
         const bool ok = ReadFile(h, buf, 4, &n, nullptr);
         EXPECT_EQ(n, 0u);
         return ok;
       },
       ERROR_READ_FAULT, dataIs("abcd")},
      {"write", [&] { openData(GENERIC_WRITE); },
       [&] {
         DWORD n = 99;
         const bool ok = WriteFile(h, "WXYZ", 4, &n, nullptr);
         EXPECT_EQ(n, 2u) << "half the bytes reach the disk";
         return ok;
       },
       ERROR_DISK_FULL, dataIs("WXcd")},
      {"set end", [&] { openData(GENERIC_WRITE); },
       [&] {
         SetFilePointer(h, 1, nullptr, FILE_BEGIN);
         return SetEndOfFile(h) != FALSE;
       },
       ERROR_DISK_FULL, dataIs("abcd")},
      {"flush", [&] { openData(GENERIC_WRITE); }, [&] { return FlushFileBuffers(h) != FALSE; }, ERROR_WRITE_FAULT,
       dataIs("abcd")},
      {"close", [&] { openData(GENERIC_WRITE); },
       [&] { return CloseHandle(h) != FALSE; }, ERROR_WRITE_FAULT,
       [&] {
         EXPECT_FALSE(CloseHandle(h)) << "the failing close let go of the handle";
         h = INVALID_HANDLE_VALUE;
         HANDLE again = OpenForFaults("T:\\data.txt", GENERIC_WRITE, OPEN_EXISTING);
         EXPECT_NE(again, INVALID_HANDLE_VALUE) << "nothing of the closed handle still holds the file";
         if (again != INVALID_HANDLE_VALUE) CloseHandle(again);
       }},
      {"delete", [&] { tree_.Write("data.txt", "abcd"); }, [] { return DeleteFileA("T:\\data.txt") != FALSE; },
       ERROR_ACCESS_DENIED, dataIs("abcd")},
      {"move", [&] { tree_.Write("data.txt", "abcd"), tree_.Write("from.txt", "new"); },
       [] { return MoveFileExA("T:\\from.txt", "T:\\data.txt", MOVEFILE_REPLACE_EXISTING) != FALSE; },
       ERROR_ACCESS_DENIED,
       [this] {
         EXPECT_EQ(tree_.Read("data.txt"), "abcd");
         EXPECT_EQ(tree_.Read("from.txt"), "new");
       }},
      {"copy", [&] { tree_.Write("data.txt", "abcd"), tree_.Write("from.txt", "new"); },
       [] { return CopyFileA("T:\\from.txt", "T:\\data.txt", FALSE) != FALSE; }, ERROR_DISK_FULL, dataIs("abcd")},
      {"make folder", [] {}, [] { return CreateDirectoryA("T:\\sub", nullptr) != FALSE; }, ERROR_DISK_FULL,
       [this] { EXPECT_FALSE(tree_.Exists("sub")); }},
      {"remove folder", [&] { tree_.MakeDir("gone"); }, [] { return RemoveDirectoryA("T:\\gone") != FALSE; },
       ERROR_ACCESS_DENIED, [this] { EXPECT_TRUE(tree_.Exists("gone")); }},
      {"attributes", [&] { tree_.Write("data.txt", "abcd"); },
       [] { return SetFileAttributesA("T:\\data.txt", FILE_ATTRIBUTE_READONLY) != FALSE; }, ERROR_ACCESS_DENIED,
       [] { EXPECT_EQ(GetFileAttributesA("T:\\data.txt") & FILE_ATTRIBUTE_READONLY, 0u); }},
      {"flush folder", [] {}, [] { return KernelFlushFolder("T:\\") != FALSE; }, ERROR_WRITE_FAULT, [] {}},
      {"flush folder of a file", [&] { openData(GENERIC_WRITE); },
       [&] { return KernelFlushFolderOfFile(h) != FALSE; }, ERROR_WRITE_FAULT, dataIs("abcd")},
      {"profile", [&] { tree_.Write("data.txt", "[A]\r\nk=1\r\n"); },
       [] { return WritePrivateProfileStringA("A", "k", "2", "T:\\data.txt") != FALSE; }, ERROR_DISK_FULL,
       dataIs("[A]\r\nk=1\r\n")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.prepare();
    KernelFailFileCallForTests(1, 0);
    SetLastError(ERROR_SUCCESS);
    EXPECT_FALSE(c.call());
    EXPECT_EQ(GetLastError(), c.error);
    EXPECT_EQ(KernelFileCallsForTests(), 1) << "one call counted";
    KernelFailFileCallForTests(0, 0);
    c.check();
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
    h = INVALID_HANDLE_VALUE;
    DeleteFileA("T:\\data.txt");
    DeleteFileA("T:\\from.txt");
  }
}

// A save made of counted calls, with questions between them that do not
// count: the run without a fault learns N, and the run for each k fails
// that call alone (or, asked so, that call and every later one), the
// count reaching N again; an error the test names replaces the one of the
// call's kind.
TEST_F(FileFaults, AWalkOverEveryKFailsExactlyTheKthCall) {
  tree_.Write("doc.txt", "old");
  // Runs the save and answers, for each step, whether it worked.
  auto save = [] {
    std::vector<bool> worked;
    GetFileAttributesA("T:\\doc.txt");  // looks, never counts
    HANDLE t = CreateFileA("T:\\doc.tmp", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    worked.push_back(t != INVALID_HANDLE_VALUE);
    if (t == INVALID_HANDLE_VALUE) return worked;
    DWORD n = 0;
    worked.push_back(WriteFile(t, "new!", 4, &n, nullptr) != FALSE);
    GetFileSize(t, nullptr);
    SetFilePointer(t, 0, nullptr, FILE_END);
    worked.push_back(FlushFileBuffers(t) != FALSE);
    worked.push_back(CloseHandle(t) != FALSE);
    worked.push_back(MoveFileExA("T:\\doc.tmp", "T:\\doc.txt", MOVEFILE_REPLACE_EXISTING) != FALSE);
    worked.push_back(KernelFlushFolder("T:\\doc.txt") != FALSE);
    return worked;
  };
  KernelFailFileCallForTests(0, 0);
  const std::vector<bool> clean = save();
  const long n = KernelFileCallsForTests();
  ASSERT_EQ(n, 6);
  EXPECT_EQ(clean, std::vector<bool>(6, true));
  // Once failing the k-th call alone, once the k-th and every later one.
  for (const BOOL laterToo : {FALSE, TRUE}) {
    for (long k = 1; k <= n; ++k) {
      SCOPED_TRACE(testing::Message() << "call " << k << (laterToo ? " and later" : " alone"));
      tree_.Write("doc.txt", "old");
      KernelFailFileCallForTests(k, k == n ? ERROR_GEN_FAILURE : 0, laterToo);
      const std::vector<bool> worked = save();
      // A failed create ends the save at once.
      const long made = k == 1 ? 1 : n;
      EXPECT_EQ(KernelFileCallsForTests(), made);
      ASSERT_EQ(static_cast<long>(worked.size()), made);
      for (long i = 0; i < made; ++i)
        EXPECT_EQ(worked[static_cast<size_t>(i)], laterToo ? i < k - 1 : i != k - 1) << "step " << i + 1;
      if (k == n) {
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_GEN_FAILURE));
      }
      KernelFailFileCallForTests(0, 0);
      DeleteFileA("T:\\doc.tmp");
    }
  }
}

}  // namespace
