// Saving under crashes and many stations: a saving process killed at random
// points always leaves the old or the new document, never a torn one; a
// station reading the class announcement over and over while another posts
// it always reads one whole announcement.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;

// Starts the station; its stdout comes back through *pOut when asked.
pid_t Spawn(const std::vector<std::string>& args, FILE** pOut) {
  int fds[2] = {-1, -1};
  if (pOut != nullptr && pipe(fds) != 0) return -1;
  const pid_t pid = fork();
  if (pid == 0) {
    if (pOut != nullptr) {
      dup2(fds[1], STDOUT_FILENO);
      close(fds[0]);
      close(fds[1]);
    }
    // Short allocation stacks and no filling of new blocks: a copy forked
    // for each kill copies every page it writes, and the sanitizer's records
    // of its allocations were most of those pages. Errors are still caught.
    const char* asan = std::getenv("ASAN_OPTIONS");
    const std::string options = std::string(asan != nullptr ? asan : "") + ":malloc_context_size=4:max_malloc_fill_size=0";
    setenv("ASAN_OPTIONS", options.c_str(), 1);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  if (pOut != nullptr) {
    close(fds[1]);
    *pOut = fdopen(fds[0], "r");
  }
  return pid;
}

// A memory folder where the machine has one: every save flushes the file
// and its folder, which on a disk is most of a save's time, while what a
// kill or a reader meets is the same on either (the flushes guard against
// a power cut, not a killed process).
fs::path ScratchBase() { return fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path(); }

int Wait(pid_t pid) {
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class CrashSaveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = ScratchBase() / ("wp-crash-" + std::to_string(getpid()));
    fs::create_directories(dir);
    file = (dir / "ANNOUNCE.PGF").string();
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  int Run(const std::vector<std::string>& args) { return Wait(Spawn(args, nullptr)); }
  fs::path dir;
  std::string file;
  const std::string station = KESTRANE_SAVE_STATION;
};

// 200 saves, each killed at a random moment (the station forks a copy per
// save, so one start-up serves every run) once its copy is at work.
TEST_F(CrashSaveTest, AKilledSaveLeavesTheOldOrTheNewDocument) {
  EXPECT_EQ(Run({station, "crash", file, "200"}), 0) << "a killed save left a torn document";
  EXPECT_EQ(Run({station, "check", file}), 0);
}

TEST_F(CrashSaveTest, AReaderAlwaysReadsAWholeAnnouncementWhileAnotherStationPosts) {
  ASSERT_EQ(Run({station, "write", file, "1"}), 0);
  const pid_t reader = Spawn({station, "read", file, "0"}, nullptr);
  const int written = Run({station, "write", file, "60"});
  std::FILE* done = std::fopen((file + ".done").c_str(), "w");
  std::fclose(done);
  EXPECT_EQ(written, 0);
  EXPECT_EQ(Wait(reader), 0) << "the reader read a torn announcement";
  EXPECT_EQ(Run({station, "check", file}), 0);
}

}  // namespace
