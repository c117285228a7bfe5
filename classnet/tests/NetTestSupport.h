// Test support for the class network's file tests: a scratch classroom
// (a program folder with VRANK.INI naming a network folder), a recorder of
// the layer's message boxes and a way to run the station tool as another
// station; the host-file helpers come with it (HostFiles.h).
#pragma once

#include <sys/types.h>

#include <ctime>
#include <initializer_list>
#include <string>
#include <vector>

#include "classnet/ClassRoster.h"
#include "classnet/RegistrationTable.h"
#include "classnet/UserRoster.h"
#include "classnet/tests/HostFiles.h"

// A scratch classroom under the temporary folder. The constructor makes
// program/VRANK.INI (NET = the network folder), the network folder with
// RECORDS, USERS and CLASSES, and points the kernel's program folder at it.
class ScratchClassroom {
public:
  // `under`: the host folder it is made in (a memory file system spares
  // tests that write thousands of times the disk's flushes).
  explicit ScratchClassroom(bool makeFolders = true, const char* under = "/tmp");
  ~ScratchClassroom();
  ScratchClassroom(const ScratchClassroom&) = delete;
  ScratchClassroom& operator=(const ScratchClassroom&) = delete;

  std::string base;     // host folder holding both
  std::string program;  // host program folder
  std::string net;      // host network folder (no trailing slash)

  // Host path of a file under the network folder ("RECORDS/allusers.dat").
  std::string Host(const std::string& relative) const { return net + "/" + relative; }
  // Rewrites VRANK.INI with the given text.
  void WriteIni(const std::string& text) const;
};

// Copies the classroom's network folder to base/template and answers that
// folder; RestoreTemplate puts the copy back over the network folder.
std::string SaveTemplate(const ScratchClassroom& room);
void RestoreTemplate(const ScratchClassroom& room, const std::string& templ);

// The three class tables as the class tools read them before a change.
struct LoadedTables {
  LoadedTables() {
    users.Load();
    classes.Load();
    table.Load();
  }
  CUserRoster users;
  CClassRoster classes;
  CRegistrationTable table;
};

// Where classrooms written hundreds of times are made: in memory when the
// machine has such a folder (/dev/shm), so that the disk's flushes of every
// table rewrite and folder do not make most of a test's time; /tmp else.
const char* MemoryScratchBase();

// Records every message box of the shared-file layer and answers it: the
// queued answers first, then Cancel for questions and OK otherwise.
class MessageBoxRecorder {
public:
  MessageBoxRecorder();
  ~MessageBoxRecorder();
  std::vector<std::string> texts;
  std::vector<int> answers;
  // Called before each box is answered (may change the answers).
  void (*onBox)(MessageBoxRecorder& recorder) = nullptr;
  static MessageBoxRecorder* current;
};


// Runs the station tool against the classroom and waits; answers its exit
// code (128 + signal when killed). Standard output is returned in out.
int RunStation(const ScratchClassroom& room, const std::vector<std::string>& args, std::string* out = nullptr,
               const std::string& password = "pw1");
// Starts the station tool and answers its process id; its standard output
// goes to a pipe whose read end is given back in outFd (when not null).
pid_t SpawnStation(const ScratchClassroom& room, const std::vector<std::string>& args, int* outFd = nullptr,
                   const std::string& password = "pw1");
int WaitStation(pid_t pid);

// Files of this process may grow to `bytes` only while the object lives:
// writes past that fail as on a full disk.
class FileSizeLimit {
public:
  explicit FileSizeLimit(unsigned long long bytes);
  ~FileSizeLimit();
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
  unsigned long long m_nSavedCurrent = 0;
  void (*m_pfnOldHandler)(int) = nullptr;
};

// The code the class tools give Ada Teacher's first class.
extern const char* const kAdaClassCode;

// A classroom made as the class tools make one: the administrator Root
// Admin, the class of Ada Teacher (password "pw") and a student "Kid <last
// name>" in it for each name given; checked whole before it is used.
void MakeAdaClassroom(const ScratchClassroom& room, std::initializer_list<const char*> studentLastNames);

// The local time now, as a message's send time.
struct tm LocalTimeNow();
