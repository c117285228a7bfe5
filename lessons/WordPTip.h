// CWordPTip: the Revising: Word Processing Tips stage: two read-only lesson
// pages shared by every assignment (ALL-RTI and ALL-RT), a picture at the
// top right and the screen's title picture.
#pragma once

#include "lessons/Guidbmp.h"

class CWordPTip : public CGuidbmp {
  DECLARE_DYNCREATE(CWordPTip)
 public:
  CWordPTip();

  void DoDataExchange(CDataExchange* pDX) override {}
  void OnInitialUpdate() override;
  void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) override;
  void SetupForAssignment() override;
  void CreateTextPanes(const CString& strTop, const CString& strBottom) override;

  LRESULT OnGetStatusHint(WPARAM wParam, LPARAM lParam);
  void OnContextHelp();

 protected:
  DECLARE_MESSAGE_MAP()
};
