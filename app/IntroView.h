// CIntroView: the opening screen, the first screen after login and the one
// the program falls back to when no window is left. A full-width picture of
// a room whose objects are hot spots with tooltips (desk, media shelf,
// "Welcome to Kestrane" sign, owl, message box, notice board, telephone,
// reading tray, turn-in tray) and three picture buttons: Next (desk), Go to
// Assignments (picker) and Help.
#pragma once

#include "app/BitmapScreen.h"
#include "base/windows/DibButton.h"

// (The pictures, tooltips, clicks, help and the handbook are the hot-spot
// screen's; see BitmapScreen.h.)
class CIntroView : public CHotSpotScreen {
  DECLARE_DYNCREATE(CIntroView)
 public:
  CIntroView();

  void OnInitialUpdate() override;
  void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) override;
  void DoDataExchange(CDataExchange*) override {}

  void OnNext();
  void OnUpdateFileClose(CCmdUI* pCmdUI);
  LRESULT OnGetStatusHint(WPARAM wParam, LPARAM lParam);

 protected:
  void OnSpotAction(int nAction) override;
  DECLARE_MESSAGE_MAP()
};
