// CRecentFileList: the most recently used files, kept in the profile
// ("Recent File List", File1..FileN) and shown as numbered menu items.
#pragma once

#include <vector>

#include "platform/afx/CmdTarget.h"

class CRecentFileList {
 public:
  CRecentFileList(UINT nStart, LPCTSTR lpszSection, LPCTSTR lpszEntryFormat, int nSize, int nMaxDispLen = 32);
  virtual ~CRecentFileList() = default;
  int GetSize() const { return static_cast<int>(m_arrNames.size()); }
  CString& operator[](int nIndex) { return m_arrNames[static_cast<size_t>(nIndex)]; }
  virtual void Add(LPCTSTR lpszPathName);
  virtual void Remove(int nIndex);
  virtual void ReadList();
  virtual void WriteList();
  virtual void UpdateMenu(CCmdUI* pCmdUI);

 protected:
  UINT m_nStart;
  CString m_strSection;
  CString m_strEntryFormat;
  int m_nMaxDisplayLength;
  std::vector<CString> m_arrNames;
};
