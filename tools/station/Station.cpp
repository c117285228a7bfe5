// The station tool: performs one shared-file operation of the class network
// per call, as one classroom station would, against the network folder
// named by VRANK.INI in the program folder. No windows: message boxes are
// printed to standard error and answered (the lock question with Retry, as
// a student waits for a busy file, as often as --retries N allows; without
// it, for as long as it takes).
//
//   kestrane_station [--program DIR] COMMAND [--name value ...] [--repeat N]
//
// Commands:
//   install      [--admin-first F --admin-last L] [--dirlist "A B C"]
//   register     --first F --last L --class CODE         (new student)
//   add-class    --first F --last L --title T --time M   (prints the code)
//   join         --first F --last L --class CODE
//   rename-user  --first F --last L --new-last X [--toggle]
//   settle       (finishes or takes back a rename a stopped station left)
//   rewrite      --table users|classes|registrations
//   list         --table users|classes|registrations [--expect-count N]
//                [--expect-table "FILE;FILE"]  (the table loaded must equal one)
//   send         --class CODE [--chat] --from-first --from-last --to-first
//                --to-last --subject S --body B [--private] [--pause MS]
//   read-index   --class CODE [--chat] [--quiet 1]  (with --repeat: new records only)
//   delete       --class CODE [--chat] --record N|random   (prints "deleted N")
//   hold-lock    --table users|classes|registrations [--seconds S]
//   hold-index   --class CODE [--chat] [--seconds S]  (the appenders' index lock)
//   empty-index  --class CODE [--chat] --transcribed N  (as a transcript of N records)
// Passwords come from the environment variable STATION_PASSWORD, never from
// the command line, and are never printed. Names, titles, meeting times,
// subjects, texts and the password are given in UTF-8 and stored in the
// tables' Windows-1252; one with a character Windows-1252 cannot hold is
// refused. A first name holds at most 10 characters, a last name 20, a
// password 8. What list and read-index print is UTF-8 again. --repeat runs the command N
// times in one process (register and send then number their names).
// --lock-pause MS sets the largest pause between lock attempts, --pause MS
// that between append attempts, --every-ms MS a pause between repeats.
// --die-at STEP stops the process with SIGKILL at a step of a table rewrite
// (opened, half, flushed, backup, replaced), of a table append
// (append-opened, append-half, append-written), of a message append
// (locked, file, half-index, index), of a deletion (delete-begun, marked,
// deleted) or of a class addition (class-note, class-folders,
// class-registered, class-instructor, class-line) or of a rename
// (rename-note, rename-store, rename-classes, rename-roster), for the
// crash tests; --die-count N stops
// it at the step's N-th report instead of the first. Both exist only in a
// station built with the tests (the class network's step hooks are there
// alone); any other station refuses them. register prints
// "tidied" and the counts of the leftovers of stopped registrations it
// tidied first (pending class, registration lines, cut-off lines, user
// folders, DOCS folders), when there were any. Fields that list and read-index print show control bytes
// and the backslash as escapes (\x1b, \\).
// --kill-rounds N runs the command in N forked copies, one after another,
// each stopped with SIGKILL at a random moment within --kill-window-ms MS
// (400 unless given) of its start, the moments drawn from --seed S; each
// copy's --last gets its round's number. One start-up then serves hundreds
// of kills, for the crash tests. With --kill-after-one 1 (send, read-index,
// delete) a copy's moment is counted from the end of its first repeat
// instead, however long the machine took to get there, so every kill meets
// a copy at work. With --kill-window-repeats K the moments stay counted from
// the start, but the window, --kill-window-ms at first, becomes K times as
// long as the last copy that got so far took for its first repeat: on a
// fast machine or a slow one, the kills land anywhere in a copy's first K
// repeats.
#include "tools/station/Station.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <thread>

#include "classnet/NetLock.h"
#include "classnet/NetMessages.h"
#include "platform/win32/kernel/kernel.h"
#include "tools/station/StationText.h"

namespace {

// Retries left; negative: no limit.
int g_nRetriesLeft = -1;

// Set once a message told of a failure (any box but a question answered
// Retry): the run then never exits 0, whatever the command answered.
bool g_bFailureShown = false;

int StationMessageBox(LPCSTR text, UINT style) {
  std::fprintf(stderr, "station: %s\n", text ? text : "");
  if ((style & 0x0fu) == NETBOX_RETRYCANCEL) {
    if (StationRetryAgain())
      return NETBOX_IDRETRY;
    g_bFailureShown = true;
    return NETBOX_IDCANCEL;
  }
  g_bFailureShown = true;
  return NETBOX_IDOK;
}

// The options that become text in the tables, taken from UTF-8 into
// Windows-1252.
bool ConvertTextOptions(StationOptions& options) {
  static const char* const texts[] = {"first",     "last",      "new-last", "admin-first", "admin-last",
                                      "title",     "time",      "class",    "from-first",  "from-last",
                                      "to-first",  "to-last",   "subject",  "body"};
  for (const char* name : texts) {
    auto it = options.values.find(name);
    if (it == options.values.end())
      continue;
    std::string stored;
    if (!Utf8ToWin1252(it->second, stored)) {
      std::fprintf(stderr,
                   "station: --%s holds a character the class tables cannot hold (they are Windows-1252)\n", name);
      return false;
    }
    it->second = stored;
  }
  return true;
}

constexpr int kDefaultKillWindowMs = 400;

// --kill-rounds: the command in forked copies, each killed at a random
// moment. The copies start from this process as it is before any table is
// loaded, so each one loads, locks and writes as a fresh station would.
int RunKilledRounds(StationOptions& options) {
  const int rounds = options.GetInt("kill-rounds", 0);
  const int windowMs = std::max(1, options.GetInt("kill-window-ms", kDefaultKillWindowMs));
  unsigned windowUs = static_cast<unsigned>(windowMs) * 1000u;
  std::mt19937 random(static_cast<unsigned>(options.GetInt("seed", 1)));
  const std::string last = options.Get("last");
  const bool afterOne = options.GetInt("kill-after-one", 0) != 0;
  const int windowRepeats = options.GetInt("kill-window-repeats", 0);
  std::fflush(nullptr);
  for (int round = 0; round < rounds; ++round) {
    const auto delay = static_cast<useconds_t>(random() % windowUs);
    int ready[2] = {-1, -1};
    if ((afterOne || windowRepeats > 0) && ::pipe(ready) != 0) {
      std::fprintf(stderr, "station: cannot start a copy\n");
      return STATION_REFUSED;
    }
    const auto forked = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid < 0) {
      std::fprintf(stderr, "station: cannot start a copy\n");
      return STATION_REFUSED;
    }
    if (pid == 0) {
      if (!last.empty())
        options.values["last"] = last + std::to_string(round);
      if (ready[1] >= 0) {
        ::close(ready[0]);
        options.values["ready-fd"] = std::to_string(ready[1]);
      }
      const int rc = RunStationCommand(options);
      std::fflush(nullptr);
      ::_exit(rc);
    }
    if (ready[1] >= 0)
      ::close(ready[1]);
    if (afterOne) {
      // Until the copy's first repeat is done (or it ended before that).
      char byte = 0;
      while (::read(ready[0], &byte, 1) < 0 && errno == EINTR) {
      }
      ::usleep(delay);
    } else {
      if (windowRepeats > 0) {
        // A copy that finishes its first repeat before its moment sets the
        // window of the copies after it: that long, times windowRepeats.
        pollfd first{ready[0], POLLIN, 0};
        char byte = 0;
        if (::poll(&first, 1, static_cast<int>(delay / 1000u)) > 0 && ::read(ready[0], &byte, 1) == 1) {
          const auto took = std::chrono::steady_clock::now() - forked;
          windowUs = std::max<unsigned>(
              1000u, static_cast<unsigned>(std::chrono::duration_cast<std::chrono::microseconds>(took).count()) *
                         static_cast<unsigned>(windowRepeats));
        }
      }
      // The moment is counted from the fork.
      std::this_thread::sleep_until(forked + std::chrono::microseconds(delay));
    }
    if (ready[0] >= 0)
      ::close(ready[0]);
    ::kill(pid, SIGKILL);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
    }
  }
  return 0;
}

int Usage() {
  std::fprintf(stderr, "usage: kestrane_station [--program DIR] COMMAND [--name value ...] [--repeat N]\n");
  return STATION_USAGE;
}

}  // namespace

bool StationRetryAgain() {
  if (g_nRetriesLeft < 0)
    return true;
  return g_nRetriesLeft-- > 0;
}

int StationOptions::GetInt(const std::string& name, int fallback) const {
  auto it = values.find(name);
  return it == values.end() ? fallback : std::atoi(it->second.c_str());
}

int main(int argc, char** argv) {
  StationOptions options;
  std::string program;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg.rfind("--", 0) == 0) {
      std::string name = arg.substr(2);
      // Flags without a value.
      if (name == "chat" || name == "private" || name == "toggle") {
        options.values[name] = "1";
        continue;
      }
      if (i + 1 >= argc)
        return Usage();
      std::string value = argv[++i];
      if (name == "program")
        program = value;
      else if (name == "repeat")
        options.repeat = std::atoi(value.c_str());
      else
        options.values[name] = value;
    } else if (options.command.empty()) {
      options.command = arg;
    } else {
      return Usage();
    }
  }
  if (options.command.empty())
    return Usage();
  if (!ConvertTextOptions(options))
    return STATION_REFUSED;
#ifndef KESTRANE_TEST_SEAMS
  // The steps a crash test stops a station at are reported only in builds
  // with the tests: here the station would run the command to its end,
  // which is not what was asked.
  for (const char* name : {"die-at", "die-count", "reread-pause"}) {
    if (options.Has(name)) {
      std::fprintf(stderr,
                   "station: --%s is only in a station built with the tests (for the crash tests); "
                   "this one has no steps to stop at\n",
                   name);
      return STATION_USAGE;
    }
  }
#endif
  KernelStartup(argc, argv);
  if (!program.empty() && !KernelSetProgramFolder(program.c_str(), "STATION.EXE")) {
    std::fprintf(stderr, "station: cannot use program folder %s\n", program.c_str());
    return STATION_USAGE;
  }
  g_nRetriesLeft = options.GetInt("retries", -1);
  if (options.Has("lock-pause"))
    CNetLock::SetMaxPause(options.GetInt("lock-pause", LOCK_MAX_PAUSE_MS));
  SetNetMessageBoxHook(StationMessageBox);
  if (options.Has("kill-rounds"))
    return RunKilledRounds(options);
  const int rc = RunStationCommand(options);
  // A reader's boxes tell what it could not read this time (a line being
  // written, a message deleted meanwhile), as a list would show and go on.
  const bool reads = options.command == "read-index" || options.command == "list";
  return rc == 0 && g_bFailureShown && !reads ? STATION_REFUSED : rc;
}
