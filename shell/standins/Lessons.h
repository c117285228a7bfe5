// Stand-in: the lesson documents, frames and views the templates name, until the lesson screens are built.
#pragma once

#include "shell/standins/ShellScreens.h"

class CPromptfvDoc : public CDocument {
  DECLARE_DYNCREATE(CPromptfvDoc)
 public:
  // Stores the replies of the document's views (none yet).
  void OnCommitEdits();
  int m_nCommitOrder = 0;
  BOOL m_bStartedNew = TRUE;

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
