// Test support for the station tool: a scratch classroom (a program folder
// whose VRANK.INI names a network folder), a way to run one station command
// in its own process, and another station holding one table lock meanwhile.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "classnet/tests/HostFiles.h"

// Exit code of a refused command (STATION_REFUSED of the tool).
constexpr int kRefused = 4;

// A scratch classroom under /tmp, removed with the object. The network
// folder starts empty: `install` makes its folders.
class StationRoom {
public:
  StationRoom();
  ~StationRoom();
  StationRoom(const StationRoom&) = delete;
  StationRoom& operator=(const StationRoom&) = delete;

  std::string base;     // host folder holding both
  std::string program;  // host program folder with VRANK.INI
  std::string net;      // host network folder

  // Host path of a file under the network folder ("RECORDS/allusers.dat").
  std::string Host(const std::string& relative) const { return net + "/" + relative; }
  // Makes this room's network folder a copy of another's (a classroom built
  // once by station commands, then given to each case as it was).
  void CopyNetFrom(const StationRoom& other) const;
};

struct StationResult {
  int code = -1;    // exit code; 128 + signal when killed
  std::string out;  // standard output
  std::string err;  // standard error (the tool's refusals and questions)
};

// Runs `kestrane_station --program <room> args...` and waits for it. The
// password reaches it through STATION_PASSWORD, as the tool expects.
StationResult RunStation(const StationRoom& room, const std::vector<std::string>& args,
                         const std::string& password = "pw1");

// Another station holding one table's lock ("users", "classes" or
// "registrations") from construction until destruction.
class LockHolder {
public:
  LockHolder(const StationRoom& room, const std::string& table);
  ~LockHolder();
  LockHolder(const LockHolder&) = delete;
  LockHolder& operator=(const LockHolder&) = delete;
  bool IsHolding() const { return m_bHolding; }

private:
  pid_t m_pid = -1;
  bool m_bHolding = false;
};

// The last line of the text with its line end dropped.
std::string TrimLine(std::string text);
