// The station tool's options and commands. See Station.cpp for the usage.
#pragma once

#include <map>
#include <string>

struct StationOptions {
  std::string command;
  std::map<std::string, std::string> values;  // --name value
  int repeat = 1;

  bool Has(const std::string& name) const { return values.count(name) != 0; }
  std::string Get(const std::string& name, const std::string& fallback = std::string()) const {
    auto it = values.find(name);
    return it == values.end() ? fallback : it->second;
  }
  int GetInt(const std::string& name, int fallback) const;
};

// Exit codes of the tool besides 0 (done) and the shared-file layer's fatal
// end (NET_FATAL_EXIT_CODE).
constexpr int STATION_USAGE = 2;
constexpr int STATION_REFUSED = 4;     // the operation was refused or failed
constexpr int STATION_NOT_SENT = 5;    // a message stayed queued
constexpr int STATION_MISMATCH = 6;    // a check asked for on the command line failed

int RunStationCommand(const StationOptions& options);
// The answer to "try again?" for a busy file: true while --retries allows
// (always without it), counting the retry.
bool StationRetryAgain();
