// The file layer under the kit's disk stream. The disk stream never calls the
// operating system directly: it goes through CDbFileSystem, so that tests can
// put a memory file system with injected failures and simulated power cuts
// underneath it. The program uses the layer over the Win32 kernel calls.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>
#include "platform/win32/types.h"

class CDbFileSystem;

// One open file. Every call answers 0 or a Win32-style error number.
class CDbFile {
 public:
  virtual ~CDbFile() = default;
  virtual LONG Read(DWORD pos, void* buffer, DWORD n, DWORD* got) = 0;
  virtual LONG Write(DWORD pos, const void* data, DWORD n) = 0;
  virtual LONG SetSize(DWORD size) = 0;
  virtual LONG GetSize(DWORD* size) = 0;
  virtual LONG Flush() = 0;
  // Takes an exclusive lock on the whole file for the life of the handle.
  virtual LONG LockExclusive() = 0;
  // The file's bytes mapped read-only, for reading without copying: the
  // first *length bytes (the file's length when first asked), or null when
  // the file cannot be mapped (the caller then reads). The view shows the
  // file's bytes as they are at each moment, writes through this handle
  // included, and stays valid as long as this object lives; bytes beyond
  // the file's present end must not be touched.
  virtual const BYTE* MapForReading(DWORD* length) {
    *length = 0;
    return nullptr;
  }
  // TRUE once bytes of that view were lost because the file was cut under
  // it by a program outside the kit: they read as zeros since then.
  virtual BOOL MappedBytesLost() { return 0; }
  // Makes the file's name durable: flushes the folder it was opened in
  // (`fs` and its `path`, by default; a layer that can reach the folder
  // through the open file needs no look-up of the path).
  virtual LONG FlushFolder(CDbFileSystem* fs, const std::string& path);
  // Prepares a later FlushFolder: a layer that can keep the folder open
  // with the file opens it now, so that the flush then opens nothing.
  virtual void KeepFolder() {}
};

constexpr BOOL DB_CREATE_NAME_FREE = 2;
// Makes a new file exactly as spelt, and only that: when a file holds the
// name already the open fails (ERROR_FILE_EXISTS, 80) and that file is left
// as it was.
constexpr BOOL DB_CREATE_NEW = 3;

class CDbFileSystem {
 public:
  virtual ~CDbFileSystem() = default;
  // Opens an existing file (create: makes or empties it). No sharing.
  // create == DB_CREATE_NAME_FREE: the caller found no file of that name in
  // any spelling (and made none since), so the name may be taken exactly
  // as spelt, with no look-up of other spellings. DB_CREATE_NEW: see above.
  virtual std::unique_ptr<CDbFile> Open(const std::string& path, BOOL write, BOOL create, LONG* err) = 0;
  virtual BOOL Exists(const std::string& path) = 0;
  // Whether anything (a file, or a folder where the system has them) holds
  // the name.
  virtual BOOL NameInUse(const std::string& path) { return Exists(path); }
  virtual LONG Delete(const std::string& path) = 0;
  // Atomically replaces `to` by `from`.
  virtual LONG Replace(const std::string& from, const std::string& to) = 0;
  // Makes the names in the folder of `path` durable.
  virtual LONG FlushFolderOf(const std::string& path) = 0;
  // Whether the kit's worker thread may make and flush files at `path`
  // while the caller goes on (DbAheadJournal.cpp): the layer's calls are
  // safe from two threads at once, and making a file there is cheap enough
  // to make one a session may never use.
  virtual BOOL MakesFilesAhead(const std::string& path) {
    (void)path;
    return 0;
  }
};

inline LONG CDbFile::FlushFolder(CDbFileSystem* fs, const std::string& path) { return fs->FlushFolderOf(path); }

// The file system the kit uses; the Win32 layer unless a test installs another.
CDbFileSystem* DbGetFileSystem();
void DbSetFileSystem(CDbFileSystem* fs);  // null restores the default

// A memory file system for tests, fuzzing and benchmarks. It keeps, for every
// file, the bytes written and the bytes made durable by Flush, and for the
// folder the names made durable by FlushFolderOf, so a simulated power cut can
// drop what was not flushed. It can also fail the k-th write.
class CDbMemoryFileSystem : public CDbFileSystem {
 public:
  struct Inode {
    std::vector<BYTE> data;
    std::vector<BYTE> durable;
    int openHandles = 0;
    bool locked = false;
  };
  std::unique_ptr<CDbFile> Open(const std::string& path, BOOL write, BOOL create, LONG* err) override;
  BOOL Exists(const std::string& path) override;
  LONG Delete(const std::string& path) override;
  LONG Replace(const std::string& from, const std::string& to) override;
  LONG FlushFolderOf(const std::string& path) override;

  // Test controls.
  void PutFile(const std::string& path, const std::vector<BYTE>& bytes);  // durable at once
  std::vector<BYTE> GetFile(const std::string& path) const;
  // Counts every Write, SetSize, Flush, Replace, Delete and FlushFolderOf as a
  // step; at step k (1-based) the layer either fails the call with
  // ERROR_DISK_FULL or cuts the power: from then on every call fails and
  // PowerCut() rebuilds the durable state.
  long m_nSteps = 0;
  long m_nFailAt = 0;
  // A disk of this many bytes (0: no limit): a write or a size change that
  // would make the files together larger fails with ERROR_DISK_FULL and
  // changes nothing; writing over bytes a file already has always works.
  size_t m_nDiskBytes = 0;
  bool Fits(size_t oldSize, size_t newSize) const;
  bool m_bCutPower = false;
  bool m_bPowerOff = false;
  // Drops everything not flushed; names revert to the last durable folder.
  void RestoreAfterPowerCut();
  bool Step();  // false when this step must fail

  std::map<std::string, std::shared_ptr<Inode>> m_names;
  std::map<std::string, std::shared_ptr<Inode>> m_durableNames;
};
