// The message store of one class: appending, reading, deleting, the
// repairs of a crashed append, the record limit, and two stores of one
// process contending for the index.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "classnet/MessageStore.h"
#include "classnet/NetMessages.h"
#include "classnet/SharedFolders.h"
#include "classnet/tests/NetTestSupport.h"
#include "platform/afx/core/Exception.h"
#include "platform/win32/kernel/kernel.h"

namespace {

struct tm LocalTimeNow() {
  time_t t = time(nullptr);
  struct tm local {};
  localtime_r(&t, &local);
  return local;
}

MessageHeader Header(const char* subject, BOOL bPrivate = FALSE) {
  return MessageHeader(0, bPrivate, "Smith", "John", "Lee", "Mary", LocalTimeNow(), subject);
}

class MessageStoreTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(CreateClassFolders("JSmith05"));
    folder = BuildClassStoreFolder("JSmith05", FALSE);
    hostFolder = room.Host("CLASSES/JSmith05/MAIL/");
    Open(store);
  }
  void Open(CMsgIndexFile& s) {
    s.SetFolder(folder.c_str());
    s.OpenIndex("MAIN.IDX");
    s.SetFilePrefix("MAIL");
    s.SetRetryPause(20);
  }
  std::string Index() { return ReadHostFile(hostFolder + "MAIN.IDX"); }
  std::string File(int n) { return ReadHostFile(hostFolder + "MAIL" + FormatMessageNumber(n) + ".MSG"); }

  ScratchClassroom room;
  MessageBoxRecorder boxes;
  std::string folder, hostFolder;
  CMsgIndexFile store;
};

TEST_F(MessageStoreTest, FirstAppendWritesFileThenIndexLine) {
  EXPECT_EQ(store.GetCount(), 0);
  store.AppendMessage("\r\r Hello\r\n\r", Header("Greeting", TRUE));
  EXPECT_EQ(store.GetPendingCount(), 0);
  ASSERT_EQ(store.GetCount(), 1);
  std::string index = Index();
  ASSERT_EQ(index.size(), 181u);
  EXPECT_EQ(File(1), index + " Hello\r\n");  // leading and trailing CRs gone, LF kept
  std::string body;
  store.ReadBody(1, body);
  EXPECT_EQ(body, " Hello\r\n");
  MessageHeaderList list;
  ASSERT_EQ(store.ReadHeaders(1, 1, list), 1);
  EXPECT_EQ(list[0].GetRecordNumber(), 1);
  EXPECT_STREQ(list[0].GetSubject(), "Greeting");
  EXPECT_TRUE(list[0].IsPrivate());
  EXPECT_EQ(HostMode(hostFolder + "MAIN.IDX"), 0660);
  EXPECT_TRUE(boxes.texts.empty());
}

// A class folder set up narrower than owner and group keeps the files the
// store makes in it as narrow: the index and a message take the folder's
// rights, never the store's usual rw-rw----.
TEST_F(MessageStoreTest, NewFilesAreNeverWiderThanTheirFolder) {
  ASSERT_EQ(chmod(hostFolder.c_str(), 0750), 0);
  CMsgIndexFile other;
  other.SetFolder(folder.c_str());
  other.OpenIndex("OTHER.IDX");
  other.SetFilePrefix("NOTE");
  other.SetRetryPause(20);
  other.AppendMessage("Hello", Header("Greeting"));
  ASSERT_EQ(other.GetCount(), 1);
  EXPECT_EQ(HostMode(hostFolder + "OTHER.IDX"), 0640);
  EXPECT_EQ(HostMode(hostFolder + "NOTE" + FormatMessageNumber(1) + ".MSG"), 0640);
}

TEST_F(MessageStoreTest, OnlyCarriageReturnsAreNotStored) {
  store.AppendMessage("\r\r\r", Header("nothing"));
  store.AppendMessage("", Header("nothing"));
  EXPECT_EQ(store.GetCount(), 0);
  EXPECT_EQ(store.GetPendingCount(), 0);
}

TEST_F(MessageStoreTest, DeletedRecordsKeepTheirNumbers) {
  for (const char* s : {"one", "two", "three"})
    store.AppendMessage(s, Header(s));
  store.DeleteMessage(2);
  EXPECT_EQ(store.GetCount(), 3);
  EXPECT_EQ(Index()[181], 'd');
  EXPECT_FALSE(HostExists(hostFolder + "MAIL0002.MSG"));
  MessageHeaderList list;
  EXPECT_EQ(store.ReadHeaders(2, 2, list), 0);
  EXPECT_TRUE(list.empty());
  EXPECT_EQ(store.ReadHeaders(1, 3, list), 2);
  EXPECT_EQ(list[1].GetRecordNumber(), 3);
  MessageHeader deleted;
  store.ReadHeader(2, deleted);
  EXPECT_TRUE(deleted.IsDeleted());
  store.AppendMessage("four", Header("four"));
  EXPECT_EQ(store.GetCount(), 4);
  EXPECT_EQ(File(4).substr(181), "four");
  // Marks outside the complete records change nothing.
  store.DeleteMessage(0);
  store.DeleteMessage(5);
  EXPECT_EQ(Index().size(), 4u * 181);
}

TEST_F(MessageStoreTest, MissingMessageFileGivesEmptyBodyAndAMessage) {
  store.AppendMessage("text", Header("s"));
  unlink((hostFolder + "MAIL0001.MSG").c_str());
  std::string body = "stale";
  store.ReadBody(1, body);
  EXPECT_EQ(body, "");
  ASSERT_EQ(boxes.texts.size(), 1u);
  EXPECT_EQ(boxes.texts[0], "Could not open message file: \r\n" + folder + "MAIL0001.MSG");
  MessageHeader header = Header("kept");
  store.ReadMessage(1, body, header);
  EXPECT_EQ(body, "");
  EXPECT_STREQ(header.GetSubject(), "kept");
}

TEST_F(MessageStoreTest, AHalfWrittenIndexLineIsOverwrittenByTheNextAppend) {
  store.AppendMessage("one", Header("one"));
  std::string index = Index();
  // A station died in the middle of its line for record 2, with its file
  // cut short: the file is kept (nothing on disk is written over), its
  // record marked deleted over the half line, and the message goes on.
  WriteHostFile(hostFolder + "MAIN.IDX", index + index.substr(0, 90));
  WriteHostFile(hostFolder + "MAIL0002.MSG", "partial");
  EXPECT_EQ(store.GetCount(), 1);
  store.AppendMessage("two", Header("two"));
  ASSERT_EQ(Index().size(), 3u * 181);
  EXPECT_EQ(Index()[181], 'd');
  EXPECT_EQ(File(2), "partial");
  EXPECT_EQ(File(3), Index().substr(2 * 181) + "two");
  MessageHeaderList list;
  EXPECT_EQ(store.ReadHeaders(1, 3, list), 2);
  EXPECT_STREQ(list[1].GetSubject(), "two");
}

// An index cut short (a truncate, a copy that stopped) lost the lines of
// messages whose files are still there; a station stopped part-way through
// an append leaves only the next record's file and maybe part of its line,
// which the next append writes over: that is no damage. One table over six
// messages, each case from the whole store.
TEST_F(MessageStoreTest, AnIndexCutShortIsToldFromAStoppedAppend) {
  for (int i = 1; i <= 6; ++i)
    store.AppendMessage("text " + std::to_string(i), Header("s"));
  const std::string whole = Index();
  ASSERT_EQ(whole.size(), 6u * 181);
  std::vector<std::string> files;
  for (int i = 1; i <= 6; ++i)
    files.push_back(File(i));
  struct Case {
    const char* what;
    size_t indexBytes;
    bool nextFile;  // the file of record 7, as a stopped append leaves it
    bool halfLine;  // and half of record 7's line after the index
    bool lost;
  };
  const Case cases[] = {
      {"the whole index", 6 * 181, false, false, false},
      {"a stopped append: its file and half its line", 6 * 181, true, true, false},
      {"a stopped append: its file only", 6 * 181, true, false, false},
      {"cut half-way, inside a line", 3 * 181 + 90, false, false, true},
      {"cut at a line's end", 4 * 181, false, false, true},
      {"emptied", 0, false, false, true},
      {"only the last line cut (as a stopped append looks)", 5 * 181 + 40, false, false, false},
  };
  for (const Case& c : cases) {
    std::string index = whole.substr(0, c.indexBytes);
    if (c.halfLine)
      index += whole.substr(0, 90);
    WriteHostFile(hostFolder + "MAIN.IDX", index);
    for (int i = 1; i <= 6; ++i)
      WriteHostFile(hostFolder + "MAIL" + FormatMessageNumber(i) + ".MSG", files[static_cast<size_t>(i - 1)]);
    const std::string next = hostFolder + "MAIL0007.MSG";
    if (c.nextFile)
      WriteHostFile(next, whole.substr(0, 181) + "partial");
    else
      unlink(next.c_str());
    EXPECT_EQ(store.HasLostIndexLines() != FALSE, c.lost) << c.what;
  }
  EXPECT_TRUE(boxes.texts.empty());
}

// Message files past the index: the run just past it (an index cut short,
// with the gaps deleted messages leave) gets its lines back from the
// files' copies; a file far past it is numbered past, never padded up to,
// and no file is touched. One table over a store of seven messages.
TEST_F(MessageStoreTest, FilesPastTheIndexAreRecoveredOrNumberedPast) {
  for (int i = 1; i <= 7; ++i)
    store.AppendMessage("text " + std::to_string(i), Header("s"));
  const std::string whole = Index();
  ASSERT_EQ(whole.size(), 7u * 181);
  std::vector<std::string> files;
  for (int i = 1; i <= 7; ++i)
    files.push_back(File(i));
  struct Planted {
    int number;
    bool message;  // a copy of message 2's file, or an empty file
  };
  struct Case {
    const char* what;
    int indexLines;             // the index keeps this many of its lines
    std::vector<int> missing;   // message files deleted from the folder
    std::vector<Planted> planted;
    int newNumber;              // where the next message goes
  };
  const Case cases[] = {
      {"an empty MAIL9999.MSG", 7, {}, {{9999, false}}, 8},
      {"a message in MAIL9999.MSG", 7, {}, {{9999, true}}, 8},
      {"a message file just past the index", 7, {}, {{8, true}}, 9},
      {"an index cut after 4 lines", 4, {}, {}, 8},
      {"an index cut after 3 lines, message 5 deleted", 3, {5}, {}, 8},
      {"an index cut after 2 lines, messages 3 to 6 deleted", 2, {3, 4, 5, 6}, {}, 8},
      {"a message beyond a gap of 65 numbers", 7, {}, {{73, true}}, 8},
      {"a message after a gap of 64 numbers", 7, {}, {{72, true}}, 73},
      {"a cut index, and a message far past", 4, {}, {{5000, true}}, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const std::filesystem::directory_entry& e : std::filesystem::directory_iterator(hostFolder))
      std::filesystem::remove(e.path());
    WriteHostFile(hostFolder + "MAIN.IDX", whole.substr(0, static_cast<size_t>(c.indexLines) * 181));
    std::map<int, std::string> before;
    for (int i = 1; i <= 7; ++i)
      if (std::find(c.missing.begin(), c.missing.end(), i) == c.missing.end())
        before[i] = files[static_cast<size_t>(i - 1)];
    for (const Planted& p : c.planted)
      before[p.number] = p.message ? files[1] : std::string();
    for (const auto& [n, content] : before)
      WriteHostFile(hostFolder + "MAIL" + FormatMessageNumber(n) + ".MSG", content);

    CMsgIndexFile s;
    Open(s);
    s.AppendMessage("the new one", Header("new"));
    EXPECT_EQ(s.GetPendingCount(), 0);
    EXPECT_TRUE(boxes.texts.empty()) << boxes.texts.front();
    boxes.texts.clear();

    const std::string index = Index();
    ASSERT_EQ(index.size(), static_cast<size_t>(c.newNumber) * 181);
    EXPECT_EQ(index.substr(0, static_cast<size_t>(c.indexLines) * 181), whole.substr(0, static_cast<size_t>(c.indexLines) * 181));
    for (int k = c.indexLines + 1; k < c.newNumber; ++k) {
      const std::string line = index.substr(static_cast<size_t>(k - 1) * 181, 181);
      const auto file = before.find(k);
      if (file != before.end() && file->second.size() >= 181)
        EXPECT_EQ(line, file->second.substr(0, 181)) << "line " << k << " from its file's copy";
      else
        EXPECT_EQ(line[0], 'd') << "line " << k << " marked deleted";
    }
    const std::string added = File(c.newNumber);
    EXPECT_NE(added.find("the new one"), std::string::npos);
    EXPECT_EQ(index.substr(index.size() - 181), added.substr(0, 181));
    for (const auto& [n, content] : before)
      EXPECT_EQ(File(n), content) << "file " << n << " untouched";
  }
}

TEST_F(MessageStoreTest, TheStoreRefusesToGoPastRecord9999) {
  std::string line(181, ' ');
  line[0] = 'd';
  line[180] = '\r';
  std::string full;
  for (int i = 0; i < MESSAGE_MAX_RECORD; ++i)
    full += line;
  WriteHostFile(hostFolder + "MAIN.IDX", full);
  store.AppendMessage("too many", Header("late"));
  EXPECT_EQ(store.GetPendingCount(), 0);
  EXPECT_EQ(Index().size(), full.size());
  EXPECT_FALSE(HostExists(hostFolder + "MAIL10000.MSG"));
  ASSERT_EQ(boxes.texts.size(), 1u);
  EXPECT_EQ(boxes.texts[0], NET_STR_STORE_FULL);
}

TEST_F(MessageStoreTest, OpeningAnExistingIndexNeverTruncatesIt) {
  store.AppendMessage("one", Header("one"));
  CMsgIndexFile other;
  Open(other);
  EXPECT_EQ(other.GetCount(), 1);
  EXPECT_EQ(Index().size(), 181u);
}

TEST_F(MessageStoreTest, AnIndexThatCannotBeOpenedThrowsAfterAMessage) {
  CMsgIndexFile broken;
  broken.SetFolder((folder + "NoSuchFolder\\").c_str());
  bool thrown = false;
  try {
    broken.OpenIndex("MAIN.IDX");
  } catch (CFileException* e) {
    thrown = true;
    e->Delete();
  }
  EXPECT_TRUE(thrown);
  ASSERT_EQ(boxes.texts.size(), 1u);
  EXPECT_EQ(boxes.texts[0], "Could not create message index file: \r\n" + folder + "NoSuchFolder\\MAIN.IDX");
}

// Links planted in the class folder where an index or a message file should
// be are refused with the usual message; what they point to stays as it was.
TEST_F(MessageStoreTest, LinksPlantedAtIndexAndMessageNamesAreRefused) {
  std::string victim = room.base + "/victim.txt";
  WriteHostFile(victim, "precious");
  ASSERT_EQ(symlink(victim.c_str(), (hostFolder + "OTHER.IDX").c_str()), 0);
  CMsgIndexFile other;
  other.SetFolder(folder.c_str());
  bool thrown = false;
  try {
    other.OpenIndex("OTHER.IDX");
  } catch (CFileException* e) {
    thrown = true;
    e->Delete();
  }
  EXPECT_TRUE(thrown);
  ASSERT_EQ(boxes.texts.size(), 1u);
  EXPECT_EQ(boxes.texts[0], "Could not open message index file: \r\n" + folder + "OTHER.IDX");

  boxes.texts.clear();
  // A link at a message file's name is never opened for writing (no file
  // that is there is written over): its record is marked deleted and the
  // message takes the next file.
  ASSERT_EQ(symlink(victim.c_str(), (hostFolder + "MAIL0001.MSG").c_str()), 0);
  store.AppendMessage("hello", Header("s"));
  EXPECT_TRUE(boxes.texts.empty());
  ASSERT_EQ(Index().size(), 2u * 181);
  EXPECT_EQ(Index()[0], 'd');
  EXPECT_EQ(File(2), Index().substr(181) + "hello");
  EXPECT_EQ(ReadHostFile(victim), "precious");
}

// A message box waits for its user, for minutes if nobody is at the station:
// while the box about a message file that cannot be made is up, the index is
// not held, so the other stations go on reading the list and sending.
CMsgIndexFile* g_pOther = nullptr;
std::vector<std::string> g_othersDuringBox;

TEST_F(MessageStoreTest, NoBoxIsShownWhileTheIndexIsHeld) {
  store.AppendMessage("first", Header("first"));
  ASSERT_EQ(store.GetCount(), 1);
  CMsgIndexFile other;
  Open(other);
  g_pOther = &other;
  g_othersDuringBox.clear();
  boxes.onBox = [](MessageBoxRecorder&) {
    // Another station asks for the appenders' lock once, as a send does.
    HANDLE h = CreateFileA(g_pOther->GetIndexPath(), GENERIC_READ | GENERIC_WRITE,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    const DWORD size = static_cast<DWORD>(g_pOther->GetCount() + 1) * MESSAGE_LINE_SIZE;
    const bool locked = h != INVALID_HANDLE_VALUE && LockFile(h, 0, 0, size, 0);
    g_othersDuringBox.push_back(locked ? "may send" : "held off");
    if (locked)
      UnlockFile(h, 0, 0, size, 0);
    if (h != INVALID_HANDLE_VALUE)
      CloseHandle(h);
    MessageHeaderList headers;
    try {
      g_pOther->ReadHeaders(1, g_pOther->GetCount(), headers);
      g_othersDuringBox.push_back(std::to_string(headers.size()) + " read");
    } catch (int) {
      g_othersDuringBox.push_back("not read");
    }
  };
  // The next message file cannot be made: a folder stands at its name.
  std::filesystem::create_directory(hostFolder + "MAIL0002.MSG");
  bool thrown = false;
  try {
    store.AppendMessage("second", Header("second"));
  } catch (CFileException* e) {
    thrown = true;
    e->Delete();
  }
  boxes.onBox = nullptr;
  g_pOther = nullptr;
  EXPECT_TRUE(thrown);
  ASSERT_EQ(boxes.texts.size(), 1u);
  EXPECT_EQ(boxes.texts[0], "Could not create message file for writing: \r\n" + folder + "MAIL0002.MSG");
  EXPECT_EQ(g_othersDuringBox, (std::vector<std::string>{"may send", "1 read"}));
  // Once the folder is gone the queued message goes as number 2.
  std::filesystem::remove(hostFolder + "MAIL0002.MSG");
  store.FlushPending();
  EXPECT_EQ(store.GetPendingCount(), 0);
  EXPECT_EQ(store.GetCount(), 2);
}

// While one store holds the index lock, another store of the same process
// cannot append; afterwards it gets the next number.
CMsgIndexFile* g_pSecond = nullptr;
BOOL g_bSecondAppended = TRUE;

TEST_F(MessageStoreTest, AppendsExcludeEachOtherEvenInOneProcess) {
  CMsgIndexFile second;
  Open(second);
  g_pSecond = &second;
  SetAppendStepHook([](AppendStep step) {
    if (step != AppendStep::LockTaken || !g_pSecond)
      return;
    CMsgIndexFile* s = g_pSecond;
    g_pSecond = nullptr;
    char line[MESSAGE_LINE_SIZE];
    Header("inner").Format(line);
    g_bSecondAppended = s->AppendToFiles("inner", 5, line);
  });
  store.AppendMessage("outer", Header("outer"));
  SetAppendStepHook(nullptr);
  EXPECT_FALSE(g_bSecondAppended);
  second.AppendMessage("inner", Header("inner"));
  ASSERT_EQ(store.GetCount(), 2);
  EXPECT_EQ(File(1).substr(181), "outer");
  EXPECT_EQ(File(2).substr(181), "inner");
}

// A store whose index lock is taken away behind its back, so that its own
// unlock fails after the message is in the store.
class LockLosingStore : public CMsgIndexFile {
public:
  HANDLE IndexHandle() const { return m_fileIndex.GetHandle(); }
};
LockLosingStore* g_pLosing = nullptr;

TEST_F(MessageStoreTest, AFailedUnlockNeverSendsTheMessageTwice) {
  LockLosingStore losing;
  Open(losing);
  g_pLosing = &losing;
  SetAppendStepHook([](AppendStep step) {
    if (step == AppendStep::IndexLineWritten && g_pLosing)
      UnlockFile(g_pLosing->IndexHandle(), 0, 0, static_cast<DWORD>(g_pLosing->GetIndexLength()), 0);
  });
  losing.AppendMessage("once", Header("once"));
  SetAppendStepHook(nullptr);
  g_pLosing = nullptr;
  EXPECT_EQ(losing.GetPendingCount(), 0);
  EXPECT_EQ(losing.GetCount(), 1);
  ASSERT_EQ(boxes.texts.size(), 1u);
  EXPECT_EQ(boxes.texts[0], "Failed to unlock index file.(1)");
  // The index is usable by both stores afterwards.
  losing.AppendMessage("two", Header("two"));
  store.AppendMessage("three", Header("three"));
  EXPECT_EQ(store.GetCount(), 3);
  EXPECT_EQ(File(3).substr(181), "three");
}

}  // namespace

namespace {

TEST_F(MessageStoreTest, AFullDiskStopsAfterAFewTriesAndLeavesNoMessageFile) {
  store.SetRetryPause(0);
  {
    FileSizeLimit full(100);  // less than one index line
    store.AppendMessage("text", Header("full"));
  }
  EXPECT_EQ(store.GetPendingCount(), 1);  // kept for a later flush
  EXPECT_TRUE(store.LastFlushFailedToWrite());
  EXPECT_EQ(store.GetCount(), 0);
  EXPECT_FALSE(HostExists(hostFolder + "MAIL0001.MSG"));
  ASSERT_EQ(boxes.texts.size(), 1u);
  EXPECT_EQ(boxes.texts[0], NET_STR_MESSAGE_DISK_FULL + folder + "MAIL0001.MSG");
  // With room again the queued message goes.
  store.FlushPending();
  EXPECT_FALSE(store.LastFlushFailedToWrite());
  EXPECT_EQ(store.GetPendingCount(), 0);
  EXPECT_EQ(File(1).substr(181), "text");
}

}  // namespace
