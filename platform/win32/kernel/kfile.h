// Private to the kernel layer: the object behind a file handle, shared by
// the file, old-style file and folder sources.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/win32/types.h"

namespace kernel {

struct KFile {
  struct Range {
    uint64_t offset;
    uint64_t length;
  };

  int fd = -1;
  bool canRead = false;    // rights the program asked for
  bool canWrite = false;
  bool writableFd = true;  // the host descriptor is open for writing
  // Opened with O_NONBLOCK and never looked at: a pipe or device gets
  // blocking transfers back at its first EAGAIN (see files.cpp).
  std::atomic<bool> nonBlocking{false};
  bool deleteOnClose = false;
  bool writeThrough = false;
  bool readOnlyMedia = false;  // on a CD: its times cannot be set either
  std::string host;
  std::string windows;
  // The handle's file pointer. Kept here rather than in the descriptor, so
  // every transfer is one pread or pwrite at a known place and moving the
  // pointer costs no system call.
  std::atomic<int64_t> pos{0};
  std::mutex mu;             // guards locks
  std::vector<Range> locks;  // ranges locked through this handle
  // The folder the file was opened in, kept open for its flushes
  // (KernelKeepFolderOfFile); -1 until then.
  std::atomic<int> folderFd{-1};

  KFile() = default;
  KFile(const KFile&) = delete;
  KFile& operator=(const KFile&) = delete;
  ~KFile();
};

std::shared_ptr<KFile> GetFile(HANDLE h);  // sets ERROR_INVALID_HANDLE when stale
HANDLE AddFile(std::shared_ptr<KFile> f);
std::shared_ptr<KFile> RemoveFile(HANDLE h);

// Share-mode locks of a new descriptor (see files.cpp); the second for a
// file on read-only media, which no handle writes or deletes.
bool AcquireShareLocks(int fd, bool writable, bool wantRead, bool wantWrite, DWORD share);
bool AcquireMediaShareLocks(int fd, bool writable, bool wantRead, DWORD share);
// True when a handle holds the host file open without FILE_SHARE_DELETE.
bool DeleteDenied(const std::string& host);
// Closes a file mapping's handle (mapping.cpp); false when `h` is none.
bool CloseMappingHandle(HANDLE h);

}  // namespace kernel
