// The station tool run as another station by the class network's tests and
// the station tool's own: one process per command, on a scratch classroom's
// program folder.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

// Starts `kestrane_station --program <programFolder> args...` with its
// standard output and error on the given descriptors (-1: left as they
// are) and the password in STATION_PASSWORD, as the tool expects. Answers
// the process id, -1 when it could not be started.
pid_t SpawnStationTool(const std::string& programFolder, const std::vector<std::string>& args, int outFd, int errFd,
                       const std::string& password);
// Waits for it: its exit code, 128 + the signal when it was killed.
int WaitStationTool(pid_t pid);
