// Byte-range locks and share modes between handles and between processes.
// The second process is kernel_lock_helper, started with pipes so the test
// can read its answer, close its input to end it, or kill it.
#include <gtest/gtest.h>

#include <csignal>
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

}  // namespace
