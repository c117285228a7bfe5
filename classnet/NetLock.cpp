// Lock files of the shared tables: see NetLock.h.
//
// The pauses between attempts are slept rather than spun: the station is
// unresponsive for the same time either way, and a classroom of stations
// waiting for one lock should not burn their processors. Each lock attempt
// draws its pauses from a generator of its own, seeded from the clock and
// the process id, so stations started together do not retry in lock-step.
#include "classnet/NetLock.h"

#include <chrono>
#include <random>
#include <thread>

#include "classnet/NetMessages.h"
#include "classnet/SharedFiles.h"
#include "platform/win32/kernel/kernel.h"

namespace {

int g_nMaxPause = LOCK_MAX_PAUSE_MS;

}  // namespace

void CNetLock::SetMaxPause(int milliseconds) { g_nMaxPause = milliseconds < 0 ? 0 : milliseconds; }

CNetLock::CNetLock(const std::string& lockFilePath) : m_hLockFile(INVALID_HANDLE_VALUE), m_strPath(lockFilePath) {
  try {
    OpenLockFile();
    Acquire();
  } catch (...) {
    m_bLocked = FALSE;
  }
}

CNetLock::~CNetLock() {
  if (m_hLockFile != INVALID_HANDLE_VALUE)
    CloseHandle(m_hLockFile);
}

void CNetLock::OpenLockFile() {
  m_hLockFile = CreateFileA(m_strPath.c_str(), GENERIC_READ | GENERIC_WRITE,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  m_nOpenError = m_hLockFile == INVALID_HANDLE_VALUE ? GetLastError() : 0;
  // OPEN_ALWAYS reports a file that was there already; a new one is made
  // for the classroom only.
  if (m_hLockFile != INVALID_HANDLE_VALUE && GetLastError() != ERROR_ALREADY_EXISTS)
    RestrictToClassroom(m_strPath);
}

BOOL CNetLock::Acquire() {
  for (;;) {
    // A lock file that could not be opened (its folder missing, say) is
    // opened again on every Retry, in case the user has fixed the cause.
    if (m_hLockFile == INVALID_HANDLE_VALUE)
      OpenLockFile();
    long start = kestrane_clock();
    std::minstd_rand random(static_cast<unsigned>(start) ^ (GetCurrentProcessId() * 2654435761u));
    long next = start;
    // Each window makes its first attempt however late the station gets
    // to it: a free lock is never reported busy on a busy machine.
    int attemptsBefore = m_nAttempts;
    while (!m_bLocked) {
      long now = kestrane_clock();
      if (m_nAttempts > attemptsBefore && now - start >= LOCK_TRY_WINDOW_MS)
        break;
      if (now >= next || m_nAttempts == attemptsBefore) {
        ++m_nAttempts;
        if (m_hLockFile != INVALID_HANDLE_VALUE && LockFile(m_hLockFile, 0, 0, 1, 0)) {
          m_bLocked = TRUE;
          break;
        }
        long r = static_cast<long>(random() % (KESTRANE_RAND_MAX + 1));
        next = kestrane_clock() + r * g_nMaxPause / KESTRANE_RAND_MAX;
      } else {
        long wait = next - now;
        long left = start + LOCK_TRY_WINDOW_MS - now;
        std::this_thread::sleep_for(std::chrono::milliseconds(wait < left ? wait : left));
      }
    }
    if (m_bLocked)
      return TRUE;
    // A lock file that cannot even be opened for want of the right to
    // write is not busy: the question says what is wrong.
    const bool readOnly = m_hLockFile == INVALID_HANDLE_VALUE &&
                          (m_nOpenError == ERROR_WRITE_PROTECT ||
                           (m_nOpenError == ERROR_ACCESS_DENIED && IsFolderReadOnlyForUs(m_strPath)));
    const char* question = readOnly ? NET_STR_LOCK_READ_ONLY : NET_STR_LOCK_BUSY;
    if (NetMessageBox(question, NETBOX_RETRYCANCEL) != NETBOX_IDRETRY)
      return FALSE;
  }
}

std::string UserRosterLockPath() { return BuildSharedPath("allusers.lok", RECORDS_FOLDER); }
std::string ClassRosterLockPath() { return BuildSharedPath("allclass.loc", RECORDS_FOLDER); }
std::string RegistrationLockPath() { return BuildSharedPath("loktable.dat", RECORDS_FOLDER); }

CUserRosterLock::CUserRosterLock() : CNetLock(UserRosterLockPath()) {}
CClassRosterLock::CClassRosterLock() : CNetLock(ClassRosterLockPath()) {}
CRegistrationLock::CRegistrationLock() : CNetLock(RegistrationLockPath()) {}
