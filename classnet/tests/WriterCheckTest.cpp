// Every writer of the classroom folder against a cut roster, and against
// the notes of changes in progress stopped at each step and then cut,
// changed in a byte, or changed and sealed again as a crafted note would
// be. A refusal leaves every file byte for byte; no writer loses a line of
// a roster or of its backup; whatever a note says, no other user's roster
// line, registration, folders, id or messages change. The counts are
// printed as tables on standard output.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "classnet/ClassRoster.h"
#include "classnet/ClassSetup.h"
#include "classnet/FieldCodes.h"
#include "classnet/MessageStore.h"
#include "classnet/PendingNote.h"
#include "classnet/Registration.h"
#include "classnet/RegistrationTable.h"
#include "classnet/SharedFolders.h"
#include "classnet/StoreRename.h"
#include "classnet/TableDamage.h"
#include "classnet/TableText.h"
#include "classnet/UserRoster.h"
#include "classnet/tests/NetTestSupport.h"

namespace writer_check {
namespace {

namespace fs = std::filesystem;

// Every file (by content) and folder (ending in "/") under the network
// folder, the lock files left out (taking a lock writes none of the data).
std::map<std::string, std::string> Snapshot(const ScratchClassroom& room) {
  std::map<std::string, std::string> out;
  for (const auto& entry : fs::recursive_directory_iterator(room.net)) {
    const std::string rel = entry.path().lexically_relative(room.net).string();
    const std::string ext = entry.path().extension().string();
    if (ext == ".lok" || ext == ".loc" || rel == "RECORDS/loktable.dat")
      continue;
    if (entry.is_directory())
      out[rel + "/"] = "";
    else
      out[rel] = ReadHostFile(entry.path().string());
  }
  return out;
}

std::vector<std::string> WholeLines(const std::string& content) {
  TableText text = SplitTableLines(content);
  std::vector<std::string> lines(text.lines.begin(), text.lines.end());
  if (!text.lastLineComplete && !lines.empty())
    lines.pop_back();
  return lines;
}

// The code the class tools give the second class (Bea Tutor's).
std::string g_secondCode;

// Adds a class with its instructor as Add New Classes does.
bool AddClass(const char* first, const char* last, const char* title, std::string* code = nullptr) {
  LoadedTables t;
  ClassRecord record;
  if (!t.classes.BuildNewClass(first, last, title, "Tue 2", "pw", &record))
    return false;
  if (code)
    *code = record.GetCode();
  return AddClassWithInstructor(&t.users, &t.classes, &t.table, record, nullptr) != FALSE;
}

bool Rename(const char* first, const char* last, const char* newLast) {
  LoadedTables t;
  UserRecord* user = t.users.FindByName(last, first);
  if (!user)
    return false;
  return ChangeUserEverywhere(&t.users, &t.classes, t.table, user, newLast, first, "") != FALSE;
}

bool Register(const char* last) {
  CUserRoster users;
  users.Load();
  CRegistrationTable table;
  table.Load();
  return RegisterNewStudent(&users, &table, "Kid", last, "pw", kAdaClassCode, nullptr) != FALSE;
}

bool Settle() {
  LoadedTables t;
  return SettlePendingRename(&t.users, &t.classes, t.table) != FALSE;
}

void Send(bool chat, const char* fromLast, const char* toLast, const char* toFirst) {
  CMsgIndexFile store;
  store.SetFolder(BuildClassStoreFolder(kAdaClassCode, chat).c_str());
  store.OpenIndex("MAIN.IDX");
  store.SetFilePrefix(chat ? "CHAT" : "MAIL");
  const char* fromFirst = std::string(fromLast) == "Teacher" ? "Ada" : "Kid";
  store.AppendMessage(std::string("from ") + fromLast,
                      MessageHeader(0, TRUE, fromLast, fromFirst, toLast, toFirst, ::LocalTimeNow(), "Q"));
}

// Administrator, Ada Teacher's class (Pupil, Second and Third in it, and
// letters among them), Bea Tutor's class; both rosters saved once more so
// that their backups hold every line.
void MakeTemplate(const ScratchClassroom& room) {
  MakeAdaClassroom(room, {"Pupil", "Second", "Third"});
  if (::testing::Test::HasFatalFailure())
    return;
  ASSERT_TRUE(AddClass("Bea", "Tutor", "Art", &g_secondCode));
  fs::create_directories(room.Host(std::string("CLASSES/") + kAdaClassCode + "/MAIL"));
  fs::create_directories(room.Host(std::string("CLASSES/") + kAdaClassCode + "/CHAT"));
  Send(false, "Second", "Teacher", "Ada");
  Send(false, "Teacher", "Second", "Kid");
  Send(false, "Pupil", "Teacher", "Ada");
  Send(false, "Third", "Pupil", "Kid");
  Send(true, "Second", "Everyone", "");
  Send(true, "Pupil", "Everyone", "");
  CUserRoster users;
  users.Load();
  ASSERT_TRUE(users.Save());
  CClassRoster classes;
  classes.Load();
  ASSERT_TRUE(classes.Save());
}

struct Writer {
  const char* name;
  std::function<bool()> run;
  const char* renamed;  // the last name a done run changes in the rosters
};

// --------------------------------------------------------------- cut rosters

TEST(WriterCheck, NoWriterLosesARosterLineOfACutRosterOrItsBackup) {
  ScratchClassroom room(true, MemoryScratchBase());
  MakeTemplate(room);
  if (HasFatalFailure())
    return;
  const std::string templ = SaveTemplate(room);
  const std::string code2 = g_secondCode;
  // A cut roster's last line is read again as a live append's would be;
  // here nobody appends, so without the pauses.
  SetPartialLinePause(0);
  std::vector<Writer> writers = {
      {"register", [] { return Register("Newcomer"); }, nullptr},
      {"add-class", [] { return AddClass("Cy", "Newteach", "Music"); }, nullptr},
      {"rename", [] { return Rename("Kid", "Second", "Secondo"); }, "Second"},
      {"instructor rename", [] { return Rename("Ada", "Teacher", "Teachery"); }, "Teacher"},
      {"settle", [] { return Settle(); }, nullptr},
      {"rewrite users", [&] { return RunStation(room, {"rewrite", "--table", "users", "--reread-pause", "0"}) == 0; }, nullptr},
      {"rewrite classes", [&] { return RunStation(room, {"rewrite", "--table", "classes", "--reread-pause", "0"}) == 0; }, nullptr},
      {"join", [&] { return RunStation(room, {"join", "--first", "Kid", "--last", "Third", "--class", code2, "--reread-pause", "0"}) == 0; },
       nullptr},
  };
  const char* tables[] = {"RECORDS/allusers.dat", "RECORDS/allclass.dat"};
  std::map<std::string, std::vector<std::string>> original;
  for (const char* table : tables)
    original[table] = WholeLines(ReadHostFile(templ + "/" + table));
  std::printf("%-22s %-18s %6s %6s %8s %10s %16s\n", "file", "writer", "cuts", "done", "refused", "lines lost",
              "refusal changed");
  for (const char* file : tables) {
    const std::string full = ReadHostFile(templ + "/" + file);
    for (const Writer& writer : writers) {
      int cuts = 0, done = 0, refused = 0, lost = 0, changed = 0;
      // The station's commands spawn a process each: every seventh cut
      // length and the last ten (a cut there may still read whole), each
      // command on the table it rewrites.
      const std::string name = writer.name;
      const bool station = name.find("rewrite") == 0 || name == "join";
      if ((name == "rewrite users" && std::string(file) != tables[0]) ||
          (name == "rewrite classes" && std::string(file) != tables[1]))
        continue;
      for (size_t cut = 0; cut < full.size(); ++cut) {
        if (station && cut % 7 != 0 && cut + 10 < full.size())
          continue;
        RestoreTemplate(room, templ);
        WriteHostFile(room.Host(file), full.substr(0, cut));
        const auto before = Snapshot(room);
        MessageBoxRecorder boxes;
        ++cuts;
        const bool ok = writer.run();
        (ok ? done : refused)++;
        if (!ok && Snapshot(room) != before) {
          ++changed;
          ADD_FAILURE() << writer.name << " refused on " << file << " cut at " << cut << " and changed a file";
        }
        for (const char* table : tables) {
          std::multiset<std::string> have;
          for (const char* which : {".dat", ".bak"}) {
            const std::string path = room.Host(std::string(table).substr(0, std::string(table).size() - 4) + which);
            for (const std::string& line : WholeLines(fs::exists(path) ? ReadHostFile(path) : ""))
              have.insert(line);
          }
          for (const std::string& line : original[table]) {
            if (ok && writer.renamed && line.find(writer.renamed) != std::string::npos)
              continue;
            if (have.count(line) == 0) {
              ++lost;
              ADD_FAILURE() << writer.name << " on " << file << " cut at " << cut << " lost from " << table << ": "
                            << line;
            }
          }
        }
      }
      std::printf("%-22s %-18s %6d %6d %8d %10d %16d\n", file, writer.name, cuts, done, refused, lost, changed);
      std::fflush(stdout);
      EXPECT_EQ(lost, 0);
      EXPECT_EQ(changed, 0);
    }
  }
  SetPartialLinePause(20);
  fs::remove_all(templ);
}

// A refused registration on a roster cut inside a line leaves the roster
// as it was, partial line and all.
TEST(WriterCheck, ARefusedRegistrationLeavesACutRosterByteForByte) {
  ScratchClassroom room(true, MemoryScratchBase());
  MakeAdaClassroom(room, {"Pupil", "Second", "Third"});
  if (HasFatalFailure())
    return;
  const std::string full = ReadHostFile(room.Host("RECORDS/allusers.dat"));
  const std::string cut = full.substr(0, full.size() * 2 / 3);
  WriteHostFile(room.Host("RECORDS/allusers.dat"), cut);
  MessageBoxRecorder boxes;
  EXPECT_FALSE(Register("Newcomer"));
  EXPECT_EQ(ReadHostFile(room.Host("RECORDS/allusers.dat")), cut);
  ASSERT_EQ(boxes.texts.size(), 1u);
  EXPECT_NE(boxes.texts[0].find("allusers.dat is damaged"), std::string::npos) << boxes.texts[0];
}

// A class roster that lost its last line (cut at a line end) misses a class
// that the registrations and the class folders name: no class is added.
TEST(WriterCheck, AClassRosterMissingAClassIsRefused) {
  ScratchClassroom room(true, MemoryScratchBase());
  MakeTemplate(room);
  if (HasFatalFailure())
    return;
  const std::vector<std::string> lines = WholeLines(ReadHostFile(room.Host("RECORDS/allclass.dat")));
  ASSERT_EQ(lines.size(), 2u);
  WriteHostFile(room.Host("RECORDS/allclass.dat"), lines[0] + "\r\n");
  const auto before = Snapshot(room);
  MessageBoxRecorder boxes;
  EXPECT_FALSE(AddClass("Cy", "Newteach", "Music"));
  EXPECT_TRUE(Snapshot(room) == before);
  ASSERT_FALSE(boxes.texts.empty());
  EXPECT_NE(boxes.texts[0].find("allclass.dat is damaged"), std::string::npos) << boxes.texts[0];
}


// ------------------------------------------------------------------ notes

constexpr int kKilled = 128 + 9;

// A classroom stopped part-way by a station killed at one step.
struct StoppedCase {
  const char* change;
  std::vector<std::string> args;  // the station's command, --die-at added
  const char* step;
  int count;
  const char* note;            // the note the stop leaves
  const char* subjectLast;     // the user the change is about
};

// Names of a roster user as the message lines hold them.
struct Person {
  std::string last, first;
  bool operator<(const Person& o) const { return last != o.last ? last < o.last : first < o.first; }
};

// The names in the from and to fields of every index line of Ada's mail
// and conference, in order.
std::vector<Person> MessageNames() {
  std::vector<Person> out;
  for (bool chat : {false, true}) {
    CMsgIndexFile store;
    store.SetFolder(BuildClassStoreFolder(kAdaClassCode, chat).c_str());
    store.OpenIndex("MAIN.IDX");
    store.SetFilePrefix(chat ? "CHAT" : "MAIL");
    MessageHeaderList list;
    const int count = store.GetCount();
    if (count > 0)
      store.ReadHeaders(1, count, list);
    for (const MessageHeader& h : list) {
      out.push_back({h.GetFromLast(), h.GetFromFirst()});
      out.push_back({h.GetToLast(), h.GetToFirst()});
    }
  }
  return out;
}

// What the users other than the change's own and the writers' own hold.
struct Holdings {
  std::map<LONG, std::string> rosterLines;      // by id
  std::map<LONG, std::string> registrations;    // by id
  std::set<std::string> classLines;             // of their classes
  std::set<std::string> folders;                // USERS/ and DOCS/
  std::set<Person> names;                       // theirs
  std::set<LONG> idsInUse;                      // every id anywhere
};

Holdings Hold(const ScratchClassroom& room, const std::set<LONG>& others) {
  Holdings h;
  CUserRoster users;
  users.Load();
  CClassRoster classes;
  classes.Load();
  for (int i = 0; i < users.GetCount(); ++i) {
    const UserRecord& u = users.GetAt(i);
    if (others.count(u.GetId()) == 0)
      continue;
    // The change's own user is left out: taking a stopped addition back
    // frees the id it had taken.
    h.idsInUse.insert(u.GetId());
    h.rosterLines[u.GetId()] = FormatUserLine(u);
    h.names.insert({u.GetLastName(), u.GetFirstName()});
    h.folders.insert("USERS/" + std::string(u.GetFolder()));
    for (int c = 0; c < classes.GetCount(); ++c) {
      const ClassRecord& r = classes.GetAt(c);
      if (std::string(r.GetInstructorLastName()) == u.GetLastName() &&
          std::string(r.GetInstructorFirstName()) == u.GetFirstName())
        h.classLines.insert(FormatClassLine(r));
      const std::string docs = std::string("CLASSES/") + r.GetCode() + "/DOCS/" + u.GetFolder();
      if (fs::exists(room.Host(docs)))
        h.folders.insert(docs);
    }
  }
  CRegistrationTable table;
  table.Load();
  for (int i = 0; i < table.GetCount(); ++i) {
    if (others.count(table.GetAt(i).m_nUserId))
      h.registrations[table.GetAt(i).m_nUserId] = FormatRegistrationLine(table.GetAt(i));
  }
  return h;
}

struct NoteCounts {
  int copies = 0, damaged = 0, crafted = 0, filesChanged = 0;
  int lines = 0, registrations = 0, classLines = 0, folders = 0, ids = 0, messages = 0;
};

// After the writers: what another user held, compared with before.
void CompareHoldings(const ScratchClassroom& room, const Holdings& before, const std::vector<Person>& namesBefore,
                     const std::set<LONG>& others, NoteCounts& n, const std::string& what) {
  const Holdings after = Hold(room, others);
  auto fail = [&](int& counter, const std::string& text) {
    ++counter;
    ADD_FAILURE() << what << ": " << text;
  };
  for (const auto& [id, line] : before.rosterLines)
    if (after.rosterLines.count(id) == 0 || after.rosterLines.at(id) != line)
      fail(n.lines, "roster line of " + FormatHexId(id) + " changed");
  for (const auto& [id, line] : before.registrations)
    if (after.registrations.count(id) == 0 || after.registrations.at(id) != line)
      fail(n.registrations, "registration of " + FormatHexId(id) + " changed");
  for (const std::string& line : before.classLines)
    if (after.classLines.count(line) == 0)
      fail(n.classLines, "class line changed: " + line);
  for (const std::string& folder : before.folders)
    if (!fs::exists(room.Host(folder)))
      fail(n.folders, "folder gone: " + folder);
  // A user added by a writer takes no id in use before.
  CUserRoster users;
  users.Load();
  for (int i = 0; i < users.GetCount(); ++i) {
    const std::string last = users.GetAt(i).GetLastName();
    if ((last == "Newcomer" || last == "Newer") && before.idsInUse.count(users.GetAt(i).GetId()))
      fail(n.ids, last + " took id " + FormatHexId(users.GetAt(i).GetId()));
  }
  const std::vector<Person> namesAfter = MessageNames();
  for (size_t i = 0; i < namesBefore.size() && i < namesAfter.size(); ++i) {
    const bool was = before.names.count(namesBefore[i]) != 0, is = before.names.count(namesAfter[i]) != 0;
    if ((was || is) && (namesBefore[i].last != namesAfter[i].last || namesBefore[i].first != namesAfter[i].first))
      fail(n.messages, "message field " + std::to_string(i) + " went from " + namesBefore[i].last + " to " +
                           namesAfter[i].last);
  }
  if (namesAfter.size() != namesBefore.size())
    fail(n.messages, "message count changed");
}

// Runs the table for the stopped changes `change` names ("registration",
// "class addition", "rename").
void RunNoteTable(const char* change, const char* subjectFilter) {
  ScratchClassroom room(true, MemoryScratchBase());
  MakeTemplate(room);
  if (::testing::Test::HasFatalFailure())
    return;
  SetPartialLinePause(0);
  const std::string base = room.base + "/base", stopped = room.base + "/stopped";
  fs::copy(room.net, base, fs::copy_options::recursive);
  const std::string code = kAdaClassCode, code2 = g_secondCode;
  auto reg = [&](const char* step, int count) {
    return StoppedCase{"registration", {"register", "--first", "Kid", "--last", "Newcomerb", "--class", code},
                       step, count, REGISTRATION_NOTE, "Newcomerb"};
  };
  auto cls = [&](const char* first, const char* last, const char* step) {
    return StoppedCase{"class addition",
                       {"add-class", "--first", first, "--last", last, "--title", "Maths", "--time", "Fri"},
                       step, 1, CLASS_ADDITION_NOTE, last};
  };
  auto ren = [&](const char* first, const char* last, const char* to, const char* step, int count) {
    return StoppedCase{"rename", {"rename-user", "--first", first, "--last", last, "--new-last", to},
                       step, count, RENAME_NOTE, last};
  };
  const std::vector<StoppedCase> cases = {
      reg("opened", 1), reg("replaced", 1), reg("append-half", 1), reg("append-written", 1),
      cls("Cy", "Newteach", "class-note"), cls("Cy", "Newteach", "class-folders"),
      cls("Cy", "Newteach", "class-registered"), cls("Cy", "Newteach", "class-instructor"),
      cls("Cy", "Newteach", "class-line"),
      cls("Kid", "Pupil", "class-note"), cls("Kid", "Pupil", "class-registered"),
      cls("Kid", "Pupil", "class-instructor"), cls("Kid", "Pupil", "class-line"),
      ren("Kid", "Second", "Secondo", "rename-note", 1), ren("Kid", "Second", "Secondo", "rename-store", 1),
      ren("Kid", "Second", "Secondo", "rename-store", 2), ren("Kid", "Second", "Secondo", "rename-roster", 1),
      ren("Ada", "Teacher", "Teachery", "rename-note", 1), ren("Ada", "Teacher", "Teachery", "rename-store", 1),
      ren("Ada", "Teacher", "Teachery", "rename-classes", 1), ren("Ada", "Teacher", "Teachery", "rename-roster", 1),
  };
  std::printf("%-15s %-10s %-17s %6s %7s %7s %6s %6s %5s %6s %7s %4s %5s\n", "change", "subject", "step", "copies",
              "damaged", "crafted", "files", "lines", "regs", "class", "folders", "ids", "mail");
  NoteCounts total;
  int caseIndex = 0;
  for (const StoppedCase& c : cases) {
    ++caseIndex;
    if (std::string(c.change) != change || (subjectFilter && std::string(c.subjectLast) != subjectFilter))
      continue;
    RestoreTemplate(room, base);
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--die-at", c.step, "--die-count", std::to_string(c.count), "--reread-pause", "0"});
    const int killed = RunStation(room, args);
    ASSERT_EQ(killed, kKilled) << c.change << " " << c.step;
    const std::string notePath = room.Host(std::string("RECORDS/") + c.note);
    ASSERT_TRUE(fs::exists(notePath)) << c.change << " " << c.step;
    const std::string original = ReadHostFile(notePath);
    const std::string line = original.substr(0, original.find("\r\n"));
    fs::remove_all(stopped);
    fs::copy(room.net, stopped, fs::copy_options::recursive);
    // The others: every user the roster held before the change but its own
    // and Third (whom the writers rename and join).
    std::set<LONG> others;
    {
      CUserRoster users;
      users.Load();
      for (int i = 0; i < users.GetCount(); ++i) {
        const std::string last = users.GetAt(i).GetLastName();
        if (last != c.subjectLast && last != "Third" && last != "Secondo" && last != "Teachery")
          others.insert(users.GetAt(i).GetId());
      }
    }
    const Holdings before = Hold(room, others);
    const std::vector<Person> namesBefore = MessageNames();
    NoteCounts n;
    int copyIndex = 0;
    bool dirty = false;
    auto runCopy = [&](const std::string& note, bool damaged) {
      ++copyIndex;
      if (dirty)
        RestoreTemplate(room, stopped);
      WriteHostFile(notePath, note);
      const auto snapshot = Snapshot(room);
      ++n.copies;
      (damaged ? n.damaged : n.crafted)++;
      MessageBoxRecorder boxes;
      Register("Newcomer");
      Settle();
      Rename("Kid", "Third", "Thirdo");
      AddClass("Dee", "Newer", "Dance");
      // The station's join (a process each): every 23rd copy.
      if (copyIndex % 23 == 0)
        RunStation(room, {"join", "--first", "Kid", "--last", "Third", "--class", code2, "--reread-pause", "0"});
      const auto after = Snapshot(room);
      dirty = after != snapshot;
      const std::string what = std::string(c.change) + " " + c.subjectLast + " at " + c.step + " (" +
                               (damaged ? "damaged" : "crafted") + " copy " + std::to_string(copyIndex) + ")";
      if (damaged && dirty) {
        ++n.filesChanged;
        ADD_FAILURE() << what << ": a note that does not read whole let a writer change a file";
      }
      CompareHoldings(room, before, namesBefore, others, n, what);
    };
    // Every cut length; every byte set to three other values (every fourth
    // byte, a different fourth for each step, to keep the table short).
    for (size_t cut = 0; cut < original.size(); ++cut)
      runCopy(original.substr(0, cut), true);
    for (size_t at = caseIndex % 4; at < original.size(); at += 4) {
      const unsigned char b = static_cast<unsigned char>(original[at]);
      for (unsigned char value : {static_cast<unsigned char>(0x00), static_cast<unsigned char>(0xff),
                                  static_cast<unsigned char>(b ^ 0x55)}) {
        if (value == b)
          continue;
        std::string damaged = original;
        damaged[at] = static_cast<char>(value);
        runCopy(damaged, true);
      }
    }
    // Crafted: the first line changed in a byte and sealed again, as a
    // station that writes notes would.
    for (size_t at = (caseIndex + 2) % 4; at < line.size(); at += 4) {
      const unsigned char b = static_cast<unsigned char>(line[at]);
      for (unsigned char value : {static_cast<unsigned char>(b + 1), static_cast<unsigned char>(b - 1),
                                  static_cast<unsigned char>(b ^ 0x20)}) {
        if (value == b || value == '\r' || value == '\n')
          continue;
        std::string crafted = line;
        crafted[at] = static_cast<char>(value);
        runCopy(SealPendingNote(crafted), false);
      }
    }
    // Crafted to aim at another user: the note's id fields, its folder
    // fields or both given another user's id and folder.
    {
      std::vector<std::pair<std::string, std::string>> aims;  // id, folder
      CUserRoster users;
      users.Load();
      for (int i = 0; i < users.GetCount(); ++i)
        if (others.count(users.GetAt(i).GetId()))
          aims.push_back({FormatHexId(users.GetAt(i).GetId()), users.GetAt(i).GetFolder()});
      std::vector<std::string> fields;
      for (size_t from = 0;;) {
        const size_t tab = line.find('\t', from);
        fields.push_back(line.substr(from, tab == std::string::npos ? std::string::npos : tab - from));
        if (tab == std::string::npos)
          break;
        from = tab + 1;
      }
      auto isId = [](const std::string& f) {
        return f.size() == 3 && f.find_first_not_of("0123456789abcdef") == std::string::npos;
      };
      auto isFolder = [](const std::string& f) { return f.find('.') != std::string::npos; };
      for (const auto& [id, folder] : aims) {
        for (int which = 1; which <= 3; ++which) {
          std::string crafted;
          bool changed = false;
          for (size_t i = 0; i < fields.size(); ++i) {
            std::string f = fields[i];
            if ((which & 1) && isId(f) && f != id) {
              f = id;
              changed = true;
            }
            if ((which & 2) && isFolder(f) && f != folder) {
              f = folder;
              changed = true;
            }
            crafted += (i ? "\t" : "") + f;
          }
          if (changed)
            runCopy(SealPendingNote(crafted), false);
        }
      }
    }
    std::printf("%-15s %-10s %-17s %6d %7d %7d %6d %6d %5d %6d %7d %4d %5d\n", c.change, c.subjectLast,
                (std::string(c.step) + (c.count > 1 ? " #" + std::to_string(c.count) : "")).c_str(), n.copies,
                n.damaged, n.crafted, n.filesChanged, n.lines, n.registrations, n.classLines, n.folders, n.ids,
                n.messages);
    std::fflush(stdout);
    total.copies += n.copies;
    total.filesChanged += n.filesChanged;
    total.lines += n.lines + n.registrations + n.classLines;
    total.folders += n.folders;
    total.ids += n.ids;
    total.messages += n.messages;
  }
  std::printf("%s total: %d copies; files changed on damage %d; others' lines %d, folders %d, ids %d, messages %d\n",
              change, total.copies, total.filesChanged, total.lines, total.folders, total.ids, total.messages);
  SetPartialLinePause(20);
  fs::remove_all(base);
  fs::remove_all(stopped);
}

TEST(WriterCheck, NoRegistrationNoteDamagedOrCraftedChangesAnotherUsersThings) {
  RunNoteTable("registration", nullptr);
}

TEST(WriterCheck, NoNoteOfANewInstructorsClassChangesAnotherUsersThings) {
  RunNoteTable("class addition", "Newteach");
}

TEST(WriterCheck, NoNoteOfAKnownInstructorsClassChangesAnotherUsersThings) {
  RunNoteTable("class addition", "Pupil");
}

TEST(WriterCheck, NoNoteOfAStudentsRenameChangesAnotherUsersThings) { RunNoteTable("rename", "Second"); }

TEST(WriterCheck, NoNoteOfAnInstructorsRenameChangesAnotherUsersThings) { RunNoteTable("rename", "Teacher"); }

// ------------------------------------------------------------------ walks

int CountName(const std::vector<Person>& names, const char* last) {
  int n = 0;
  for (const Person& p : names)
    n += p.last == last ? 1 : 0;
  return n;
}

// A rename stopped among the stores, then a newcomer registering the new
// name, writing and receiving letters, then a login elsewhere (which
// settles what is pending): the newcomer keeps his letters, the renamed
// student hers.
TEST(WriterCheck, ANewcomerUnderAStoppedRenamesNewNameKeepsHisLetters) {
  ScratchClassroom room(true, MemoryScratchBase());
  MakeTemplate(room);
  if (HasFatalFailure())
    return;
  const int secondBefore = CountName(MessageNames(), "Second");
  ASSERT_GT(secondBefore, 0);
  ASSERT_EQ(RunStation(room, {"rename-user", "--first", "Kid", "--last", "Second", "--new-last", "Secondo",
                              "--die-at", "rename-store"}),
            kKilled);
  MessageBoxRecorder boxes;
  if (Register("Secondo")) {
    Send(false, "Secondo", "Teacher", "Ada");
    Send(false, "Teacher", "Secondo", "Kid");
  }
  ASSERT_EQ(RunStation(room, {"settle"}), 0);
  EXPECT_TRUE(Settle());
  const std::vector<Person> names = MessageNames();
  CUserRoster users;
  users.Load();
  if (users.FindByName("Secondo", "Kid") && users.FindByName("Second", "Kid")) {
    // Both are users: each keeps exactly the letters that were theirs.
    EXPECT_EQ(CountName(names, "Second"), secondBefore);
    EXPECT_EQ(CountName(names, "Secondo"), 2);
  } else {
    // The rename was finished first, and the newcomer refused.
    EXPECT_EQ(users.FindByName("Second", "Kid"), nullptr);
    EXPECT_EQ(CountName(names, "Secondo"), secondBefore);
  }
  EXPECT_FALSE(fs::exists(room.Host("RECORDS/rename.pnd")));
}

// Handles that hold the appenders' lock on both of Ada's stores, taken as
// soon as the first store of a rename has its new names.
HANDLE g_heldIndexes[2] = {INVALID_HANDLE_VALUE, INVALID_HANDLE_VALUE};

void HoldBothStores(RenameStep step) {
  if (step != RenameStep::StoreRenamed || g_heldIndexes[0] != INVALID_HANDLE_VALUE)
    return;
  for (int i = 0; i < 2; ++i) {
    const std::string path = BuildClassStoreFolder(kAdaClassCode, i == 1) + "MAIN.IDX";
    g_heldIndexes[i] = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0,
                                   nullptr);
    LockFile(g_heldIndexes[i], 0, 0, 0x7fffffffu, 0);
  }
}

// A rename given up because another station holds the stores: the store
// already renamed could not take the old names back either. The note stays
// and the next settling puts every store under the one name the roster
// has.
TEST(WriterCheck, ARenameGivenUpWithAStoreStillRenamedEndsUnderOneName) {
  ScratchClassroom room(true, MemoryScratchBase());
  MakeTemplate(room);
  if (HasFatalFailure())
    return;
  const std::vector<Person> before = MessageNames();
  SetRenameStepHook(HoldBothStores);
  MessageBoxRecorder boxes;
  EXPECT_FALSE(Rename("Kid", "Second", "Secondo"));
  SetRenameStepHook(nullptr);
  for (HANDLE& held : g_heldIndexes) {
    UnlockFile(held, 0, 0, 0x7fffffffu, 0);
    CloseHandle(held);
    held = INVALID_HANDLE_VALUE;
  }
  ASSERT_FALSE(boxes.texts.empty());
  EXPECT_EQ(boxes.texts.back().find("Nothing was changed"), std::string::npos) << boxes.texts.back();
  EXPECT_TRUE(Settle());
  const std::vector<Person> after = MessageNames();
  EXPECT_EQ(CountName(after, "Secondo"), 0);
  EXPECT_EQ(CountName(after, "Second"), CountName(before, "Second"));
  EXPECT_FALSE(fs::exists(room.Host("RECORDS/rename.pnd")));
}

// The station's join of a renamed user makes the folder the roster names
// (the one made at registration), so the classroom stays whole and the
// next registration goes on.
TEST(WriterCheck, TheStationJoinsARenamedUserUnderTheRostersFolder) {
  ScratchClassroom room(true, MemoryScratchBase());
  MakeTemplate(room);
  if (HasFatalFailure())
    return;
  MessageBoxRecorder boxes;
  ASSERT_TRUE(Rename("Kid", "Third", "Thirdo"));
  CUserRoster users;
  users.Load();
  ASSERT_NE(users.FindByName("Thirdo", "Kid"), nullptr);
  const std::string folder = users.FindByName("Thirdo", "Kid")->GetFolder();
  ASSERT_EQ(RunStation(room, {"join", "--first", "Kid", "--last", "Thirdo", "--class", g_secondCode}), 0);
  EXPECT_TRUE(fs::is_directory(room.Host("CLASSES/" + g_secondCode + "/DOCS/" + folder)));
  EXPECT_EQ(std::distance(fs::directory_iterator(room.Host("CLASSES/" + g_secondCode + "/DOCS")),
                          fs::directory_iterator()),
            2);  // the instructor's and Third's
  EXPECT_TRUE(Register("Newcomer"));
}

// ------------------------------------------------------------------ mail

// Files past the index that hold no message (empty, or a head that is no
// index line) never stop the class's mail and pad nothing; one that holds
// a message keeps its line and its number. Two sends follow each copy.
TEST(WriterCheck, AFileThatIsNoMessageNeverStopsTheMail) {
  struct Case {
    int number;             // the file's number (the index holds 4)
    const char* content;    // nullptr: a copy of message 2
    int expectedCount;      // records after the two sends
  } cases[] = {
      {9999, "", 6}, {5, "", 7}, {5, "not a message", 7}, {7, "", 6}, {6, "", 7}, {7, nullptr, 9}, {9999, "\xff\xff", 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.number) + (c.content ? " holding " + std::to_string(std::strlen(c.content)) + " bytes"
                                                        : " holding a message"));
    ScratchClassroom room(true, MemoryScratchBase());
    const std::string folder = room.Host(std::string("CLASSES/") + kAdaClassCode + "/MAIL");
    fs::create_directories(folder);
    for (int i = 0; i < 4; ++i)
      Send(false, "Pupil", "Teacher", "Ada");
    char name[16];
    std::snprintf(name, sizeof name, "/MAIL%04d.MSG", c.number);
    const std::string planted = c.content ? c.content : ReadHostFile(folder + "/MAIL0002.MSG");
    WriteHostFile(folder + name, planted);
    MessageBoxRecorder boxes;
    for (int i = 0; i < 2; ++i) {
      CMsgIndexFile store;
      store.SetFolder(BuildClassStoreFolder(kAdaClassCode, false).c_str());
      store.OpenIndex("MAIN.IDX");
      store.SetFilePrefix("MAIL");
      store.AppendMessage("after", MessageHeader(0, FALSE, "Pupil", "Kid", "Everyone", "", ::LocalTimeNow(), "S"));
      EXPECT_EQ(store.GetPendingCount(), 0);
    }
    EXPECT_TRUE(boxes.texts.empty()) << boxes.texts.front();
    EXPECT_EQ(fs::file_size(folder + "/MAIN.IDX"), static_cast<uintmax_t>(c.expectedCount) * MESSAGE_LINE_SIZE);
    EXPECT_EQ(ReadHostFile(folder + name), planted) << "never written over";
  }
}

}  // namespace
}  // namespace writer_check
