// Stand-in: the word-processor classes, until the word processor is built.
// The "richtext" control's registration comes from the text engine.
#pragma once

#include "shell/standins/ShellScreens.h"
#include "textengine/textcontrol.h"

// The application's adjunct mode (0 without an application).
int GetAdjunctDocMode();

class CVeskTextDoc : public CMarkerDoc {
  DECLARE_DYNCREATE(CVeskTextDoc)
};
class CVeskTextFrm : public CMDIChildWnd {
  DECLARE_DYNCREATE(CVeskTextFrm)
};
class CVskPgView : public CStageScreen {
  DECLARE_DYNCREATE(CVskPgView)
 public:
  COLORREF ScreenColor() const override { return RGB(255, 255, 255); }
};
class CTextLessonDoc : public CMarkerDoc {
  DECLARE_DYNCREATE(CTextLessonDoc)
};
class CAutoTextFrm : public CMDIChildWnd {
  DECLARE_DYNCREATE(CAutoTextFrm)
};
class CPageLessonView : public CVskPgView {
  DECLARE_DYNCREATE(CPageLessonView)
};
class CADJPageDoc : public CMarkerDoc {
  DECLARE_DYNCREATE(CADJPageDoc)
 public:
  // 0 read document, 1 journal, 2 read announcements, 3 post announcements.
  int m_nMode = GetAdjunctDocMode();
};
class CADJFrame : public CMDIChildWnd {
  DECLARE_DYNCREATE(CADJFrame)
};
