// CDeskView: the student's desk. A full-width picture of a desk whose
// objects are hot spots with tooltips (the program's sign, thesaurus,
// dictionary, handbook, computer, card box, journal, assignments folder,
// lamp and popcorn) and four picture buttons: Previous (opening screen),
// Next and Go to Assignments (picker) and Help.
#pragma once

#include "app/BitmapScreen.h"
#include "base/windows/DibButton.h"

// (The pictures, tooltips, clicks, help and the handbook are the hot-spot
// screen's; see BitmapScreen.h.)
class CDeskView : public CHotSpotScreen {
  DECLARE_DYNCREATE(CDeskView)
 public:
  CDeskView();

  void OnInitialUpdate() override;
  void DoDataExchange(CDataExchange*) override {}

  void OnPrevious();
  LRESULT OnGetStatusHint(WPARAM wParam, LPARAM lParam);

  CDibButton m_btnPrevious;

 protected:
  void OnSpotAction(int nAction) override;
  DECLARE_MESSAGE_MAP()
};
