// The drive table, the program folder, the command line and the current
// folder: the state behind path mapping. The table is read at start-up from
// DRIVES.INI in the program folder and can be changed by start-up code and
// tests through drives.h.
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unistd.h>

#include <fcntl.h>
#include <sys/stat.h>

#include "platform/win32/kernel/chars.h"
#include "platform/win32/kernel/drives.h"
#include "platform/win32/kernel/internal.h"
#include "platform/win32/kernel/system.h"

namespace kernel {
namespace {

constexpr const char* kDriveFile = "DRIVES.INI";
constexpr const char* kDriveSection = "Drives";

// mu guards the other fields. Functions that take a State& expect the caller to hold mu already.
// It is not recursive, so nothing that locks it itself, such as SetCurrentFolder or
// ProgramFolderHost, may be called with it held. drives is indexed from the letter: 0 is A, 25 is
// Z.
struct State {
  std::mutex mu;
  DriveInfo drives[26];
  std::string programFolder;  // host
  std::string exeName = "KESTRANE.EXE";
  std::string current;        // Windows, canonical
  std::string commandLine;
};

State& S() {
  static State* s = new State;  // never destroyed: used until the process ends
  return *s;
}

std::once_flag g_started;

// Strips spaces and tabs only; a string of nothing else comes back empty.
std::string TrimSpaces(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
  return s.substr(b, e - b);
}

// Lexically normalised absolute host folder without a trailing slash.
std::string NormaliseHostFolder(const std::string& folder) {
  std::vector<std::string> parts;
  size_t i = 0;
  // The bound includes size(), so an empty string or a trailing slash gives one last empty part,
  // which is dropped below. "/srv/./a/../b/" keeps srv and b and becomes "/srv/b".
  while (i <= folder.size()) {
    size_t j = folder.find('/', i);
    if (j == std::string::npos) j = folder.size();
    std::string part = folder.substr(i, j - i);
    if (part == "..") {
      // With nothing left to pop, ".." stays at the root.
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    i = j + 1;
  }
  std::string out;
  for (const std::string& p : parts) out += "/" + p;
  return out.empty() ? "/" : out;
}

// An empty or unknown word counts as a fixed disk, so a misspelt type still leaves the drive
// usable.
UINT ParseDriveType(const std::string& word) {
  std::string w = TrimSpaces(word);
  if (w.empty() || EqualNoCase(w, "fixed") || EqualNoCase(w, "hard") || EqualNoCase(w, "local")) return DRIVE_FIXED;
  if (EqualNoCase(w, "cdrom") || EqualNoCase(w, "cd-rom") || EqualNoCase(w, "cd")) return DRIVE_CDROM;
  if (EqualNoCase(w, "remote") || EqualNoCase(w, "network") || EqualNoCase(w, "net")) return DRIVE_REMOTE;
  if (EqualNoCase(w, "removable") || EqualNoCase(w, "floppy")) return DRIVE_REMOVABLE;
  if (EqualNoCase(w, "ramdisk") || EqualNoCase(w, "ram")) return DRIVE_RAMDISK;
  return DRIVE_FIXED;
}

// Z: is set before any entry is read, so a Z line in the file replaces it.
void ResetTableLocked(State& s) {
  for (DriveInfo& d : s.drives) d = DriveInfo{};
  DriveInfo& z = s.drives['Z' - 'A'];
  z.defined = true;
  z.host = "/";
  z.type = DRIVE_FIXED;
}

// Answers false, with the table unchanged, for a letter outside A-Z or an empty folder. The caller
// holds mu.
bool SetDriveLocked(State& s, char letter, const std::string& folder, UINT type, const std::string& label) {
  char up = static_cast<char>(Win1252ToUpper(static_cast<unsigned char>(letter)));
  if (up < 'A' || up > 'Z') return false;
  std::string host = folder;
  if (host.empty()) return false;
  if (host[0] != '/') {
    // Relative folders in DRIVES.INI are taken from the program folder.
    host = JoinHost(s.programFolder.empty() ? "/" : s.programFolder, host);
  }
  DriveInfo& d = s.drives[up - 'A'];
  d.defined = true;
  d.host = NormaliseHostFolder(host);
  d.type = type;
  d.label = label;
  return true;
}

// "D=/host/folder,cdrom,LABEL": the folder may itself hold commas, so the
// type and label are taken from the right.
void AddDriveLine(State& s, const ProfileEntry& e) {
  // "D" and "D:" both name the drive; a key of any other length drops the line.
  std::string key = TrimSpaces(e.key);
  if (key.size() == 2 && key[1] == ':') key.resize(1);
  if (key.size() != 1) return;
  std::vector<std::string> parts;
  size_t i = 0;
  while (true) {
    size_t j = e.value.find(',', i);
    parts.push_back(e.value.substr(i, j == std::string::npos ? std::string::npos : j - i));
    if (j == std::string::npos) break;
    i = j + 1;
  }
  std::string folder, type, label;
  // "/srv/a,b,cdrom,CD1" splits into four parts: the label is CD1, the type cdrom, and the rest is
  // rejoined as "/srv/a,b". With a single comma the second part is the type, so a folder that
  // holds a comma needs both the type and the label fields after it, even if they are empty.
  if (parts.size() >= 3) {
    label = TrimSpaces(parts.back());
    type = parts[parts.size() - 2];
    parts.resize(parts.size() - 2);
  } else if (parts.size() == 2) {
    type = parts[1];
    parts.resize(1);
  }
  for (size_t k = 0; k < parts.size(); ++k) folder += (k ? "," : "") + parts[k];
  folder = TrimSpaces(folder);
  if (folder.empty()) return;
  SetDriveLocked(s, key[0], folder, ParseDriveType(type), label);
}

// The reset comes before the read, so a file that can't be read leaves only Z:. When a letter
// occurs twice, the later entry wins.
bool LoadTableLocked(State& s, const std::string& iniHost) {
  ResetTableLocked(s);
  std::vector<ProfileEntry> entries;
  if (!ReadProfileSectionHost(iniHost, kDriveSection, &entries)) return false;
  for (const ProfileEntry& e : entries) AddDriveLine(s, e);
  return true;
}

std::string ExecutablePath() {
  char buf[4096];
  // readlink writes no terminating zero; the size passed leaves room for the one added below.
  ssize_t n = readlink("/proc/self/exe", buf, sizeof(buf) - 1);
  if (n <= 0) return std::string();
  buf[n] = 0;
  return buf;
}

// Upper-casing comes before the suffix test, so "Kestrane.exe" and "kestrane" both give
// "KESTRANE.EXE".
std::string ExeNameFromHost(const std::string& base) {
  std::string name = Utf8ToWin1252(base);
  for (char& c : name) c = static_cast<char>(Win1252ToUpper(static_cast<unsigned char>(c)));
  if (name.size() < 4 || name.compare(name.size() - 4, 4, ".EXE") != 0) name += ".EXE";
  return name;
}

std::string ReadProcCommandLine() {
  int fd = open("/proc/self/cmdline", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::string();
  std::string raw;
  char buf[4096];
  ssize_t n;
  while ((n = read(fd, buf, sizeof(buf))) > 0) raw.append(buf, static_cast<size_t>(n));
  close(fd);
  std::vector<std::string> args;
  size_t i = 0;
  // Each argument ends in a zero byte. Stopping at size() keeps the last zero from adding an empty
  // argument, while a truly empty one between two zeros is kept and written as "".
  while (i < raw.size()) {
    size_t j = raw.find('\0', i);
    if (j == std::string::npos) j = raw.size();
    args.push_back(raw.substr(i, j - i));
    i = j + 1;
  }
  std::string line;
  for (size_t k = 0; k < args.size(); ++k) {
    std::string a = Utf8ToWin1252(args[k]);
    if (k) line += ' ';
    if (a.find(' ') != std::string::npos || a.empty()) line += "\"" + a + "\"";
    else line += a;
  }
  return line;
}

// Runs once, under mu. The program folder has to be set before the table is loaded, because the
// INI file is found there and relative drive folders are joined to it.
void StartLocked(State& s) {
  std::string exe = ExecutablePath();
  std::string folder;
  const char* env = getenv("KESTRANE_PROGRAM_FOLDER");
  if (env && *env == '/') folder = env;
  // For an executable directly in the root, such as "/kestrane", this leaves an empty string,
  // which the next line turns into "/".
  if (folder.empty() && !exe.empty()) folder = exe.substr(0, exe.rfind('/'));
  if (folder.empty()) folder = "/";
  s.programFolder = NormaliseHostFolder(folder);
  if (!exe.empty()) s.exeName = ExeNameFromHost(exe.substr(exe.rfind('/') + 1));
  LoadTableLocked(s, JoinHost(s.programFolder, kDriveFile));
  // A command line already stored by KernelStartup is kept.
  if (s.commandLine.empty()) s.commandLine = ReadProcCommandLine();
}

// Reads the folder without EnsureStarted: InitCurrentFolder calls this inside the call_once, where
// entering the same once_flag again would deadlock.
std::string ProgramFolderRaw() {
  State& s = S();
  std::lock_guard<std::mutex> lock(s.mu);
  return s.programFolder;
}

// The current folder starts as the host's working folder, seen through the
// drive table.
void InitCurrentFolder() {
  // Call this without mu held, since SetCurrentFolder and ProgramFolderRaw both lock it. If the
  // working folder can't be mapped, the program folder is tried, then the root of Z:.
  char buf[4096];
  std::string win;
  if (getcwd(buf, sizeof(buf)) && HostToWindows(buf, &win)) {
    SetCurrentFolder(win);
  } else if (HostToWindows(ProgramFolderRaw(), &win)) {
    SetCurrentFolder(win);
  } else {
    SetCurrentFolder("Z:\\");
  }
}

}  // namespace

// The inner block releases mu before InitCurrentFolder locks it again. Threads that arrive
// meanwhile wait in call_once, so they find both the table and the current folder set.
void EnsureStarted() {
  std::call_once(g_started, [] {
    {
      State& s = S();
      std::lock_guard<std::mutex> lock(s.mu);
      StartLocked(s);
    }
    InitCurrentFolder();
  });
}

DriveInfo GetDrive(char letter) {
  EnsureStarted();
  return GetDriveRaw(letter);
}

// The form for code that runs during start-up, as it doesn't call EnsureStarted. It answers a
// copy, which stays valid after the lock is gone; a letter outside A-Z gives a default DriveInfo.
DriveInfo GetDriveRaw(char letter) {
  char up = static_cast<char>(Win1252ToUpper(static_cast<unsigned char>(letter)));
  if (up < 'A' || up > 'Z') return DriveInfo{};
  State& s = S();
  std::lock_guard<std::mutex> lock(s.mu);
  return s.drives[up - 'A'];
}

// With D: a CD at /srv/cd and E: a fixed drive at /srv/cd/work, /srv/cd/a is read-only but
// /srv/cd/work/a is not, because E: is the deeper folder.
bool OnReadOnlyMedia(const std::string& host) {
  EnsureStarted();
  State& s = S();
  std::lock_guard<std::mutex> lock(s.mu);
  const DriveInfo* deepest = nullptr;
  for (const DriveInfo& d : s.drives) {
    // Both folders hold the path, so the longer is the deeper; between equal
    // ones the earlier letter stands, as in HostToWindows.
    if (d.defined && InsideHostFolder(host, d.host) && (deepest == nullptr || d.host.size() > deepest->host.size()))
      deepest = &d;
  }
  return deepest != nullptr && deepest->type == DRIVE_CDROM;
}

bool RefusedOnReadOnlyMedia(const ResolvedPath& p) {
  if (!p.readOnlyMedia) return false;
  // What the platform answers for writing to write-protected media; the
  // layer gives the same for a host file system mounted read-only (EROFS),
  // and the framework tells the user the folder is read-only.
  SetLastError(ERROR_WRITE_PROTECT);
  return true;
}

std::string CurrentFolder() {
  EnsureStarted();
  State& s = S();
  std::lock_guard<std::mutex> lock(s.mu);
  return s.current;
}

// Stores the text unchecked, so the caller must pass a canonical Windows path. It must not call
// EnsureStarted, because start-up itself comes through here.
void SetCurrentFolder(const std::string& windows) {
  State& s = S();
  std::lock_guard<std::mutex> lock(s.mu);
  s.current = windows;
}

std::string ProgramFolderHost() {
  EnsureStarted();
  State& s = S();
  std::lock_guard<std::mutex> lock(s.mu);
  return s.programFolder;
}

std::string ProgramFileWindows() {
  // Fetched before mu is taken below, as ProgramFolderHost locks it too.
  std::string folder = ProgramFolderHost();
  std::string win;
  if (!HostToWindows(folder, &win)) win = "C:\\";
  State& s = S();
  std::lock_guard<std::mutex> lock(s.mu);
  // A drive root such as "Z:\" already ends in a backslash; other folders need one added.
  if (win.back() != '\\') win += '\\';
  return win + s.exeName;
}

std::string CommandLine() {
  EnsureStarted();
  State& s = S();
  std::lock_guard<std::mutex> lock(s.mu);
  return s.commandLine;
}

// Only builds the path and creates nothing. Variables that don't hold an absolute path are
// ignored; without a usable HOME the answer is "/tmp/.config/kestrane".
std::string UserSettingsFolder() {
  const char* xdg = getenv("XDG_CONFIG_HOME");
  std::string base;
  if (xdg && *xdg == '/') {
    base = xdg;
  } else {
    const char* home = getenv("HOME");
    base = std::string(home && *home == '/' ? home : "/tmp") + "/.config";
  }
  return base + "/kestrane";
}

// Avoids a double slash when the folder is "/"; an empty folder gives the name alone.
std::string JoinHost(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  if (folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

bool SyncHostFolder(const std::string& folder) {
  int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    SetErrorFromErrno(errno);
    return false;
  }
  return SyncOpenedFolder(fd);
}

bool SyncOpenedFolder(int fd, bool keep) {
  int r = fsync(fd);
  // Saved before close can change errno. It means something only when r is not 0, so r is tested
  // first.
  int err = errno;
  if (!keep) close(fd);
  // Some file systems refuse fsync on folders; the rename is then as durable
  // as they can make it.
  if (r != 0 && err != EINVAL && err != EROFS) {
    SetErrorFromErrno(err);
    return false;
  }
  return true;
}

}  // namespace kernel

using namespace kernel;

// The command line is stored before EnsureStarted so that StartLocked finds it and doesn't read
// /proc. If the kernel has already started, only the command line changes.
void KernelStartup(int argc, char** argv) {
  {
    State& s = S();
    std::lock_guard<std::mutex> lock(s.mu);
    std::string line;
    for (int i = 0; i < argc && argv; ++i) {
      std::string a = Utf8ToWin1252(argv[i] ? argv[i] : "");
      if (i) line += ' ';
      if (a.empty() || a.find(' ') != std::string::npos) line += "\"" + a + "\"";
      else line += a;
    }
    s.commandLine = line;
  }
  EnsureStarted();
}

BOOL KernelSetProgramFolder(const char* hostFolder, const char* exeName) {
  // Start-up has to be over first, or a later first call would overwrite the folder set here.
  EnsureStarted();
  if (!hostFolder || hostFolder[0] != '/') {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  State& s = S();
  std::lock_guard<std::mutex> lock(s.mu);
  s.programFolder = NormaliseHostFolder(hostFolder);
  if (exeName && *exeName) s.exeName = exeName;
  // The result is ignored: a folder without a readable DRIVES.INI still succeeds, with only Z:
  // defined.
  LoadTableLocked(s, JoinHost(s.programFolder, kDriveFile));
  return TRUE;
}

// "/srv/app" has 8 characters: a size of 9 copies it and answers 8, while a size of 8 leaves the
// buffer alone and answers 9, the size needed.
DWORD KernelGetProgramFolder(LPSTR buffer, DWORD size) {
  std::string f = ProgramFolderHost();
  if (!buffer || size <= f.size()) return static_cast<DWORD>(f.size() + 1);
  memcpy(buffer, f.c_str(), f.size() + 1);
  return static_cast<DWORD>(f.size());
}

// Relative folders in the file are joined to the program folder, not to the folder of the INI
// file.
BOOL KernelLoadDriveTable(const char* iniHostPath) {
  EnsureStarted();
  if (!iniHostPath) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  State& s = S();
  std::lock_guard<std::mutex> lock(s.mu);
  if (!LoadTableLocked(s, iniHostPath)) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return FALSE;
  }
  return TRUE;
}

BOOL KernelSetDrive(char letter, const char* hostFolder, UINT driveType, const char* label) {
  EnsureStarted();
  if (!hostFolder || hostFolder[0] != '/') {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  State& s = S();
  std::lock_guard<std::mutex> lock(s.mu);
  // The folder is known to be absolute by now, so only a bad letter can fail here.
  if (!SetDriveLocked(s, letter, hostFolder, driveType, label ? label : "")) {
    SetLastError(ERROR_INVALID_DRIVE);
    return FALSE;
  }
  return TRUE;
}

// Z: can be cleared as well, and stays undefined until it is set again or the table is reset. The
// current folder is left as it is.
BOOL KernelClearDrive(char letter) {
  EnsureStarted();
  char up = static_cast<char>(Win1252ToUpper(static_cast<unsigned char>(letter)));
  if (up < 'A' || up > 'Z') {
    SetLastError(ERROR_INVALID_DRIVE);
    return FALSE;
  }
  State& s = S();
  std::lock_guard<std::mutex> lock(s.mu);
  s.drives[up - 'A'] = DriveInfo{};
  return TRUE;
}

void KernelClearDrives(void) {
  EnsureStarted();
  {
    State& s = S();
    std::lock_guard<std::mutex> lock(s.mu);
    ResetTableLocked(s);
  }
  // Outside the block above, because it locks mu itself.
  InitCurrentFolder();
}
