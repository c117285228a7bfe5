// CFileDialog over GetOpenFileName / GetSaveFileName.
#include "platform/afx/FileDialog.h"

#include <cstring>

IMPLEMENT_DYNAMIC(CFileDialog, CCommonDialog)

namespace {
// Where the file name starts in a Windows path (after the last separator).
int NameStart(const CString& path) {
  int at = 0;
  for (int i = 0; i < path.GetLength(); ++i)
    if (path[i] == '\\' || path[i] == '/' || path[i] == ':') at = i + 1;
  return at;
}
}  // namespace

CFileDialog::CFileDialog(BOOL bOpenFileDialog, LPCTSTR lpszDefExt, LPCTSTR lpszFileName, DWORD dwFlags,
                         LPCTSTR lpszFilter, CWnd* pParentWnd)
    : CCommonDialog(pParentWnd), m_bOpenFileDialog(bOpenFileDialog) {
  m_ofn.lStructSize = sizeof m_ofn;
  m_ofn.lpstrFile = m_szFileName;
  m_ofn.nMaxFile = sizeof m_szFileName;
  m_ofn.lpstrFileTitle = m_szFileTitle;
  m_ofn.nMaxFileTitle = sizeof m_szFileTitle;
  m_ofn.Flags = dwFlags;
  if (lpszDefExt != nullptr) {
    m_strDefExt = lpszDefExt;
    m_ofn.lpstrDefExt = m_strDefExt.c_str();
  }
  if (lpszFileName != nullptr) {
    size_t n = std::strlen(lpszFileName);
    if (n >= sizeof m_szFileName) n = sizeof m_szFileName - 1;  // a longer name cannot be a path anyway
    std::memcpy(m_szFileName, lpszFileName, n);
    m_szFileName[n] = '\0';
  }
  if (lpszFilter != nullptr) {
    // "Text (*.txt)|*.txt|All Files (*.*)|*.*||": every '|' ends a string;
    // the list ends with an empty string however the caller ended it.
    m_strFilter = lpszFilter;
    for (char& c : m_strFilter)
      if (c == '|') c = '\0';
    m_strFilter.push_back('\0');
    m_strFilter.push_back('\0');
    m_ofn.lpstrFilter = m_strFilter.c_str();
  }
}

CFileDialog::~CFileDialog() = default;

INT_PTR CFileDialog::DoModal() {
  m_ofn.hwndOwner = PreModal_();
  BOOL ok = m_bOpenFileDialog ? ::GetOpenFileNameA(&m_ofn) : ::GetSaveFileNameA(&m_ofn);
  PostModal_();
  return ok ? IDOK : IDCANCEL;
}

CString CFileDialog::GetPathName() const { return CString(m_ofn.lpstrFile != nullptr ? m_ofn.lpstrFile : ""); }

CString CFileDialog::GetFileName() const {
  CString path = GetPathName();
  return path.Mid(NameStart(path));
}

CString CFileDialog::GetFileExt() const {
  CString name = GetFileName();
  int dot = name.ReverseFind('.');
  return dot < 0 ? CString() : name.Mid(dot + 1);
}

CString CFileDialog::GetFileTitle() const {
  CString name = GetFileName();
  int dot = name.ReverseFind('.');
  return dot < 0 ? name : name.Left(dot);
}
