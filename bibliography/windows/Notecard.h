// CNotecard: the lower pane's other face, the finished citation of the
// current source in the current style, without its rich-text markup, in a
// read-only edit (dialog template IDD_NOTECARD).
#pragma once

#include "platform/afx/afxwin.h"

class CNotecard : public CFormView {
  DECLARE_DYNCREATE(CNotecard)
 public:
  CNotecard();
  void DoDataExchange(CDataExchange* pDX) override;
  void OnInitialUpdate() override;
  void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;
  void ShowCitation();

  CString m_strCitation;
};
