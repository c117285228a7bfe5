// The station tool as another station: see StationProcess.h.
#include "classnet/tests/StationProcess.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#ifndef KESTRANE_STATION_PATH
#define KESTRANE_STATION_PATH ""
#endif

pid_t SpawnStationTool(const std::string& programFolder, const std::vector<std::string>& args, int outFd, int errFd,
                       const std::string& password) {
  pid_t pid = fork();
  if (pid != 0)
    return pid;
  if (outFd >= 0)
    dup2(outFd, 1);
  if (errFd >= 0)
    dup2(errFd, 2);
  if (outFd > 2)
    close(outFd);
  if (errFd > 2 && errFd != outFd)
    close(errFd);
  setenv("STATION_PASSWORD", password.c_str(), 1);
  // Leak checks and deep allocation stacks would only slow the many short
  // station runs down; errors are still caught and reported.
  setenv("ASAN_OPTIONS", "detect_leaks=0:malloc_context_size=4:max_malloc_fill_size=0", 1);
  std::vector<std::string> all = {KESTRANE_STATION_PATH, "--program", programFolder};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : all)
    argv.push_back(a.data());
  argv.push_back(nullptr);
  execv(argv[0], argv.data());
  _exit(127);
}

int WaitStationTool(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
  }
  return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
}
