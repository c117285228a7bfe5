// Test support for the station tool: see StationTestSupport.h.
#include "tools/station/tests/StationTestSupport.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "classnet/tests/StationProcess.h"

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
  pid_t pid = SpawnStationTool(room.program, args, out, err, password);
  close(out);
  close(err);
  StationResult result;
  result.code = WaitStationTool(pid);
  result.out = ReadHostFile(outPath);
  result.err = ReadHostFile(errPath);
  return result;
}

LockHolder::LockHolder(const StationRoom& room, const std::string& table) {
  int fds[2];
  if (pipe(fds) != 0)
    return;
  int devnull = open("/dev/null", O_WRONLY);
  m_pid = SpawnStationTool(room.program, {"hold-lock", "--table", table, "--seconds", "60", "--retries", "0"}, fds[1],
                           devnull, "");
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
    WaitStationTool(m_pid);
  }
}

std::string TrimLine(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
    text.pop_back();
  return text;
}
