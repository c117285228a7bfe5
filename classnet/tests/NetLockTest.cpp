// The lock files of the shared tables: a table of the cases a classroom
// meets, from a lock held through another handle to a holder that dies.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "classnet/NetLock.h"
#include "classnet/NetMessages.h"
#include "classnet/SharedFiles.h"
#include "classnet/tests/NetTestSupport.h"
#include "platform/win32/kernel/kernel.h"

namespace {

// The setUp functions are plain function pointers, so their lambdas can capture nothing; a lock
// that outlives setUp has to live at namespace scope, where the onBox callbacks and the loop below
// can also reach it.
std::unique_ptr<CNetLock> g_pHolder;

TEST(NetLock, Cases) {
  struct Case {
    const char* name;
    // Prepares the classroom; answers the pid of a holding station or 0.
    pid_t (*setUp)(ScratchClassroom& room);
    // Used front first, one for each box; a Retry/Cancel question beyond them is answered Cancel,
    // so an unexpected question ends the attempts instead of repeating them.
    std::vector<int> answers;       // to the busy question
    bool expectLocked;
    size_t expectQuestions;
    bool atOnce;  // locked at the first attempt
  } cases[] = {
      {"missing lock file is created and locked",
       [](ScratchClassroom&) -> pid_t { return 0; }, {}, true, 0, true},
      {"second lock through another handle of this process is refused",
       [](ScratchClassroom&) -> pid_t {
         g_pHolder = std::make_unique<CUserRosterLock>();
         return 0;
       },
       {NETBOX_IDCANCEL}, false, 1, false},
      {"retry succeeds once the holder has let go",
       [](ScratchClassroom&) -> pid_t {
         g_pHolder = std::make_unique<CUserRosterLock>();
         // The recorder calls onBox before it returns the queued Retry, so the holder is gone by
         // the time the next attempt starts.
         MessageBoxRecorder::current->onBox = [](MessageBoxRecorder&) { g_pHolder.reset(); };
         return 0;
       },
       {NETBOX_IDRETRY}, true, 1, false},
      {"a killed holder's lock is released at once",
       [](ScratchClassroom& room) -> pid_t {
         int fd = -1;
         pid_t pid = SpawnStation(room, {"hold-lock", "--table", "users", "--seconds", "60"}, &fd);
         char buffer[16] = {};
         // Blocks until the station reports its lock; killing it earlier could let the case pass
         // with no lock ever held. Reading one byte less than the buffer keeps the final zero that
         // EXPECT_STREQ needs.
         EXPECT_GT(read(fd, buffer, sizeof buffer - 1), 0);
         close(fd);
         EXPECT_STREQ(buffer, "locked\n");
         kill(pid, SIGKILL);
         // Waits until the killed process has really ended, since the case expects the lock at the
         // first attempt.
         WaitStation(pid);
         return 0;
       },
       {}, true, 0, true},
      {"no RECORDS folder: every attempt fails and the user is asked",
       [](ScratchClassroom& room) -> pid_t {
         rmdir((room.net + "/RECORDS").c_str());
         return 0;
       },
       {NETBOX_IDCANCEL}, false, 1, false},
      {"Retry after the folder is back opens the lock file again",
       [](ScratchClassroom& room) -> pid_t {
         rmdir((room.net + "/RECORDS").c_str());
         // Static, so that the captureless callback can use it; assigned on its own line because
         // an initialiser would run only once and keep the first room's path.
         static std::string records;
         records = room.net + "/RECORDS";
         MessageBoxRecorder::current->onBox = [](MessageBoxRecorder&) { mkdir(records.c_str(), 0770); };
         return 0;
       },
       {NETBOX_IDRETRY}, true, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchClassroom room;
    MessageBoxRecorder boxes;
    boxes.answers = c.answers;
    c.setUp(room);
    {
      CUserRosterLock lock;
      EXPECT_EQ(lock.IsLocked() != FALSE, c.expectLocked);
      if (c.atOnce) {
        EXPECT_EQ(lock.GetAttemptCount(), 1);
      }
    }
    EXPECT_EQ(boxes.texts.size(), c.expectQuestions);
    for (const std::string& text : boxes.texts)
      EXPECT_EQ(text, "A file that you need is busy. Would you like to try again?");
    // Let go only after the checks, so that a refused case keeps its holder throughout, and before
    // the room's folders are removed at the end of the pass.
    g_pHolder.reset();
    // The lock object is already destroyed here, so this also shows that releasing the lock leaves
    // its file in place.
    if (c.expectLocked) {
      EXPECT_TRUE(HostExists(room.Host("RECORDS/allusers.lok")));
    }
  }
}

// All three locks are held at once: if two of them shared a file, the second would be refused as
// in Cases and would leave a question in the recorder.
TEST(NetLock, EachTableHasItsOwnLockAndTheyNest) {
  ScratchClassroom room;
  MessageBoxRecorder boxes;
  CUserRosterLock users;
  CClassRosterLock classes;
  CRegistrationLock registrations;
  EXPECT_TRUE(users.IsLocked());
  EXPECT_TRUE(classes.IsLocked());
  EXPECT_TRUE(registrations.IsLocked());
  for (const char* name : {"allusers.lok", "allclass.loc", "loktable.dat"}) {
    EXPECT_TRUE(HostExists(room.Host(std::string("RECORDS/") + name))) << name;
    EXPECT_EQ(ReadHostFile(room.Host(std::string("RECORDS/") + name)), "") << name;
  }
  EXPECT_TRUE(boxes.texts.empty());
}

TEST(NetLock, RangesBeyondTheEndOfTheFileExcludeEachOther) {
  ScratchClassroom room;
  std::string path = room.net + "\\RECORDS\\range.idx";
  CNetFile a, b;
  ASSERT_TRUE(a.Open(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_ALWAYS));
  ASSERT_TRUE(b.Open(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_ALWAYS));
  // The file is empty: both ranges lie wholly past its end.
  ASSERT_TRUE(LockFile(a.GetHandle(), 0, 0, 181, 0));
  // Bytes 0 to 361 would take in the 0 to 180 held through the other handle; the next attempt,
  // byte 100 alone, lies inside that range.
  EXPECT_FALSE(LockFile(b.GetHandle(), 0, 0, 362, 0));
  EXPECT_FALSE(LockFile(b.GetHandle(), 100, 0, 1, 0));
  EXPECT_TRUE(LockFile(b.GetHandle(), 181, 0, 181, 0));  // next to it, not overlapping
  ASSERT_TRUE(UnlockFile(a.GetHandle(), 0, 0, 181, 0));
  EXPECT_TRUE(LockFile(b.GetHandle(), 0, 0, 181, 0));
  // Closing one handle leaves the other's locks alone.
  a.Close();
  CNetFile c;
  // Handle b still holds bytes 0 to 361 in two ranges. Plain POSIX record locks would all be
  // dropped when the process closed any handle on the file, so this refusal shows that a.Close()
  // did not do that.
  ASSERT_TRUE(c.Open(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_ALWAYS));
  EXPECT_FALSE(LockFile(c.GetHandle(), 0, 0, 1, 0));
}

}  // namespace
