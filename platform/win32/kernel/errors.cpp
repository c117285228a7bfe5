// The thread-local last-error value and the translation of host errno values
// into Win32 error numbers.
#include <cerrno>

#include "platform/win32/kernel/internal.h"
#include "platform/win32/kernel/system.h"

namespace {
// Keeps one error number per thread, set directly or through the errno translation below, so a
// failure on one thread cannot overwrite what another is about to read.
thread_local DWORD t_lastError = ERROR_SUCCESS;
}

DWORD GetLastError(void) { return t_lastError; }

void SetLastError(DWORD dwErrCode) { t_lastError = dwErrCode; }

namespace kernel {

DWORD ErrnoToWin32(int err) {
  switch (err) {
    case 0: return ERROR_SUCCESS;
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    // LockFile checks for EACCES before coming here, because a refused lock would otherwise read
    // as access denied.
    case EACCES:
    case EPERM:
    case EISDIR: return ERROR_ACCESS_DENIED;
    case EEXIST: return ERROR_FILE_EXISTS;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return ERROR_DISK_FULL;
    case EROFS: return ERROR_WRITE_PROTECT;
    case ENAMETOOLONG: return ERROR_FILENAME_EXCED_RANGE;
    case EMFILE:
    case ENFILE: return ERROR_TOO_MANY_OPEN_FILES;
    case EBADF: return ERROR_INVALID_HANDLE;
    case ENOTEMPTY: return ERROR_DIR_NOT_EMPTY;
    case EXDEV: return ERROR_NOT_SAME_DEVICE;
    case EINVAL: return ERROR_INVALID_PARAMETER;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    case EAGAIN:
    case EDEADLK: return ERROR_LOCK_VIOLATION;
    case EBUSY:
    case ETXTBSY: return ERROR_SHARING_VIOLATION;
    // OpenForChange answers ELOOP itself, since its O_NOFOLLOW open also gives it for a link in
    // the last place.
    case ELOOP: return ERROR_PATH_NOT_FOUND;
    case ENOEXEC: return ERROR_BAD_FORMAT;
    case EIO: return ERROR_GEN_FAILURE;
    // An unlisted errno still reports a failure, never ERROR_SUCCESS.
    default: return ERROR_GEN_FAILURE;
  }
}

// Call this before any clean-up that may change errno, as AddOpenedFile does ahead of close.
void SetErrorFromErrno(int err) { SetLastError(ErrnoToWin32(err)); }

}  // namespace kernel
