// Stand-in: the lesson documents, frames and views the templates name, until the lesson screens are built.
#pragma once

#include "shell/standins/ShellScreens.h"

class CPromptfvDoc : public CDocument {
  DECLARE_DYNCREATE(CPromptfvDoc)
 public:
  // Stores the replies of the document's views (none yet).
  void OnCommitEdits();
  // Closes every prompt view of the document (none yet).
  void CloseAllPromptViews() {}
  int m_nCommitOrder = 0;
  // The document was started new rather than opened from a file.
  BOOL m_bNewDocument = TRUE;

 protected:
  DECLARE_MESSAGE_MAP()
};
class CPromptView : public CPlainScreen {
  DECLARE_DYNCREATE(CPromptView)
};
class CTryDoc : public CSwitchDoc {
  DECLARE_DYNCREATE(CTryDoc)
};
class COrgDoc : public CDocument {
  DECLARE_DYNCREATE(COrgDoc)
};
class COrgSplit : public CMDIChildWnd {
  DECLARE_DYNCREATE(COrgSplit)
};
class COrgView : public CPlainScreen {
  DECLARE_DYNCREATE(COrgView)
};
class CGuidDoc : public CDocument {
  DECLARE_DYNCREATE(CGuidDoc)
};
class CGuidLFrm : public CMDIChildWnd {
  DECLARE_DYNCREATE(CGuidLFrm)
};
class CGuidLine : public CPlainScreen {
  DECLARE_DYNCREATE(CGuidLine)
};
// A bitmap stage screen: records the stage pair when it is constructed.
class CGuidbmp : public CPlainScreen {
  DECLARE_DYNCREATE(CGuidbmp)
 public:
  CGuidbmp();
  int m_nStageGroup;
  int m_nStage;
};

// The video screens of the Hello, Guide and Try It Out stages: a stage frame
// made for one of them says that the video is loading.
class CVidView : public CPlainScreen {
  DECLARE_DYNCREATE(CVidView)
 public:
  // Notes the hint bar's text as the view is made.
  CVidView();
  static CString s_strHintWhenMade;
};
class CHookVid : public CVidView {
  DECLARE_DYNCREATE(CHookVid)
};
class CGuidVid : public CVidView {
  DECLARE_DYNCREATE(CGuidVid)
};
class CTryVid : public CVidView {
  DECLARE_DYNCREATE(CTryVid)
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
