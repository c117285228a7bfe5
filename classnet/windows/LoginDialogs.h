// The dialogs of the login state machine (see LoginView.h) except the two
// class lists: the Login dialog (IDD_LOGIN) with its Student Names list (IDD_STUDENT_NAMES),
// the two password dialogs of a new user (IDD_PASSWORD_VERIFY, 139) and three message
// dialogs (IDD_NAME_REGISTERED, 131, 392). They report their outcome by writing the login
// view's fields, above all its next state; the result of the modal run is
// not used. Each keeps its strings between runs until the login ends.
#pragma once

#include "classnet/windows/UserNameEdit.h"
#include "platform/afx/afxwin.h"

class CLoginView;
class CStudentNamesDlg;

// IDD_LOGIN, "Login".
class CLoginDlg : public CDialog {
 public:
  explicit CLoginDlg(CLoginView* pView);

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override;
  void OnCancel() override;
  void OnRegister();
  void OnListNames();

  CEdit m_wndPassword;
  CUserNameEdit m_wndLastName;
  CUserNameEdit m_wndFirstName;
  CString m_strFirstName;
  CString m_strLastName;
  CString m_strPassword;
  int m_nChosenName = -1;
  CLoginView* m_pLoginView;
  CStudentNamesDlg* m_pNamesDlg = nullptr;

 protected:
  // The shared steps of OK and Register.
  void Submit(BOOL bRegister);
  DECLARE_MESSAGE_MAP()
};

// IDD_STUDENT_NAMES, "Student Names": the registered users to choose from.
class CStudentNamesDlg : public CDialog {
 public:
  explicit CStudentNamesDlg(CLoginDlg* pLoginDlg);

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override;
  void OnSelchangeNames();

  CListBox m_wndNames;
  CString m_strChosen;
  CLoginView* m_pLoginView = nullptr;

 protected:
  CLoginDlg* m_pLoginDlg;
  DECLARE_MESSAGE_MAP()
};

// IDD_PASSWORD_VERIFY, "Password Verification".
class CPasswordVerifyDlg : public CDialog {
 public:
  explicit CPasswordVerifyDlg(CLoginView* pView);
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;

  CString m_strPassword;

 protected:
  CLoginView* m_pLoginView;
};

// IDD_PASSWORD_MISMATCH, "Password Doesn't Match".
class CPasswordMismatchDlg : public CDialog {
 public:
  explicit CPasswordMismatchDlg(CLoginView* pView);
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;

  CString m_strNewPassword;
  CString m_strConfirmation;

 protected:
  CLoginView* m_pLoginView;
};

// IDD_NAME_REGISTERED, "Warning!": the name is already registered. Also shown by the
// main frame's user-change tool.
class CNameRegisteredDlg : public CDialog {
 public:
  explicit CNameRegisteredDlg(CWnd* pParent);
};

// IDD_NAME_NOT_FOUND, "Name Not Found".
class CNameNotFoundDlg : public CDialog {
 public:
  explicit CNameNotFoundDlg(CWnd* pParent);
};

// IDD_WRONG_PASSWORD, "Warning!": incorrect password.
class CWrongPasswordDlg : public CDialog {
 public:
  explicit CWrongPasswordDlg(CWnd* pParent);
};
