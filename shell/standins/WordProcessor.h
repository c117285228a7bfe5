// Stand-in: the word-processor classes, until the word processor is built.
// The "richtext" control's registration comes from the text engine.
#pragma once

#include "shell/standins/ShellScreens.h"
#include "textengine/textcontrol.h"

class CVeskTextDoc : public CDocument {
  DECLARE_DYNCREATE(CVeskTextDoc)
};
class CVeskTextFrm : public CMDIChildWnd {
  DECLARE_DYNCREATE(CVeskTextFrm)
};
class CVskPgView : public CPlainScreen {
  DECLARE_DYNCREATE(CVskPgView)
 public:
  COLORREF ScreenColor() const override { return RGB(255, 255, 255); }
};
class CTextLessonDoc : public CDocument {
  DECLARE_DYNCREATE(CTextLessonDoc)
};
class CAutoTextFrm : public CMDIChildWnd {
  DECLARE_DYNCREATE(CAutoTextFrm)
};
class CPageLessonView : public CVskPgView {
  DECLARE_DYNCREATE(CPageLessonView)
};
class CADJPageDoc : public CDocument {
  DECLARE_DYNCREATE(CADJPageDoc)
};
class CADJFrame : public CMDIChildWnd {
  DECLARE_DYNCREATE(CADJFrame)
};
