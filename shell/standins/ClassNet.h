// Stand-in: the login screen and the messages and conference classes the templates name, until the class network's windows are built.
//
// The login screen lets a user in against the shared rosters: the name and
// password must match a user of the user roster; the class is the first
// the registration table lists for that user.
#pragma once

#include "shell/standins/ShellScreens.h"

class CLoginView : public CPlainScreen {
  DECLARE_DYNCREATE(CLoginView)
 public:
  COLORREF ScreenColor() const override { return RGB(40, 40, 80); }
  CString Caption() const override { return "Click here to log in"; }
  CString Hint() const override { return "Click the screen, then type your name and password."; }

  // Checks the name and password against the user roster. On success it
  // writes the user into the main frame, shows the hint bar, opens the
  // opening screen and closes the login screen; TRUE. On failure it says
  // so; FALSE.
  BOOL LogIn(LPCSTR pszFirstName, LPCSTR pszLastName, LPCSTR pszPassword);
  // Asks for the name and password (dialog 396) and logs in.
  void OnLButtonUp(UINT nFlags, CPoint point);

 protected:
  DECLARE_MESSAGE_MAP()
};

class CMailDoc : public CSwitchDoc {
  DECLARE_DYNCREATE(CMailDoc)
};
class CConfDoc : public CDocument {
  DECLARE_DYNCREATE(CConfDoc)
};
class CConfFrm : public CMDIChildWnd {
  DECLARE_DYNCREATE(CConfFrm)
};
class CConference : public CPlainScreen {
  DECLARE_DYNCREATE(CConference)
};
