// The two answer dialogs the class tools ask before they close: "exiting"
// (All Done or Cancel) and "unsaved changes" (Continue or Quit). Each tool
// has its own template for them; the answer is the same.
#pragma once

#include "platform/afx/afxwin.h"

// All Done sets the answer, Cancel clears it.
class CExitAnswerDlg : public CDialog {
 public:
  CExitAnswerDlg(UINT nIDTemplate, CWnd* pParent);
  void OnAllDone();
  void OnCancel() override;
  BOOL m_bAnswer = FALSE;

 protected:
  DECLARE_MESSAGE_MAP()
};

// Continue sets the answer, Quit clears it.
class CUnsavedAnswerDlg : public CDialog {
 public:
  CUnsavedAnswerDlg(UINT nIDTemplate, CWnd* pParent);
  void OnContinue();
  void OnQuit();
  BOOL m_bAnswer = FALSE;

 protected:
  DECLARE_MESSAGE_MAP()
};
