// Byte-range locks and share modes between handles and between processes.
// The second process is kernel_lock_helper, started with pipes so the test
// can read its answer, close its input to end it, or kill it.
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/win32/kernel/kernel.h"
#include "test_support.h"

using kerneltest::TempTree;

extern char** environ;

namespace {

class Helper {
 public:
  Helper(const std::string& verb, const std::string& path, DWORD a, DWORD b) {
    int in[2], out[2];
    EXPECT_EQ(pipe(in), 0);
    EXPECT_EQ(pipe(out), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, in[1]);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::string sa = std::to_string(a), sb = std::to_string(b);
    std::string exe = KERNEL_LOCK_HELPER;
    char* argv[] = {exe.data(), const_cast<char*>(verb.c_str()), const_cast<char*>(path.c_str()), sa.data(),
                    sb.data(), nullptr};
    EXPECT_EQ(posix_spawn(&pid_, exe.c_str(), &actions, nullptr, argv, environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    close(in[0]);
    close(out[1]);
    toChild_ = in[1];
    fromChild_ = out[0];
    char c;
    while (read(fromChild_, &c, 1) == 1 && c != '\n') answer_ += c;
  }
  ~Helper() { Kill(); }

  const std::string& answer() const { return answer_; }

  // Ends the process with SIGKILL and waits until it is gone.
  void Kill() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    int status;
    waitpid(pid_, &status, 0);
    close(toChild_);
    close(fromChild_);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  int toChild_ = -1, fromChild_ = -1;
  std::string answer_;
};

class Locks : public ::testing::Test {
 protected:
  void SetUp() override {
    tree_.Write("shared.dat", "0123456789");
    path_ = tree_.Path("shared.dat");
  }
  HANDLE Open(DWORD access = GENERIC_READ | GENERIC_WRITE, DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE) {
    return CreateFileA(path_.c_str(), access, share, nullptr, OPEN_EXISTING, FILE_FLAG_RANDOM_ACCESS, nullptr);
  }
  TempTree tree_;
  std::string path_;
};

TEST_F(Locks, SecondLockThroughAnotherHandleOfTheSameProcessIsRefused) {
  HANDLE a = Open(), b = Open();
  ASSERT_NE(a, INVALID_HANDLE_VALUE);
  ASSERT_NE(b, INVALID_HANDLE_VALUE);
  ASSERT_TRUE(LockFile(a, 0, 0, 1, 0));
  EXPECT_FALSE(LockFile(b, 0, 0, 1, 0));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_LOCK_VIOLATION));
  EXPECT_TRUE(LockFile(b, 1, 0, 1, 0));  // the next byte is free
  // The same handle may not lock an overlapping range twice either.
  EXPECT_FALSE(LockFile(a, 0, 0, 4, 0));
  EXPECT_FALSE(UnlockFile(b, 0, 0, 1, 0));  // b does not hold byte 0
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_LOCKED));
  ASSERT_TRUE(UnlockFile(a, 0, 0, 1, 0));
  EXPECT_TRUE(LockFile(b, 0, 0, 1, 0));
  CloseHandle(a);
  CloseHandle(b);
}

TEST_F(Locks, ClosingAnotherHandleKeepsTheLock) {
  HANDLE holder = Open();
  ASSERT_TRUE(LockFile(holder, 0, 0, 1, 0));
  HANDLE other = Open();
  ASSERT_NE(other, INVALID_HANDLE_VALUE);
  CloseHandle(other);  // a per-process lock would be dropped here
  Helper helper("lock", path_, 0, 1);
  EXPECT_EQ(helper.answer(), "refused 33");
  CloseHandle(holder);
  Helper after("lock", path_, 0, 1);
  EXPECT_EQ(after.answer(), "locked");
}

TEST_F(Locks, KilledHolderReleasesAtOnce) {
  Helper helper("lock", path_, 4, 2);
  ASSERT_EQ(helper.answer(), "locked");
  HANDLE h = Open();
  EXPECT_FALSE(LockFile(h, 5, 0, 1, 0));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_LOCK_VIOLATION));
  EXPECT_TRUE(LockFile(h, 6, 0, 1, 0));
  helper.Kill();
  EXPECT_TRUE(LockFile(h, 5, 0, 1, 0));
  CloseHandle(h);
}

TEST_F(Locks, LockBeyondEndOfFile) {
  HANDLE h = Open();
  ASSERT_TRUE(LockFile(h, 1000000, 0, 10, 0));
  ASSERT_TRUE(LockFile(h, 0, 1, 1, 0));  // past 4 GB through the high part
  Helper inside("lock", path_, 1000005, 1);
  EXPECT_EQ(inside.answer(), "refused 33");
  Helper before("lock", path_, 999990, 10);
  EXPECT_EQ(before.answer(), "locked");
  EXPECT_EQ(GetFileSize(h, nullptr), 10u);  // locking never grows the file
  CloseHandle(h);
}

TEST_F(Locks, WholeFileLocksStayClearOfShareModes) {
  // A lock over every offset must not collide with the bytes the share
  // modes use: other handles still open, and are still refused the range.
  HANDLE h = Open();
  ASSERT_TRUE(LockFile(h, 0, 0, 0xFFFFFFFF, 0xFFFFFFFF));
  HANDLE other = Open();
  ASSERT_NE(other, INVALID_HANDLE_VALUE);
  EXPECT_FALSE(LockFile(other, 100, 0, 1, 0));
  CloseHandle(other);
  Helper helper("open", path_, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE);
  EXPECT_EQ(helper.answer(), "opened");
  CloseHandle(h);
}

TEST_F(Locks, ShareModesHoldBetweenProcesses) {
  HANDLE h = Open(GENERIC_READ | GENERIC_WRITE, 0);  // no sharing, as the database file is opened
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  Helper reader("open", path_, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE);
  EXPECT_EQ(reader.answer(), "error 32");
  CloseHandle(h);
  Helper again("open", path_, GENERIC_READ, FILE_SHARE_READ);
  EXPECT_EQ(again.answer(), "opened");
  // Now the helper refuses writers: this process may read but not write.
  HANDLE r = Open(GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE);
  EXPECT_NE(r, INVALID_HANDLE_VALUE);
  CloseHandle(r);
  EXPECT_EQ(Open(GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
  again.Kill();
  HANDLE w = Open(GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE);
  EXPECT_NE(w, INVALID_HANDLE_VALUE);
  CloseHandle(w);
}

// A reader that shares only reading (the usual way files are read) against
// handles of another process, both ways round: other such readers open,
// writers and readers that refuse to share are refused, and a refused open
// leaves nothing behind.
TEST_F(Locks, ReadersSharingReadingMeetOtherProcessesHandles) {
  const DWORD R = GENERIC_READ, W = GENERIC_WRITE;
  const DWORD SR = FILE_SHARE_READ, SRW = FILE_SHARE_READ | FILE_SHARE_WRITE;
  struct Case {
    DWORD access, share;  // the other handle
    bool together;
  } cases[] = {
      {R, SR, true}, {R, SRW, true}, {R, 0, false}, {W, SRW, false}, {R | W, SRW, false}, {R, FILE_SHARE_WRITE, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.access) + "/" + std::to_string(c.share));
    {
      // The helper opens first.
      Helper other("open", path_, c.access, c.share);
      ASSERT_EQ(other.answer(), "opened");
      HANDLE mine = Open(R, SR);
      EXPECT_EQ(mine != INVALID_HANDLE_VALUE, c.together);
      if (mine == INVALID_HANDLE_VALUE) EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
      else CloseHandle(mine);
    }
    {
      // This process reads first.
      HANDLE mine = Open(R, SR);
      ASSERT_NE(mine, INVALID_HANDLE_VALUE);
      Helper other("open", path_, c.access, c.share);
      EXPECT_EQ(other.answer(), c.together ? "opened" : "error 32");
      other.Kill();
      CloseHandle(mine);
    }
    // Nothing is left of either: a writer that refuses all sharing opens.
    HANDLE alone = Open(R | W, 0);
    EXPECT_NE(alone, INVALID_HANDLE_VALUE);
    CloseHandle(alone);
  }
}

// A locked range is closed to reading and writing through every other handle,
// of this process or another, as on Windows; the holder itself reads and
// writes it, bytes outside it stay open, and unlocking opens it again.
TEST_F(Locks, LockedRangeRefusesReadsAndWritesThroughOtherHandles) {
  HANDLE holder = Open(), other = Open(), reader = Open(GENERIC_READ);
  ASSERT_NE(reader, INVALID_HANDLE_VALUE);
  ASSERT_TRUE(LockFile(holder, 4, 0, 3, 0));  // bytes 4, 5 and 6
  auto readAt = [](HANDLE h, DWORD at, DWORD n, std::string* got) {
    char buf[16] = {};
    DWORD done = 99;
    OVERLAPPED o{};
    o.Offset = at;
    BOOL ok = ReadFile(h, buf, n, &done, &o);
    if (got) *got = std::string(buf, done);
    return ok ? 0u : GetLastError();
  };
  auto writeAt = [](HANDLE h, DWORD at, const char* text) {
    DWORD done = 99;
    OVERLAPPED o{};
    o.Offset = at;
    return WriteFile(h, text, static_cast<DWORD>(strlen(text)), &done, &o) ? 0u : GetLastError();
  };
  const struct {
    DWORD at, n;
    bool refused;
  } reads[] = {{0, 4, false}, {7, 3, false}, {3, 2, true}, {6, 1, true}, {0, 10, true}, {5, 1, true}};
  for (const auto& c : reads) {
    for (HANDLE h : {other, reader}) {
      std::string got;
      EXPECT_EQ(readAt(h, c.at, c.n, &got), c.refused ? static_cast<DWORD>(ERROR_LOCK_VIOLATION) : 0u)
          << "read " << c.at << "+" << c.n;
      if (c.refused) { EXPECT_EQ(got, ""); }
    }
  }
  EXPECT_EQ(writeAt(other, 6, "x"), static_cast<DWORD>(ERROR_LOCK_VIOLATION));
  EXPECT_EQ(writeAt(other, 2, "xxxx"), static_cast<DWORD>(ERROR_LOCK_VIOLATION));
  EXPECT_EQ(writeAt(other, 7, "789"), 0u);
  // Through the file pointer too: a refused call leaves the pointer alone.
  ASSERT_EQ(SetFilePointer(other, 3, nullptr, FILE_BEGIN), 3u);
  char two[2];
  DWORD done = 0;
  EXPECT_FALSE(ReadFile(other, two, 2, &done, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_LOCK_VIOLATION));
  EXPECT_EQ(SetFilePointer(other, 0, nullptr, FILE_CURRENT), 3u);
  EXPECT_FALSE(WriteFile(other, "ab", 2, &done, nullptr));
  EXPECT_EQ(done, 0u);
  // The holder reads and writes its own range.
  EXPECT_EQ(writeAt(holder, 4, "ABC"), 0u);
  std::string got;
  EXPECT_EQ(readAt(holder, 0, 10, &got), 0u);
  EXPECT_EQ(got, "0123ABC789");
  ASSERT_TRUE(UnlockFile(holder, 4, 0, 3, 0));
  EXPECT_EQ(readAt(reader, 0, 10, &got), 0u);
  EXPECT_EQ(got, "0123ABC789");
  EXPECT_EQ(writeAt(other, 4, "456"), 0u);
  CloseHandle(holder);
  CloseHandle(other);
  CloseHandle(reader);
}

// A handle's own lock opens a transfer only when it covers all of it: where
// the transfer reaches a range another handle locked, it is refused.
TEST_F(Locks, OwnLockOpensOnlyWhatItCovers) {
  HANDLE mine = Open(), other = Open();
  ASSERT_TRUE(LockFile(mine, 0, 0, 5, 0));   // bytes 0 to 4
  ASSERT_TRUE(LockFile(other, 5, 0, 3, 0));  // bytes 5 to 7
  const struct {
    DWORD at, n;
    bool refused;
  } cases[] = {{0, 5, false}, {1, 3, false}, {3, 3, true}, {4, 6, true}, {0, 10, true}, {8, 2, false}, {7, 1, true}};
  for (const auto& c : cases) {
    char buf[16];
    DWORD done = 0;
    OVERLAPPED o{};
    o.Offset = c.at;
    BOOL read = ReadFile(mine, buf, c.n, &done, &o);
    EXPECT_EQ(!read, c.refused) << "read " << c.at << "+" << c.n;
    o.Offset = c.at;
    BOOL written = WriteFile(mine, "0123456789", c.n, &done, &o);
    EXPECT_EQ(!written, c.refused) << "write " << c.at << "+" << c.n;
    if (c.refused) { EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_LOCK_VIOLATION)); }
  }
  // Once the other handle lets go, the same transfer goes through.
  ASSERT_TRUE(UnlockFile(other, 5, 0, 3, 0));
  DWORD done = 0;
  OVERLAPPED o{};
  o.Offset = 3;
  EXPECT_TRUE(WriteFile(mine, "abc", 3, &done, &o));
  EXPECT_EQ(tree_.Read("shared.dat").substr(3, 3), "abc");
  // A lock over the whole file (as a database holds its file) opens every
  // byte to its holder and closes them all to everyone else.
  ASSERT_TRUE(UnlockFile(mine, 0, 0, 5, 0));
  ASSERT_TRUE(LockFile(mine, 0, 0, 0xFFFFFFFFu, 0));
  o.Offset = 9;
  EXPECT_TRUE(WriteFile(mine, "!", 1, &done, &o));
  EXPECT_FALSE(WriteFile(other, "?", 1, &done, &o));
  CloseHandle(mine);
  CloseHandle(other);
}

TEST_F(Locks, RangeLockedByAnotherProcessRefusesReadsAndWrites) {
  Helper helper("lock", path_, 2, 4);
  ASSERT_EQ(helper.answer(), "locked");
  HANDLE h = Open();
  char buf[10];
  DWORD done = 0;
  EXPECT_FALSE(ReadFile(h, buf, 10, &done, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_LOCK_VIOLATION));
  EXPECT_TRUE(ReadFile(h, buf, 2, &done, nullptr));
  EXPECT_EQ(done, 2u);
  EXPECT_FALSE(WriteFile(h, "zz", 2, &done, nullptr));  // bytes 2 and 3
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_LOCK_VIOLATION));
  helper.Kill();
  EXPECT_TRUE(WriteFile(h, "zz", 2, &done, nullptr));
  CloseHandle(h);
}

}  // namespace
