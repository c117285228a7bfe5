// Bibliographies shared by two stations: a second program that opens a file
// another one holds gets the message naming the file, and the file stays
// as it was; a program killed while saving leaves the old or a newer whole
// bibliography, which opens again with every source readable.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>

#include "bibliography/windows/SampleBibliography.h"
#include "bibliography/windows/tests/BibDocTestSupport.h"
#include "bibliography/records/SortIndex.h"
#include "objectstore/DbKit.h"
#include "objectstore/DbStore.h"
#include "platform/testing/Files.h"

namespace {
std::string HostFolder() {
  char templ[] = "/tmp/kestrane-bib-XXXXXX";
  const char* dir = mkdtemp(templ);
  return dir ? dir : "/tmp";
}

std::string ReadAll(const std::string& path) { return kestrane_testing::ReadFile(path); }

// Runs the probe and answers its exit code and output.
std::pair<int, std::string> RunProbe(const std::string& command, const std::string& path) {
  const std::string cmd = std::string(KESTRANE_BIBPROBE_PATH) + " " + command + " '" + path + "' 2>/dev/null";
  std::string out;
  FILE* pipe = popen(cmd.c_str(), "r");
  if (pipe == nullptr) return {-1, out};
  std::array<char, 512> buffer{};
  while (fgets(buffer.data(), int(buffer.size()), pipe) != nullptr) out += buffer.data();
  const int status = pclose(pipe);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

// A kit on the host's files (the default file system), for these tests.
class MultiProcess : public ::testing::Test {
 protected:
  void SetUp() override {
    DbKitStartup(0);
    g_dbMemoryBudget = int64_t(1) << 40;
    RegisterBibliographyClasses();
    folder = HostFolder();
    path = folder + "/SHARED.BIB";
  }
  void TearDown() override {
    g_currentStore = nullptr;
    DbKitShutdown();
    std::string rm = "rm -rf '" + folder + "'";
    (void)system(rm.c_str());
  }
  std::string folder, path;
};
}  // namespace

TEST_F(MultiProcess, ASecondProgramIsRefusedWithTheFilesNameAndNothingChanges) {
  ASSERT_TRUE(WriteSampleBibliography(path.c_str()));
  const auto free = RunProbe("open", path);
  EXPECT_EQ(free.first, 0) << free.second;
  EXPECT_NE(free.second.find("opened 6"), std::string::npos) << free.second;

  const std::string before = ReadAll(path);
  CBibDoc holder;
  holder.m_bAutoDelete = FALSE;
  ASSERT_TRUE(holder.OnOpenDocument(path.c_str()));
  const auto refused = RunProbe("open", path);
  EXPECT_EQ(refused.first, 1) << refused.second;
  EXPECT_NE(refused.second.find("refused"), std::string::npos) << refused.second;
  EXPECT_NE(refused.second.find("open in another window or on another computer"), std::string::npos) << refused.second;
  EXPECT_NE(refused.second.find("SHARED.BIB"), std::string::npos) << refused.second;
  holder.OnCloseDocument();
  EXPECT_EQ(ReadAll(path), before);
}

TEST_F(MultiProcess, AProgramKilledWhileSavingLeavesAWholeBibliography) {
  ASSERT_TRUE(WriteSampleBibliography(path.c_str()));
  std::mt19937 rng(7);
  int lastCount = 6;
  for (int round = 0; round < 5; ++round) {
    SCOPED_TRACE(round);
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      dup2(fds[1], 1);
      close(fds[0]);
      close(fds[1]);
      execl(KESTRANE_BIBPROBE_PATH, KESTRANE_BIBPROBE_PATH, "save-loop", path.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    // Once the program has saved at least once, it is stopped at a random
    // moment of its next saves.
    char c = 0;
    while (read(fds[0], &c, 1) == 1 && c != '\n') {
    }
    usleep(useconds_t(rng() % 150000));
    kill(pid, SIGKILL);
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    // The file opens and every source in it is readable.
    CBibDoc doc;
    doc.m_bAutoDelete = FALSE;
    ASSERT_TRUE(doc.OnOpenDocument(path.c_str()));
    EXPECT_GE(doc.m_nSourceCount, lastCount);
    const std::string list = doc.WorksCitedText(FALSE);
    int lines = 0;
    for (char c : list) lines += c == '\n';
    EXPECT_EQ(lines, doc.m_nSourceCount + 2);
    lastCount = doc.m_nSourceCount;
    doc.OnCloseDocument();
  }
  EXPECT_GT(lastCount, 6) << "the killed program had saved before it was stopped";
}
