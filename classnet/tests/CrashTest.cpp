// Stations killed in the middle of their work: a table rewrite stopped at
// each of its steps and at random moments leaves the table either wholly
// old or wholly new while a reader keeps loading it, and an append stopped
// inside its index line is repaired by the next append; registrations and
// deletions stopped between their steps leave every whole record intact.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <sstream>
#include <set>
#include <string>

#include "classnet/FieldCodes.h"
#include "classnet/MessageHeader.h"
#include "classnet/Registration.h"
#include "classnet/RegistrationTable.h"
#include "classnet/ClassRoster.h"
#include "classnet/UserRoster.h"
#include "classnet/tests/ClassroomCheck.h"
#include "classnet/tests/NetTestSupport.h"

namespace {

constexpr int kUsers = 150;
constexpr int kKilled = 128 + SIGKILL;

// Two states of the roster that differ in one user's last name.
std::string RosterText(const char* targetLast) {
  CUserRoster roster;
  for (int i = 1; i <= kUsers; ++i) {
    UserRecord r;
    r.SetId(i);
    std::string last = i == kUsers / 2 ? targetLast : "Last" + std::to_string(i);
    r.SetLastName(last.c_str());
    r.SetFirstName("First Name");
    r.SetPassword("pw");
    r.SetType("S");
    // A rename changes the last name only; the folder keeps its name.
    std::string folderLast = i == kUsers / 2 ? "Target" : last;
    r.SetFolder(BuildUserFolderName("First", folderLast, FormatHexId(i)).c_str());
    roster.Append(r);
  }
  return roster.FormatTable();
}

std::vector<std::string> Rename(const char* from, const char* to) {
  return {"rename-user", "--first", "First Name", "--last", from, "--new-last", to};
}

// A classroom installed by `install` (the station's arguments) with one
// class added; answers the class's code, empty (and a failure) when either
// step fails.
std::string InstallWithAClass(const ScratchClassroom& room, const std::vector<std::string>& install) {
  EXPECT_EQ(RunStation(room, install), 0);
  std::string code;
  EXPECT_EQ(RunStation(room, {"add-class", "--first", "Ada", "--last", "Teacher", "--title", "T", "--time", "M"},
                       &code),
            0);
  if (!code.empty()) code.pop_back();  // the line's end
  return code;
}

// A message from A B to C D in the class's mail.
std::vector<std::string> SendArgs(const std::string& code, const std::string& subject, const std::string& body) {
  return {"send", "--class", code, "--from-first", "A", "--from-last", "B", "--to-first", "C",
          "--to-last", "D", "--subject", subject, "--body", body};
}

TEST(Crash, RewriteStoppedAtEachStep) {
  ScratchClassroom room;
  const std::string before = RosterText("Target"), after = RosterText("Moved");
  struct Case {
    const char* step;
    bool replaced;
  } cases[] = {{"opened", false}, {"half", false}, {"flushed", false}, {"backup", false}, {"replaced", true}};
  for (const Case& c : cases) {
    WriteHostFile(room.Host("RECORDS/allusers.dat"), before);
    std::vector<std::string> args = Rename("Target", "Moved");
    args.insert(args.end(), {"--die-at", c.step});
    EXPECT_EQ(RunStation(room, args), kKilled) << c.step;
    EXPECT_TRUE(ReadHostFile(room.Host("RECORDS/allusers.dat")) == (c.replaced ? after : before)) << c.step;
    // Whatever was left behind, the next rewrite goes through.
    EXPECT_EQ(RunStation(room, c.replaced ? Rename("Moved", "Target") : Rename("Target", "Moved")), 0) << c.step;
    EXPECT_TRUE(ReadHostFile(room.Host("RECORDS/allusers.dat")) == (c.replaced ? before : after)) << c.step;
  }
}

TEST(Crash, RewriteKilledAtRandomMomentsWhileAReaderLoads) {
  ScratchClassroom room;
  const std::string a = RosterText("Target"), b = RosterText("Moved");
  WriteHostFile(room.Host("RECORDS/allusers.dat"), a);
  // The reader checks every load against both states, byte for byte (the
  // record count alone is the same in both).
  WriteHostFile(room.base + "/state-a.txt", a);
  WriteHostFile(room.base + "/state-b.txt", b);
  pid_t reader = SpawnStation(room, {"list", "--table", "users", "--expect-table",
                                     room.base + "/state-a.txt;" + room.base + "/state-b.txt", "--repeat",
                                     "100000000"});
  // Two writers rename back and forth, one rewrite after another, until one
  // of them is killed at a random moment and replaced by a fresh one, so the
  // kills land anywhere in a rewrite, in a lock wait or in a start-up.
  std::vector<std::string> args = Rename("Target", "Moved");
  args.insert(args.end(), {"--toggle", "--repeat", "100000000", "--lock-pause", "5"});
  pid_t writers[2] = {SpawnStation(room, args), SpawnStation(room, args)};
  std::mt19937 random(12345);
  std::string previous = a;
  int changed = 0;
  // At least 200 kills, and more on a machine so slow that writers have
  // hardly ever finished a rewrite by then.
  for (int round = 0; round < 200 || (changed < 5 && round < 1000); ++round) {
    usleep(static_cast<useconds_t>(random() % 60000));
    pid_t& victim = writers[random() % 2];
    kill(victim, SIGKILL);
    EXPECT_EQ(WaitStation(victim), kKilled);
    victim = SpawnStation(room, args);
    std::string now = ReadHostFile(room.Host("RECORDS/allusers.dat"));
    ASSERT_TRUE(now == a || now == b) << "round " << round;
    changed += now != previous;
    previous = now;
  }
  for (pid_t writer : writers) {
    kill(writer, SIGKILL);
    WaitStation(writer);
  }
  EXPECT_GT(changed, 0);
  std::string last = ReadHostFile(room.Host("RECORDS/allusers.dat"));
  EXPECT_TRUE(last == a || last == b);
  int status = 0;
  EXPECT_EQ(waitpid(reader, &status, WNOHANG), 0) << "the reader stopped: a load failed";
  kill(reader, SIGKILL);
  WaitStation(reader);
  RecordProperty("rounds_with_a_change", changed);
}

// A registration killed inside its append to the user roster: the roster
// keeps every whole line, the killed user is there whole or not at all, and
// the next registration goes through with an id of its own.
TEST(Crash, RegistrationKilledInsideItsRosterAppend) {
  struct Case {
    const char* step;
    bool userWhole;  // the killed user's line is complete
  } cases[] = {{"append-opened", false}, {"append-half", false}, {"append-written", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    ScratchClassroom room;
    const std::string code = InstallWithAClass(room, {"install", "--admin-first", "Root", "--admin-last", "Admin"});
    ASSERT_FALSE(code.empty());
    const std::string before = ReadHostFile(room.Host("RECORDS/allusers.dat"));
    EXPECT_EQ(RunStation(room, {"register", "--first", "Kid", "--last", "Cut", "--class", code, "--die-at", c.step}),
              kKilled);
    std::string cut = ReadHostFile(room.Host("RECORDS/allusers.dat"));
    EXPECT_EQ(cut.substr(0, before.size()), before);  // the lines there before are untouched
    ASSERT_EQ(RunStation(room, {"register", "--first", "Kid", "--last", "Next", "--class", code}), 0);

    CUserRoster users;
    users.LoadText(ReadHostFile(room.Host("RECORDS/allusers.dat")));
    std::set<LONG> ids;
    for (int i = 0; i < users.GetCount(); ++i)
      EXPECT_TRUE(ids.insert(users.GetAt(i).GetId()).second) << users.GetAt(i).GetId();
    EXPECT_EQ(users.FindByName("Cut", "Kid") != nullptr, c.userWhole);
    ASSERT_NE(users.FindByName("Next", "Kid"), nullptr);
    EXPECT_NE(users.FindByName("Teacher", "Ada"), nullptr);
    // A half line belongs to no live writer once the next registration
    // holds the lock: it is cut off, not kept for every rewrite to come.
    EXPECT_EQ(users.GetUnparsedCount(), 0);
    CRegistrationTable table;
    table.LoadText(ReadHostFile(room.Host("RECORDS/regtable.dat")));
    EXPECT_GE(table.FindUser(users.FindByName("Next", "Kid")->GetId()), 0);
    // The killed registration is whole (its class and folders there) or
    // left nothing that holds its name: the student registers again.
    if (!c.userWhole) {
      ASSERT_EQ(RunStation(room, {"register", "--first", "Kid", "--last", "Cut", "--class", code}), 0);
    }
    users.LoadText(ReadHostFile(room.Host("RECORDS/allusers.dat")));
    const UserRecord* cutUser = users.FindByName("Cut", "Kid");
    ASSERT_NE(cutUser, nullptr);
    table.LoadText(ReadHostFile(room.Host("RECORDS/regtable.dat")));
    int entry = table.FindUser(cutUser->GetId());
    ASSERT_GE(entry, 0);
    EXPECT_TRUE(table.GetAt(entry).HasClass(code.c_str()));
    EXPECT_TRUE(HostExists(room.Host("USERS/" + std::string(cutUser->GetFolder()))));
    EXPECT_TRUE(HostExists(room.Host("CLASSES/" + code + "/DOCS/" + cutUser->GetFolder())));
    std::set<LONG> all;
    for (int i = 0; i < users.GetCount(); ++i)
      EXPECT_TRUE(all.insert(users.GetAt(i).GetId()).second);
  }
}

// A registration whose registration line cannot be written, or whose roster
// line cannot, leaves nothing: no roster line, no registration line, no
// folders, and the failure is reported.
TEST(Crash, ARegistrationThatFailsLeavesNothing) {
  for (bool rosterFails : {false, true}) {
    SCOPED_TRACE(rosterFails ? "roster line" : "registration line");
    ScratchClassroom room;
    MessageBoxRecorder boxes;
    const std::string code = InstallWithAClass(
        room, {"install", "--dirlist", "DRAFTS NOTES", "--admin-first", "Root", "--admin-last", "Admin"});
    ASSERT_FALSE(code.empty());
    const std::string users = ReadHostFile(room.Host("RECORDS/allusers.dat"));
    const std::string registrations = ReadHostFile(room.Host("RECORDS/regtable.dat"));
    BOOL done;
    {
      CUserRoster roster;
      roster.Load();
      CRegistrationTable table;
      table.Load();
      if (rosterFails) {
        // Files may not grow past the roster's size: the new, short
        // registration table is written, the roster append is not.
        FileSizeLimit full(users.size());
        done = RegisterNewStudent(&roster, &table, "Kid", "Cut", "pw", code.c_str(), nullptr);
      } else {
        ASSERT_EQ(mkdir(room.Host("RECORDS/regtable.new").c_str(), 0770), 0);
        done = RegisterNewStudent(&roster, &table, "Kid", "Cut", "pw", code.c_str(), nullptr);
      }
    }
    EXPECT_FALSE(done);
    EXPECT_EQ(ReadHostFile(room.Host("RECORDS/allusers.dat")).substr(0, users.size()), users);
    EXPECT_EQ(ReadHostFile(room.Host("RECORDS/allusers.dat")).find("Cut"), std::string::npos);
    EXPECT_EQ(ReadHostFile(room.Host("RECORDS/regtable.dat")), registrations);
    EXPECT_FALSE(HostExists(room.Host("USERS/KCut.002")));
    EXPECT_FALSE(HostExists(room.Host("CLASSES/" + code + "/DOCS/KCut.002")));
    ASSERT_FALSE(boxes.texts.empty());
    EXPECT_NE(boxes.texts[0].find("could not be updated"), std::string::npos) << boxes.texts[0];
  }
}

TEST(Crash, AppendsKilledAnywhereAreRepairedByTheNextAppend) {
  ScratchClassroom room;
  const std::string code = InstallWithAClass(room, {"install"});
  ASSERT_FALSE(code.empty());
  std::string folder = room.Host("CLASSES/" + code + "/MAIL/");
  auto send = [&](const char* subject, std::vector<std::string> extra = {}) {
    std::vector<std::string> args = SendArgs(code, subject, subject);
    args.insert(args.end(), {"--pause", "10"});
    args.insert(args.end(), extra.begin(), extra.end());
    return RunStation(room, args);
  };
  auto checkComplete = [&]() {
    std::string index = ReadHostFile(folder + "MAIN.IDX");
    for (size_t n = 1; n * 181 <= index.size(); ++n) {
      // A line marked deleted stands for a killed append's file that held
      // no whole copy of its line: the file is kept, no message is read.
      if (index[(n - 1) * 181] == 'd')
        continue;
      std::string file = ReadHostFile(folder + "MAIL" + FormatMessageNumber(static_cast<int>(n)) + ".MSG");
      EXPECT_EQ(file.substr(0, 181), index.substr((n - 1) * 181, 181)) << n;
    }
    return index.size();
  };
  ASSERT_EQ(send("first"), 0);
  // Stopped inside its index line: a half line is left past record 1.
  EXPECT_EQ(send("cut", {"--die-at", "half-index"}), kKilled);
  EXPECT_EQ(ReadHostFile(folder + "MAIN.IDX").size(), 181u + 90u);
  // Its message file was whole: its line comes back from the file's copy
  // and the next message takes a file of its own, none is written over.
  ASSERT_EQ(send("second"), 0);
  EXPECT_EQ(checkComplete(), 3u * 181);
  EXPECT_EQ(ReadHostFile(folder + "MAIL0002.MSG").substr(181), "cut");
  EXPECT_EQ(ReadHostFile(folder + "MAIL0003.MSG").substr(181), "second");

  // Killed at random moments, the complete records always match their files.
  // Each station forks copies that send one message after another and kills
  // each within 150 ms of the end of its first send (--kill-rounds,
  // --kill-after-one): stations killed from here within 50 ms of their start
  // were still starting up (a sanitizer program takes longer than that), and
  // a copy killed within 150 ms of its fork on a loaded machine could still
  // be waiting for a processor, so those kills never met an append. The
  // records are checked after every ten kills.
  const size_t before = ReadHostFile(folder + "MAIN.IDX").size();
  for (int round = 0; round < 6; ++round) {
    std::vector<std::string> args = SendArgs(code, "r", "random");
    args.insert(args.end(), {"--pause", "10", "--repeat", "1000", "--kill-rounds", "10", "--kill-window-ms", "150",
                             "--kill-after-one", "1", "--seed", std::to_string(777 + round)});
    EXPECT_EQ(RunStation(room, args), 0);
    checkComplete();
  }
  const size_t after = ReadHostFile(folder + "MAIN.IDX").size();
  EXPECT_GT(after, before) << "no killed station appended anything";
  std::printf("60 kills: %zu records and %zu bytes of a cut line appended\n", (after - before) / 181,
              (after - before) % 181);
  ASSERT_EQ(send("last"), 0);
  EXPECT_EQ(checkComplete() % 181, 0u);
}

// The names every line of a store gives the person (sender or recipient,
// by first name and either last name): how many lines name each last name.
std::map<std::string, int> NamesInStore(const std::string& folder, const std::string& first,
                                        const std::vector<std::string>& lasts) {
  std::map<std::string, int> count;
  auto tally = [&](const std::string& lines) {
    for (size_t at = 0; at + 181 <= lines.size(); at += 181) {
      MessageHeader h;
      h.Parse(lines.data() + at);
      for (const std::string& last : lasts) {
        if (h.GetFromFirst() == first && h.GetFromLast() == last)
          ++count[last];
        if (h.GetToFirst() == first && h.GetToLast() == last)
          ++count[last];
      }
    }
  };
  const std::string index = ReadHostFile(folder + "MAIN.IDX");
  tally(index);
  for (size_t n = 1; n * 181 <= index.size(); ++n)
    for (const char* prefix : {"MAIL", "CHAT"}) {
      const std::string file = ReadHostFile(folder + prefix + FormatMessageNumber(static_cast<int>(n)) + ".MSG");
      if (file.size() >= 181)
        tally(file.substr(0, 181));
    }
  return count;
}

// A rename killed at every step that changes a file (its note, each
// message store, each step of the class roster's and the roster's
// rewrites, the end) ends under one name once the next station settles
// it: the roster, the instructor's class line and every message line and
// copy name the person by the same names, old or new, and the note is gone.
TEST(Crash, RenamesKilledAtEveryStepEndUnderOneName) {
  ScratchClassroom room(true, MemoryScratchBase());
  const std::string made = InstallWithAClass(room, {"install", "--admin-first", "Root", "--admin-last", "Admin"});
  ASSERT_FALSE(made.empty());
  ASSERT_EQ(RunStation(room, {"register", "--first", "Kid", "--last", "Pupil", "--class", made}), 0);
  for (const bool chat : {false, true})
    for (const auto& [from, to] : {std::pair<std::string, std::string>{"Pupil", "Teacher"}, {"Teacher", "Pupil"}}) {
      std::vector<std::string> args = {"send", "--class", made, "--from-first", from == "Pupil" ? "Kid" : "Ada",
                                       "--from-last", from, "--to-first", to == "Pupil" ? "Kid" : "Ada",
                                       "--to-last", to, "--subject", "s", "--body", "b"};
      if (chat)
        args.push_back("--chat");
      ASSERT_EQ(RunStation(room, args), 0);
    }
  const std::string templ = room.base + "/renames";
  std::filesystem::copy(room.net, templ, std::filesystem::copy_options::recursive);
  struct Step {
    const char* name;
    int count;
  };
  const std::vector<Step> studentSteps = {{"rename-note", 1}, {"rename-store", 1}, {"rename-store", 2},
                                          {"opened", 1},      {"half", 1},         {"flushed", 1},
                                          {"backup", 1},      {"replaced", 1},     {"rename-roster", 1}};
  const std::vector<Step> teacherSteps = {
      {"rename-note", 1}, {"rename-store", 1}, {"rename-store", 2}, {"opened", 1}, {"half", 1},
      {"flushed", 1},     {"backup", 1},       {"replaced", 1},     {"rename-classes", 1}, {"opened", 2},
      {"half", 2},        {"flushed", 2},      {"backup", 2},       {"replaced", 2}, {"rename-roster", 1}};
  struct Who {
    const char* first;
    const char* last;
    const char* newLast;
    const std::vector<Step>* steps;
  } people[] = {{"Kid", "Pupil", "Moved", &studentSteps}, {"Ada", "Teacher", "Tutor", &teacherSteps}};
  int kills = 0, oldNames = 0, newNames = 0;
  for (const Who& who : people) {
    for (const Step& step : *who.steps) {
      SCOPED_TRACE(std::string(who.last) + " killed at " + step.name + " #" + std::to_string(step.count));
      std::filesystem::remove_all(room.net);
      std::filesystem::copy(templ, room.net, std::filesystem::copy_options::recursive);
      EXPECT_EQ(RunStation(room, {"rename-user", "--first", who.first, "--last", who.last, "--new-last", who.newLast,
                                  "--die-at", step.name, "--die-count", std::to_string(step.count)}),
                kKilled);
      ++kills;
      ASSERT_EQ(RunStation(room, {"settle"}), 0);
      EXPECT_FALSE(HostExists(room.Host("RECORDS/rename.pnd")));
      CUserRoster users;
      users.LoadText(ReadHostFile(room.Host("RECORDS/allusers.dat")));
      const bool renamed = users.FindByName(who.newLast, who.first) != nullptr;
      EXPECT_NE(renamed, users.FindByName(who.last, who.first) != nullptr);
      (renamed ? newNames : oldNames)++;
      const std::string name = renamed ? who.newLast : who.last, other = renamed ? who.last : who.newLast;
      for (const char* store : {"MAIL", "CHAT"}) {
        const std::map<std::string, int> names =
            NamesInStore(room.Host("CLASSES/" + made + "/" + store + "/"), who.first, {who.last, who.newLast});
        EXPECT_EQ(names.count(other), 0u) << store;
        // Two lines, each in the index and in its file's copy.
        EXPECT_EQ(names.count(name) ? names.at(name) : 0, 4) << store;
      }
      if (std::string(who.first) == "Ada") {
        CClassRoster classes;
        classes.LoadText(ReadHostFile(room.Host("RECORDS/allclass.dat")));
        ASSERT_EQ(classes.GetCount(), 1);
        EXPECT_EQ(classes.GetAt(0).GetInstructorLastName(), name);
      }
    }
  }
  std::printf("%d renames killed: %d ended under the old name, %d under the new\n", kills, oldNames, newNames);
  std::filesystem::remove_all(templ);
}

// A deletion killed between marking the index line and removing the
// message file: the record reads as deleted, the others are untouched, and
// later deletions and sends go on normally.
TEST(Crash, DeletionKilledBetweenItsSteps) {
  struct Case {
    const char* step;
    bool fileLeft;  // the message file is still there
  } cases[] = {{"marked", true}, {"deleted", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    ScratchClassroom room;
    const std::string code = InstallWithAClass(room, {"install"});
    ASSERT_FALSE(code.empty());
    std::string folder = room.Host("CLASSES/" + code + "/MAIL/");
    auto send = [&](const std::string& subject) {
      return RunStation(room, SendArgs(code, subject, subject));
    };
    auto file = [&](int n) { return folder + "MAIL" + FormatMessageNumber(n) + ".MSG"; };
    for (const char* subject : {"one", "two", "three"})
      ASSERT_EQ(send(subject), 0);
    const std::string index = ReadHostFile(folder + "MAIN.IDX");
    EXPECT_EQ(RunStation(room, {"delete", "--class", code, "--record", "2", "--die-at", c.step}), kKilled);
    std::string after = ReadHostFile(folder + "MAIN.IDX");
    ASSERT_EQ(after.size(), index.size());
    EXPECT_EQ(after[181], 'd');
    EXPECT_EQ(after.substr(0, 181), index.substr(0, 181));
    EXPECT_EQ(after.substr(182), index.substr(182));
    EXPECT_EQ(HostExists(file(2)), c.fileLeft);
    // The store goes on: another deletion, another send, a reader.
    EXPECT_EQ(RunStation(room, {"delete", "--class", code, "--record", "3"}), 0);
    ASSERT_EQ(send("four"), 0);
    std::string out;
    ASSERT_EQ(RunStation(room, {"read-index", "--class", code}, &out), 0);
    EXPECT_NE(out.find("1\tA B\tC D\tone\tone\n"), std::string::npos) << out;
    EXPECT_NE(out.find("4\tA B\tC D\tfour\tfour\n"), std::string::npos) << out;
    EXPECT_EQ(ReadHostFile(file(1)).substr(181), "one");
    EXPECT_FALSE(HostExists(file(3)));
  }
}

// A class addition stopped after each of its steps, for a new instructor
// and for a student made instructor: the next registration (on any
// station) finishes the class when its line was written and otherwise
// takes the rest back, so the classroom is in order and the class is
// whole or gone.
TEST(Crash, AClassAdditionStoppedAtEachStepIsWholeOrGoneAfterTheNextRegistration) {
  struct Case {
    const char* step;
    bool whole;
  } cases[] = {{"class-note", false},       {"class-folders", false}, {"class-registered", false},
               {"class-instructor", false}, {"class-line", true}};
  // Every case starts from a copy of one classroom made by the stations
  // (installed, a class added, a student registered): the same files that
  // three station runs per case made before, at a copy's cost. The
  // classrooms are in memory, where the stations' flushes cost nothing.
  ScratchClassroom model(true, MemoryScratchBase());
  const std::string code = InstallWithAClass(
      model, {"install", "--dirlist", "DRAFTS NOTES", "--admin-first", "Root", "--admin-last", "Admin"});
  ASSERT_FALSE(code.empty());
  ASSERT_EQ(RunStation(model, {"register", "--first", "Kid", "--last", "Pupil", "--class", code}), 0);
  for (bool student : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.step) + (student ? ", a student made instructor" : ", a new instructor"));
      ScratchClassroom room(true, MemoryScratchBase());
      std::filesystem::copy(model.net, room.net,
                            std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
      const std::string first = student ? "Kid" : "Bea", last = student ? "Pupil" : "Newman";
      EXPECT_EQ(RunStation(room, {"add-class", "--first", first, "--last", last, "--title", "Drama", "--time", "Fri",
                                  "--die-at", c.step}),
                kKilled);
      ASSERT_EQ(RunStation(room, {"register", "--first", "Joe", "--last", "Next", "--class", code}), 0);
      const std::vector<std::string> problems = ClassroomProblems(room.program);
      EXPECT_TRUE(problems.empty()) << JoinProblems(problems);
      CClassRoster classes;
      classes.LoadText(ReadHostFile(room.Host("RECORDS/allclass.dat")));
      EXPECT_EQ(classes.GetCount(), c.whole ? 2 : 1);
      CUserRoster users;
      users.LoadText(ReadHostFile(room.Host("RECORDS/allusers.dat")));
      const UserRecord* teacher = users.FindByName(last.c_str(), first.c_str());
      EXPECT_EQ(teacher != nullptr, c.whole || student);
      if (teacher != nullptr) {
        EXPECT_EQ(teacher->IsInstructor() != FALSE, c.whole) << "a student stays a student unless the class is there";
      }
      // The same class can be added again.
      if (!c.whole) {
        EXPECT_EQ(RunStation(room, {"add-class", "--first", first, "--last", last, "--title", "Drama", "--time", "Fri"}),
                  0);
        EXPECT_TRUE(ClassroomProblems(room.program).empty()) << JoinProblems(ClassroomProblems(room.program));
      }
    }
  }
}

// A kill at a random moment within twice as long as a copy took for its
// first registration (the station measures it, and it is the window of the
// copies after that one) lands anywhere in a copy's first registration,
// tidying and all, or in the ones after it, however fast the machine and
// the classroom's folder are. The first copy's window is 400 ms.
constexpr int kKillWindowRegistrations = 2;
constexpr int kFirstKillWindowMs = 400;

// The counts a registering station prints of the leftovers it tidied.
struct Tidied {
  int pending = 0, registrations = 0, cutOff = 0, userFolders = 0, docsFolders = 0;
  void Add(const std::string& out) {
    std::istringstream lines(out);
    std::string word;
    while (lines >> word) {
      if (word != "tidied")
        continue;
      int a = 0, b = 0, c = 0, d = 0, e = 0;
      if (lines >> a >> b >> c >> d >> e) {
        pending += a;
        registrations += b;
        cutOff += c;
        userFolders += d;
        docsFolders += e;
      }
    }
  }
};

std::string ReadAll(int fd) {
  std::string out;
  char buffer[4096];
  ssize_t n;
  while ((n = read(fd, buffer, sizeof buffer)) > 0)
    out.append(buffer, static_cast<size_t>(n));
  close(fd);
  return out;
}

// Registrations killed at random moments, hundreds of times (200 unless
// CLASSNET_KILLS says otherwise): every later registration tidies what a
// killed one left, so the classroom ends in order, with no registration
// line, user folder or DOCS folder of nobody and no half roster line.
// Each station registers one student after another until it is killed,
// most often in the middle of one. The station tool forks the killed
// stations itself from one start-up (--kill-rounds), so every kill costs
// a registration's work and none of a sanitizer program's start; each copy
// starts registering at once, so the kills land inside registrations, none
// in a start-up. The classroom is in memory: on a disk, the flushes of
// every table rewrite made a registration several times as long.
TEST(Crash, RegistrationsKilledAtRandomMomentsLeaveTheClassroomInOrder) {
  const char* setting = std::getenv("CLASSNET_KILLS");
  const int kills = setting ? std::atoi(setting) : 200;
  ScratchClassroom room(true, MemoryScratchBase());
  const std::string code = InstallWithAClass(
      room, {"install", "--dirlist", "DRAFTS NOTES", "--admin-first", "Root", "--admin-last", "Admin"});
  ASSERT_FALSE(code.empty());
  Tidied tidied;
  {
    int fd = -1;
    pid_t pid = SpawnStation(room,
                             {"register", "--first", "Kid", "--last", "K", "--class", code, "--repeat", "1000",
                              "--lock-pause", "5", "--kill-rounds", std::to_string(kills), "--kill-window-ms",
                              std::to_string(kFirstKillWindowMs), "--kill-window-repeats",
                              std::to_string(kKillWindowRegistrations), "--seed", "4242"},
                             &fd);
    tidied.Add(ReadAll(fd));
    ASSERT_EQ(WaitStation(pid), 0);
  }
  CUserRoster users;
  users.LoadText(ReadHostFile(room.Host("RECORDS/allusers.dat")));
  const int usersBefore = users.GetCount();
  // What the last kills left, before anybody tidies it.
  std::vector<std::string> left = ClassroomProblems(room.program);
  std::string out;
  ASSERT_EQ(RunStation(room, {"register", "--first", "Last", "--last", "Final", "--class", code}, &out), 0);
  tidied.Add(out);
  const std::vector<std::string> problems = ClassroomProblems(room.program);
  EXPECT_TRUE(problems.empty()) << JoinProblems(problems);
  users.LoadText(ReadHostFile(room.Host("RECORDS/allusers.dat")));
  EXPECT_EQ(users.GetCount(), usersBefore + 1);
  EXPECT_EQ(users.GetUnparsedCount(), 0);
  std::printf(
      "%d kills: %d users registered; tidied on the way: %d registration lines without a user, %d cut-off "
      "roster lines, %d user folders and %d DOCS folders of nobody; %zu problems before the last "
      "registration, %zu after\n",
      kills, usersBefore - 2, tidied.registrations, tidied.cutOff, tidied.userFolders, tidied.docsFolders,
      left.size(), problems.size());
  RecordProperty("kills", kills);
  RecordProperty("users", usersBefore - 2);
}

}  // namespace
