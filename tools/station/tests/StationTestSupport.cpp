// Test support for the station tool: see StationTestSupport.h.
#include "tools/station/tests/StationTestSupport.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/testing/Files.h"

#ifndef KESTRANE_STATION_PATH
#define KESTRANE_STATION_PATH ""
#endif

namespace {

// Starts the tool with its standard output and error on the given
// descriptors (-1: left as they are).
pid_t Spawn(const StationRoom& room, const std::vector<std::string>& args, int outFd, int errFd,
            const std::string& password) {
  pid_t pid = fork();
  if (pid != 0)
    return pid;
  if (outFd >= 0)
    dup2(outFd, 1);
  if (errFd >= 0)
    dup2(errFd, 2);
  setenv("STATION_PASSWORD", password.c_str(), 1);
  // Leak checks would only slow the short station runs down; errors are
  // still caught and reported.
  setenv("ASAN_OPTIONS", "detect_leaks=0:malloc_context_size=4", 1);
  std::vector<std::string> all = {KESTRANE_STATION_PATH, "--program", room.program};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : all)
    argv.push_back(a.data());
  argv.push_back(nullptr);
  execv(argv[0], argv.data());
  _exit(127);
}

int Wait(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
  }
  return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
}

}  // namespace

StationRoom::StationRoom() {
  char pattern[] = "/tmp/kestrane-station-XXXXXX";
  base = mkdtemp(pattern);
  program = base + "/program";
  net = base + "/net";
  mkdir(program.c_str(), 0770);
  mkdir(net.c_str(), 0770);
  WriteHostFile(program + "/VRANK.INI", "[PATH]\r\nNET=" + net + "\r\n");
}

StationRoom::~StationRoom() {
  std::error_code ignored;
  std::filesystem::remove_all(base, ignored);
}

void StationRoom::CopyNetFrom(const StationRoom& other) const {
  namespace fs = std::filesystem;
  fs::copy(other.net, net, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

StationResult RunStation(const StationRoom& room, const std::vector<std::string>& args,
                         const std::string& password) {
  // Files rather than pipes: nothing to drain while the station runs.
  std::string outPath = room.base + "/station.out", errPath = room.base + "/station.err";
  int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = Spawn(room, args, out, err, password);
  close(out);
  close(err);
  StationResult result;
  result.code = Wait(pid);
  result.out = ReadHostFile(outPath);
  result.err = ReadHostFile(errPath);
  return result;
}

LockHolder::LockHolder(const StationRoom& room, const std::string& table) {
  int fds[2];
  if (pipe(fds) != 0)
    return;
  int devnull = open("/dev/null", O_WRONLY);
  m_pid = Spawn(room, {"hold-lock", "--table", table, "--seconds", "60", "--retries", "0"}, fds[1], devnull, "");
  close(fds[1]);
  close(devnull);
  // The holder says "locked" once it has the lock; end of file means it
  // could not get it.
  std::string said;
  char c;
  while (said.size() < 7 && read(fds[0], &c, 1) == 1)
    said += c;
  close(fds[0]);
  m_bHolding = said == "locked\n";
}

LockHolder::~LockHolder() {
  if (m_pid > 0) {
    kill(m_pid, SIGKILL);
    Wait(m_pid);
  }
}

std::string ReadHostFile(const std::string& path) { return kestrane_testing::ReadFile(path); }

void WriteHostFile(const std::string& path, const std::string& data) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << data;
}

bool HostExists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

std::string TrimLine(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
    text.pop_back();
  return text;
}
