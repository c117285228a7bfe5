// CRecentFileList: add (moving a known path to the top), remove, profile
// reading and writing, and the menu items' texts.
#include "platform/afx/RecentFileList.h"

#include <cstdio>

#include "platform/afx/WinApp.h"

// Keeps a fixed number of file slots, newest first, with empty strings marking unused slots at the
// end. Add and Remove change only the array in memory; ReadList and WriteList carry it from and to
// the application's profile, so a change lasts only once WriteList has run. UpdateMenu turns one
// slot into the text of its menu item.
CRecentFileList::CRecentFileList(UINT nStart, LPCTSTR lpszSection, LPCTSTR lpszEntryFormat, int nSize,
                                 int nMaxDispLen)
    : m_nStart(nStart), m_strSection(lpszSection), m_strEntryFormat(lpszEntryFormat), m_nMaxDisplayLength(nMaxDispLen) {
  m_arrNames.resize(static_cast<size_t>(nSize > 0 ? nSize : 0));
}

void CRecentFileList::Add(LPCTSTR lpszPathName) {
  if (lpszPathName == nullptr || *lpszPathName == '\0' || m_arrNames.empty()) return;
  CString path(lpszPathName);
  size_t i = 0;
  // Names compare without regard to case, as Windows paths do.
  for (; i + 1 < m_arrNames.size(); ++i)
    if (m_arrNames[i].CompareNoCase(path) == 0) break;
  // Without a match the search stops at the last slot, so the oldest name drops out: A B C plus D
  // gives D A B, while adding B gives B A C.
  for (; i > 0; --i) m_arrNames[i] = m_arrNames[i - 1];
  m_arrNames[0] = path;
}

void CRecentFileList::Remove(int nIndex) {
  if (nIndex < 0 || nIndex >= GetSize()) return;
  m_arrNames.erase(m_arrNames.begin() + nIndex);
  // The empty slot added at the end keeps the slot count, which GetSize returns, unchanged.
  m_arrNames.emplace_back();
}

void CRecentFileList::ReadList() {
  CWinApp* pApp = AfxGetApp();
  if (pApp == nullptr) return;
  for (size_t i = 0; i < m_arrNames.size(); ++i) {
    char entry[64];
    // Slots count from 0, entries from 1.
    snprintf(entry, sizeof entry, m_strEntryFormat.GetString(), static_cast<int>(i + 1));
    m_arrNames[i] = pApp->GetProfileString(m_strSection, entry, "");
  }
}

void CRecentFileList::WriteList() {
  CWinApp* pApp = AfxGetApp();
  if (pApp == nullptr) return;
  for (size_t i = 0; i < m_arrNames.size(); ++i) {
    char entry[64];
    snprintf(entry, sizeof entry, m_strEntryFormat.GetString(), static_cast<int>(i + 1));
    pApp->WriteProfileString(m_strSection, entry, m_arrNames[i].IsEmpty() ? nullptr : m_arrNames[i].GetString());
  }
}

void CRecentFileList::UpdateMenu(CCmdUI* pCmdUI) {
  int i = static_cast<int>(pCmdUI->m_nID) - static_cast<int>(ID_FILE_MRU_FILE1);
  if (i < 0 || i >= GetSize() || m_arrNames[static_cast<size_t>(i)].IsEmpty()) {
    pCmdUI->Enable(FALSE);
    return;
  }
  char text[300];
  snprintf(text, sizeof text, "&%d %s", i + 1, m_arrNames[static_cast<size_t>(i)].GetString());
  pCmdUI->SetText(text);
  pCmdUI->Enable(TRUE);
}
