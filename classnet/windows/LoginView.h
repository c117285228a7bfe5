// CLoginView: the login screen. Start-up names it as the next view and
// opens the desk template; the view shows the login picture (IDB_LOGIN_PICTURE),
// holds it for a moment, then runs the whole login inside its WM_RUN_LOGIN
// handler as a state machine over the login dialogs: the Login dialog, the
// password dialogs of a new user, the message dialogs and the two class
// lists. A new student registers on the way (one roster line, a membership
// entry, the user's folders); a known user joins one of the classes the
// user belongs to. At the end the view writes the user into the main frame
// and switches to the opening screen, or, on Quit, closes the main frame.
//
// The login states: 0 and 1 the Login dialog, 2 name taken, 3 password
// verification, 4 passwords differ, 5 name not found, 6 wrong password,
// 7 joining the user's class, 8 choosing a class and registering for it,
// 10 the end.
#pragma once

#include "platform/afx/afxwin.h"
#include "resources/resource.h"
#include "base/windows/BitForm.h"

class CUserRoster;
class UserRecord;
class CClassRoster;
class CRegistrationTable;
class CLoginDlg;
class CNameRegisteredDlg;
class CPasswordVerifyDlg;
class CNameNotFoundDlg;
class CWrongPasswordDlg;
class CPasswordMismatchDlg;
class CSelectClassDlg;
class CJoinClassDlg;

enum LoginState : short {
  LOGIN_FIRST = 0,
  LOGIN_AGAIN = 1,
  LOGIN_NAME_TAKEN = 2,
  LOGIN_VERIFY_PASSWORD = 3,
  LOGIN_PASSWORD_MISMATCH = 4,
  LOGIN_NAME_NOT_FOUND = 5,
  LOGIN_WRONG_PASSWORD = 6,
  LOGIN_JOIN_CLASS = 7,
  LOGIN_SELECT_CLASS = 8,
  LOGIN_END = 10,
};

class CLoginView : public CBitForm {
  DECLARE_DYNCREATE(CLoginView)
 public:
  CLoginView();
  ~CLoginView() override;

  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  void DoDataExchange(CDataExchange* pDX) override {}
  void OnInitialUpdate() override;

  BOOL OnEraseBkgnd(CDC* pDC);
  void OnDestroy();
  LRESULT OnRunLogin(WPARAM wParam, LPARAM lParam);
  // Keeps the picture up: at least 1000 ms with messages pumped, then
  // under the wait cursor until 3000 ms; FALSE when a quit message came.
  BOOL HoldSplash();

  // Whether new login views run their dialogs (on unless a test turns it off).
  static void EnableLoginDialogs(BOOL bEnable);

  CUserRoster* m_pUserRoster = nullptr;
  CClassRoster* m_pClassRoster = nullptr;
  CRegistrationTable* m_pRegistrationTable = nullptr;
  short m_nState = LOGIN_FIRST;
  short m_nNextState = LOGIN_FIRST;
  short m_nUserId = -1;
  CString m_strLastName;
  CString m_strFirstName;
  CString m_strPassword;
  CString m_strClassCode;
  BOOL m_bNewUser = FALSE;
  BOOL m_bLoggedIn = FALSE;
  BOOL m_bPasswordFocus = FALSE;
  // The class the user chose in a class list: its position in the class
  // roster (the lists keep it with each line), -1 for none.
  int m_nChosenClass = -1;

  CLoginDlg* m_pLoginDlg = nullptr;
  CNameRegisteredDlg* m_pNameRegisteredDlg = nullptr;
  CPasswordVerifyDlg* m_pPasswordVerifyDlg = nullptr;
  CNameNotFoundDlg* m_pNameNotFoundDlg = nullptr;
  CWrongPasswordDlg* m_pWrongPasswordDlg = nullptr;
  CPasswordMismatchDlg* m_pPasswordMismatchDlg = nullptr;
  CSelectClassDlg* m_pSelectClassDlg = nullptr;
  CJoinClassDlg* m_pJoinClassDlg = nullptr;

  // A name not in the tables as read: the user roster and the registration
  // table are read again (another station may have registered it) and the
  // name looked up once more. Null when it is still unknown.
  const UserRecord* ReloadAndFind(const CString& key);

 protected:
  // m_pUserRoster, m_pClassRoster, m_pRegistrationTable from the stores.
  void GetStores();
  // The steps of states 7 and 8.
  void JoinUsersClass();
  void SelectAndRegister();
  void RegisterKnownUser(const CString& code);
  // The registration of a new student for the class chosen in "Select a
  // Class" (m_nChosenClass), under the user and registration locks: the
  // membership entry and the folders first, the roster line last, so that
  // until the name is in allusers.dat nothing else claims it and a failure
  // takes the rest back (Registration.h). On success m_nUserId is the new
  // id; FALSE, after any message, otherwise (m_nNextState then says where
  // the login goes on: the name taken meanwhile, or the Login dialog).
  BOOL RegisterNewUser();
  // The code of the class chosen in a class list.
  CString ChosenClassCode() const;
  void CompleteLogin();
  // Wipes every password string of the view and its dialogs.
  void WipePasswords();
  // Runs a dialog; a dialog that cannot be made ends the login (not logged in).
  void RunDialog(CDialog& dialog);

  DECLARE_MESSAGE_MAP()
};
