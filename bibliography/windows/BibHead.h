// CBibHead: the bibliography window's header pane (dialog template IDD_BIB_HEAD):
// the position as "n of m", Next and Prev, the entry title in the caption
// of a group box, the "Selected" box and the command buttons, which call
// the frame's handlers.
#pragma once

#include "platform/afx/afxwin.h"

class CBibDoc;
class CBibSplit;

class CBibHead : public CFormView {
  DECLARE_DYNCREATE(CBibHead)
 public:
  CBibHead();
  void DoDataExchange(CDataExchange* pDX) override;
  void OnInitialUpdate() override;
  void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) override;

  CBibDoc* GetBibDoc() const;
  CBibSplit* GetSplitFrame() const;
  void UpdateNavigationButtons();
  void ShowFormButtons();
  void ShowNotecardButtons();

  void OnNext();
  void OnPrevious();
  void OnClose();
  void OnAddSource();
  void OnDeleteSource();
  void OnViewNotecard();
  void OnChangeInformation();
  void OnKillFocus(CWnd* pNewWnd);

 protected:
  void Move(bool forward);
  DECLARE_MESSAGE_MAP()
};
