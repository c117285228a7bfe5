// The class set-up dialogs (see ClassSetupDialogs.h).
#include "classnet/windows/ClassSetupDialogs.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "classnet/ClassSetup.h"
#include "classnet/FieldCodes.h"
#include "classnet/RegistrationTable.h"
#include "classnet/SharedFolders.h"
#include "classnet/UserRoster.h"
#include "classnet/windows/ClassNetWindows.h"
#include "resources/resource.h"
#include "base/windows/ShellServices.h"

namespace {

// TRUE when a class of the list has that instructor (the user this dialog
// makes for the first takes that class's password).
bool HasInstructor(const std::vector<ClassRecord>& classes, const CString& last, const CString& first) {
  for (const ClassRecord& r : classes)
    if (last == r.GetInstructorLastName() && first == r.GetInstructorFirstName()) return true;
  return false;
}

// Said when the instructor of a new class is a user already.
const char kKeepsPassword[] =
    "The class uses the password this user has now; the password typed here is not used.";
constexpr int kCodeWidth = 8;
constexpr int kLastNamePart = 5;
// Titles up to this long are followed by two TABs in the list.
constexpr int kShortTitle = 14;
constexpr int kLargestNumber = 0x0FFFFFFF;

void ClearBox(CEdit& box) {
  box.SetSel(0, -1);
  box.ReplaceSel("");
}

bool HasCode(const ClassRecordList& list, const std::string& code) {
  return std::any_of(list.begin(), list.end(), [&](const ClassRecord& r) { return code == r.GetCode(); });
}
}  // namespace

std::string MakeClassCode(const CString& firstName, const CString& lastName, int nNumber) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%02x", nNumber);
  const int nDigits = static_cast<int>(std::strlen(digits));
  const int nLastPart = std::min(kLastNamePart, kCodeWidth - 1 - nDigits);
  std::string code;
  if (!firstName.IsEmpty()) code += firstName[0];
  code += std::string(static_cast<LPCSTR>(lastName)).substr(0, static_cast<size_t>(std::max(nLastPart, 0)));
  code += digits;
  return code;
}

BOOL IsAcceptableClassText(const CString& text) {
  for (int i = 0; i < text.GetLength(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x20 || c == 0x7F) return FALSE;
  }
  return TRUE;
}

// ---- New Class Setup -----------------------------------------------------------------

CNewClassSetupDlg::CNewClassSetupDlg(CShellFrame* pMainFrame)
    : CDialog(IDD_NEW_CLASS_SETUP, static_cast<CWnd*>(pMainFrame)), m_pMainFrame(pMainFrame) {}

void CNewClassSetupDlg::OnOK() {
  m_pMainFrame->m_nNextDialogState = CLASS_SETUP_ENTRY;
  EndDialog(IDOK);
}

void CNewClassSetupDlg::OnCancel() {
  m_pMainFrame->m_nNextDialogState = CLASS_SETUP_END;
  EndDialog(IDCANCEL);
}

// ---- Small dialogs ------------------------------------------------------------------

CIncompleteDlg::CIncompleteDlg() : CDialog(IDD_INCOMPLETE, nullptr) {}

CExitClassSetupDlg::CExitClassSetupDlg(CWnd* pParent) : CExitAnswerDlg(IDD_EXIT_CLASS_SETUP, pParent) {}

CUnsavedClassesDlg::CUnsavedClassesDlg(CWnd* pParent) : CUnsavedAnswerDlg(IDD_UNSAVED_CLASSES, pParent) {}

// ---- Set Up New Classes ---------------------------------------------------------------

BEGIN_MESSAGE_MAP(CSetUpClassesDlg, CDialog)
  ON_BN_CLICKED(IDC_ADD_CLASS, OnAddClass)
  ON_BN_CLICKED(IDC_ALL_DONE, OnAllDone)
END_MESSAGE_MAP()

CSetUpClassesDlg::CSetUpClassesDlg(CShellFrame* pMainFrame)
    : CDialog(IDD_SET_UP_CLASSES, static_cast<CWnd*>(pMainFrame)), m_pMainFrame(pMainFrame) {}

CSetUpClassesDlg::~CSetUpClassesDlg() { WipeString(m_strPassword); }

void CSetUpClassesDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_FIRST_NAME, m_strFirstName);
  DDX_Text(pDX, IDC_LAST_NAME, m_strLastName);
  DDX_Text(pDX, IDC_CLASS_MEETING_TIME, m_strMeetingTime);
  DDX_Text(pDX, IDC_CLASS_TITLE, m_strTitle);
  DDX_Text(pDX, IDC_CLASS_PASSWORD, m_strPassword);
}

BOOL CSetUpClassesDlg::OnInitDialog() {
  m_wndPassword.SubclassDlgItem(IDC_CLASS_PASSWORD, this);
  m_wndMeetingTime.SubclassDlgItem(IDC_CLASS_MEETING_TIME, this);
  m_wndLastName.SubclassDlgItem(IDC_LAST_NAME, this);
  m_wndFirstName.SubclassDlgItem(IDC_FIRST_NAME, this);
  m_wndTitle.SubclassDlgItem(IDC_CLASS_TITLE, this);
  m_wndClasses.SubclassDlgItem(IDC_CLASS_LIST, this);
  m_wndFirstName.LimitText(static_cast<int>(CLASS_FIRST_NAME_WIDTH));
  m_wndLastName.LimitText(static_cast<int>(CLASS_LAST_NAME_WIDTH));
  m_wndMeetingTime.LimitText(static_cast<int>(CLASS_TIME_WIDTH));
  m_wndTitle.LimitText(static_cast<int>(CLASS_TITLE_WIDTH));
  m_wndPassword.LimitText(8);
  CDialog::OnInitDialog();
  CClassRoster* pRoster = m_pMainFrame->m_pClassRoster;
  m_nNextClassNumber = pRoster->m_nNextClassNumber;
  m_wndClasses.ResetContent();
  int stops[2] = {105, 250};
  m_wndClasses.SendMessage(LB_SETTABSTOPS, 2, reinterpret_cast<LPARAM>(stops));
  for (int i = pRoster->GetCount() - 1; i >= 0; --i) {
    const ClassRecord& r = pRoster->GetAt(i);
    m_wndClasses.AddString(MakeNameKey(r.GetInstructorLastName(), r.GetInstructorFirstName()) + "\t" +
                           r.GetTitle() + "\t" + r.GetMeetingTime() + "\t");
  }
  return TRUE;
}

int CSetUpClassesDlg::ReadBoxes(BOOL bStopAtEmpty) {
  const std::pair<CEdit*, CString*> boxes[] = {{&m_wndTitle, &m_strTitle},
                                               {&m_wndFirstName, &m_strFirstName},
                                               {&m_wndLastName, &m_strLastName},
                                               {&m_wndMeetingTime, &m_strMeetingTime},
                                               {&m_wndPassword, &m_strPassword}};
  for (const auto& [pBox, pText] : boxes) {
    pBox->GetWindowText(*pText);
    if (pText->IsEmpty() == (bStopAtEmpty != FALSE)) return pBox->GetDlgCtrlID();
  }
  return 0;
}

void CSetUpClassesDlg::OnAddClass() {
  if (ReadBoxes(TRUE) != 0) {
    CIncompleteDlg incomplete;
    incomplete.DoModal();
    GotoDlgCtrl(&m_wndLastName);
    return;
  }
  const CString first = NormalizeUserName(m_strFirstName);
  const CString last = NormalizeUserName(m_strLastName);
  // The names become a user's key and folder, the title and time parts of
  // a roster line: each is checked before anything is kept.
  if (!IsAcceptableUserName(first, last)) {
    ClassNetMessage(kInvalidUserNameMessage);
    GotoDlgCtrl(&m_wndLastName);
    return;
  }
  if (!IsAcceptableClassText(m_strTitle) || !IsAcceptableClassText(m_strMeetingTime)) {
    ClassNetMessage("Class titles and meeting times may not hold tabs.");
    GotoDlgCtrl(&m_wndTitle);
    return;
  }
  if (!IsAcceptablePassword(m_strPassword)) {
    ClassNetMessage(kInvalidPasswordMessage);
    GotoDlgCtrl(&m_wndPassword);
    return;
  }
  // A student of that name would become the class's instructor: the
  // administrator says so first.
  // A user has one password: one who is a user already keeps hers, and the
  // password typed is not used; the administrator is told so.
  const UserRecord* pUser = m_pMainFrame->m_pUserRoster->FindByName(last, first);
  if (pUser != nullptr && !pUser->IsInstructor() && pUser->GetId() != 0) {
    CString question;
    question.Format("%s %s is registered as a student. Make this student the instructor of the new class? %s",
                    static_cast<LPCSTR>(first), static_cast<LPCSTR>(last), kKeepsPassword);
    if (ClassNetMessage(question, MB_YESNO | MB_ICONQUESTION) != IDYES) {
      GotoDlgCtrl(&m_wndLastName);
      return;
    }
  } else if (pUser != nullptr || HasInstructor(m_newClasses, last, first)) {
    CString note;
    note.Format("%s %s is a user already. %s", static_cast<LPCSTR>(first), static_cast<LPCSTR>(last),
                kKeepsPassword);
    ClassNetMessage(note, MB_OK | MB_ICONINFORMATION);
  }

  // The code must be new to the roster and to this dialog's list.
  std::string code;
  for (;;) {
    if (m_nNextClassNumber > kLargestNumber) return;
    code = MakeClassCode(first, last, m_nNextClassNumber);
    ++m_nNextClassNumber;
    if (IsValidFolderName(code) && m_pMainFrame->m_pClassRoster->FindByCode(code.c_str()) == nullptr &&
        !HasCode(m_newClasses, code))
      break;
  }
  ClassRecord record;
  record.SetCode(code.c_str());
  if (!record.SetInstructorLastName(last) || !record.SetInstructorFirstName(first) || !record.SetTitle(m_strTitle) ||
      !record.SetMeetingTime(m_strMeetingTime) || !record.SetFlag("A") ||
      !record.SetPassword(PadCode8(static_cast<LPCSTR>(m_strPassword), "I").c_str()))
    return;
  m_newClasses.push_back(record);

  // A short title takes a second tab to reach the meeting time's column.
  CString line = MakeNameKey(last, first) + "\t" + m_strTitle;
  line += m_strTitle.GetLength() <= kShortTitle ? "\t\t" : "\t";
  line += m_strMeetingTime + "\t";
  m_wndClasses.AddString(line);
  m_wndClasses.SendMessage(LB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(static_cast<LPCSTR>(line)));

  ClearBox(m_wndTitle);
  ClearBox(m_wndFirstName);
  ClearBox(m_wndLastName);
  ClearBox(m_wndMeetingTime);
  ClearBox(m_wndPassword);
  WipeString(m_strPassword);
  GotoDlgCtrl(&m_wndLastName);
}

void CSetUpClassesDlg::EndTool(int nResult) {
  m_pMainFrame->m_nNextDialogState = CLASS_SETUP_END;
  m_newClasses.clear();
  WipeString(m_strPassword);
  EndDialog(nResult);
}

void CSetUpClassesDlg::OnAllDone() {
  CExitClassSetupDlg confirm(this);
  confirm.m_bAnswer = FALSE;
  if (confirm.DoModal() == -1 || !confirm.m_bAnswer) return;
  CommitNewClasses();
  EndTool(IDOK);
}

void CSetUpClassesDlg::OnCancel() {
  if (ReadBoxes(FALSE) == 0) {
    CExitClassSetupDlg confirm(this);
    confirm.m_bAnswer = FALSE;
    if (confirm.DoModal() == -1 || !confirm.m_bAnswer) return;
    EndTool(IDCANCEL);
    return;
  }
  CUnsavedClassesDlg warning(this);
  warning.m_bAnswer = FALSE;
  warning.DoModal();
  if (warning.m_bAnswer) return;
  EndTool(IDCANCEL);
}

void CSetUpClassesDlg::CommitNewClasses() {
  CClassRoster* pRoster = m_pMainFrame->m_pClassRoster;
  if (m_newClasses.empty()) return;
  // Each class is added whole (its folders, its instructor with his
  // registration, its line) or not at all; the step that failed has said
  // why, and the user also learns which classes that leaves out.
  CString lines;
  for (ClassRecord& record : m_newClasses)
    if (!SetUpInstructor(record)) lines += CString("\r\n") + record.GetCode() + "  " + record.GetTitle();
  if (!lines.IsEmpty()) ClassNetMessage(CString("These classes were not saved in the class list:") + lines);
  if (pRoster->m_nNextClassNumber < m_nNextClassNumber) pRoster->m_nNextClassNumber = m_nNextClassNumber;
  m_newClasses.clear();
}

BOOL CSetUpClassesDlg::SetUpInstructor(ClassRecord& record) {
  // The instructor's roster line, registration and folders are made
  // together with the class's folders and line (AddClassWithInstructor), so
  // a failure part-way leaves neither a class without its instructor nor an
  // instructor registered in a class that is not there.
  UserRecord instructor;
  if (!AddClassWithInstructor(m_pMainFrame->m_pUserRoster, m_pMainFrame->m_pClassRoster,
                              m_pMainFrame->m_pRegistrationTable, record, &instructor))
    return FALSE;
  // The class as it was stored: with the password its instructor has.
  record.SetPassword(PadCode8(instructor.GetPassword(), "I").c_str());
  return TRUE;
}
