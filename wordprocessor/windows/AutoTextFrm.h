// CAutoTextFrm: the frame of the stage documents (the Drafting stage's
// draft): no sizing border, and Assignment Help opens the current
// assignment's help topic.
#pragma once

#include "wordprocessor/windows/VeskTextFrm.h"

class CAutoTextFrm : public CVeskTextFrm {
  DECLARE_DYNCREATE(CAutoTextFrm)
 public:
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  void OnContextHelp();
  // The help topic of an assignment: IDH_WORD_PROCESSOR_BASE for the first,
  // up in steps of IDH_ASSIGNMENT_STEP to the eighth. With no assignment 1 to 8 current, the
  // first assignment's topic (the help still opens on the writing help).
  static DWORD AssignmentHelpTopic(int nAssignment);

 protected:
  DECLARE_MESSAGE_MAP()
};
