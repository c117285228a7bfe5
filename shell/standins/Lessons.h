// Stand-in: the guidelines classes the templates name and the stage commands
// open, until the guidelines screens are built, and the prompt start form's
// runtime class. The other lesson documents, frames and views are the lesson
// screens' own (lessons/). The guidelines view is a stage screen
// (ShellScreens.h): it records its stage pair and reports it, and has two
// steps; its document writes a marker line to the student file it is bound
// to when it closes.
#pragma once

#include "lessons/Audview.h"
#include "lessons/ExampleView.h"
#include "lessons/Guidbmp.h"
#include "lessons/Organiser.h"
#include "lessons/PromptView.h"
#include "lessons/PromptfvDoc.h"
#include "lessons/Pubbmp.h"
#include "lessons/Reflect.h"
#include "lessons/TryDoc.h"
#include "lessons/TryView.h"
#include "lessons/VidView.h"
#include "lessons/WordPTip.h"
#include "shell/standins/ShellScreens.h"

class CStartInv : public CStageScreen {
  DECLARE_DYNCREATE(CStartInv)
};
class CGuidDoc : public CMarkerDoc {
  DECLARE_DYNCREATE(CGuidDoc)
 public:
  void SetGuidelinesFile(const CString& strName) { m_strGuidelinesFile = strName; }
  void ActivateGuidelineView();
  CString m_strGuidelinesFile;
};
class CGuidLFrm : public CMDIChildWnd {
  DECLARE_DYNCREATE(CGuidLFrm)
 protected:
  DECLARE_MESSAGE_MAP()
};
class CGuidLine : public CStageScreen {
  DECLARE_DYNCREATE(CGuidLine)
 public:
  BOOL HasSteps() const override { return TRUE; }
};
