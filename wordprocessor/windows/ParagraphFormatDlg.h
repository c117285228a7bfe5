// CParagraphFormatDlg: the Paragraph Format dialog (justification and line
// spacing of the selected paragraphs) over any "richtext" control: the word
// processor's view or a lesson screen's text pane.
#pragma once

#include "platform/afx/afxwin.h"

class CParagraphFormatDlg : public CDialog {
 public:
  CParagraphFormatDlg(CWnd* pView, CWnd* pParent = nullptr);

  // 0 left, 1 centre, 2 right, 3 full; -1 when the paragraphs have no one
  // justification (no button is checked, and OK leaves them as they are).
  int m_nJustification;
  // 0 single, 1 double (any other spacing shows as double).
  int m_nSpacing;
  CWnd* m_pView;

  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override;
  void OnLeft() { m_nJustification = 0; }
  void OnCenter() { m_nJustification = 1; }
  void OnRight() { m_nJustification = 2; }
  void OnFull() { m_nJustification = 3; }
  void OnSingle() { m_nSpacing = 0; }
  void OnDouble() { m_nSpacing = 1; }

 protected:
  DECLARE_MESSAGE_MAP()
};
