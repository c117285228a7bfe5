// Stand-in: the login screen and the messages and conference classes (see ClassNet.h).
#include "shell/standins/ClassNet.h"

#include "classnet/RegistrationTable.h"
#include "classnet/SharedFiles.h"
#include "classnet/UserRoster.h"
#include "resources/resource.h"
#include "shell/ClassroomApp.h"
#include "shell/Folders.h"
#include "shell/MainFrame.h"

IMPLEMENT_DYNCREATE(CLoginView, CPlainScreen)
IMPLEMENT_DYNCREATE(CMailDoc, CSwitchDoc)
IMPLEMENT_DYNCREATE(CConfDoc, CDocument)
IMPLEMENT_DYNCREATE(CConfFrm, CMDIChildWnd)
IMPLEMENT_DYNCREATE(CConference, CPlainScreen)

BEGIN_MESSAGE_MAP(CLoginView, CPlainScreen)
  ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

namespace {

// Control ids of the login dialog.
constexpr int kFirstNameBox = 1019;
constexpr int kLastNameBox = 1016;
constexpr int kPasswordBox = 1119;

class CLoginDialog : public CDialog {
 public:
  CLoginDialog() : CDialog(IDD_LOGIN, AfxGetMainWnd()) {}
  void OnOK() override {
    GetDlgItemText(kFirstNameBox, m_strFirst);
    GetDlgItemText(kLastNameBox, m_strLast);
    GetDlgItemText(kPasswordBox, m_strPassword);
    CDialog::OnOK();
  }
  CString m_strFirst, m_strLast, m_strPassword;
};

}  // namespace

BOOL CLoginView::LogIn(LPCSTR pszFirstName, LPCSTR pszLastName, LPCSTR pszPassword) {
  CClassroomApp* pApp = GetClassroomApp();
  CMainFrame* pMain = GetMainFrame();
  if (pApp == nullptr || pMain == nullptr) return FALSE;
  // Without the roster file the class network would end the program; here
  // the login is simply refused.
  const std::string roster = BuildSharedPath("allusers.dat", RECORDS_FOLDER);
  if (!FileExists(roster.c_str())) {
    pApp->ShowMessage(CString("The class records could not be found: \r\n") + roster.c_str());
    return FALSE;
  }
  const UserRecord* pUser = GetUserRoster()->FindByName(pszLastName, pszFirstName);
  if (pUser == nullptr || lstrcmpA(pUser->GetPassword(), pszPassword) != 0) {
    pApp->ShowMessage("The name or the password is not correct.");
    return FALSE;
  }
  CString strClass;
  CRegistrationTable* pTable = GetRegistrationTable();
  const int nEntry = pTable->FindUser(pUser->GetId());
  if (nEntry >= 0 && pTable->GetAt(nEntry).GetCount() > 0) strClass = pTable->GetAt(nEntry).m_codes[0].c_str();

  pMain->m_strUserFirstName = pUser->GetFirstName();
  pMain->m_strUserLastName = pUser->GetLastName();
  pMain->m_strUserFolder = pUser->GetFolder();
  pMain->m_strClassFolder = strClass;
  pMain->m_bInstructor = pUser->IsInstructor();
  pMain->m_bAdministrator = pUser->GetId() == 0;
  pMain->ToggleStatusBar();
  pApp->m_pNextViewClass = RUNTIME_CLASS(CIntroView);
  pApp->m_pDeskTemplate->OpenDocumentFile(nullptr);
  if (CFrameWnd* pFrame = GetParentFrame()) pFrame->PostMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
  return TRUE;
}

void CLoginView::OnLButtonUp(UINT, CPoint) {
  CLoginDialog dlg;
  if (dlg.DoModal() != IDOK) return;
  LogIn(dlg.m_strFirst, dlg.m_strLast, dlg.m_strPassword);
}
