// The dialogs of the login state machine (see LoginView.h) except the two
// class lists: the Login dialog (396) with its Student Names list (385),
// the two password dialogs of a new user (169, 139) and three message
// dialogs (389, 131, 392). They report their outcome by writing the login
// view's fields, above all its next state; the result of the modal run is
// not used. Each keeps its strings between runs until the login ends.
#pragma once

#include "classnet/windows/UserNameEdit.h"
#include "platform/afx/afxwin.h"

class CLoginView;
class CStudentNamesDlg;

// Dialog 396, "Login".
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

// Dialog 385, "Student Names": the registered users to choose from.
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

// Dialog 169, "Password Verification".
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

// Dialog 139, "Password Doesn't Match".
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

// Dialog 389, "Warning!": the name is already registered. Also shown by the
// main frame's user-change tool.
class CNameRegisteredDlg : public CDialog {
 public:
  explicit CNameRegisteredDlg(CWnd* pParent);
};

// Dialog 131, "Name Not Found".
class CNameNotFoundDlg : public CDialog {
 public:
  explicit CNameNotFoundDlg(CWnd* pParent);
};

// Dialog 392, "Warning!": incorrect password.
class CWrongPasswordDlg : public CDialog {
 public:
  explicit CWrongPasswordDlg(CWnd* pParent);
};
