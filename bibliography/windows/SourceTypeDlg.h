// CSourceTypeDlg (IDD_SOURCE_TYPE): picks the kind of a new source. Without a
// document its OK opens a new bibliography whose first source is of the
// chosen kind; with one it adds a source of that kind to it.
#pragma once

#include "platform/afx/afxwin.h"

class CBibDoc;

class CSourceTypeDlg : public CDialog {
 public:
  explicit CSourceTypeDlg(CBibDoc* pDoc, CWnd* pParent = nullptr);
  BOOL OnInitDialog() override;
  void OnOK() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void CreateChosenSource();

  CBibDoc* m_pDoc;
  int m_nType = -1;
};
