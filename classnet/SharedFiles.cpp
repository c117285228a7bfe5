// Shared-file access of the class network: paths under the network root and
// the reading, writing and rewriting rules of the shared tables. See
// SharedFiles.h for the rules themselves.
#include "classnet/SharedFiles.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>

#include <chrono>
#include <thread>

#include "classnet/NetLock.h"
#include "classnet/NetMessages.h"
#include "classnet/TableText.h"
#include "platform/win32/kernel/kernel.h"
#include "platform/test_doors.h"

namespace {

constexpr DWORD NET_PATH_BUFFER = 256;
// How often, and how far apart, a read that ends inside a line is tried
// again before the partial line is taken as it is.
constexpr int PARTIAL_LINE_REREADS = 5;
constexpr int PARTIAL_LINE_PAUSE_MS = 20;
// Tests that read thousands of cut tables shorten the pause (only where
// the tests are built).
#ifdef KESTRANE_TEST_SEAMS
int g_nPartialLinePauseMs = PARTIAL_LINE_PAUSE_MS;
#else
constexpr int g_nPartialLinePauseMs = PARTIAL_LINE_PAUSE_MS;
#endif
constexpr int READ_RETRY_PAUSE_MS = 20;

// The step hooks exist only where the tests are built; in the program the
// reports are empty.
#ifdef KESTRANE_TEST_SEAMS
RewriteStepHook g_pfnRewriteStep = nullptr;
TableAppendStepHook g_pfnTableAppendStep = nullptr;
#endif

void ReportRewriteStep([[maybe_unused]] RewriteStep step) {
#ifdef KESTRANE_TEST_SEAMS
  if (g_pfnRewriteStep)
    g_pfnRewriteStep(step);
#endif
}

// Opens with the table's attempt count. Writers try again at once; a reader
// waits a moment between attempts, so that a passing state (a share
// conflict, a file system busy for an instant) can pass before the program
// gives up on its rosters.
CNetFile OpenWithRetries(const std::string& path, DWORD access, DWORD share, DWORD disposition, int attempts,
                         int pauseMs = 0) {
  CNetFile file;
  for (int i = 0; i < attempts && !file.IsOpen(); ++i) {
    if (i > 0 && pauseMs > 0)
      std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
    file.Open(path, access, share, disposition);
  }
  if (file.WasCreated())
    RestrictToClassroom(path);
  return file;
}

// The copy behind CopyFileA goes to "<target>.kcopy" and six characters
// before it is renamed over the target; a writer killed meanwhile leaves it.
// Every rewrite of a table runs under the table's lock, so no such copy of
// the backup belongs to a live writer when the next rewrite begins: those
// of exactly that pattern go (at the start, only those left alone long
// enough: KernelLeftOverLongEnough).
void RemoveLeftoverBackupCopies(const std::string& backup, bool oldOnly = false) {
  const std::string pattern = backup + ".kcopy";
  size_t slash = backup.find_last_of("\\/");
  std::string folder = slash == std::string::npos ? std::string() : backup.substr(0, slash + 1);
  std::string prefix = pattern.substr(folder.size());
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA((pattern + "*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE)
    return;
  FILETIME now{};
  GetSystemTimeAsFileTime(&now);
  do {
    std::string name = found.cFileName;
    if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0 ||
        (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
      continue;
    bool sixChars = true;
    for (size_t i = prefix.size(); i < name.size(); ++i) {
      char c = name[i];
      sixChars = sixChars && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'));
    }
    if (sixChars && (!oldOnly || KernelLeftOverLongEnough(&found.ftLastWriteTime, &now)))
      DeleteFileA((folder + name).c_str());
  } while (FindNextFileA(search, &found));
  FindClose(search);
}

void RemoveTemporariesOfGoneProcesses(std::string folder) {
  if (folder.empty())
    return;
  if (folder.back() != '\\' && folder.back() != '/')
    folder += '\\';
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA((folder + "*.~*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE)
    return;
  FILETIME now{};
  GetSystemTimeAsFileTime(&now);
  do {
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 && KernelTemporaryOfGoneProcess(found.cFileName) &&
        KernelLeftOverLongEnough(&found.ftLastWriteTime, &now))
      DeleteFileA((folder + found.cFileName).c_str());
  } while (FindNextFileA(search, &found));
  FindClose(search);
}

// The copies of a table's backup are removed under the table's lock, as at a
// rewrite; a lock held by another station leaves them to its next rewrite
// (tried once: the program's start never waits for another station).
void RemoveBackupCopiesUnderLock(LPCSTR table, const std::string& lockPath) {
  HANDLE lock = CreateFileA(lockPath.c_str(), GENERIC_READ | GENERIC_WRITE,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (lock == INVALID_HANDLE_VALUE)
    return;
  if (GetLastError() != ERROR_ALREADY_EXISTS)
    RestrictToClassroom(lockPath);
  if (LockFile(lock, 0, 0, 1, 0)) {
    RemoveLeftoverBackupCopies(BuildTablePaths(table).backup, true);
    UnlockFile(lock, 0, 0, 1, 0);
  }
  CloseHandle(lock);
}

}  // namespace

void RemoveLeftoversAtStart(const std::string& userFolder) {
  const std::string records = BuildSharedPath("", RECORDS_FOLDER);
  RemoveTemporariesOfGoneProcesses(records);
  RemoveBackupCopiesUnderLock("allusers", UserRosterLockPath());
  RemoveBackupCopiesUnderLock("allclass", ClassRosterLockPath());
  RemoveBackupCopiesUnderLock("regtable", RegistrationLockPath());
  RemoveTemporariesOfGoneProcesses(userFolder);
}

bool IsFolderReadOnlyForUs(const std::string& path) {
  char host[4096];
  DWORD n = KernelWindowsPathToHost(path.c_str(), host, sizeof host);
  if (n == 0 || n >= sizeof host)
    return false;
  std::string folder(host, n);
  size_t slash = folder.find_last_of('/');
  if (slash == std::string::npos)
    return false;
  folder.resize(slash == 0 ? 1 : slash);
  return ::access(folder.c_str(), W_OK) != 0 && errno != ENOENT;
}

std::string GetNetProgramFolder() {
  char buffer[MAX_PATH + 1] = {};
  DWORD n = GetModuleFileNameA(nullptr, buffer, MAX_PATH);
  std::string path(buffer, n < MAX_PATH ? n : MAX_PATH);
  size_t slash = path.find_last_of("\\/");
  if (slash == std::string::npos)
    return std::string();
  return path.substr(0, slash + 1);
}

std::string ReadNetworkPathSetting() {
  std::string folder = GetNetProgramFolder();
  std::string ini = folder + "VRANK.INI";
  char buffer[NET_PATH_BUFFER] = {};
  GetPrivateProfileStringA("PATH", "NET", folder.c_str(), buffer, NET_PATH_BUFFER, ini.c_str());
  return AnchorNetworkRoot(buffer, folder);
}

std::string AnchorNetworkRoot(std::string root, const std::string& programFolder) {
  // A relative root would resolve against the current folder, which the
  // file dialogs change: the tables would move with it. An empty value is
  // the program folder (as the shell takes it); a relative one lies under
  // it; a drive without a folder is that drive's root.
  if (root.empty())
    return programFolder;
  auto isSlash = [](char c) { return c == '\\' || c == '/'; };
  bool drive = root.size() >= 2 && root[1] == ':' &&
               ((root[0] >= 'A' && root[0] <= 'Z') || (root[0] >= 'a' && root[0] <= 'z'));
  if (drive) {
    if (root.size() == 2 || !isSlash(root[2]))
      root.insert(2, "\\");
    return root;
  }
  if (root[0] == '/' || (root.size() >= 2 && isSlash(root[0]) && isSlash(root[1])))
    return root;  // a host path or a network name
  if (root[0] == '\\')
    return programFolder.substr(0, 2) + root;  // the root of the program's drive
  return programFolder + root;
}

std::string NetworkRootWithSlash() {
  std::string root = ReadNetworkPathSetting();
  if (!root.empty() && root.back() != '\\' && root.back() != '/')
    root.push_back('\\');
  DeclareClassroomFolder(root);
  return root;
}

void DeclareClassroomFolder(const std::string& root) {
  // The kernel refuses links below the classroom folder and gives new files
  // there the folder's rights. Declared again whenever the root or the host
  // folder it maps to changes (a test may remap a drive).
  static std::string s_declaredHost;
  char host[4096];
  DWORD n = root.empty() ? 0 : KernelWindowsPathToHost(root.c_str(), host, sizeof host);
  std::string current = n > 0 && n < sizeof host ? std::string(host, n) : std::string();
  if (current == s_declaredHost)
    return;
  if (KernelSetClassroomFolder(current.empty() ? nullptr : root.c_str()))
    s_declaredHost = current;
}

std::string BuildSharedPath(std::string_view fileName, LPCSTR subfolder) {
  std::string path = NetworkRootWithSlash();
  if (subfolder)
    path.append(subfolder);
  path.append(fileName);
  return path;
}

CNetFile& CNetFile::operator=(CNetFile&& other) noexcept {
  if (this != &other) {
    Close();
    m_hFile = other.m_hFile;
    other.m_hFile = INVALID_HANDLE_VALUE;
  }
  return *this;
}

BOOL CNetFile::Open(const std::string& path, DWORD access, DWORD share, DWORD disposition) {
  Close();
  m_hFile = CreateFileA(path.c_str(), access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
  // CreateFile reports an existing file for the "always" dispositions.
  m_bCreated = IsOpen() && (disposition == CREATE_NEW ||
                            ((disposition == OPEN_ALWAYS || disposition == CREATE_ALWAYS) &&
                             GetLastError() != ERROR_ALREADY_EXISTS));
  return IsOpen();
}

BOOL CNetFile::Close() {
  if (!IsOpen())
    return TRUE;
  BOOL ok = CloseHandle(m_hFile);
  m_hFile = INVALID_HANDLE_VALUE;
  return ok;
}

BOOL CNetFile::Write(const void* data, size_t size) {
  const char* bytes = static_cast<const char*>(data);
  while (size > 0) {
    DWORD chunk = size > 0x40000000u ? 0x40000000u : static_cast<DWORD>(size);
    DWORD written = 0;
    if (!WriteFile(m_hFile, bytes, chunk, &written, nullptr) || written != chunk)
      return FALSE;
    bytes += chunk;
    size -= chunk;
  }
  return TRUE;
}

BOOL CNetFile::WriteLine(std::string_view text) {
  std::string line(text);
  line.append(TABLE_LINE_END);
  return Write(line) && Flush();
}

BOOL CNetFile::Flush() { return FlushFileBuffers(m_hFile); }

BOOL CNetFile::Seek(ULONGLONG offset) {
  LONG high = static_cast<LONG>(offset >> 32);
  SetLastError(0);
  DWORD low = SetFilePointer(m_hFile, static_cast<LONG>(offset & 0xffffffffu), &high, FILE_BEGIN);
  return !(low == INVALID_SET_FILE_POINTER && GetLastError() != 0);
}

BOOL CNetFile::GetLength(ULONGLONG& length) const {
  DWORD high = 0;
  SetLastError(0);
  DWORD low = GetFileSize(m_hFile, &high);
  if (low == INVALID_FILE_SIZE && GetLastError() != 0)
    return FALSE;
  length = (static_cast<ULONGLONG>(high) << 32) | low;
  return TRUE;
}

BOOL CNetFile::ReadAt(ULONGLONG offset, void* buffer, size_t size) {
  if (!Seek(offset))
    return FALSE;
  char* bytes = static_cast<char*>(buffer);
  while (size > 0) {
    DWORD chunk = size > 0x40000000u ? 0x40000000u : static_cast<DWORD>(size);
    DWORD got = 0;
    if (!ReadFile(m_hFile, bytes, chunk, &got, nullptr) || got == 0)
      return FALSE;
    bytes += got;
    size -= got;
  }
  return TRUE;
}

BOOL CNetFile::ReadRest(ULONGLONG offset, std::string& out) {
  out.clear();
  if (!Seek(offset))
    return FALSE;
  char buffer[16384];
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(m_hFile, buffer, sizeof buffer, &got, nullptr))
      return FALSE;
    if (got == 0)
      return TRUE;
    out.append(buffer, got);
  }
}

void RestrictToClassroom(const std::string& path, bool folder) {
  char host[4096];
  DWORD n = KernelWindowsPathToHost(path.c_str(), host, sizeof host);
  if (n == 0 || n >= sizeof host)
    return;
  // At most the folder's own rights: a classroom folder set up narrower than
  // owner and group (say rwxr-x---) keeps its new files as narrow as the
  // files the installation put there, never wider.
  mode_t mode = folder ? 0770 : 0660;
  const std::string hostPath(host);
  const size_t slash = hostPath.find_last_of('/');
  struct stat parent;
  if (slash != std::string::npos && ::stat(slash == 0 ? "/" : hostPath.substr(0, slash).c_str(), &parent) == 0)
    mode &= parent.st_mode & (folder ? 0777 : 0666);
  // Never through a link: a link planted at the name keeps its target's mode.
  ::fchmodat(AT_FDCWD, host, mode, AT_SYMLINK_NOFOLLOW);
}

#ifdef KESTRANE_TEST_SEAMS
KESTRANE_TEST_DOOR void SetPartialLinePause(int ms) { g_nPartialLinePauseMs = ms < 0 ? 0 : ms; }
#endif

std::string ReadSharedTableText(const std::string& path, int attempts) {
  CNetFile file = OpenWithRetries(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  OPEN_ALWAYS, attempts, READ_RETRY_PAUSE_MS);
  if (!file.IsOpen()) {
    // Only a table that is not there is "missing"; one that is there but
    // cannot be read (a link in the classroom folder, no right to read it)
    // is reported as unreadable.
    const DWORD error = GetLastError();
    const bool missing = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
    std::string text = "File : " + path + " " + (missing ? NET_STR_FILE_MISSING : NET_STR_FILE_CORRUPTED);
    NetFatalEnd(text.c_str());
  }
  std::string content;
  bool read = false;
  for (int pass = 0; pass <= PARTIAL_LINE_REREADS; ++pass) {
    if (pass > 0)
      std::this_thread::sleep_for(std::chrono::milliseconds(g_nPartialLinePauseMs));
    read = file.ReadRest(0, content);
    if (read && SplitTableLines(content).lastLineComplete)
      break;
  }
  // Half a table must never be taken for the whole one: a later rewrite
  // would lose the rest.
  if (!read) {
    std::string text = "File : " + path + " " + NET_STR_FILE_CORRUPTED;
    NetFatalEnd(text.c_str());
  }
  return content;
}

CNetFile OpenTableForWrite(const std::string& path, BOOL append, WholeLineTest isWhole, ULONGLONG* lengthBefore) {
  if (!append)
    return OpenWithRetries(path, GENERIC_WRITE, 0, CREATE_ALWAYS, OPEN_RETRIES + 1);
  CNetFile file = OpenWithRetries(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, OPEN_ALWAYS, OPEN_RETRIES + 1);
  if (!file.IsOpen())
    return file;
  std::string content;
  if (!file.ReadRest(0, content)) {
    file.Close();
    return file;
  }
  ULONGLONG length = content.size();
  // A file saved by an old editor may end with Ctrl-Z: new lines go in its
  // place, not after it.
  if (length > 0 && content[length - 1] == TABLE_END_MARK)
    --length;
  const size_t lineStart = content.find_last_of("\r\n", length == 0 ? std::string::npos : length - 1);
  const size_t tailStart = lineStart == std::string::npos ? 0 : lineStart + 1;
  std::string_view tail(content.data() + tailStart, length - tailStart);
  bool endTail = false;
  if (!tail.empty()) {
    // Only a writer that stopped leaves a record's start behind: under the
    // lock nobody is still writing it, and it never was a record.
    if (isWhole == nullptr || isWhole(tail))
      endTail = true;
    else
      length = tailStart;
  }
  if (!file.Seek(length) || (length < content.size() && !SetEndOfFile(file.GetHandle()))) {
    file.Close();
    return file;
  }
  if (endTail) {
    if (!(file.Write(TABLE_LINE_END) && file.Flush())) {
      file.Close();
      return file;
    }
    length += 2;
  } else if (length < content.size() && !file.Flush()) {
    file.Close();
    return file;
  }
  if (lengthBefore)
    *lengthBefore = length;
  return file;
}

BOOL CutSharedTableBack(const std::string& path, ULONGLONG length) {
  CNetFile file;
  if (!file.Open(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, OPEN_EXISTING))
    return FALSE;
  ULONGLONG now = 0;
  if (!file.GetLength(now))
    return FALSE;
  if (now <= length)
    return TRUE;
  return file.Seek(length) && SetEndOfFile(file.GetHandle()) && file.Flush() && file.Close();
}

SharedTablePaths BuildTablePaths(LPCSTR baseName) {
  SharedTablePaths paths;
  std::string base = BuildSharedPath(baseName, RECORDS_FOLDER);
  paths.current = base + ".dat";
  paths.fresh = base + ".new";
  paths.backup = base + ".bak";
  return paths;
}

#ifdef KESTRANE_TEST_SEAMS
KESTRANE_TEST_DOOR void SetRewriteStepHook(RewriteStepHook hook) { g_pfnRewriteStep = hook; }
#endif

BOOL ReplaceSharedTable(const SharedTablePaths& paths, const std::string& text, BOOL* newFileOpened,
                        BOOL* backedUp) {
  if (backedUp)
    *backedUp = FALSE;
  CNetFile file = OpenTableForWrite(paths.fresh, FALSE);
  if (newFileOpened)
    *newFileOpened = file.IsOpen();
  if (!file.IsOpen())
    return FALSE;
  // A rewrite that fails leaves the table as it was and no .new copy: on a
  // full disk that copy would hold room the next try needs, and it is no
  // table. The cause stays for the caller's message.
  auto failed = [&]() {
    const DWORD error = GetLastError();
    file.Close();
    DeleteFileA(paths.fresh.c_str());
    SetLastError(error);
    return FALSE;
  };
  if (!file.WasCreated())
    RestrictToClassroom(paths.fresh);  // one left behind by a stopped writer
  ReportRewriteStep(RewriteStep::NewFileOpened);
  size_t half = text.size() / 2;
  if (!file.Write(text.data(), half))
    return failed();
  ReportRewriteStep(RewriteStep::HalfWritten);
  if (!file.Write(text.data() + half, text.size() - half) || !file.Flush() || !file.Close())
    return failed();
  ReportRewriteStep(RewriteStep::NewFileFlushed);
  RemoveLeftoverBackupCopies(paths.backup);
  // The backup is a copy, so X.dat itself is never missing. A table that
  // does not exist yet has nothing to back up.
  if (CopyFileA(paths.current.c_str(), paths.backup.c_str(), FALSE)) {
    RestrictToClassroom(paths.backup);
    if (backedUp)
      *backedUp = TRUE;
  } else if (GetLastError() != ERROR_FILE_NOT_FOUND) {
    return failed();
  }
  ReportRewriteStep(RewriteStep::BackupCopied);
  if (!MoveFileExA(paths.fresh.c_str(), paths.current.c_str(), MOVEFILE_REPLACE_EXISTING))
    return failed();
  KernelFlushFolder(paths.current.c_str());
  ReportRewriteStep(RewriteStep::Replaced);
  return TRUE;
}

BOOL RestoreSharedTable(const SharedTablePaths& paths, BOOL backedUp) {
  BOOL done = backedUp ? MoveFileExA(paths.backup.c_str(), paths.current.c_str(), MOVEFILE_REPLACE_EXISTING)
                       : DeleteFileA(paths.current.c_str());
  if (done)
    KernelFlushFolder(paths.current.c_str());
  return done;
}

#ifdef KESTRANE_TEST_SEAMS
KESTRANE_TEST_DOOR void SetTableAppendStepHook(TableAppendStepHook hook) { g_pfnTableAppendStep = hook; }

KESTRANE_TEST_DOOR void ReportTableAppendStep(TableAppendStep step) {
  if (g_pfnTableAppendStep)
    g_pfnTableAppendStep(step);
}
#endif

BOOL WriteAppendedLines(CNetFile& out, const std::string& text) {
#ifdef KESTRANE_TEST_SEAMS
  // With a hook set, the lines go in two flushed halves, so that a crash
  // test can stop the writer between them. The program writes them in one
  // piece.
  if (g_pfnTableAppendStep) {
    const size_t half = text.size() / 2;
    if (!out.Write(text.data(), half) || !out.Flush())
      return FALSE;
    ReportTableAppendStep(TableAppendStep::HalfWritten);
    if (!out.Write(text.data() + half, text.size() - half) || !out.Flush())
      return FALSE;
    ReportTableAppendStep(TableAppendStep::Written);
    return TRUE;
  }
#endif
  return out.Write(text.data(), text.size()) && out.Flush();
}

BOOL AppendSharedTableLines(const std::string& path, const std::string& text, WholeLineTest isWhole,
                            ULONGLONG* lengthBefore) {
  ULONGLONG start = 0;
  CNetFile file = OpenTableForWrite(path, TRUE, isWhole, &start);
  if (!file.IsOpen())
    return FALSE;
  if (lengthBefore)
    *lengthBefore = start;
#ifdef KESTRANE_TEST_SEAMS
  ReportTableAppendStep(TableAppendStep::Opened);
#endif
  if (WriteAppendedLines(file, text) && file.Close())
    return TRUE;
  // What a full disk let through is no record: it goes, and the failure
  // keeps its cause for the message.
  const DWORD error = GetLastError();
  if (file.IsOpen()) {
    file.Seek(start);
    SetEndOfFile(file.GetHandle());
    file.Flush();
    file.Close();
  } else {
    CutSharedTableBack(path, start);
  }
  SetLastError(error);
  return FALSE;
}

void ReportTableNotUpdated(const std::string& path) {
  // The cause is told when it is known: "It may be in use" for a full disk
  // sends the user looking for another station.
  DWORD error = GetLastError();
  const char* reason = NET_STR_NOT_UPDATED;
  if (error == ERROR_DISK_FULL || error == ERROR_HANDLE_DISK_FULL)
    reason = NET_STR_NOT_UPDATED_DISK_FULL;
  else if (error == ERROR_WRITE_PROTECT || (error == ERROR_ACCESS_DENIED && IsFolderReadOnlyForUs(path)))
    reason = NET_STR_NOT_UPDATED_READ_ONLY;
  std::string text = "File : " + path + reason;
  NetMessageBox(text.c_str(), NETBOX_OK);
}
