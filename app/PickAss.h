// CPickAss: the assignment picker. A picture with four panels of two
// assignment buttons each, plus Help and Previous (back to the desk).
// Choosing an assignment makes it current and opens the navigator for it;
// choosing the current one only brings the hidden windows back.
#pragma once

#include "base/windows/BitForm.h"
#include "base/windows/DibButton.h"

class CPickAss : public CBitForm {
  DECLARE_DYNCREATE(CPickAss)
 public:
  CPickAss();
  ~CPickAss() override;

  void OnInitialUpdate() override;
  void DoDataExchange(CDataExchange*) override {}

  BOOL OnEraseBkgnd(CDC* pDC);
  void OnHelpButton();
  void OnPrevious();
  void OnFirstBiography() { ChooseAssignment(1); }
  void OnObservation() { ChooseAssignment(2); }
  void OnCauseAndEffect() { ChooseAssignment(5); }
  void OnReport() { ChooseAssignment(6); }
  void OnAutobiography() { ChooseAssignment(3); }
  void OnStory() { ChooseAssignment(4); }
  void OnEvaluation() { ChooseAssignment(7); }
  void OnProblemAndSolution() { ChooseAssignment(8); }
  void OnContextHelp();
  void OnGuidedTour();
  LRESULT OnGetStatusHint(WPARAM wParam, LPARAM lParam);

  // Makes assignment n current (1 to 8) and closes the picker.
  void ChooseAssignment(int n);

  // The eight assignment buttons in the order first biography, observation,
  // cause and effect, report, autobiography, story, evaluation, problem and
  // solution, then Previous and Help.
  CDibButton m_buttons[10];
  // The title and the four group headings (IDB_PICK_TITLE, IDB_PICK_HEADING_*).
  HGLOBAL m_hPictures[5] = {};

 protected:
  DECLARE_MESSAGE_MAP()
};
