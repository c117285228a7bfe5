// The class tables' rewrites (allusers.dat, allclass.dat, regtable.dat) and
// a message's append with each of their file calls failing in turn: run
// once to count the calls, then once for every k on a fresh copy of the
// classroom. Each time the table is the old one or the new one, whole; no
// .new copy is left; a rewrite that failed says so and a failure the
// writer got over loses nothing. The runs are summed up on standard output.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "classnet/ClassRoster.h"
#include "classnet/MessageStore.h"
#include "classnet/RegistrationTable.h"
#include "classnet/SharedFiles.h"
#include "classnet/SharedFolders.h"
#include "classnet/UserRoster.h"
#include "classnet/tests/ClassroomCheck.h"
#include "classnet/tests/HostFiles.h"
#include "classnet/tests/NetTestSupport.h"
#include "platform/afx/core/Exception.h"
#include "platform/testing/SaveFaultWalk.h"
#include "platform/win32/kernel/faults.h"
#include "platform/win32/kernel/kernel.h"

namespace {

namespace fs = std::filesystem;

void ReleaseFaultTables() {
  ReleaseUserRoster();
  ReleaseClassRoster();
  ReleaseRegistrationTable();
}

// One table's rewrite: `change` loads the table, changes it, calls `arm`
// (which starts the count) and saves it, answering what Save answered;
// `file` is the table's file under the network folder.
struct TableRewrite {
  const char* name;
  const char* file;
  std::function<BOOL(const std::function<void()>& arm)> change;
};

using kestrane_testing::SaveFaultOutcome;

class TableFaults : public ::testing::Test {
 protected:
  void SetUp() override { MakeAdaClassroom(model_, {"Pupil", "Other"}); }
  void TearDown() override {
    KernelFailFileCallForTests(0, 0);
    ReleaseFaultTables();
  }

  // The rewrite on a fresh copy of the classroom with the k-th file call
  // of the save failing (0: none). The table is the one file; a stray is
  // its .new copy; the rewrite answers whether it saved.
  // With laterToo every call from the k-th on fails; the same rewrite is
  // then made again without a fault, which must work over whatever the
  // failed one left (nextFailed, nextStrays).
  SaveFaultOutcome RewriteWithFault(const TableRewrite& op, long k, bool laterToo) {
    SaveFaultOutcome out;
    ScratchClassroom room(true, MemoryScratchBase());
    fs::copy(model_.net, room.net, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    ReleaseFaultTables();
    MessageBoxRecorder boxes;
    out.saved = op.change([k, laterToo] { KernelFailFileCallForTests(k, 0, laterToo ? TRUE : FALSE); }) != FALSE;
    out.calls = KernelFileCallsForTests();
    KernelFailFileCallForTests(0, 0);
    ReleaseFaultTables();
    out.told = !boxes.texts.empty();
    out.files = {ReadHostFile(room.Host(op.file))};
    std::string fresh = op.file;
    fresh.replace(fresh.size() - 4, 4, ".new");
    out.strays = fs::exists(room.Host(fresh));
    if (laterToo) {
      out.nextFailed = !op.change([] {});
      ReleaseFaultTables();
      out.nextStrays = fs::exists(room.Host(fresh));
    }
    return out;
  }

  // The walk over every k, checked and summed up. The next rewrite changes
  // the table it finds, so what it writes is not compared.
  void Walk(const TableRewrite& op) {
    kestrane_testing::SaveFaultWalk walk;
    walk.name = op.name;
    walk.labels = {"table"};
    walk.oldFiles = {ReadHostFile(model_.Host(op.file))};
    walk.run = [&](long k, bool laterToo) { return RewriteWithFault(op, k, laterToo); };
    walk.noun = "table";
    walk.countTold = true;
    walk.strayLine = ".new";
    walk.straySummary = "the .new copy";
    kestrane_testing::WalkSaveFaults(walk);
  }

  ScratchClassroom model_{true, MemoryScratchBase()};
};

TEST_F(TableFaults, EachTableRewriteLeavesTheOldOrTheNewTableAtEveryFailingCall) {
  const TableRewrite rewrites[] = {
      {"allusers.dat", "RECORDS/allusers.dat",
       [](const std::function<void()>& arm) {
         CUserRoster users;
         users.Load();
         users.RemoveAt(users.GetCount() - 1);
         arm();
         return users.Save();
       }},
      {"allclass.dat", "RECORDS/allclass.dat",
       [](const std::function<void()>& arm) {
         CClassRoster classes;
         classes.Load();
         ClassRecord record;
         if (!classes.BuildNewClass("Bea", "Newman", "Drama", "Fri 2", "pw2", &record)) return FALSE;
         classes.Add(record);
         arm();
         return classes.Save();
       }},
      {"regtable.dat", "RECORDS/regtable.dat",
       [](const std::function<void()>& arm) {
         CRegistrationTable table;
         table.Load();
         table.RemoveAt(0);
         arm();
         return table.Save();
       }},
  };
  for (const TableRewrite& op : rewrites) Walk(op);
}

// A message appended to a class's store with each of the append's file
// calls failing in turn, on a store that holds one message: the append
// tries again or keeps the message queued and says so, and once the queue
// is flushed the store holds the message exactly once, its file and index
// line whole, with no message file that no line points to.
TEST(MessageAppendFaults, AMessageIsStoredOnceWholeAtEveryFailingCall) {
  ScratchClassroom room(true, MemoryScratchBase());
  ASSERT_TRUE(CreateClassFolders("JSmith05"));
  const std::string folder = BuildClassStoreFolder("JSmith05", FALSE);
  const std::string hostFolder = room.Host("CLASSES/JSmith05/MAIL/");
  const MessageHeader header(0, FALSE, "Smith", "John", "Lee", "Mary", LocalTimeNow(), "Essay");
  auto openStore = [&](CMsgIndexFile& store) {
    store.SetFolder(folder.c_str());
    store.OpenIndex("MAIN.IDX");
    store.SetFilePrefix("MAIL");
    // Tries again at once, and never runs out of time (no test waits).
    store.SetRetryPause(0);
    store.SetFlushTimeLimit(INT_MAX);
  };
  {
    CMsgIndexFile first;
    openStore(first);
    first.AppendMessage("the first message", header);
  }
  const std::string oldIndex = ReadHostFile(hostFolder + "MAIN.IDX");
  ASSERT_EQ(oldIndex.size(), 181u);
  // Appends the second message with the k-th call failing; answers the
  // calls made, whether a box was shown, and the store's files after the
  // queue was flushed without a fault.
  struct AppendOutcome {
    long calls = 0;
    bool told = false;
    bool threw = false;
    int pendingAfter = 0;
  };
  auto append = [&](long k, AppendOutcome* out) {
    fs::remove_all(hostFolder);
    fs::create_directories(hostFolder);
    WriteHostFile(hostFolder + "MAIN.IDX", oldIndex);
    WriteHostFile(hostFolder + "MAIL" + FormatMessageNumber(1) + ".MSG", oldIndex + "the first message");
    MessageBoxRecorder boxes;
    CMsgIndexFile store;
    openStore(store);
    KernelFailFileCallForTests(k, 0);
    try {
      store.AppendMessage("the second message", header);
    } catch (CException* e) {
      e->Delete();
      out->threw = true;
    }
    out->calls = KernelFileCallsForTests();
    KernelFailFileCallForTests(0, 0);
    out->told = !boxes.texts.empty();
    out->pendingAfter = store.GetPendingCount();
    store.FlushPending();
    EXPECT_EQ(store.GetPendingCount(), 0);
  };
  auto checkStore = [&] {
    const std::string index = ReadHostFile(hostFolder + "MAIN.IDX");
    ASSERT_EQ(index.size(), 2u * 181u) << "the message is in the store once";
    EXPECT_EQ(index.compare(0, 181, oldIndex), 0);
    EXPECT_EQ(ReadHostFile(hostFolder + "MAIL" + FormatMessageNumber(2) + ".MSG"),
              index.substr(181) + "the second message");
    int files = 0;
    for (const auto& entry : fs::directory_iterator(hostFolder)) files += entry.path().extension() == ".MSG";
    EXPECT_EQ(files, 2) << "a message file that no index line points to";
  };
  AppendOutcome clean;
  append(0, &clean);
  checkStore();
  EXPECT_FALSE(clean.told);
  const long n = clean.calls;
  ASSERT_GT(n, 3);
  int retried = 0, queued = 0;
  kestrane_testing::ForEachFailingFileCall(n, false, [&](long k) {
    AppendOutcome o;
    append(k, &o);
    checkStore();
    // A message left queued is told; one stored on a later try need not be.
    if (o.pendingAfter > 0) {
      EXPECT_TRUE(o.told) << "the message was not sent and nobody was told";
    }
    retried += o.pendingAfter == 0;
    queued += o.pendingAfter > 0;
    std::printf("message append: call %ld/%ld: %s%s, %s\n", k, n, o.pendingAfter > 0 ? "left queued" : "stored",
                o.threw ? " (thrown)" : "", o.told ? "told" : "not told");
  });
  std::printf("message append: %ld calls, %d stored at once or on a later try, %d left queued\n", n, retried,
              queued);
}

}  // namespace
