// Access to the shared files of the class network: where the network root
// is, how a path under it is formed, and the three rules every shared table
// follows.
//
// Reading: the table file is opened in open-or-create mode (an absent file
// reads as an empty table) with up to 11 attempts; when none succeeds the
// program ends after a "File : " message, because it cannot work without
// its rosters. A read that meets a line still being appended is tried
// again; what cannot be parsed is the table's business (it keeps such lines).
//
// Writing: appends open the current file with deny-write sharing; rewrites
// open the ".new" file exclusively; both with up to 11 attempts.
//
// Rewriting: the whole table goes to X.new, which is flushed to disk; the
// current X.dat is copied to X.bak; then X.new is renamed over X.dat in one
// step, so a reader on any station sees either the whole old table or the
// whole new one, never a half-written file, whenever a writer stops.
#pragma once

#include <string>
#include <string_view>

#include "platform/win32/types.h"

constexpr int OPEN_RETRIES = 10;  // further attempts after the first
constexpr const char* RECORDS_FOLDER = "RECORDS\\";

// The network root: key NET of section PATH in VRANK.INI in the program
// folder, read anew on every call (at most 255 characters); the program
// folder itself when the key is absent or empty. No backslash is added.
std::string ReadNetworkPathSetting();
// The root as ReadNetworkPathSetting answers it: never relative. An empty
// value is the program folder, a relative one is taken under the program
// folder, a bare drive ("N:") is that drive's root; absolute ones are kept.
std::string AnchorNetworkRoot(std::string root, const std::string& programFolder);
// The program folder as a Windows path ending in a backslash.
std::string GetNetProgramFolder();

// root + a backslash when the root is not empty and does not end in one +
// the subfolder (may be empty or null) + the file name.
std::string BuildSharedPath(std::string_view fileName, LPCSTR subfolder);
// The root followed by one backslash (none added to an empty root); the
// root is declared as the classroom folder to the kernel on the way.
std::string NetworkRootWithSlash();
// Declares `root` (a Windows folder) as the classroom folder when it is not
// the one declared already.
void DeclareClassroomFolder(const std::string& root);

// An open kernel file, closed when the object goes.
class CNetFile {
public:
  CNetFile() = default;
  explicit CNetFile(HANDLE handle) : m_hFile(handle) {}
  ~CNetFile() { Close(); }
  CNetFile(CNetFile&& other) noexcept : m_hFile(other.m_hFile) { other.m_hFile = INVALID_HANDLE_VALUE; }
  CNetFile& operator=(CNetFile&& other) noexcept;
  CNetFile(const CNetFile&) = delete;
  CNetFile& operator=(const CNetFile&) = delete;

  BOOL IsOpen() const { return m_hFile != INVALID_HANDLE_VALUE; }
  HANDLE GetHandle() const { return m_hFile; }
  // Opens through CreateFile; FALSE with GetLastError on failure.
  BOOL Open(const std::string& path, DWORD access, DWORD share, DWORD disposition);
  // TRUE when the last Open made a new file rather than opening one.
  BOOL WasCreated() const { return m_bCreated; }
  BOOL Close();

  BOOL Write(const void* data, size_t size);
  BOOL Write(std::string_view text) { return Write(text.data(), text.size()); }
  // Writes the text and the table line end, then flushes to disk.
  BOOL WriteLine(std::string_view text);
  BOOL Flush();
  BOOL Seek(ULONGLONG offset);
  BOOL GetLength(ULONGLONG& length) const;
  // Reads size bytes at offset; FALSE unless all of them were read.
  BOOL ReadAt(ULONGLONG offset, void* buffer, size_t size);
  // Reads from offset to the end of the file.
  BOOL ReadRest(ULONGLONG offset, std::string& out);

private:
  HANDLE m_hFile = INVALID_HANDLE_VALUE;
  BOOL m_bCreated = FALSE;
};

// Makes a file created by this layer readable and writable by its owner and
// group only (the classroom), or a folder usable by them only, and never
// more than the folder holding it allows. Failures are ignored: the file may
// belong to another user of the classroom.
void RestrictToClassroom(const std::string& path, bool folder = false);

// Reading rule: the whole text of a shared table file. Opens in
// open-or-create mode with `attempts` attempts (11 for the tables); when
// all fail, ends the program with the "File : " message of IDS_FILE_MISSING.
// A text whose last line has no line break is read again a few times, as a
// writer may be in the middle of appending it.
std::string ReadSharedTableText(const std::string& path, int attempts = OPEN_RETRIES + 1);

// Whether a table line that stands last without its line end is a whole
// record (one written by hand, say) rather than the start of one whose
// writer stopped or ran out of disk.
typedef BOOL (*WholeLineTest)(std::string_view line);

// Writing rule: an append opens `path` for writing at its end with
// deny-write sharing; a rewrite opens it exclusively, truncated. 11 attempts
// each; an unopened file when all fail. An append happens under the
// table's lock, so a last line without its line end belongs to no live
// writer: one that `isWhole` takes for a whole record is ended, so the new
// line stands on its own; any other is the start of a record whose writer
// stopped, and is cut off (without `isWhole`, every such line is ended).
// `lengthBefore`, when given, receives the length the file has once that
// is done: where the new lines start.
CNetFile OpenTableForWrite(const std::string& path, BOOL append, WholeLineTest isWhole = nullptr,
                           ULONGLONG* lengthBefore = nullptr);
// Cuts a table file back to `length` bytes, taking back lines appended
// after it (needs no disk space). FALSE when that fails.
BOOL CutSharedTableBack(const std::string& path, ULONGLONG length);

// The three files of one shared table.
struct SharedTablePaths {
  std::string current;  // X.dat
  std::string fresh;    // X.new
  std::string backup;   // X.bak
};
SharedTablePaths BuildTablePaths(LPCSTR baseName);

// The steps of a rewrite, reported to the step hook (tests stop a writer
// at each of them). This hook and the append hook below exist only where
// the tests are built (KESTRANE_TEST_SEAMS): the program carries none.
enum class RewriteStep { NewFileOpened, HalfWritten, NewFileFlushed, BackupCopied, Replaced };
typedef void (*RewriteStepHook)(RewriteStep step);
void SetRewriteStepHook(RewriteStepHook hook);
// The pause between the rereads of a table whose last line has no end (20
// ms); tests that read thousands of cut tables shorten it. Only where the
// tests are built.
void SetPartialLinePause(int ms);

// Rewriting rule with the given table text. FALSE when X.new could not be
// opened (newFileOpened FALSE: the caller reports "could not be updated"),
// or a later step failed; X.dat then stays as it was. `backedUp` tells
// whether X.bak now holds the table as it was before (FALSE when there was
// no X.dat to copy).
BOOL ReplaceSharedTable(const SharedTablePaths& paths, const std::string& text, BOOL* newFileOpened = nullptr,
                        BOOL* backedUp = nullptr);
// Takes back the rewrite just made under the table's lock, without needing
// disk space: X.bak goes back in place of X.dat (backedUp), or X.dat goes
// (there was none before). FALSE when that fails.
BOOL RestoreSharedTable(const SharedTablePaths& paths, BOOL backedUp);

// The steps of an append to a table, reported to the append hook (tests
// stop a writer at each of them).
enum class TableAppendStep { Opened, HalfWritten, Written };
typedef void (*TableAppendStepHook)(TableAppendStep step);
void SetTableAppendStepHook(TableAppendStepHook hook);
#ifdef KESTRANE_TEST_SEAMS
// Within this library, in builds with tests only.
void ReportTableAppendStep(TableAppendStep step);
#endif
// Writes ended lines to a table opened for appending and flushes them; with
// the append hook set (test builds), in two halves with a flush and a
// report between.
BOOL WriteAppendedLines(CNetFile& out, const std::string& text);

// Appending rule: the lines, each ended and flushed, at the end of X.dat
// (see OpenTableForWrite for `isWhole`). FALSE when the file could not be
// opened or written; lines written in part (a full disk) are then cut off
// again, so the file is as it was. `lengthBefore` receives where the new
// lines start, for a caller that may have to take them back.
BOOL AppendSharedTableLines(const std::string& path, const std::string& text, WholeLineTest isWhole = nullptr,
                            ULONGLONG* lengthBefore = nullptr);

// The message of a failed update: "File : " + path + " could not be updated.
// It may be in use.", or the cause when the last error names one (a full
// disk, a classroom folder that may not be written)."
void ReportTableNotUpdated(const std::string& path);
// TRUE when the folder holding the file may not be written by this process
// (a classroom folder made read-only for the user).
bool IsFolderReadOnlyForUs(const std::string& path);

// At the program's start: removes what stations killed part-way through a
// save left behind, in RECORDS\ and in the user's own folder (a Windows
// path; empty for none): temporary files "<file>.~<process number>" whose
// process is no longer running, and the copies "<table>.bak.kcopy" + six
// letters or digits of the class tables, these only when the table's lock
// is free at once; either only when it has not been written for half a day
// (another machine's live save may look the same). Nothing else is touched.
void RemoveLeftoversAtStart(const std::string& userFolder);
