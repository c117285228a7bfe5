// Stand-in: the guidelines, example, tips, publishing and reflection classes
// and the media center's example form
// the templates name and the stage commands open, until those screens are
// built. The other lesson documents, frames and views are the lesson screens'
// own (lessons/). The views are stage screens (ShellScreens.h): they record
// their stage pair and report it; the guidelines screen has two steps. The
// guidelines document writes a marker line to the student file it is bound
// to when it closes.
#pragma once

#include "lessons/Audview.h"
#include "lessons/Guidbmp.h"
#include "lessons/Organiser.h"
#include "lessons/PromptView.h"
#include "lessons/PromptfvDoc.h"
#include "lessons/TryDoc.h"
#include "lessons/TryView.h"
#include "lessons/VidView.h"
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
class CExampleView : public CStageScreen {
  DECLARE_DYNCREATE(CExampleView)
};
class CWordPTip : public CStageScreen {
  DECLARE_DYNCREATE(CWordPTip)
};
class CPubbmp : public CStageScreen {
  DECLARE_DYNCREATE(CPubbmp)
};
class CReflect : public CStageScreen {
  DECLARE_DYNCREATE(CReflect)
};
// The media center's "Writing Example" form, until the example screens are
// built: it takes the example type and folder the media center set, titles
// its frame and, opened from the Choosing A Topic stage, asks the navigator
// to keep that stage current whenever it is activated.
class CMCExamForm : public CPlainScreen {
  DECLARE_DYNCREATE(CMCExamForm)
 public:
  CMCExamForm();
  void OnInitialUpdate() override;
  void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) override;
  CString Caption() const override;
  int m_nExampleType;
  CString m_strExamplePath;
};
