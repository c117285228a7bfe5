// The kit's file layer over the Win32 kernel calls: the database file is
// opened without sharing and locked as a whole, so two windows or two
// stations never write the same bibliography.
#include <cctype>
#include <memory>
#include "objectstore/DbFileLayer.h"
#include "platform/win32/kernel/kernel.h"

namespace {
// Whether a database file at `path` is read through a mapping. Not on a
// network drive (the class folder): there each page of a view is fetched
// by its own fault, where reading takes 64 KB per request, and a failed
// fetch would read as zeros rather than as an error; the file is read
// there.
bool DbWin32Mappable(const std::string& path) {
  // A path from a drive's root names its drive; any other is made full
  // first (a tenth of a save's own work on a small file).
  char letter = 0;
  if (path.size() >= 3 && isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':' &&
      (path[2] == '\\' || path[2] == '/')) {
    letter = path[0];
  } else {
    char full[1024];
    DWORD n = GetFullPathNameA(path.c_str(), sizeof(full), full, nullptr);
    if (!n || n >= sizeof(full)) return false;
    if (full[0] == '\\' && full[1] == '\\') return false;  // a share named by its server
    if (full[1] != ':') return false;
    letter = full[0];
  }
  const char root[4] = {letter, ':', '\\', 0};
  return GetDriveTypeA(root) != DRIVE_REMOTE;
}

class CWin32File : public CDbFile {
 public:
  // `mapPath`: the file's path where it may be mapped (empty: never).
  CWin32File(HANDLE h, std::string mapPath) : m_h(h), m_strMapPath(std::move(mapPath)) {}
  ~CWin32File() override {
    if (m_pView) UnmapViewOfFile(m_pView);
    if (m_bLocked) UnlockFile(m_h, 0, 0, 0xFFFFFFFFu, 0);
    CloseHandle(m_h);
  }
  LONG Seek(DWORD pos) {
    if (SetFilePointer(m_h, LONG(pos), nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER && GetLastError() != 0)
      return LONG(GetLastError());
    return 0;
  }
  // Each transfer names its place through an OVERLAPPED offset (on a
  // synchronous handle the call completes at once, at that offset), so it
  // is one read or write, with no separate move of the file pointer first.
  static OVERLAPPED At(DWORD pos) {
    OVERLAPPED o{};
    o.Offset = pos;
    return o;
  }
  LONG Read(DWORD pos, void* buffer, DWORD n, DWORD* got) override {
    *got = 0;
    OVERLAPPED o = At(pos);
    if (!ReadFile(m_h, buffer, n, got, &o)) return LONG(GetLastError());
    return 0;
  }
  LONG Write(DWORD pos, const void* data, DWORD n) override {
    DWORD done = 0;
    OVERLAPPED o = At(pos);
    if (!WriteFile(m_h, data, n, &done, &o)) return LONG(GetLastError());
    return done == n ? 0 : 112;
  }
  LONG SetSize(DWORD size) override {
    if (LONG e = Seek(size)) return e;
    return SetEndOfFile(m_h) ? 0 : LONG(GetLastError());
  }
  LONG GetSize(DWORD* size) override {
    DWORD high = 0;
    DWORD low = GetFileSize(m_h, &high);
    if (low == INVALID_FILE_SIZE && GetLastError() != 0) return LONG(GetLastError());
    if (high) return 5;  // files beyond 4 GB are not database files
    *size = low;
    return 0;
  }
  LONG Flush() override { return FlushFileBuffers(m_h) ? 0 : LONG(GetLastError()); }
  // The folder the handle's file was opened in: no look-up of the path.
  LONG FlushFolder(CDbFileSystem*, const std::string&) override {
    return KernelFlushFolderOfFile(m_h) ? 0 : LONG(GetLastError() ? GetLastError() : 5);
  }
  // Kept while the handle is open; where the keeping fails the flush opens
  // the folder itself, as before.
  void KeepFolder() override { KernelKeepFolderOfFile(m_h); }
  LONG LockExclusive() override {
    if (!LockFile(m_h, 0, 0, 0xFFFFFFFFu, 0)) return LONG(GetLastError());
    m_bLocked = true;
    return 0;
  }
  // Mapped once, at the first question, for the life of the handle: the
  // kit's readers may hold pointers into the view until the file closes.
  // While this handle is open no other handle can write the file (it shares
  // no writing), so the view changes only by this handle's own writes; a
  // program outside the kernel that cuts the file leaves zeros
  // (MappedBytesLost), never a fault.
  const BYTE* MapForReading(DWORD* length) override {
    if (!m_bMapAsked) {
      m_bMapAsked = true;
      DWORD size = 0;
      if (!m_strMapPath.empty() && DbWin32Mappable(m_strMapPath) && !GetSize(&size) && size) {
        if (HANDLE m = CreateFileMappingA(m_h, nullptr, PAGE_READONLY, 0, size, nullptr)) {
          m_pView = static_cast<const BYTE*>(MapViewOfFile(m, FILE_MAP_READ, 0, 0, size));
          if (m_pView) m_dwViewLength = size;
          CloseHandle(m);
        }
      }
    }
    *length = m_dwViewLength;
    return m_pView;
  }
  BOOL MappedBytesLost() override { return m_pView && KernelViewWasCut(m_pView); }

 private:
  HANDLE m_h;
  bool m_bLocked = false;
  std::string m_strMapPath;
  bool m_bMapAsked = false;
  const BYTE* m_pView = nullptr;
  DWORD m_dwViewLength = 0;
};

class CWin32FileSystem : public CDbFileSystem {
 public:
  std::unique_ptr<CDbFile> Open(const std::string& path, BOOL write, BOOL create, LONG* err) override {
    DWORD access = GENERIC_READ | (write ? GENERIC_WRITE : 0);
    // No read or write sharing: no other window or station can open the
    // file. Delete sharing only, so a commit can rename its new copy over the
    // file it holds.
    // The access hint only where the file is read in random order: a file
    // created here (a journal, a commit's new copy) is written from its
    // start and read again only through a later open.
    // A name known to be free is taken exactly as spelt (the kernel neither
    // looks for nor lists other spellings of it).
    // DB_CREATE_NEW takes it so too, and never opens a file already there.
    const DWORD exact = create == DB_CREATE_NAME_FREE || create == DB_CREATE_NEW ? FILE_FLAG_POSIX_SEMANTICS : 0;
    const DWORD disposition = create == DB_CREATE_NEW ? CREATE_NEW : create ? CREATE_ALWAYS : OPEN_EXISTING;
    HANDLE h = CreateFileA(path.c_str(), access, FILE_SHARE_DELETE, nullptr, disposition,
                           (create ? FILE_ATTRIBUTE_NORMAL : FILE_FLAG_RANDOM_ACCESS) | exact, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
      *err = LONG(GetLastError());
      if (!*err) *err = 5;
      return nullptr;
    }
    *err = 0;
    // A file created here is written, never mapped.
    return std::make_unique<CWin32File>(h, create ? std::string() : path);
  }
  BOOL Exists(const std::string& path) override {
    DWORD a = GetFileAttributesA(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
  }
  // The kernel's file calls are safe from two threads (its handle table and
  // each handle's locks have their own mutexes; the last error is the
  // thread's own). Not on a network drive: there a file made ahead costs a
  // round trip to the server for every session, one that never saves
  // included, and another to delete it at closing, in a folder the whole
  // class shares; the save makes its journal and flushes there itself, as
  // before.
  BOOL MakesFilesAhead(const std::string& path) override { return DbWin32Mappable(path); }
  BOOL NameInUse(const std::string& path) override { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }
  LONG Delete(const std::string& path) override { return DeleteFileA(path.c_str()) ? 0 : LONG(GetLastError()); }
  // The caller flushes the folder once the rename is done (FlushFolderOf);
  // a write-through rename would flush it a second time.
  LONG Replace(const std::string& from, const std::string& to) override {
    return MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING)
               ? 0
               : LONG(GetLastError());
  }
  LONG FlushFolderOf(const std::string& path) override {
    // The rename of a commit is durable only once the folder's entries are
    // flushed too (fsync of the folder). The kernel flushes the folder of a
    // file path.
    return KernelFlushFolder(path.c_str()) ? 0 : LONG(GetLastError() ? GetLastError() : 5);
  }
};
}  // namespace

CDbFileSystem* DbWin32FileSystem() {
  // Never destroyed: the kit's worker thread may still be making a file
  // through it while the process ends (DbAheadJournal.cpp).
  static CWin32FileSystem* fs = new CWin32FileSystem;
  return fs;
}
