// Stand-in: the word-processor classes and the "richtext" control's class registration, until the text control and word processor are built.
#pragma once

#include "shell/standins/ShellScreens.h"

// Registers the "richtext" window class (a plain window for now) with the
// default font name and background brush the control will use.
BOOL RegisterTextControlClass(HINSTANCE hInstance, LPCSTR pszDefaultFont, HBRUSH hbrBackground);
// Unregisters it again.
void ShutdownTextControl();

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
