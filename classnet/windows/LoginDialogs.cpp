// The login dialogs (see LoginDialogs.h).
#include "classnet/windows/LoginDialogs.h"

#include "classnet/FieldCodes.h"
#include "classnet/UserRoster.h"
#include "classnet/windows/ClassNetWindows.h"
#include "classnet/windows/LoginView.h"
#include "resources/resource.h"

namespace {
// Caps on what can be typed. Both name caps lie below the 32 characters at which
// IsAcceptableUserName refuses a name, and the password cap equals the longest password
// IsAcceptablePassword takes.
constexpr int kFirstNameWidth = 10;
constexpr int kLastNameWidth = 20;
constexpr int kPasswordWidth = 8;

// Works by control id, so it also serves the password dialogs, which have no edit members.
// EM_LIMITTEXT restricts typing only, not text set by the program; an id without a control is
// passed over.
void LimitBox(CWnd* pDlg, int nId, int nChars) {
  if (CWnd* pBox = pDlg->GetDlgItem(nId)) pBox->SendMessage(EM_LIMITTEXT, static_cast<WPARAM>(nChars), 0);
}
}  // namespace

// ---- Login -------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CLoginDlg, CDialog)
  ON_BN_CLICKED(IDC_LOGIN_REGISTER, OnRegister)
  ON_BN_CLICKED(IDC_LOGIN_LIST_NAMES, OnListNames)
END_MESSAGE_MAP()

CLoginDlg::CLoginDlg(CLoginView* pView) : CDialog(IDD_LOGIN, pView), m_pLoginView(pView) {}

// The view keeps this dialog object between runs, so these strings refill the boxes with the last
// entries when the login is asked again.
void CLoginDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_LOGIN_FIRST_NAME, m_strFirstName);
  DDX_Text(pDX, IDC_LOGIN_LAST_NAME, m_strLastName);
  DDX_Text(pDX, IDC_LOGIN_PASSWORD, m_strPassword);
}

BOOL CLoginDlg::OnInitDialog() {
  // The members must be attached before they are used: the focus move below needs the password
  // box's handle, and OnListNames writes the names through the other two.
  m_wndPassword.SubclassDlgItem(IDC_LOGIN_PASSWORD, this);
  m_wndLastName.SubclassDlgItem(IDC_LOGIN_LAST_NAME, this);
  m_wndFirstName.SubclassDlgItem(IDC_LOGIN_FIRST_NAME, this);
  LimitBox(this, IDC_LOGIN_FIRST_NAME, kFirstNameWidth);
  LimitBox(this, IDC_LOGIN_LAST_NAME, kLastNameWidth);
  LimitBox(this, IDC_LOGIN_PASSWORD, kPasswordWidth);
  CDialog::OnInitDialog();
  CenterWindow();
  // After a wrong password the box to fix is the password box. The move is
  // posted so that the dialog manager's first focus does not undo it.
  if (m_pLoginView != nullptr && m_pLoginView->m_bPasswordFocus)
    PostMessage(WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(m_wndPassword.m_hWnd), TRUE);
  return TRUE;
}

void CLoginDlg::OnOK() { Submit(FALSE); }

void CLoginDlg::OnRegister() { Submit(TRUE); }

// LOGIN_END stops the view's loop; unless a login has succeeded, the view then closes the main
// frame.
void CLoginDlg::OnCancel() {
  EndDialog(IDCANCEL);
  m_pLoginView->m_nNextState = LOGIN_END;
}

// Turns the typed entries into the view's next state. For an unknown name OK leads to
// LOGIN_NAME_NOT_FOUND, while Register leads to LOGIN_VERIFY_PASSWORD, the first step of making a
// new user.
void CLoginDlg::Submit(BOOL bRegister) {
  UpdateData(TRUE);
  // The dialog ends even if a check below fails. LOGIN_AGAIN then makes the view's loop run it
  // again with the strings it kept.
  EndDialog(IDOK);
  CLoginView* pView = m_pLoginView;
  pView->m_strFirstName = m_strFirstName;
  pView->m_strLastName = m_strLastName;
  pView->m_strPassword = m_strPassword;

  // The names are checked in the form in which they are stored and looked up.
  const CString first = NormalizeUserName(pView->m_strFirstName);
  const CString last = NormalizeUserName(pView->m_strLastName);
  if (pView->m_strFirstName.IsEmpty() || pView->m_strLastName.IsEmpty() || !IsAcceptableUserName(first, last)) {
    ClassNetMessage(kInvalidUserNameMessage);
    pView->m_nNextState = LOGIN_AGAIN;
    return;
  }
  if (!IsAcceptablePassword(pView->m_strPassword)) {
    ClassNetMessage(kInvalidPasswordMessage);
    pView->m_nNextState = LOGIN_AGAIN;
    return;
  }
  // From here the view holds the stored form, which its later lookups by key rely on: " aNN " and
  // "LEE" become "Ann" and "Lee", giving the key "Lee, Ann".
  pView->m_strFirstName = first;
  pView->m_strLastName = last;

  const CString key = MakeNameKey(last, first);
  const UserRecord* pUser = pView->m_pUserRoster->FindByKey(key);
  // The files are read again only when the loaded roster lacks the name.
  if (pUser == nullptr) pUser = pView->ReloadAndFind(key);
  // SelectAndRegister reads this flag later to choose between RegisterNewUser and
  // RegisterKnownUser.
  pView->m_bNewUser = pUser == nullptr;
  if (pUser == nullptr) {
    pView->m_nNextState = bRegister ? LOGIN_VERIFY_PASSWORD : LOGIN_NAME_NOT_FOUND;
    return;
  }
  pView->m_nUserId = static_cast<short>(pUser->GetId());
  CString typed = pView->m_strPassword;
  CString stored = pUser->GetPassword();
  // Case is ignored, so "Abc" matches a stored "aBC". Lowering works on local copies, which leaves
  // the view's password as typed, and both copies are wiped right after the comparison.
  typed.MakeLower();
  stored.MakeLower();
  const bool bMatch = typed == stored;
  WipeString(typed);
  WipeString(stored);
  if (bMatch) {
    // Register with the right password lets a known user pick a further class; OK goes on to the
    // classes already joined.
    pView->m_nNextState = bRegister ? LOGIN_SELECT_CLASS : LOGIN_JOIN_CLASS;
    pView->m_bPasswordFocus = FALSE;
  } else {
    pView->m_nNextState = bRegister ? LOGIN_NAME_TAKEN : LOGIN_WRONG_PASSWORD;
    pView->m_bPasswordFocus = TRUE;
  }
}

void CLoginDlg::OnListNames() {
  // Made anew for each opening, so the list is filled from the roster as it is then. The pointer
  // is set only while the list is open.
  m_pNamesDlg = new CStudentNamesDlg(this);
  m_pNamesDlg->DoModal();
  if (!m_pLoginView->m_bNewUser) {
    ReplaceAll(m_wndFirstName, m_pLoginView->m_strFirstName);
    ReplaceAll(m_wndLastName, m_pLoginView->m_strLastName);
    GotoDlgCtrl(&m_wndPassword);
  }
  delete m_pNamesDlg;
  m_pNamesDlg = nullptr;
}

// ---- Student Names -----------------------------------------------------------------

BEGIN_MESSAGE_MAP(CStudentNamesDlg, CDialog)
  ON_LBN_SELCHANGE(IDC_STUDENT_NAMES_LIST, OnSelchangeNames)
  ON_LBN_DBLCLK(IDC_STUDENT_NAMES_LIST, OnOK)
END_MESSAGE_MAP()

CStudentNamesDlg::CStudentNamesDlg(CLoginDlg* pLoginDlg)
    : CDialog(IDD_STUDENT_NAMES, pLoginDlg), m_pLoginDlg(pLoginDlg) {}

void CStudentNamesDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_LBString(pDX, IDC_STUDENT_NAMES_LIST, m_strChosen);
}

BOOL CStudentNamesDlg::OnInitDialog() {
  m_wndNames.SubclassDlgItem(IDC_STUDENT_NAMES_LIST, this);
  CDialog::OnInitDialog();
  m_pLoginView = m_pLoginDlg->m_pLoginView;
  m_wndNames.ResetContent();
  CUserRoster* pRoster = m_pLoginView->m_pUserRoster;
  for (int i = 0; i < pRoster->GetCount(); ++i) {
    const UserRecord& user = pRoster->GetAt(i);
    m_wndNames.AddString(MakeNameKey(user.GetLastName(), user.GetFirstName()));
  }
  // OK stays disabled until a name is selected. A double click reaches OnOK directly, which checks
  // the selection itself.
  if (CWnd* pOK = GetDlgItem(IDOK)) pOK->EnableWindow(FALSE);
  return TRUE;
}

void CStudentNamesDlg::OnSelchangeNames() {
  if (CWnd* pOK = GetDlgItem(IDOK)) pOK->EnableWindow(TRUE);
}

void CStudentNamesDlg::OnOK() {
  if (m_wndNames.GetCurSel() < 0) return;
  UpdateData(TRUE);
  EndDialog(IDOK);
  // The choice travels as the key's text, so the list's order need not match the roster's: "Lee,
  // Ann" splits into last name "Lee" and first name "Ann".
  std::string last, first;
  SplitNameKey(static_cast<LPCSTR>(m_strChosen), last, first);
  m_pLoginView->m_strLastName = last.c_str();
  m_pLoginView->m_strFirstName = first.c_str();
  m_pLoginView->m_bNewUser = FALSE;
  m_pLoginDlg->m_nChosenName = m_wndNames.m_hWnd != nullptr ? m_wndNames.GetCurSel() : -1;
}

// ---- Password Verification ---------------------------------------------------------

CPasswordVerifyDlg::CPasswordVerifyDlg(CLoginView* pView) : CDialog(IDD_PASSWORD_VERIFY, pView), m_pLoginView(pView) {}

void CPasswordVerifyDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_VERIFY_PASSWORD, m_strPassword);
}

BOOL CPasswordVerifyDlg::OnInitDialog() {
  LimitBox(this, IDC_VERIFY_PASSWORD, kPasswordWidth);
  return CDialog::OnInitDialog();
}

void CPasswordVerifyDlg::OnOK() {
  UpdateData(TRUE);
  EndDialog(IDOK);
  if (!IsAcceptablePassword(m_strPassword)) {
    ClassNetMessage(kInvalidPasswordMessage);
    m_pLoginView->m_nNextState = LOGIN_VERIFY_PASSWORD;
    return;
  }
  // Case counts here, unlike at login: "Abc" and "abc" differ and lead to the dialog that asks for
  // a new password twice.
  m_pLoginView->m_nNextState = m_strPassword == m_pLoginView->m_strPassword ? LOGIN_SELECT_CLASS
                                                                            : LOGIN_PASSWORD_MISMATCH;
}

// Cancel goes back to the Login dialog instead of ending the login.
void CPasswordVerifyDlg::OnCancel() {
  EndDialog(IDCANCEL);
  m_pLoginView->m_nNextState = LOGIN_AGAIN;
}

// ---- Password Doesn't Match ---------------------------------------------------------

CPasswordMismatchDlg::CPasswordMismatchDlg(CLoginView* pView)
    : CDialog(IDD_PASSWORD_MISMATCH, pView), m_pLoginView(pView) {}

void CPasswordMismatchDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_NEW_PASSWORD, m_strNewPassword);
  DDX_Text(pDX, IDC_CONFIRM_PASSWORD, m_strConfirmation);
}

BOOL CPasswordMismatchDlg::OnInitDialog() {
  LimitBox(this, IDC_NEW_PASSWORD, kPasswordWidth);
  LimitBox(this, IDC_CONFIRM_PASSWORD, kPasswordWidth);
  return CDialog::OnInitDialog();
}

void CPasswordMismatchDlg::OnOK() {
  UpdateData(TRUE);
  EndDialog(IDOK);
  if (!IsAcceptablePassword(m_strNewPassword) || !IsAcceptablePassword(m_strConfirmation)) {
    ClassNetMessage(kInvalidPasswordMessage);
    m_pLoginView->m_nNextState = LOGIN_PASSWORD_MISMATCH;
    return;
  }
  // Differing entries bring this same dialog up again, until they agree or the user cancels.
  if (m_strNewPassword != m_strConfirmation) {
    m_pLoginView->m_nNextState = LOGIN_PASSWORD_MISMATCH;
    return;
  }
  // Replaces the password typed at login; RegisterNewUser stores this one once a class is chosen.
  m_pLoginView->m_strPassword = m_strNewPassword;
  m_pLoginView->m_nNextState = LOGIN_SELECT_CLASS;
}

void CPasswordMismatchDlg::OnCancel() {
  EndDialog(IDCANCEL);
  m_pLoginView->m_nNextState = LOGIN_AGAIN;
}

// ---- Message dialogs ------------------------------------------------------------------

CNameRegisteredDlg::CNameRegisteredDlg(CWnd* pParent) : CDialog(IDD_NAME_REGISTERED, pParent) {}
// These message dialogs set no state themselves; the view returns to LOGIN_AGAIN after showing
// one.
CNameNotFoundDlg::CNameNotFoundDlg(CWnd* pParent) : CDialog(IDD_NAME_NOT_FOUND, pParent) {}
CWrongPasswordDlg::CWrongPasswordDlg(CWnd* pParent) : CDialog(IDD_WRONG_PASSWORD, pParent) {}
