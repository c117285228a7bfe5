// CTryDoc: the document of Try It Out (stage 3). It holds the step number
// and, for the current step, what its view shows (pages, captions,
// explanations, answer key, sounds, hint, help topic) from the script
// (TryScript.h), opens every step's view in a frame of its own, and at
// either end of the script hands back to the navigator (Introduction:
// Example after the last step, Introduction: Guide before the first).
//
// A step loads only what it uses; the other members keep what an earlier
// step put there. The notes of assignment 8 go from step to step with the
// document and live as long as it does: the document is never stored, and
// Try It Out opened again starts at step 1 with no notes.
#pragma once

#include "base/windows/SwitchView.h"

class CTryDoc : public CSwitchDoc {
  DECLARE_DYNCREATE(CTryDoc)
 public:
  CTryDoc();
  ~CTryDoc() override;

  BOOL OnNewDocument() override;
  void Serialize(CArchive& ar) override {}

  void LoadStep(int nStep);
  void NextStep();
  void PreviousStep();
  void OpenStepView(CRuntimeClass* pViewClass);
  // The view class of a step of the current assignment.
  static CRuntimeClass* StepViewClass(int nAssignment, int nStep);

  void OnUpdateFileSave(CCmdUI* pCmdUI) { pCmdUI->Enable(FALSE); }

  int m_nStep = 1;
  int m_idHint = 0;
  CString m_strAnswerKey;
  CString m_strPageFile;
  CString m_strSecondPageFile;
  CString m_strExplanation[8];
  CString m_strCaption[8];
  CString m_strReplaySound;
  CString m_strAnswerSound[8];
  CString m_strReply;
  int m_idHelp = 0;

 protected:
  DECLARE_MESSAGE_MAP()
};
