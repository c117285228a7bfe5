// CFileDialog: the old-style file open and save dialogs. The filter is given
// as "description|pattern|...||" and handed to the dialog with each '|' made
// a terminator; m_ofn is public so a caller may set the title, the initial
// folder or flags before DoModal, and the answers are read from it after.
#pragma once

#include <string>

#include "platform/afx/CommonDialog.h"

class CFileDialog : public CCommonDialog {
  DECLARE_DYNAMIC(CFileDialog)
 public:
  explicit CFileDialog(BOOL bOpenFileDialog, LPCTSTR lpszDefExt = nullptr, LPCTSTR lpszFileName = nullptr,
                       DWORD dwFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCTSTR lpszFilter = nullptr,
                       CWnd* pParentWnd = nullptr);
  ~CFileDialog() override;

  // IDOK with the chosen name in m_ofn, IDCANCEL when the user cancelled or
  // the dialog failed (CommDlgExtendedError tells which).
  INT_PTR DoModal() override;

  CString GetPathName() const;   // the full path: "C:\\WORK\\ESSAY.TXT"
  CString GetFileName() const;   // without the folder: "ESSAY.TXT"
  CString GetFileExt() const;    // without the dot: "TXT" ("" when none)
  CString GetFileTitle() const;  // without folder and extension: "ESSAY"
  BOOL GetReadOnlyPref() const { return (m_ofn.Flags & OFN_READONLY) != 0; }

  OPENFILENAME m_ofn{};
  BOOL m_bOpenFileDialog;

 protected:
  std::string m_strFilter;  // the filter with its terminators
  std::string m_strDefExt;
  char m_szFileName[MAX_PATH] = {};
  char m_szFileTitle[MAX_PATH] = {};
};
