// Stand-in: the media center's document, frame and view the templates name, until the media center is built.
#pragma once

#include "shell/standins/ShellScreens.h"

class CMedDoc : public CDocument {
  DECLARE_DYNCREATE(CMedDoc)
 public:
  int m_nStageGroup = 0;
  int m_nStage = 0;
};
class CMedSplit : public CMDIChildWnd {
  DECLARE_DYNCREATE(CMedSplit)
};
class CMedTopView : public CPlainScreen {
  DECLARE_DYNCREATE(CMedTopView)
};
