// Stand-in: the messages and conference classes the templates name, until the class network's message windows are built.
// The login screen is the class network's own (classnet/windows/LoginView.h).
#pragma once

#include "classnet/windows/LoginView.h"
#include "shell/standins/ShellScreens.h"

class CMailDoc : public CSwitchDoc {
  DECLARE_DYNCREATE(CMailDoc)
};
class CConfDoc : public CDocument {
  DECLARE_DYNCREATE(CConfDoc)
};
class CConfFrm : public CMDIChildWnd {
  DECLARE_DYNCREATE(CConfFrm)
};
// The message list, the messages template's view when the navigator opens
// the messages window.
class CMailList : public CPlainScreen {
  DECLARE_DYNCREATE(CMailList)
 public:
  CString Caption() const override { return "Messages"; }
};
class CConference : public CPlainScreen {
  DECLARE_DYNCREATE(CConference)
};
