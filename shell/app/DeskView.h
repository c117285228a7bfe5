// CDeskView: the student's desk. A full-width picture of a desk whose
// objects are hot spots with tooltips (the program's sign, thesaurus,
// dictionary, handbook, computer, card box, journal, assignments folder,
// lamp and popcorn) and four picture buttons: Previous (opening screen),
// Next and Go to Assignments (picker) and Help.
#pragma once

#include "shell/common/BitForm.h"
#include "shell/common/DibButton.h"

class CDeskView : public CBitForm {
  DECLARE_DYNCREATE(CDeskView)
 public:
  CDeskView();
  ~CDeskView() override;

  void OnInitialUpdate() override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  void DoDataExchange(CDataExchange*) override {}

  BOOL OnEraseBkgnd(CDC* pDC);
  void OnLButtonUp(UINT nFlags, CPoint point);
  void OnLButtonDown(UINT nFlags, CPoint point);
  void OnHelpButton();
  void OnPrevious();
  void OnGoToAssignments();
  void OnGuidedTour();
  void OnDestroy();
  void OnHandbook();
  void OnContextHelp();
  LRESULT OnGetStatusHint(WPARAM wParam, LPARAM lParam);

  CDibButton m_btnPrevious;
  CDibButton m_btnNext;
  CDibButton m_btnAssignments;
  CDibButton m_btnHelp;
  HGLOBAL m_hRightDib = nullptr;
  CToolTipCtrl m_tooltip;

 protected:
  DECLARE_MESSAGE_MAP()
};
