// Stand-in: the media center's example form, until the example screens are
// built. The other lesson documents, frames and views are the lesson
// screens' own (lessons/).
#pragma once

#include "lessons/Audview.h"
#include "lessons/GuidDoc.h"
#include "lessons/GuidLFrm.h"
#include "lessons/GuidLine.h"
#include "lessons/Guidbmp.h"
#include "lessons/Organiser.h"
#include "lessons/PromptView.h"
#include "lessons/PromptfvDoc.h"
#include "lessons/TryDoc.h"
#include "lessons/TryView.h"
#include "lessons/VidView.h"
#include "shell/standins/ShellScreens.h"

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
