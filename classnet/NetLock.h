// Lock objects that serialise changes of the shared tables between stations.
// Each table has a lock file under RECORDS\; a lock is a byte-range lock on
// its byte 0, held through this object's own handle of the file, so a second
// lock object on the same file fails even in the same process, and closing
// the handle (or the end of the process, however it ends) releases it.
//
// Callers construct a lock, test IsLocked, work only when it is TRUE and let
// the object go. Nested locks are taken in the order user roster, class
// roster, registration table and released in reverse.
#pragma once

#include <string>

#include "platform/win32/types.h"

constexpr int LOCK_TRY_WINDOW_MS = 3000;
constexpr int LOCK_MAX_PAUSE_MS = 500;

class CNetLock {
public:
  // Opens (or creates) the lock file and tries to lock it. Never throws.
  explicit CNetLock(const std::string& lockFilePath);
  virtual ~CNetLock();
  CNetLock(const CNetLock&) = delete;
  CNetLock& operator=(const CNetLock&) = delete;

  BOOL IsLocked() const { return m_bLocked; }
  // How many times the lock was tried (1 when it was free at once).
  int GetAttemptCount() const { return m_nAttempts; }
  // Tries for LOCK_TRY_WINDOW_MS with random pauses of up to the largest
  // pause between attempts, then asks whether to try again.
  BOOL Acquire();

  // The largest pause between two attempts (LOCK_MAX_PAUSE_MS unless a tool
  // changes it for the whole process).
  static void SetMaxPause(int milliseconds);

private:
  void OpenLockFile();

  HANDLE m_hLockFile;
  BOOL m_bLocked = FALSE;
  int m_nAttempts = 0;
  DWORD m_nOpenError = 0;
  std::string m_strPath;
};

class CUserRosterLock : public CNetLock {
public:
  CUserRosterLock();
};

class CClassRosterLock : public CNetLock {
public:
  CClassRosterLock();
};

class CRegistrationLock : public CNetLock {
public:
  CRegistrationLock();
};

// The lock-file paths: RECORDS\allusers.lok, allclass.loc, loktable.dat.
std::string UserRosterLockPath();
std::string ClassRosterLockPath();
std::string RegistrationLockPath();
