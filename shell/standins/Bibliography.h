// Stand-in: the bibliography document, window classes and start dialogs, until the bibliography windows are built.
#pragma once

#include "shell/standins/ShellScreens.h"

class CBibDoc : public CDocument {
  DECLARE_DYNCREATE(CBibDoc)
 public:
  // Keeps the path; the store is not read yet.
  BOOL OnOpenDocument(LPCTSTR lpszPathName) override;
  // Commits the current source (none yet).
  void OnCommitEdits();
  int m_nCommitOrder = 0;

 protected:
  DECLARE_MESSAGE_MAP()
};
class CBibSplit : public CMDIChildWnd {
  DECLARE_DYNCREATE(CBibSplit)
};
class CBibHead : public CPlainScreen {
  DECLARE_DYNCREATE(CBibHead)
 public:
  COLORREF ScreenColor() const override { return RGB(240, 240, 224); }
};

// Dialog 124: begin a new bibliography or open one. New and Open end it
// with OK and send ID_BIB_NEW or ID_BIB_OPEN to the main frame.
class CNewOrOpenDlg : public CDialog {
 public:
  explicit CNewOrOpenDlg(CWnd* pParent = nullptr);
  void SetBibliographyPrompt();
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  CString m_strPrompt;
};

// Dialog 106, "Select Type of Source". Without a document, choosing a kind
// of source opens a new bibliography.
class CSourceTypeDlg : public CDialog {
 public:
  explicit CSourceTypeDlg(CDocument* pDoc, CWnd* pParent = nullptr);
  void OnOK() override;

 private:
  CDocument* m_pDoc;
};
