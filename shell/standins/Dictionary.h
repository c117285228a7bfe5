// Stand-in: the dictionary and thesaurus window's classes the templates name, until the dictionary window is built.
#pragma once

#include "shell/standins/ShellScreens.h"

class CDsth5Doc : public CDocument {
  DECLARE_DYNCREATE(CDsth5Doc)
};
class CChildFrame : public CMDIChildWnd {
  DECLARE_DYNCREATE(CChildFrame)
};
class CDsth5View : public CPlainScreen {
  DECLARE_DYNCREATE(CDsth5View)
};
