// CNewOrOpenDlg (IDD_NEW_OR_OPEN): the Bibliography Maker's start, New or Open.
// Both end the dialog with OK and then send the main frame ID_BIB_NEW or
// ID_BIB_OPEN; Cancel ends it with Cancel.
#pragma once

#include "platform/afx/afxwin.h"

class CNewOrOpenDlg : public CDialog {
 public:
  explicit CNewOrOpenDlg(CWnd* pParent = nullptr);
  void SetBibliographyPrompt();
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  CString m_strPrompt;
};
