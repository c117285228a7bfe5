// CFile: a file of the kernel layer (CreateFile and its family) behind the
// framework's file interface, with its open modes, share modes, byte-range
// locks and exceptions; CFileStatus, what GetStatus reports.
//
// Failures throw CFileException (cause, Win32 error, file name), except Open,
// which answers FALSE and fills the exception it is given. The share modes
// and locks are those of the kernel: honoured between handles, of this
// process or of others; a locked range refuses other handles' reads and
// writes.
#pragma once

#include "platform/afx/core/Object.h"
#include "platform/afx/core/String.h"
#include "platform/afx/core/Time.h"

class CFileException;

struct CFileStatus {
  CTime m_ctime;  // creation
  CTime m_mtime;  // last write
  CTime m_atime;  // last access
  LONG m_size;    // bytes (files of 2 GB and more report LONG_MAX)
  BYTE m_attribute;
  BYTE m_padding;
  TCHAR m_szFullName[MAX_PATH];
};

class CFile : public CObject {
  DECLARE_DYNAMIC(CFile)
 public:
  enum OpenFlags {
    modeRead = 0x0000,
    modeWrite = 0x0001,
    modeReadWrite = 0x0002,
    shareCompat = 0x0000,  // exclusive
    shareExclusive = 0x0010,
    shareDenyWrite = 0x0020,
    shareDenyRead = 0x0030,
    shareDenyNone = 0x0040,
    modeNoInherit = 0x0080,
    modeCreate = 0x1000,
    modeNoTruncate = 0x2000,
    typeText = 0x4000,    // used by CStdioFile only
    typeBinary = 0x8000,
  };
  enum Attribute { normal = 0x00, readOnly = 0x01, hidden = 0x02, system = 0x04, volume = 0x08, directory = 0x10, archive = 0x20 };
  enum SeekPosition { begin = 0x0, current = 0x1, end = 0x2 };

  static const HANDLE hFileNull;

  CFile();
  // Takes an open kernel handle; it is not closed when the CFile is deleted.
  explicit CFile(HANDLE hFile);
  // The same for the number the old-style calls use (_lopen, _lcreat).
  explicit CFile(HFILE hFile);
  // Opens or throws the CFileException that Open would have filled.
  CFile(LPCTSTR lpszFileName, UINT nOpenFlags);
  ~CFile() override;

  // The file's handle as the old-style calls (_lread, _llseek...) take it.
  operator HFILE() const;  // NOLINT(google-explicit-constructor)

  virtual BOOL Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError = nullptr);

  virtual DWORD GetPosition() const;
  virtual LONG Seek(LONG lOff, UINT nFrom);
  void SeekToBegin() { Seek(0, begin); }
  DWORD SeekToEnd() { return static_cast<DWORD>(Seek(0, end)); }
  virtual void SetLength(DWORD dwNewLen);
  virtual DWORD GetLength() const;

  // Read answers the bytes read: fewer than asked only at the end.
  virtual UINT Read(void* lpBuf, UINT nCount);
  // Writes everything or throws (a short write is diskFull).
  virtual void Write(const void* lpBuf, UINT nCount);

  virtual void LockRange(DWORD dwPos, DWORD dwCount);
  virtual void UnlockRange(DWORD dwPos, DWORD dwCount);

  virtual void Flush();
  virtual void Close();
  // Closes without throwing; the file is closed afterwards whatever happened.
  virtual void Abort();

  BOOL GetStatus(CFileStatus& rStatus) const;
  static BOOL GetStatus(LPCTSTR lpszFileName, CFileStatus& rStatus);
  static void Rename(LPCTSTR lpszOldName, LPCTSTR lpszNewName);
  static void Remove(LPCTSTR lpszFileName);

  // The full path given to Open; the name after the last "\", "/" or ":";
  // and that name without its extension.
  virtual CString GetFileName() const;
  virtual CString GetFileTitle() const;
  virtual CString GetFilePath() const;
  virtual void SetFilePath(LPCTSTR lpszNewName);

  HANDLE m_hFile;
  BOOL m_bCloseOnDelete;
  CString m_strFileName;

 protected:
  // Fills pError (when given) from GetLastError for this file.
  void FillError(CFileException* pError, LPCTSTR lpszFileName) const;
  [[noreturn]] void ThrowLastError() const;
};

// The full Windows path of a file name (the name itself when it cannot be
// resolved).
CString AfxFullPath(LPCTSTR lpszFileName);
