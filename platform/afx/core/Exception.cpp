// The framework's exceptions: causes, Win32 and errno mappings and the texts
// that ReportError shows.
#include "platform/afx/core/Exception.h"
#include "platform/afx/core/SaveErrors.h"
#include "platform/win32/kernel/files.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

// Turns failures into thrown exception objects and those objects into message text. Win32 and
// errno codes are first reduced to a cause, which the AfxThrow functions store in an exception
// thrown by pointer. A handler can then ask GetErrorMessage for the text or let ReportError show
// it in a message box. The handler finishes with Delete rather than the delete operator, because
// the memory exception is a static object.
IMPLEMENT_DYNAMIC(CException, CObject)
IMPLEMENT_DYNAMIC(CMemoryException, CException)
IMPLEMENT_DYNAMIC(CNotSupportedException, CException)
IMPLEMENT_DYNAMIC(CUserException, CException)
IMPLEMENT_DYNAMIC(CFileException, CException)
IMPLEMENT_DYNAMIC(CArchiveException, CException)

namespace {
// Copies text into the caller's buffer, cut to fit, always terminated.
BOOL CopyMessage(const CString& strText, LPTSTR lpszError, UINT nMaxError) {
  // The zero check also protects the next line, where nMaxError - 1 would wrap round to a huge
  // unsigned size.
  if (lpszError == nullptr || nMaxError == 0) return FALSE;
  // One byte is kept for the terminator: with nMaxError 10, a 20-character text gives 9 characters
  // and a zero at index 9.
  const UINT nCopy = std::min<UINT>(static_cast<UINT>(strText.GetLength()), nMaxError - 1);
  std::memcpy(lpszError, static_cast<LPCTSTR>(strText), nCopy);
  lpszError[nCopy] = '\0';
  return TRUE;
}

// An empty name is replaced by words so that the sentence still reads: "%1 was not found." becomes
// "an unnamed file was not found."
CString WithFileName(LPCTSTR lpszPattern, const CString& strFileName) {
  CString strName = strFileName.IsEmpty() ? CString("an unnamed file") : strFileName;
  CString strText = lpszPattern;
  strText.Replace("%1", strName);
  return strText;
}
}  // namespace

CException::CException() : m_bAutoDelete(TRUE) {}
// FALSE is for objects that did not come from new, such as the static one in
// AfxThrowMemoryException.
CException::CException(BOOL bAutoDelete) : m_bAutoDelete(bAutoDelete) {}

// The object may be gone when this returns, so the caller must not touch it afterwards.
void CException::Delete() {
  if (m_bAutoDelete) delete this;
}

// The base class has no text of its own. It leaves an empty string and answers FALSE, which sends
// ReportError on to nMessageID.
BOOL CException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext) {
  if (pnHelpContext != nullptr) *pnHelpContext = 0;
  if (lpszError != nullptr && nMaxError > 0) *lpszError = '\0';
  return FALSE;
}

int CException::ReportError(UINT nType, UINT nMessageID) {
  // A longer message, for instance one with a very long path, is cut to 511 characters.
  char szMessage[512];
  UINT nHelpContext = 0;
  CString strText;
  if (GetErrorMessage(szMessage, sizeof szMessage, &nHelpContext)) {
    strText = szMessage;
  } else if (nMessageID != 0) {
    strText.LoadString(nMessageID);
  }
  // Covers both a zero nMessageID and a string resource that yielded no text, so the box is not
  // shown empty.
  if (strText.IsEmpty()) strText = "An unsupported operation was attempted.";
  return AfxCoreMessageBox(strText, nType, nHelpContext);
}

BOOL CMemoryException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext) {
  if (pnHelpContext != nullptr) *pnHelpContext = 0;
  return CopyMessage("Out of memory.", lpszError, nMaxError);
}

BOOL CNotSupportedException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext) {
  if (pnHelpContext != nullptr) *pnHelpContext = 0;
  return CopyMessage("An unsupported operation was attempted.", lpszError, nMaxError);
}

CFileException::CFileException(int cause, LONG lOsError, LPCTSTR lpszFileName)
    : m_cause(cause), m_lOsError(lOsError), m_strFileName(lpszFileName) {}

// Several codes share one cause, so the mapping cannot be reversed; the exception keeps the
// original code in m_lOsError for callers that need the detail.
int CFileException::OsErrorToException(LONG lOsError) {
  switch (lOsError) {
    case NO_ERROR:
      return none;
    case ERROR_FILE_NOT_FOUND:
      return fileNotFound;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_PATHNAME:
    case ERROR_INVALID_NAME:
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_DIRECTORY:
      return badPath;
    case ERROR_TOO_MANY_OPEN_FILES:
      return tooManyOpenFiles;
    case ERROR_ACCESS_DENIED:
    // Shares the cause accessDenied, but GetErrorMessage recognises the raw code and gives it a
    // text of its own, so lOsError must be passed on unchanged.
    case ERROR_CANT_ACCESS_FILE:
    case ERROR_WRITE_PROTECT:
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
    case ERROR_CANNOT_MAKE:
    case ERROR_DIR_NOT_EMPTY:
      return accessDenied;
    case ERROR_INVALID_HANDLE:
      return invalidFile;
    case ERROR_CURRENT_DIRECTORY:
      return removeCurrentDir;
    case ERROR_NO_MORE_FILES:
      return directoryFull;
    case ERROR_SEEK:
    case ERROR_NEGATIVE_SEEK:
      return badSeek;
    case ERROR_NOT_READY:
    case ERROR_WRITE_FAULT:
    case ERROR_READ_FAULT:
    case ERROR_GEN_FAILURE:
      return hardIO;
    case ERROR_SHARING_VIOLATION:
      return sharingViolation;
    case ERROR_LOCK_VIOLATION:
    case ERROR_NOT_LOCKED:
      return lockViolation;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return diskFull;
    case ERROR_HANDLE_EOF:
      return endOfFile;
    default:
      return generic;
  }
}

// Needs its own switch because the two numberings overlap: on Linux EIO is 5, which as a Win32
// code is ERROR_ACCESS_DENIED.
int CFileException::ErrnoToException(int nErrno) {
  switch (nErrno) {
    case 0:
      return none;
    case ENOENT:
      return fileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return badPath;
    case EMFILE:
    case ENFILE:
      return tooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EEXIST:
    case EISDIR:
      return accessDenied;
    case EBADF:
      return invalidFile;
    case ESPIPE:
    case EINVAL:
      return badSeek;
    case EIO:
      return hardIO;
    case ETXTBSY:
      return sharingViolation;
    // EWOULDBLOCK has the same value as EAGAIN on Linux, so adding it here as another label would
    // not compile there.
    case EAGAIN:
    case EDEADLK:
      return lockViolation;
    case ENOSPC:
    // A used-up quota and a file over the size limit are also reported as a full disk.
    case EDQUOT:
    case EFBIG:
      return diskFull;
    default:
      return generic;
  }
}

// Returns normally when the code is 0, so it can be called straight after an operation with its
// result.
void CFileException::ThrowOsError(LONG lOsError, LPCTSTR lpszFileName) {
  if (lOsError != 0) AfxThrowFileException(OsErrorToException(lOsError), lOsError, lpszFileName);
}

// The errno value goes into the same m_lOsError field that otherwise holds a Win32 code; the field
// does not record which kind it is.
void CFileException::ThrowErrno(int nErrno, LPCTSTR lpszFileName) {
  if (nErrno != 0) AfxThrowFileException(ErrnoToException(nErrno), nErrno, lpszFileName);
}

BOOL CFileException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext) {
  if (pnHelpContext != nullptr) *pnHelpContext = static_cast<UINT>(m_cause);
  // Indexed by m_cause, so the order must match the cause values: a cause added in the middle
  // needs its text at the same position.
  static const char* const kTexts[] = {
      "An unexpected error occurred while accessing %1.",               // none
      "An unexpected error occurred while accessing %1.",               // generic
      "%1 was not found.",                                              // fileNotFound
      "%1 contains an invalid path.",                                   // badPath
      "%1 could not be opened because too many files are open.",        // tooManyOpenFiles
      "Access to %1 was denied.",                                       // accessDenied
      "An invalid file handle was used with %1.",                       // invalidFile
      "%1 could not be removed because it is the current folder.",      // removeCurrentDir
      "%1 could not be created because the folder is full.",            // directoryFull
      "Seeking in %1 failed.",                                          // badSeek
      "A hardware input/output error was reported while accessing %1.", // hardIO
      "A sharing violation occurred while accessing %1.",               // sharingViolation
      "A locking violation occurred while accessing %1.",               // lockViolation
      "The disk is full while accessing %1.",                           // diskFull
      "An attempt was made to access %1 past its end.",                 // endOfFile
  };
  const int nCount = static_cast<int>(sizeof kTexts / sizeof kTexts[0]);
  // The cause is a plain int from the constructor. The table has 15 texts, so 14 picks the last
  // one, while 15 or -1 falls back to the generic text.
  const char* pattern = (m_cause >= 0 && m_cause < nCount) ? kTexts[m_cause] : kTexts[generic];
  // The kernel refuses a path through a symbolic link in the classroom
  // folder: the user is told it is a link, not that access was denied.
  if (m_lOsError == ERROR_CANT_ACCESS_FILE)
    pattern = "%1 is reached through a link. Links are not followed in the classroom folder.";
  return CopyMessage(WithFileName(pattern, m_strFileName), lpszError, nMaxError);
}

CArchiveException::CArchiveException(int cause, LPCTSTR lpszArchiveName)
    : m_cause(cause), m_strFileName(lpszArchiveName) {}

BOOL CArchiveException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext) {
  if (pnHelpContext != nullptr) *pnHelpContext = static_cast<UINT>(m_cause);
  // Indexed by cause like the file table, but with the archive's own numbering: here 3 is
  // endOfFile, there it is badPath.
  static const char* const kTexts[] = {
      "An unexpected error occurred while reading or writing %1.",  // none
      "An unexpected error occurred while reading or writing %1.",  // generic
      "An attempt was made to write to %1 while reading it.",       // readOnly
      "An attempt was made to read %1 past its end.",               // endOfFile
      "An attempt was made to read from %1 while writing it.",      // writeOnly
      "%1 has a bad format.",                                       // badIndex
      "%1 contains an unexpected object.",                          // badClass
      "%1 contains an object of an unsupported version.",           // badSchema
  };
  const int nCount = static_cast<int>(sizeof kTexts / sizeof kTexts[0]);
  const char* pattern = (m_cause >= 0 && m_cause < nCount) ? kTexts[m_cause] : kTexts[generic];
  return CopyMessage(WithFileName(pattern, m_strFileName), lpszError, nMaxError);
}

void AfxThrowMemoryException() {
  // Allocating the exception could itself fail, so a static one is thrown.
  static CMemoryException s_memoryException(FALSE);
  // Because the object was built with FALSE, a handler's Delete leaves it alone and it can be
  // thrown again.
  throw &s_memoryException;
}

// The exception is on the heap and belongs to whoever catches it; without a call to Delete it
// leaks. Throwing a pointer lets a handler for CException* catch the derived classes too.
void AfxThrowNotSupportedException() { throw new CNotSupportedException; }

void AfxThrowUserException() { throw new CUserException; }

void AfxThrowFileException(int cause, LONG lOsError, LPCTSTR lpszFileName) {
  throw new CFileException(cause, lOsError, lpszFileName);
}

void AfxThrowArchiveException(int cause, LPCTSTR lpszArchiveName) {
  throw new CArchiveException(cause, lpszArchiveName);
}

// Refines a refusal met while creating a file. If nothing exists under the new name, the refusal
// cannot come from an existing file, so ERROR_ACCESS_DENIED becomes ERROR_WRITE_PROTECT.
// OsErrorToException maps both to accessDenied, so only code that looks at the raw value sees a
// difference.
LONG AfxNewFileRefusal_(LONG lOsError, LPCTSTR lpszNewFile) {
  if (lOsError != static_cast<LONG>(ERROR_ACCESS_DENIED) && lOsError != static_cast<LONG>(ERROR_WRITE_PROTECT))
    return lOsError;
  // A null name or a name that already exists keeps the original code. Any failure to read the
  // attributes counts as the file not existing.
  if (lpszNewFile == nullptr || ::GetFileAttributesA(lpszNewFile) != INVALID_FILE_ATTRIBUTES) return lOsError;
  return static_cast<LONG>(ERROR_WRITE_PROTECT);
}
