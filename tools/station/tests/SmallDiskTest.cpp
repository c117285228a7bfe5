// The class tools on a real small disk that fills up: a memory file system
// of 512 KiB holds the classroom folder, a filler file takes all of it but
// 0, 1, 2 ... pages, and a station adds a class, registers a student, sends
// a message, renames a user or joins a user to a class. After each run the
// classroom is checked: in order, and the operation done whole or refused
// with its reason (a refused join made no folder, and its retry joins
// without a word). The runs are summed up as a table on standard output.
//
// Mounting needs a mount namespace of our own: the test starts this test
// program again under `unshare -rm` (as root of a user namespace of its
// own, which most Linux machines allow) to run the child test below, which
// skips when it is not started so. Where no such namespace can be made the
// parent test skips; the class network's own full-disk tests (the kernel's
// fault seam, byte by byte) run everywhere.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "classnet/tests/ClassroomCheck.h"
#include "classnet/tests/HostFiles.h"
#include "tools/station/tests/StationTestSupport.h"

namespace {

namespace fs = std::filesystem;

constexpr char kChildDir[] = "STATION_SMALL_DISK_DIR";
constexpr long kPage = 4096;
constexpr int kMostPages = 12;
// The test's small disk.
constexpr char kDiskSize[] = "size=512k";
// Messages already in the class's mail: 22 lines of 181 bytes leave the
// index's first page too full for another line, so a new line needs a
// page of its own, as the message file does.
constexpr int kMessages = 22;

std::string SelfPath() {
  char self[4096] = {};
  ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  return n > 0 ? std::string(self, static_cast<size_t>(n)) : std::string();
}

// Runs a program and answers its exit code (-1 when it could not run).
int RunProgram(const std::vector<std::string>& args, const std::vector<std::string>& env = {}) {
  pid_t pid = fork();
  if (pid == 0) {
    for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
    int devnull = open("/dev/null", O_WRONLY);
    if (devnull >= 0 && getenv("STATION_TEST_VERBOSE") == nullptr) {
      dup2(devnull, 1);
      dup2(devnull, 2);
    }
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Fills the disk at `folder` with one file, then frees `pages` pages of it.
bool LeaveRoom(const std::string& folder, int pages) {
  const std::string path = folder + "/filler";
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (fd < 0) return false;
  std::vector<char> chunk(kPage, 'f');
  off_t size = 0;
  // Whole pages only: a page either fits or the disk is full.
  while (pwrite(fd, chunk.data(), chunk.size(), size) == kPage) size += kPage;
  bool ok = ftruncate(fd, size - pages * kPage > 0 ? size - pages * kPage : 0) == 0;
  close(fd);
  return ok;
}

std::string FirstLine(const std::string& text) {
  std::string line = text.substr(0, text.find('\n'));
  if (line.rfind("station: ", 0) == 0) line = line.substr(9);
  return line;
}

TEST(SmallDisk, ChildFillsTheDiskBeforeEachOperation) {
  const char* dir = getenv(kChildDir);
  if (dir == nullptr) GTEST_SKIP() << "run by SmallDisk.AFullDiskLeavesEveryOperationWholeOrNotDone only";
  const std::string disk = std::string(dir) + "/disk";
  fs::create_directories(disk);
  ASSERT_EQ(mount("tmpfs", disk.c_str(), "tmpfs", 0, kDiskSize), 0) << "cannot mount the small disk";

  // The classroom as it is before each operation, made on the normal disk.
  StationRoom model;
  ASSERT_EQ(RunStation(model, {"install", "--dirlist", "DRAFTS NOTES", "--admin-first", "Root", "--admin-last",
                               "Admin"})
                .code,
            0);
  StationResult added = RunStation(model, {"add-class", "--first", "Ada", "--last", "Teacher", "--title", "English",
                                           "--time", "Mon"});
  ASSERT_EQ(added.code, 0) << added.err;
  const std::string code = TrimLine(added.out);
  ASSERT_EQ(RunStation(model, {"register", "--first", "Kid", "--last", "Pupil", "--class", code}).code, 0);
  // A second class, for Kid Pupil to join.
  StationResult second = RunStation(model, {"add-class", "--first", "Bob", "--last", "Tutor", "--title", "Maths",
                                            "--time", "Tue"});
  ASSERT_EQ(second.code, 0) << second.err;
  const std::string secondCode = TrimLine(second.out);
  ASSERT_EQ(RunStation(model, {"send", "--class", code, "--from-first", "Kid", "--from-last", "Pupil", "--to-first",
                               "Ada", "--to-last", "Teacher", "--subject", "Q", "--body", "Where?", "--private",
                               "--repeat", std::to_string(kMessages)})
                .code,
            0);
  ASSERT_EQ(ReadHostFile(model.Host("CLASSES/" + code + "/MAIL/MAIN.IDX")).size(), 181u * kMessages);

  struct Operation {
    const char* name;
    std::vector<std::string> args;
    // Whether it took place, from the files.
    std::string doneFile;
    std::string doneText;
  };
  const std::string mail = "CLASSES/" + code + "/MAIL/";
  const Operation operations[] = {
      {"add class", {"add-class", "--first", "Bea", "--last", "Newman", "--title", "Drama", "--time", "Fri"},
       "RECORDS/allclass.dat", "BNewma"},
      {"register", {"register", "--first", "Joe", "--last", "Newkid", "--class", code}, "RECORDS/allusers.dat",
       "Newkid"},
      {"send", {"send", "--class", code, "--from-first", "Ada", "--from-last", "Teacher", "--to-first", "Kid",
                "--to-last", "Pupil", "--subject", "Re: Q", "--body", "Here.", "--private", "--pause", "0"},
       mail + "MAIN.IDX", "Re: Q"},
      {"rename", {"rename-user", "--first", "Kid", "--last", "Pupil", "--new-last", "Pupa"}, "RECORDS/allusers.dat",
       "Pupa"},
      {"join", {"join", "--first", "Kid", "--last", "Pupil", "--class", secondCode}, "RECORDS/regtable.dat",
       code + "\t" + secondCode},
  };
  // What a join leaves in the joined class's DOCS folder.
  auto docsOf = [&](const std::string& net) {
    std::vector<std::string> names;
    for (const fs::directory_entry& e : fs::directory_iterator(net + "/CLASSES/" + secondCode + "/DOCS"))
      names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  };
  std::ostringstream table;
  for (const Operation& op : operations) {
    bool done = false;
    for (int pages = 0; pages <= kMostPages && !done; ++pages) {
      SCOPED_TRACE(std::string(op.name) + " with " + std::to_string(pages) + " pages free");
      // The classroom afresh on the small disk, which is then filled.
      StationRoom room;
      fs::remove_all(disk + "/net");
      fs::copy(model.net, disk + "/net", fs::copy_options::recursive);
      fs::remove(disk + "/filler");
      WriteHostFile(room.program + "/VRANK.INI", "[PATH]\r\nNET=" + disk + "/net\r\n");
      const std::string before = ReadHostFile(disk + "/net/" + op.doneFile);
      const std::vector<std::string> docsBefore = docsOf(disk + "/net");
      ASSERT_TRUE(LeaveRoom(disk, pages));
      StationResult r = RunStation(room, op.args);
      fs::remove(disk + "/filler");
      done = ReadHostFile(disk + "/net/" + op.doneFile).find(op.doneText) != std::string::npos &&
             before.find(op.doneText) == std::string::npos;
      const std::vector<std::string> problems = ClassroomProblems(room.program);
      EXPECT_TRUE(problems.empty()) << JoinProblems(problems);
      EXPECT_EQ(r.code == 0, done) << r.err;
      if (op.name == std::string("rename")) {
        // The messages follow the roster, whichever it says.
        const std::string index = ReadHostFile(disk + "/net/" + mail + "MAIN.IDX");
        EXPECT_EQ(index.substr(8, 4), done ? "Pupa" : "Pupi");
      }
      if (!done) {
        EXPECT_NE(r.err.find("full"), std::string::npos) << r.err;
      }
      if (op.name == std::string("join")) {
        // A refused join makes no folder; its retry, with room again,
        // joins and makes the member's one folder without a word.
        const std::vector<std::string> docsAfter = docsOf(disk + "/net");
        EXPECT_EQ(docsAfter.size(), docsBefore.size() + (done ? 1 : 0));
        if (!done) {
          EXPECT_EQ(docsAfter, docsBefore) << "a refused join made a folder";
          StationResult retry = RunStation(room, op.args);
          EXPECT_EQ(retry.code, 0) << retry.err;
          EXPECT_EQ(retry.err.find("Can't create directory"), std::string::npos) << retry.err;
          EXPECT_EQ(docsOf(disk + "/net").size(), docsBefore.size() + 1);
        }
      }
      std::string said = done ? "done" : FirstLine(r.err);
      for (size_t at; (at = said.find(disk)) != std::string::npos;) said.replace(at, disk.size(), "<disk>");
      table << op.name << "\t" << pages << " pages free\texit " << r.code << "\t" << (problems.empty() ? "in order" : "NOT IN ORDER")
            << "\t" << said << "\n";
    }
    EXPECT_TRUE(done) << op.name << " never took place";
  }
  umount(disk.c_str());
  std::ofstream(std::string(dir) + "/table.txt") << table.str();
}

TEST(SmallDisk, AFullDiskLeavesEveryOperationWholeOrNotDone) {
  if (RunProgram({"unshare", "-rm", "true"}) != 0) GTEST_SKIP() << "no mount namespace can be made here";
  char pattern[] = "/tmp/kestrane-small-disk-XXXXXX";
  const std::string dir = mkdtemp(pattern);
  const int code = RunProgram({"unshare", "-rm", SelfPath(), "--gtest_filter=SmallDisk.ChildFillsTheDiskBeforeEachOperation"},
                              {std::string(kChildDir) + "=" + dir});
  const std::string table = ReadHostFile(dir + "/table.txt");
  std::printf("%s", table.c_str());
  EXPECT_EQ(code, 0) << "the child test failed (run it with STATION_TEST_VERBOSE=1 to see why)";
  EXPECT_FALSE(table.empty());
  EXPECT_EQ(table.find("NOT IN ORDER"), std::string::npos);
  std::error_code ignored;
  fs::remove_all(dir, ignored);
}

}  // namespace
