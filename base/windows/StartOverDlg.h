// CStartOverDlg: the confirmation of the navigator's Start Over command
// (IDD_START_OVER). The caller shows it modally: OK starts the assignment over,
// Cancel goes on with the work as it is.
#pragma once

#include "platform/afx/afxwin.h"

class CStartOverDlg : public CDialog {
 public:
  explicit CStartOverDlg(CWnd* pParent = nullptr);
  ~CStartOverDlg() override = default;

 protected:
  DECLARE_MESSAGE_MAP()
};
