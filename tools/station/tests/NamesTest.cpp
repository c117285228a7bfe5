// The station's checks on what it is given and what it shows: every command
// refuses a name that registration would refuse, before it makes or writes
// anything; a refused add-class leaves no folder behind; list shows control
// bytes read from a damaged table as escapes.
#include <gtest/gtest.h>

#include <dirent.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tools/station/tests/StationTestSupport.h"

namespace {

// Every path under the folder with the bytes of each file, so that "nothing
// changed" can be checked as a whole.
void Snapshot(const std::string& folder, const std::string& prefix, std::set<std::string>& out) {
  DIR* dir = opendir(folder.c_str());
  if (!dir)
    return;
  while (dirent* e = readdir(dir)) {
    std::string name = e->d_name;
    if (name == "." || name == "..")
      continue;
    std::string path = folder + "/" + name;
    if (e->d_type == DT_DIR) {
      out.insert(prefix + name + "/");
      Snapshot(path, prefix + name + "/", out);
    } else {
      out.insert(prefix + name + "=" + ReadHostFile(path));
    }
  }
  closedir(dir);
}

std::set<std::string> Snapshot(const StationRoom& room) {
  std::set<std::string> out;
  Snapshot(room.net, "", out);
  return out;
}

std::string MakeClass(const StationRoom& room) {
  EXPECT_EQ(RunStation(room, {"install", "--admin-first", "Root", "--admin-last", "Admin"}).code, 0);
  StationResult a = RunStation(room, {"add-class", "--first", "Ada", "--last", "Teacher", "--title", "English",
                                      "--time", "Mon"});
  EXPECT_EQ(a.code, 0) << a.err;
  std::string code = TrimLine(a.out);
  EXPECT_EQ(RunStation(room, {"register", "--first", "Kid", "--last", "Pupil", "--class", code}).code, 0);
  return code;
}

TEST(StationNames, EveryCommandRefusesWhatRegistrationRefusesAndWritesNothing) {
  StationRoom room;
  const std::string code = MakeClass(room);
  const std::set<std::string> before = Snapshot(room);
  const std::vector<std::string> badNames = {"..\\CON", "Pu\x1b[2Jpil", "a\\b", "Pu pil", ""};
  for (const std::string& bad : badNames) {
    std::vector<std::vector<std::string>> commands = {
        {"register", "--first", "Kid", "--last", bad, "--class", code},
        {"rename-user", "--first", "Kid", "--last", "Pupil", "--new-last", bad},
        {"add-class", "--first", "Ada", "--last", bad, "--title", "T", "--time", "M"},
        {"join", "--first", "Kid", "--last", bad, "--class", code},
        {"install", "--admin-first", "Root", "--admin-last", bad},
        {"send", "--class", code, "--from-first", "Kid", "--from-last", bad, "--to-first", "Ada", "--to-last",
         "Teacher", "--subject", "s", "--body", "b"},
    };
    for (const auto& args : commands) {
      SCOPED_TRACE(args[0] + " with \"" + bad + "\"");
      StationResult r = RunStation(room, args);
      EXPECT_EQ(r.code, kRefused) << r.err;
      EXPECT_EQ(Snapshot(room), before);
    }
  }
}

TEST(StationNames, ARefusedAddClassLeavesNoFolderBehind) {
  StationRoom room;
  ASSERT_EQ(RunStation(room, {"install", "--admin-first", "Root", "--admin-last", "Admin"}).code, 0);
  const std::set<std::string> before = Snapshot(room);
  // A password registration refuses (a blank in it): the class itself
  // would fit, the instructor cannot be added.
  StationResult r =
      RunStation(room, {"add-class", "--first", "Ada", "--last", "Teacher", "--title", "T", "--time", "M"}, "p w");
  EXPECT_EQ(r.code, kRefused) << r.err;
  // The run takes its locks first, which may make the (empty) lock files;
  // apart from them nothing is there that was not there before.
  std::set<std::string> after;
  for (const std::string& entry : Snapshot(room))
    if (entry != "RECORDS/allclass.loc=" && entry != "RECORDS/loktable.dat=")
      after.insert(entry);
  EXPECT_EQ(after, before);
}

TEST(StationList, ControlBytesFromATableAreShownEscaped) {
  StationRoom room;
  MakeClass(room);
  std::string users = ReadHostFile(room.Host("RECORDS/allusers.dat"));
  users += "Ev\x1b]0;x\x07il\tMal\\ory\t0ff\t&%$yyyyy4\tMEvil.0ff\r\n";
  WriteHostFile(room.Host("RECORDS/allusers.dat"), users);
  StationResult r = RunStation(room, {"list", "--table", "users"});
  EXPECT_EQ(r.code, 0) << r.err;
  for (char c : r.out)
    EXPECT_TRUE(c == '\t' || c == '\n' || static_cast<unsigned char>(c) >= 0x20) << static_cast<int>(c);
  EXPECT_NE(r.out.find("Ev\\x1b]0;x\\x07il\tMal\\\\ory"), std::string::npos) << r.out;
}

}  // namespace

namespace {

TEST(StationNames, AMessageToEveryoneNamesOnlyTheLastName) {
  StationRoom room;
  const std::string code = MakeClass(room);
  struct Case {
    std::vector<std::string> to;
    int code;
  } cases[] = {
      {{"--to-last", "Everyone"}, 0},
      {{"--to-first", "Kid", "--to-last", "Pupil"}, 0},
      // A last name alone is a person's only as "Everyone".
      {{"--to-last", "Pupil"}, kRefused},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"send", "--class", code, "--from-first", "Ada", "--from-last", "Teacher",
                                     "--subject", "s", "--body", "b"};
    args.insert(args.end(), c.to.begin(), c.to.end());
    StationResult r = RunStation(room, args);
    EXPECT_EQ(r.code, c.code) << c.to.back() << ": " << r.err;
  }
  // Two messages sent, the first to everybody: last name "Everyone", no
  // first name.
  const std::string index = ReadHostFile(room.Host("CLASSES/" + code + "/MAIL/MAIN.IDX"));
  ASSERT_EQ(index.size(), 2u * 181);
  EXPECT_EQ(index.substr(60, 51), "Everyone                 \t                         ");
}

}  // namespace

namespace {

// Names as the tables store them: a first name holds at most 10
// characters and a last name 20, so two names that differ only past that
// never become one user (the first of them locked out); they are stored in
// the program's own Windows-1252, so the program finds "José Müller" as the
// tool was given it, and a character that code page cannot hold is
// refused; a password is counted in characters.
TEST(StationNames, NamesAreRefusedPastTheFieldsAndStoredInTheProgramsCharacterSet) {
  StationRoom room;
  const std::string code = MakeClass(room);
  struct Case {
    std::string first, last, password;
    int code;
  } cases[] = {
      {"Abcdefghij", "Smith", "pw", 0},  // 10 characters: the whole field
      {"Abcdefghijk", "Smith", "pw", kRefused},
      {"Abcdefghijkl", "Smith", "pw", kRefused},
      {"Ann", std::string(20, 'x'), "pw", 0},
      {"Ann", std::string(21, 'x'), "pw", kRefused},
      {std::string(250, 'a'), std::string(250, 'b'), "pw", kRefused},
      {"Jos\xc3\xa9", "M\xc3\xbcller", "\xc3\xa9" "1234567", 0},   // "é1234567": 8 characters
      {"Eva", "Nin\xc3\xa9", "\xc3\xa9" "12345678", kRefused},        // 9 characters
      {"\xc5\x81ukasz", "Nowak", "pw", kRefused},                    // no Windows-1252 byte for it
      {"Bad", "Utf\xff", "pw", kRefused},                            // not UTF-8
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first.substr(0, 20) + " " + c.last.substr(0, 20));
    StationResult r = RunStation(room, {"register", "--first", c.first, "--last", c.last, "--class", code}, c.password);
    EXPECT_EQ(r.code, c.code) << r.err;
  }
  // One Smith, his name whole; the Windows-1252 bytes in the roster; the
  // folder named from them (the host shows it in UTF-8).
  const std::string users = ReadHostFile(room.Host("RECORDS/allusers.dat"));
  EXPECT_NE(users.find("Smith\tAbcdefghij\t"), std::string::npos);
  EXPECT_EQ(users.find("Smith\tAbcdefghijk"), std::string::npos);
  EXPECT_NE(users.find("M\xfcller\tJos\xe9\t"), std::string::npos) << users;
  EXPECT_EQ(users.find("\xc3"), std::string::npos) << "no UTF-8 in the roster";
  StationResult list = RunStation(room, {"list", "--table", "users"});
  ASSERT_EQ(list.code, 0);
  std::string folder;
  std::istringstream lines(list.out);
  for (std::string line; std::getline(lines, line);)
    if (line.find("\tM\xc3\xbcller\tJos\xc3\xa9\t") != std::string::npos) folder = line.substr(line.rfind('\t') + 1);
  ASSERT_EQ(folder.rfind("JM\xc3\xbcller.", 0), 0u) << list.out;
  EXPECT_TRUE(HostExists(room.Host("USERS/" + folder)));
  EXPECT_TRUE(HostExists(room.Host("CLASSES/" + code + "/DOCS/" + folder)));
  // Names are compared as stored: the same name again is taken.
  EXPECT_EQ(RunStation(room, {"register", "--first", "Jos\xc3\xa9", "--last", "M\xc3\xbcller", "--class", code}).code,
            kRefused);
}

}  // namespace
