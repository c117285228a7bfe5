// CIntroView: the opening screen, the first screen after login and the one
// the program falls back to when no window is left. A full-width picture of
// a room whose objects are hot spots with tooltips (desk, media shelf,
// "Welcome to Kestrane" sign, owl, message box, notice board, telephone,
// reading tray, turn-in tray) and three picture buttons: Next (desk), Go to
// Assignments (picker) and Help.
#pragma once

#include "shell/common/BitForm.h"
#include "shell/common/DibButton.h"

class CIntroView : public CBitForm {
  DECLARE_DYNCREATE(CIntroView)
 public:
  CIntroView();
  ~CIntroView() override;

  void OnInitialUpdate() override;
  void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  void DoDataExchange(CDataExchange*) override {}

  BOOL OnEraseBkgnd(CDC* pDC);
  void OnNext();
  void OnLButtonUp(UINT nFlags, CPoint point);
  void OnLButtonDown(UINT nFlags, CPoint point);
  void OnHelpButton();
  void OnGoToAssignments();
  void OnGuidedTour();
  void OnDestroy();
  void OnHandbook();
  void OnContextHelp();
  void OnUpdateFileClose(CCmdUI* pCmdUI);
  LRESULT OnGetStatusHint(WPARAM wParam, LPARAM lParam);

  CDibButton m_btnNext;
  CDibButton m_btnAssignments;
  CDibButton m_btnHelp;
  HGLOBAL m_hRightDib = nullptr;
  CToolTipCtrl m_tooltip;

 protected:
  DECLARE_MESSAGE_MAP()
};
