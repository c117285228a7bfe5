// The framework's exceptions. They are C++ exceptions thrown as pointers:
//   try { file.Write(...); }
//   catch (CException* e) { e->ReportError(); e->Delete(); }
// Delete frees an exception that was allocated with new (all those thrown by
// the AfxThrow functions), and leaves a static one alone.
//
// CFileException carries a portable cause and the operating system's error
// number (a Win32 error from GetLastError); CArchiveException carries the
// reason an archive could not be read or written.
#pragma once

#include "platform/afx/core/Object.h"
#include "platform/afx/core/String.h"

class CException : public CObject {
  DECLARE_DYNAMIC(CException)
 public:
  CException();
  explicit CException(BOOL bAutoDelete);
  ~CException() override = default;

  // Frees the exception when it was allocated by new (auto-delete).
  void Delete();

  // Copies a readable description (at most nMaxError - 1 characters and a
  // zero) and answers TRUE, or FALSE when there is none.
  virtual BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext = nullptr);
  // Shows the description in a message box (through the core's message box
  // hook; see AfxBase.h), or nIDPrompt's string when there is none.
  virtual int ReportError(UINT nType = 0x30 /* MB_ICONEXCLAMATION */, UINT nMessageID = 0);

  BOOL m_bAutoDelete;
};

class CMemoryException : public CException {
  DECLARE_DYNAMIC(CMemoryException)
 public:
  CMemoryException() = default;
  explicit CMemoryException(BOOL bAutoDelete) : CException(bAutoDelete) {}
  BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext = nullptr) override;
};

class CNotSupportedException : public CException {
  DECLARE_DYNAMIC(CNotSupportedException)
 public:
  BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext = nullptr) override;
};

// Thrown after the user has been told what went wrong: nothing more to show.
class CUserException : public CException {
  DECLARE_DYNAMIC(CUserException)
};

class CFileException : public CException {
  DECLARE_DYNAMIC(CFileException)
 public:
  enum {
    none,
    generic,
    fileNotFound,
    badPath,
    tooManyOpenFiles,
    accessDenied,
    invalidFile,
    removeCurrentDir,
    directoryFull,
    badSeek,
    hardIO,
    sharingViolation,
    lockViolation,
    diskFull,
    endOfFile
  };

  explicit CFileException(int cause = CFileException::none, LONG lOsError = -1, LPCTSTR lpszFileName = nullptr);

  // The cause that a Win32 error number stands for.
  static int OsErrorToException(LONG lOsError);
  // The cause that a C library errno value stands for.
  static int ErrnoToException(int nErrno);
  // Throw a CFileException for a Win32 error number / an errno value;
  // nothing happens for 0 (no error).
  static void ThrowOsError(LONG lOsError, LPCTSTR lpszFileName = nullptr);
  static void ThrowErrno(int nErrno, LPCTSTR lpszFileName = nullptr);

  BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext = nullptr) override;

  int m_cause;
  LONG m_lOsError;
  CString m_strFileName;
};

class CArchiveException : public CException {
  DECLARE_DYNAMIC(CArchiveException)
 public:
  enum { none, generic, readOnly, endOfFile, writeOnly, badIndex, badClass, badSchema };

  explicit CArchiveException(int cause = CArchiveException::none, LPCTSTR lpszArchiveName = nullptr);

  BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext = nullptr) override;

  int m_cause;
  CString m_strFileName;
};

[[noreturn]] void AfxThrowMemoryException();
[[noreturn]] void AfxThrowNotSupportedException();
[[noreturn]] void AfxThrowUserException();
[[noreturn]] void AfxThrowFileException(int cause, LONG lOsError = -1, LPCTSTR lpszFileName = nullptr);
[[noreturn]] void AfxThrowArchiveException(int cause, LPCTSTR lpszArchiveName = nullptr);
